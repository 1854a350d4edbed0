/*
 * Plays the tutorial script in a speech bubble over the tower, with the portrait of whoever
 * speaks. A repeating timer runs startJson(), which types one character per tick and stops at the
 * end of the line; a tap then goes through next() to the following line. A marker line fades the
 * overlay out and hands control to the owner, which brings it back with reStart(). After the last
 * line allEnd() removes the layer and hands off once more. lineIndex points into names and texts,
 * which must stay the same length.
 */
#include "game/story/UnderTutorialLayer.h"

#include <cstdio>

#include "engine/base/Log.h"
#include "engine/core/Director.h"
#include "engine/core/EventDispatcher.h"
#include "engine/core/EventListenerTouch.h"
#include "engine/core/actions/Actions.h"
#include "engine/layout/LayoutLoader.h"
#include "engine/ui/Label.h"
#include "game/common/AudioManager.h"
#include "game/services/NativeManager.h"
#include "game/state/DataManager.h"
#include "game/story/StoryCast.h"
#include "game/story/StoryScript.h"
#include "game/story/TutorialScript.h"
#include "game/text/Texts.h"

using namespace engine;

namespace {

constexpr const char* kLayout = "Layer_tutorial_window.csb";
constexpr const char* kScript = "tutorial.json";
// Key of the typing timer. Whether it is scheduled also tells startJson() if a portrait change has
// paused the typing.
constexpr const char* kTyping = "startJson";
// Seconds per character: a line of 40 characters takes about 1.2 seconds.
constexpr float kTypeInterval = 0.03f;
// The two who speak in the corner, by their names in the Japanese script (the cast knows each by
// the name of every language).
constexpr const char* kKumi = "くみ";
constexpr const char* kKaichou = "会長";
// The script's fifth line waits for the first shop to be built, whatever the player taps.
constexpr int kTouchLockedLine = 4;

void track(const char* action, const std::string& label) {
    NativeManager::getInstance()->gaiEventTracker("UnderTutorial", action, label.c_str(), 1);
}

// A missing node or timeline leaves the artwork still and is no error.
void loopTimeline(Node* node, const std::string& file) {
    if (!node) return;
    if (RefPtr<Timeline> timeline = LayoutLoader::createTimeline(file)) {
        node->runAction(timeline);
        timeline->gotoFrameAndPlay(0, true);
    }
}

}  // namespace

RefPtr<UnderTutorialLayer> UnderTutorialLayer::create() {
    return engine::create<UnderTutorialLayer>();
}

UnderTutorialLayer::~UnderTutorialLayer() {
    // The listener holds a bare pointer to this layer, so it must go first. It is zero when init()
    // gave up before registering it.
    if (languageListener) Texts::removeListener(languageListener);
}

bool UnderTutorialLayer::init() {
    if (!Node::init()) return false;
    const Size visible = Director::getInstance()->getVisibleSize();
    setContentSize({visible.width, visible.height - 100});
    setCascadeOpacityEnabled(true);

    RefPtr<Node> layout = LayoutLoader::createNode(kLayout);
    if (!layout) return false;
    layout->setName("baseNode");
    layout->setPosition(0, 0);
    baseNode = layout.get();
    addChild(layout);

    fukidashi = baseNode->getChildByName("tutorial_fukidashi");
    kumi = baseNode->getChildByName("tutorial_kumi");
    kaicyo = baseNode->getChildByName("tutorial_kaicyo");
    Node* textPlace = fukidashi ? fukidashi->getChildByName("Text_1") : nullptr;
    // Later code uses the bubble and both portraits without testing them, so init() fails here if
    // one is missing. The two markers are optional and are tested at each use.
    if (!fukidashi || !kumi || !kaicyo || !textPlace) {
        logf("UnderTutorialLayer: %s lacks the bubble, its Text_1 or a portrait", kLayout);
        return false;
    }
    fukidashi->setName("fukidashiSprite");
    fukidashi->setCascadeOpacityEnabled(true);
    // The bubble and the portraits fade in with the first speaker.
    fukidashi->setOpacity(0);

    textPlace->setVisible(false);
    // The layout's text only supplies the anchor and position; the typed line goes into this label
    // instead, in a fixed 320 by 160 box.
    RefPtr<Label> label = Label::createWithSystemFont("", "HiraKakuProN-W3", 26, {320, 160});
    label->setTextColor({0, 0, 0, 255});
    label->setAnchorPoint(textPlace->getAnchorPoint());
    label->setPosition(textPlace->getPosition());
    textLabel = label.get();
    fukidashi->addChild(label);

    nextMarker = fukidashi->getChildByName("ProjectNode_2");
    typingMarker = fukidashi->getChildByName("hitstop_sprite");
    loopTimeline(nextMarker, "hitstop.csb");
    if (typingMarker) typingMarker->setVisible(false);

    // Visibility matters as well as opacity: charaCheck() reads it to decide whether the other
    // portrait has to leave first.
    for (Node* portrait : {kumi, kaicyo}) {
        portrait->setCascadeOpacityEnabled(true);
        portrait->setVisible(false);
        portrait->setOpacity(0);
    }
    loopTimeline(kumi, "story/tutorial_kumi.csb");
    loopTimeline(kaicyo, "story/tutorial_kaichou.csb");

    auto listener = EventListenerTouchOneByOne::create();
    listener->setSwallowTouches(true);
    // Hidden between segments, the overlay lets every tap through to the tower.
    listener->onTouchBegan = [this](Touch*, Event*) { return isVisible(); };
    listener->onTouchEnded = [this](Touch*, Event*) { onTouchEnded(); };
    Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener, this);

    // Comes after the markers are found, because a lesson that starts on the locked line hides
    // them through setIsTouch().
    readJson();
    languageListener = Texts::addListener([this](Language) { retell(); });
    return true;
}

