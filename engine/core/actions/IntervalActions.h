#pragma once

#include "engine/core/Geometry.h"
#include "engine/core/actions/Action.h"

namespace engine {

// Actions that change one property of their node over a duration. The start value is read when the
// action starts, so the same recipe (clone) works from wherever a node happens to be.

class MoveTo : public FiniteTimeAction {
  public:
    static RefPtr<MoveTo> create(float duration, const Vec2& position);
    bool init(float duration, const Vec2& position);
    void startWithTarget(Node* target) override;
    void update(float progress) override;
    RefPtr<Action> clone() const override;

  protected:
    Vec2 start_;
    Vec2 end_;
};

class MoveBy : public FiniteTimeAction {
  public:
    static RefPtr<MoveBy> create(float duration, const Vec2& delta);
    bool init(float duration, const Vec2& delta);
    void startWithTarget(Node* target) override;
    void update(float progress) override;
    RefPtr<Action> clone() const override;

  private:
    Vec2 start_;
    Vec2 delta_;
};

class ScaleTo : public FiniteTimeAction {
  public:
    static RefPtr<ScaleTo> create(float duration, float scale);
    static RefPtr<ScaleTo> create(float duration, float scaleX, float scaleY);
    bool init(float duration, float scaleX, float scaleY);
    void startWithTarget(Node* target) override;
    void update(float progress) override;
    RefPtr<Action> clone() const override;

  protected:
    float startX_ = 1, startY_ = 1;
    float endX_ = 1, endY_ = 1;
};

// Multiplies the scale the node has when the action starts.
class ScaleBy : public ScaleTo {
  public:
    static RefPtr<ScaleBy> create(float duration, float scale);
    static RefPtr<ScaleBy> create(float duration, float scaleX, float scaleY);
    bool init(float duration, float scaleX, float scaleY);
    void startWithTarget(Node* target) override;
    RefPtr<Action> clone() const override;

  private:
    float byX_ = 1, byY_ = 1;
};

class FadeTo : public FiniteTimeAction {
  public:
    static RefPtr<FadeTo> create(float duration, uint8_t opacity);
    bool init(float duration, uint8_t opacity);
    void startWithTarget(Node* target) override;
    void update(float progress) override;
    RefPtr<Action> clone() const override;

  protected:
    uint8_t start_ = 255;
    uint8_t end_ = 255;
};

// From the current opacity to fully opaque.
class FadeIn : public FadeTo {
  public:
    static RefPtr<FadeIn> create(float duration);
    bool init(float duration) { return FadeTo::init(duration, 255); }
    RefPtr<Action> clone() const override;
};

// From the current opacity to fully transparent.
class FadeOut : public FadeTo {
  public:
    static RefPtr<FadeOut> create(float duration);
    bool init(float duration) { return FadeTo::init(duration, 0); }
    RefPtr<Action> clone() const override;
};

// Turns to an angle (degrees, clockwise) the short way round.
class RotateTo : public FiniteTimeAction {
  public:
    static RefPtr<RotateTo> create(float duration, float degrees);
    bool init(float duration, float degrees);
    void startWithTarget(Node* target) override;
    void update(float progress) override;
    RefPtr<Action> clone() const override;

  private:
    float end_ = 0;
    float start_ = 0;
    float diff_ = 0;
};

class RotateBy : public FiniteTimeAction {
  public:
    static RefPtr<RotateBy> create(float duration, float degrees);
    bool init(float duration, float degrees);
    void startWithTarget(Node* target) override;
    void update(float progress) override;
    RefPtr<Action> clone() const override;

  private:
    float start_ = 0;
    float by_ = 0;
};

class DelayTime : public FiniteTimeAction {
  public:
    static RefPtr<DelayTime> create(float duration);
    bool init(float duration);
    void update(float) override {}
    RefPtr<Action> clone() const override;
};

}  // namespace engine
