#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/core/Node.h"
#include "game/story/Typewriter.h"

namespace engine {
class Label;
class Sprite;
}  // namespace engine

// The guided tutorial's speech bubble over the tower: くみ or 会長 beside a bubble whose text types
// out. It plays the tutorial script of the language in use one segment at a time; at a segment's end
// it fades out and asks the main scene for the next hint, and the screen that sees the player do the
// step restarts it. It never changes the tutorial stage itself.
class UnderTutorialLayer : public engine::Node {
  public:
    static engine::RefPtr<UnderTutorialLayer> create();

    ~UnderTutorialLayer() override;
    bool init() override;
    void onEnter() override;

    // Called when a lesson's part has been read (the tower shows its hint) and when the last line has
    // left; set by whoever opened the overlay.
    void setOnHandOff(std::function<void()> handOff) { onHandOff = std::move(handOff); }

    void reStart();
    void ready();
    void setIsTouch(bool touch);
    bool getIsTouch() const { return isTouch; }

    void next();
    void allEnd();
    void oneTextEnd();
    void startJson(float dt);
    bool readJson();
    bool readJson(const std::string& text);
    void charaCheck(const std::string& name);
    void showChara(const std::string& name);
    void hideChara(const std::string& name, std::function<void()> continuation);
    engine::Node* getCharaSprite(const std::string& name) const;
    engine::Node* getFukidashiSprite() const { return fukidashi; }

    // Shown mid-segment and locked against taps: the line waits for the game (the first shop's
    // construction), not for the player.
    bool isHeldForStep() const;
    // The last line has been passed and the overlay has left (or is leaving) the tower.
    bool isFinished() const { return ending; }

    int getLineIndex() const { return lineIndex; }
    bool isLineComplete() const { return lineComplete; }
    const std::string& getShownText() const;
    size_t getLineCount() const { return names.size(); }

  private:
    void onTouchEnded();
    void handOff();
    // The script's first line of the lesson's part.
    int firstLineOf(int lesson) const;
    void showMarkers(bool next, bool typing);
    // A change of language mid-lesson: the same line, read from the new language's script.
    void retell();

    std::function<void()> onHandOff;
    std::vector<std::string> names;
    std::vector<std::string> texts;
    int lineIndex = 0;
    Typewriter typewriter;
    bool lineComplete = false;
    bool isTouch = true;
    bool isRestarting = false;
    bool ending = false;
    std::string lastSpeaker;
    int languageListener = 0;

    engine::Node* baseNode = nullptr;
    engine::Node* fukidashi = nullptr;
    engine::Label* textLabel = nullptr;
    engine::Node* nextMarker = nullptr;    // "ProjectNode_2": another line follows
    engine::Node* typingMarker = nullptr;  // "hitstop_sprite"
    engine::Node* kumi = nullptr;
    engine::Node* kaicyo = nullptr;
};