// Swaps in the new language's words without moving lineIndex. A line shown whole is replaced at
// once, one still being typed starts again, and on a marker line only the stored texts change.
void UnderTutorialLayer::retell() {
    std::optional<std::string> text = StoryScript::readInUse(kScript);
    std::string error;
    std::optional<TutorialScript> script = text ? TutorialScript::parse(*text, error) : std::nullopt;
    // Every language's script has the same lines in the same places; one that does not keeps the
    // lesson in the words it was being told in.
    if (!script || script->names.size() != names.size()) {
        logf("UnderTutorialLayer: the %s script does not match; keeping the lines on screen",
             std::string(languageCode(Texts::language())).c_str());
        return;
    }
    // The names stay: the cast knows each speaker by every language's name, and the portrait on
    // screen is the same person.
    const bool inRange = lineIndex >= 0 && lineIndex < static_cast<int>(texts.size());
    // Must be worked out before texts is replaced. lineComplete alone is not enough, since it
    // stays true from next() until the new line's first character, so the label has to hold the
    // line too.
    const bool shownWhole = inRange && lineComplete && textLabel->getString() == texts[lineIndex];
    texts = std::move(script->texts);
    if (!inRange || names[lineIndex] == TutorialScript::kSegmentEnd) return;
    if (shownWhole) {
        textLabel->setString(texts[lineIndex]);
        return;
    }
    // Typing, or waiting for the new speaker's portrait: the line types from its start in the new words.
    typewriter.start(texts[lineIndex]);
    textLabel->setString("");
}

void UnderTutorialLayer::onEnter() {
    Node::onEnter();
    NativeManager::getInstance()->gaiScreenTracker("UnderTutorial");
}

void UnderTutorialLayer::onTouchEnded() {
    // While readied the bubble is away and the tower is mid-step: the tap is caught, not read.
    if (!isVisible() || !isTouch || ending || !fukidashi->isVisible()) return;
    // A tap during typing does not finish the line: next() ignores it until the line is complete,
    // though the sound still plays.
    next();
    AudioManager::getInstance()->playSe(AudioManager::ButtonStory);
}

bool UnderTutorialLayer::readJson() {
    std::optional<std::string> text = StoryScript::readInUse(kScript);
    if (!text) {
        logf("UnderTutorialLayer: no %s", StoryScript::fileIn(kScript, Texts::language()).c_str());
        track("Start", "JsonError = no file");
        return false;
    }
    return readJson(*text);
}

bool UnderTutorialLayer::readJson(const std::string& text) {
    std::string error;
    std::optional<TutorialScript> script = TutorialScript::parse(text, error);
    if (!script) {
        logf("UnderTutorialLayer: %s: %s", StoryScript::fileIn(kScript, Texts::language()).c_str(),
             error.c_str());
        track("Start", "JsonError = " + error);
        return false;
    }
    track("Start", "OK");
    names = std::move(script->names);
    texts = std::move(script->texts);
    // The lesson the player is in, from its start: a new game's first, or the one a restart or a
    // return from the background left.
    lineIndex = firstLineOf(DataManager::getInstance()->tutorial().lesson());
    if (lineIndex == kTouchLockedLine) setIsTouch(false);
    // The index is in range: the parser refuses a script without lines, and firstLineOf() stays
    // below the count.
    typewriter.start(texts[lineIndex]);
    schedule([this](float dt) { startJson(dt); }, kTypeInterval, kTyping);
    return true;
}

