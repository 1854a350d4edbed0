#pragma once

#include "engine/core/Event.h"
#include "engine/core/Node.h"
#include "engine/core/Scene.h"
#include "engine/core/Touch.h"

// The opening animation: the district at night and the tower's first lantern. A tap during the
// animation jumps to its closing pose; a tap after it starts the prologue (or, in a replay, returns to
// the replay list).
class OpeningLayer : public engine::Node {
  public:
    static constexpr int kTimelineTag = 99;
    static constexpr int kClosingFrame = 1050;
    static constexpr float kToPrologue = 4.0f;

    static engine::RefPtr<engine::Scene> createScene(bool isMemories);
    static engine::RefPtr<OpeningLayer> create(bool isMemories);

    ~OpeningLayer() override;
    using engine::Node::init;
    bool init(bool isMemories);
    void onTouchEnded(engine::Touch* touch, engine::Event* event);

    bool isOpeningFinished() const { return openingFinished; }
    bool isLeaving() const { return leaving; }

  private:
    void finishOpening();

    bool isMemories = false;
    bool openingFinished = false;
    // Set by the tap that leaves: taps before the scene change takes effect do nothing more.
    bool leaving = false;
    engine::Node* baseLayer = nullptr;
    engine::Node* hitstop = nullptr;
};
