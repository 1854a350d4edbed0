#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/core/Node.h"
#include "engine/core/Scene.h"
#include "engine/ui/Widget.h"
#include "game/story/Typewriter.h"

namespace engine {
class Label;
namespace ui {
class Button;
class Text;
}  // namespace ui
}  // namespace engine

// Plays one story episode: each line typed into the text box under the speaker's name, the speaker's
// portrait faded in with its face or talking animation, the line's sound, one background and one
// music track. A tap shows the next line once the current one is complete; skip (or close, in a replay)
// ends the episode at once.
//
// Three ways to end: the prologue (before the opening has ended) replaces itself with the main scene;
// a milestone episode over the tower fades out, calls its close callback and removes itself; a replay
// pops its scene and brings the banner back.
class StoryLayer : public engine::Node {
  public:
    static constexpr int kTalkingTag = 99;
    static constexpr int kHidingTag = 98;
    static constexpr float kTypeInterval = 0.02f;
    static constexpr float kPortraitFade = 0.2f;

    // A milestone episode, for adding over the tower.
    static engine::RefPtr<StoryLayer> create(bool isMemories, int storyIndex);
    // The prologue and the replays: a scene of their own.
    static engine::RefPtr<engine::Scene> createScene(bool isMemories, int storyIndex);

    ~StoryLayer() override;
    using engine::Node::init;
    bool init(bool isMemories, int storyIndex);
    void onEnter() override;

    void setCloseButtonCallBack(std::function<void()> callback) { closeCallback = std::move(callback); }

    void readStoryJson(int episode);
    void readJson(const std::string& text);
    void startStory(float dt);
    void next();
    void oneTextEnd();
    void allEnd();
    void closeAnimation();

    void charaCheck(const std::string& name);
    void faceChack(const std::string& name);
    engine::Node* getCharaNode(const std::string& name) const;
    std::string getCharaAnimation(const std::string& name) const;
    void startCharaAnimation(const std::string& name);
    void showChara(const std::string& name);
    void allHideChara(std::function<void()> continuation);
    engine::Node* getIsShowCharaNode() const;
    void showBackImage(int number);
    void playBgmWithFileName(const std::string& file);
    void playSeWithFileName(const std::string& file);

    void closeButtonCallBack(engine::Ref* sender, engine::ui::Widget::TouchEventType type);
    void skipButtonCallBack(engine::Ref* sender, engine::ui::Widget::TouchEventType type);

    // Read-only views for tests and the scenario player.
    int getEpisode() const { return episode; }
    int getLineIndex() const { return lineIndex; }
    int getLineCount() const { return int(texts.size()); }
    bool isLineComplete() const { return lineComplete; }
    bool isEnding() const { return ending; }
    engine::Label* getStoryLabel() const { return storyLabel; }
    engine::ui::Text* getNameText() const { return nameText; }

  private:
    void setUpButton(engine::ui::Button* button, bool visible,
                     void (StoryLayer::*callback)(engine::Ref*, engine::ui::Widget::TouchEventType));
    void pressEnd(engine::Ref* sender, engine::ui::Widget::TouchEventType type);
    void showName(const std::string& text);
    void setMarkers(bool lineDone);
    void startTyping();

    bool isMemories = false;
    int storyIndex = 0;
    int episode = 0;

    std::vector<std::string> texts;
    std::vector<std::string> names;
    std::vector<std::string> faces;
    std::vector<std::string> sounds;
    std::vector<std::string> backs;
    std::string bgm;

    int lineIndex = 0;
    Typewriter typewriter;
    bool lineComplete = false;
    int lastFaceLine = -1;
    // The last narration line whose portraits were sent away (once per line, not once per tick).
    int lastHiddenLine = -1;
    std::string lastSpeaker;
    // Set by the first end: taps and buttons during the fade or the scene change do nothing more.
    bool ending = false;
    std::function<void()> closeCallback;

    engine::Node* baseNode = nullptr;
    engine::ui::Text* nameText = nullptr;
    engine::Label* storyLabel = nullptr;
    engine::ui::Button* closeButton = nullptr;
    engine::ui::Button* skipButton = nullptr;
    engine::Node* hitstop = nullptr;
    engine::Node* hitstopSprite = nullptr;
};