int UnderTutorialLayer::firstLineOf(int lesson) const {
    const int count = static_cast<int>(names.size());
    int line = 0;
    for (int part = 0; part < lesson; ++part) {
        int end = line;
        while (end < count && names[end] != TutorialScript::kSegmentEnd) ++end;
        // A script with fewer parts than lessons plays its last part.
        if (end + 1 >= count) break;
        line = end + 1;
    }
    return line;
}

void UnderTutorialLayer::startJson(float) {
    if (lineIndex >= static_cast<int>(names.size())) return;
    const std::string name = names[lineIndex];
    // Runs on every tick, before any typing, because a change of speaker may stop the timer that
    // called this method.
    charaCheck(name);

    if (name == TutorialScript::kSegmentEnd) {
        // Touch goes off before oneTextEnd(), which would otherwise show a marker again, and taps
        // during the fade are ignored.
        setIsTouch(false);
        // Stops the timer, so this branch runs once per marker, and sets lineComplete, without
        // which the next() called by reStart() would do nothing.
        oneTextEnd();
        runAction(Sequence::create({FadeOut::create(0.2f), CallFunc::create([this] {
                                        setIsTouch(true);
                                        // Hiding comes before the hand-off, so an owner that calls
                                        // ready() or reStart() from inside it is not hidden again
                                        // afterwards.
                                        setVisible(false);
                                        textLabel->setString("");
                                        handOff();
                                    })}));
        return;
    }
    // A change of speaker paused the typing until the new portrait is in.
    if (!isScheduled(kTyping)) return;

    if (typewriter.step()) {
        textLabel->setString(std::string(typewriter.shown()));
        lineComplete = false;
        if (isTouch) showMarkers(false, true);
    }
    // Tested in the same tick as the step, so the last character completes the line at once and an
    // empty line completes on its first tick.
    if (typewriter.atEnd()) {
        textLabel->setString(texts[lineIndex]);
        oneTextEnd();
    }
}

void UnderTutorialLayer::oneTextEnd() {
    unschedule(kTyping);
    lineComplete = true;
    // Lines with something after them show the next marker; the last line shows the typing marker
    // instead.
    if (lineIndex + 1 < static_cast<int>(names.size())) {
        if (isTouch) showMarkers(true, false);
    } else {
        log("END----");
        if (isTouch) showMarkers(false, true);
    }
}

void UnderTutorialLayer::next() {
    if (!lineComplete || ending) return;
    if (lineIndex + 1 >= static_cast<int>(names.size())) {
        allEnd();
        return;
    }
    ++lineIndex;
    // Touch stays off until setIsTouch(true) is called; isHeldForStep() reports this wait.
    if (lineIndex == kTouchLockedLine) setIsTouch(false);
    typewriter.start(texts[lineIndex]);
    schedule([this](float dt) { startJson(dt); }, kTypeInterval, kTyping);
    track("Next", "tutorialIndex_" + std::to_string(lineIndex));
}

void UnderTutorialLayer::allEnd() {
    if (ending) return;
    // Set before the fade starts, so that taps, reStart() and a second allEnd() do nothing while
    // it runs.
    ending = true;
    track("END", "OK");
    // The hand-off is sent once the overlay has left, not from its destructor: a scene torn down
    // mid-tutorial must not run a tutorial step on its way out.
    runAction(Sequence::create({FadeOut::create(0.5f), CallFunc::create([this] {
                                    // Leaving the parent may drop the last reference, and
                                    // handOff() still needs the object.
                                    RefPtr<UnderTutorialLayer> keep(this);
                                    removeFromParent();
                                    handOff();
                                })}));
}

void UnderTutorialLayer::handOff() {
    if (onHandOff) onHandOff();
}

// Brings the overlay back after a segment. lineIndex still stands on the marker, so next() moves
// to the first line after it, or ends the tutorial when the marker was the last line.
void UnderTutorialLayer::reStart() {
    if (ending) return;
    isRestarting = true;
    setVisible(true);
    textLabel->setString("");
    fukidashi->setVisible(true);
    // lastSpeaker is still the person who spoke before the marker, since charaCheck() does not
    // record markers. This undoes the hiding done by ready().
    if (Node* portrait = getCharaSprite(lastSpeaker)) portrait->setVisible(true);
    if (DataManager::getInstance()->tutorial().stage() == TutorialFeverEnded) {
        kumi->setVisible(false);
        kumi->setOpacity(0);
        kaicyo->setVisible(true);
        kaicyo->setOpacity(255);
    }
    runAction(Sequence::create({FadeIn::create(0.2f), CallFunc::create([this] { next(); })}));
}

// Makes the layer visible with no bubble or speaker, so its listener swallows taps meant for the
// tower while onTouchEnded() drops them. reStart() shows the bubble again.
void UnderTutorialLayer::ready() {
    fukidashi->setVisible(false);
    if (Node* portrait = getCharaSprite(lastSpeaker)) portrait->setVisible(false);
    setVisible(true);
}

// Sets both markers together. While touch is off, startJson() and oneTextEnd() leave them alone,
// so they stay hidden.
void UnderTutorialLayer::setIsTouch(bool touch) {
    isTouch = touch;
    if (nextMarker) nextMarker->setVisible(touch);
    if (typingMarker) typingMarker->setVisible(touch);
}

void UnderTutorialLayer::showMarkers(bool next, bool typing) {
    if (nextMarker) nextMarker->setVisible(next);
    if (typingMarker) typingMarker->setVisible(typing);
}

// Touch is also off while a segment fades out, so the marker test is what separates a line waiting
// for the player's step from that fade.
bool UnderTutorialLayer::isHeldForStep() const {
    return isVisible() && !isTouch && !ending && lineIndex < static_cast<int>(names.size()) &&
           names[lineIndex] != TutorialScript::kSegmentEnd;
}

const std::string& UnderTutorialLayer::getShownText() const {
    return textLabel->getString();
}

// Swaps portraits when the speaker changes. If the other one is visible, it leaves first and the
// new one enters from the continuation. A speaker without a portrait here changes nothing on
// screen but the cleared text.
void UnderTutorialLayer::charaCheck(const std::string& name) {
    if (name == lastSpeaker) {
        isRestarting = false;
        return;
    }
    textLabel->setString("");
    if (name == TutorialScript::kSegmentEnd) return;
    lastSpeaker = name;
    Node* portrait = getCharaSprite(name);
    if (portrait == kumi) {
        if (kaicyo->isVisible())
            hideChara(kKaichou, [this] { showChara(kKumi); });
        else
            showChara(kKumi);
    } else if (portrait == kaicyo) {
        if (kumi->isVisible())
            hideChara(kKumi, [this] { showChara(kKaichou); });
        else
            showChara(kKaichou);
    }
}

void UnderTutorialLayer::showChara(const std::string& name) {
    Node* portrait = getCharaSprite(name);
    if (!portrait) return;
    textLabel->setString("");
    // hideChara() stopped the timer; when no portrait had to leave, it is still running and must
    // not be scheduled twice.
    if (!isScheduled(kTyping)) schedule([this](float dt) { startJson(dt); }, kTypeInterval, kTyping);
    portrait->setVisible(true);
    const float fade = isRestarting ? 0.2f : 0.1f;
    fukidashi->runAction(FadeIn::create(fade));
    portrait->runAction(FadeIn::create(fade));
    isRestarting = false;
}

// The continuation runs in every case: at once when there is nothing to hide or after a restart,
// otherwise when the fade has finished.
void UnderTutorialLayer::hideChara(const std::string& name, std::function<void()> continuation) {
    Node* portrait = getCharaSprite(name);
    if (!portrait || !portrait->isVisible()) {
        if (continuation) continuation();
        return;
    }
    unschedule(kTyping);
    textLabel->setString("");
    // After a restart the old portrait is cut without a fade, and the continuation schedules
    // typing again within the same tick.
    if (isRestarting) {
        fukidashi->setOpacity(0);
        portrait->setOpacity(0);
        if (continuation) continuation();
        return;
    }
    fukidashi->runAction(FadeOut::create(0.2f));
    portrait->runAction(Sequence::create(
        {FadeOut::create(0.2f), Hide::create(), CallFunc::create([continuation = std::move(continuation)] {
             if (continuation) continuation();
         })}));
}

// Compares cast entries, not names, so a speaker's name in another language finds the same
// portrait. Null means no portrait, as for a name the cast does not know.
Node* UnderTutorialLayer::getCharaSprite(const std::string& name) const {
    const StoryCast::Speaker* speaker = StoryCast::speaker(name);
    if (!speaker) return nullptr;
    if (speaker == StoryCast::speaker(kKumi)) return kumi;
    if (speaker == StoryCast::speaker(kKaichou)) return kaicyo;
    return nullptr;
}
