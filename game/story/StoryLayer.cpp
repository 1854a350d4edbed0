/*
 * Runs a story episode as a small state machine driven by a timer and by taps. init builds the
 * screen and loads the script into parallel lists, and startTyping then schedules startStory,
 * which reveals the line at lineIndex tick by tick. When the line is typed out, oneTextEnd stops
 * and waits; a tap calls next, which either types the following line or goes to allEnd. The skip
 * and close buttons reach allEnd directly, and its ending flag lets the episode end once.
 * Portraits follow the speaker through tagged actions, so that one fade or animation can be
 * stopped without touching the others.
 */
#include "game/story/StoryLayer.h"

#include <cstdio>
#include <cstdlib>

#include "engine/base/Log.h"
#include "engine/core/Director.h"
#include "engine/core/EventListenerTouch.h"
#include "engine/core/TransitionFade.h"
#include "engine/core/actions/Actions.h"
#include "engine/layout/LayoutLoader.h"
#include "engine/ui/Button.h"
#include "engine/ui/Label.h"
#include "engine/ui/Text.h"
#include "game/common/AudioManager.h"
#include "game/common/PressButton.h"
#include "game/common/SceneRouter.h"
#include "game/common/Utils.h"
#include "game/monetisation/AdManager.h"
#include "game/services/NativeManager.h"
#include "game/state/DataManager.h"
#include "game/state/VerbResult.h"
#include "game/story/StoryCast.h"
#include "game/story/StoryPictures.h"
#include "game/story/StoryScript.h"
#include "game/text/Texts.h"

using namespace engine;

namespace {

constexpr const char* kLayout = "Layer_story.csb";
constexpr const char* kTypeKey = "startStory";
constexpr const char* kFont = "HiraKakuProN-W3";
constexpr float kFontSize = 30;
constexpr Size kTextBox{579, 192};
constexpr Color4B kTextColor{255, 242, 204, 255};
// The frames of a portrait's timeline that loop while it talks; frames before 10 are left out of
// the loop.
constexpr int kTalkFrom = 10;
constexpr int kTalkTo = 600;
constexpr float kCloseFade = 0.3f;
constexpr float kToMainScene = 2.0f;

AudioManager* audio() {
    return AudioManager::getInstance();
}

}  // namespace

RefPtr<StoryLayer> StoryLayer::create(bool isMemories, int storyIndex) {
    return engine::create<StoryLayer>(isMemories, storyIndex);
}

RefPtr<Scene> StoryLayer::createScene(bool isMemories, int storyIndex) {
    auto scene = Scene::create();
    // If the layer cannot be built, the caller still gets a scene, but an empty one.
    if (auto layer = create(isMemories, storyIndex)) scene->addChild(layer);
    return scene;
}

StoryLayer::~StoryLayer() {
    StoryPictures::release(this, "artwork/story/");
}

bool StoryLayer::init(bool memories, int index) {
    if (!Node::init()) return false;
    isMemories = memories;
    storyIndex = index;
    // closeAnimation fades this node alone; without cascading, the children would stay opaque
    // until the layer is removed.
    setCascadeOpacityEnabled(true);
    const Size size = Director::getInstance()->getVisibleSize();
    setContentSize(size);

    // The layout is the one part init cannot do without. Nodes looked up in it later may be null,
    // and their users check for that.
    RefPtr<Node> layout = LayoutLoader::createNode(kLayout);
    if (!layout) return false;
    layout->setName("baseNode");
    baseNode = layout.get();
    addChild(layout);

    nameText = baseNode->findChildByName<ui::Text>("txt_name");
    // The layout's text node serves only as a placeholder: the label takes over its anchor,
    // position, parent and draw order, and wraps its text in the fixed box.
    if (Node* place = baseNode->findChildByName("txt_string")) {
        place->setVisible(false);
        auto label = Label::createWithSystemFont("", kFont, kFontSize, kTextBox);
        label->setTextColor(kTextColor);
        label->setAnchorPoint(place->getAnchorPoint());
        label->setPosition(place->getPosition());
        storyLabel = label.get();
        (place->getParent() ? place->getParent() : baseNode)->addChild(label, place->getLocalZOrder());
    }

    hitstop = baseNode->findChildByName("hitstop");
    if (hitstop) {
        if (auto cue = LayoutLoader::createTimeline("hitstop.csb")) {
            hitstop->runAction(cue);
            cue->gotoFrameAndPlay(0, true);
        }
    }
    hitstopSprite = baseNode->findChildByName("hitstop_Sprite");
    if (hitstopSprite) hitstopSprite->setVisible(false);

    closeButton = baseNode->findChildByName<ui::Button>("btn_close");
    skipButton = baseNode->findChildByName<ui::Button>("btn_skip");
    // A replay starts with the close button, any other run with the skip button. Both end the
    // episode the same way.
    setUpButton(closeButton, isMemories, &StoryLayer::closeButtonCallBack);
    setUpButton(skipButton, !isMemories, &StoryLayer::skipButtonCallBack);

    auto touches = EventListenerTouchOneByOne::create();
    // Touches are claimed and swallowed so that a tap on an episode lying over the tower does not
    // also reach what is underneath.
    touches->setSwallowTouches(true);
    touches->onTouchBegan = [](Touch*, Event*) { return true; };
    touches->onTouchEnded = [this](Touch*, Event*) {
        audio()->playSe(AudioManager::ButtonStory);
        next();
    };
    Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(touches, this);

    // Portraits start both hidden and transparent: visibility is what getIsShowCharaNode tests,
    // and zero opacity gives the first fade-in something to fade from. Cascading makes the face
    // children fade with their portrait.
    for (int i = 0; i < StoryCast::speakerCount(); ++i) {
        if (Node* chara = baseNode->findChildByName(StoryCast::speakerAt(i)->node)) {
            chara->setCascadeOpacityEnabled(true);
            chara->setVisible(false);
            chara->setOpacity(0);
        }
    }

    DataManager* dm = DataManager::getInstance();
    // Until the opening has ended, the prologue, episode 0, plays whatever index was passed in.
    episode = dm->getisOpeningEnd() ? storyIndex : 0;
    readStoryJson(episode);
    // An episode counts once: the prologue seen again after the game was killed before the tower (the
    // opening is not marked as ended yet) must not push the milestone gate past an unseen episode.
    if (!isMemories && dm->playerSettings().markEpisodeSeen(episode).isNotSaved())
        Utils::showMainSceneAlert(kNotSavedText);
    return true;
}

// Puts the button 30 units from the top and right edges, counting from its centre. For a 640 by
// 1136 screen and a 100 by 60 button: x = 640 - 50 - 30 = 560, y = 1136 - 30 - 30 = 1076. A button
// absent from the layout is skipped.
void StoryLayer::setUpButton(ui::Button* button, bool visible,
                             void (StoryLayer::*callback)(Ref*, ui::Widget::TouchEventType)) {
    if (!button) return;
    const Size size = getContentSize();
    const Size own = button->getContentSize();
    button->setPosition(size.width - own.width * 0.5f - 30, size.height - own.height * 0.5f - 30);
    button->setTouchEnabled(true);
    button->addTouchEventListener(
        [this, callback](Ref* sender, ui::Widget::TouchEventType type) { (this->*callback)(sender, type); });
    button->setVisible(visible);
}

void StoryLayer::onEnter() {
    Node::onEnter();
    NativeManager::getInstance()->gaiScreenTracker(isMemories ? "StoryLayerMemory" : "StoryLayer");
}

void StoryLayer::readStoryJson(int n) {
    char label[32];
    std::snprintf(label, sizeof label, "Json_%d", n);
    NativeManager::getInstance()->gaiEventTracker("story", isMemories ? "readJsonMemories" : "readJson",
                                                  label, 1);
    auto text = StoryScript::readInUse(StoryScript::episodeName(n));
    // An episode that cannot be read is passed on as empty text, so parsing is the one place that
    // decides whether there is a story to show.
    readJson(text ? *text : std::string());
}

// Splits the script into five lists filled in the same loop, so one lineIndex is valid in all of
// them. A script that fails to parse returns before anything is cleared or started.
void StoryLayer::readJson(const std::string& text) {
    const StoryScript script = StoryScript::parse(text);
    if (!script.isValid()) {
        // Nothing is shown; the skip and close buttons still end the episode.
        logf("Jsonエラー: %s", script.getError().c_str());
        return;
    }
    texts.clear();
    names.clear();
    faces.clear();
    sounds.clear();
    backs.clear();
    for (const StoryScriptLine& line : script.getLines()) {
        texts.push_back(line.text);
        names.push_back(line.name);
        faces.push_back(line.face);
        sounds.push_back(line.sound);
        backs.push_back(line.back);
    }
    bgm = script.getBgm();
    playBgmWithFileName(bgm);
    // Only the first line's background is used. Text that is not a number becomes 0 in atoi, which
    // showBackImage ignores.
    if (!backs.empty() && !backs[0].empty()) showBackImage(std::atoi(backs[0].c_str()));
    // A script without lines still gets its music; typing must not start, because startTyping
    // reads texts[lineIndex] unchecked.
    if (texts.empty()) return;
    lineIndex = 0;
    startTyping();
}

// Needs a valid lineIndex. The timer ticks every 0.02 seconds, about 50 typing steps a second, and
// runs under a key so that the end of the line or of the episode can stop it.
void StoryLayer::startTyping() {
    typewriter.start(texts[lineIndex]);
    schedule([this](float dt) { startStory(dt); }, kTypeInterval, kTypeKey);
}

// Runs once per tick, so everything it calls for the speaker must bear repetition: charaCheck,
// faceChack and the narration branch each remember what they have already handled.
void StoryLayer::startStory(float) {
    if (lineIndex < 0 || lineIndex >= int(texts.size())) {
        unschedule(kTypeKey);
        return;
    }
    const std::string& name = names[lineIndex];
    if (!name.empty()) {
        charaCheck(name);
        showName(Texts::format("story.speaker", {{"name", name}}));
    } else {
        if (lastHiddenLine != lineIndex) {
            lastHiddenLine = lineIndex;
            allHideChara(nullptr);
        }
        showName("");
    }

    // The end is tested before the step, so the tick that finds the line typed out only finishes
    // it. The full text is read before oneTextEnd, which resets the typewriter.
    if (typewriter.atEnd()) {
        unschedule(kTypeKey);
        if (storyLabel) storyLabel->setString(typewriter.text());
        oneTextEnd();
        return;
    }
    typewriter.step();
    if (storyLabel) storyLabel->setString(std::string(typewriter.shown()));
    lineComplete = false;
    setMarkers(false);
}

void StoryLayer::showName(const std::string& text) {
    if (!nameText) return;
    nameText->setString(text);
    // The plate the name sits on goes away with it: narration has no speaker to label.
    if (Node* plate = nameText->getParent(); plate && plate != baseNode) plate->setVisible(!text.empty());
}

// The two markers are opposites: hitstop invites a tap for the next line, and the sprite stands in
// its place otherwise.
void StoryLayer::setMarkers(bool lineDone) {
    if (hitstop) hitstop->setVisible(lineDone);
    if (hitstopSprite) hitstopSprite->setVisible(!lineDone);
}

// Opens the way for next by setting lineComplete. After the last line no further line is promised,
// so the tap marker stays off and the skip button takes over from close, even in a replay.
void StoryLayer::oneTextEnd() {
    lineComplete = true;
    typewriter.reset();
    if (lineIndex + 1 < int(texts.size())) {
        setMarkers(true);
        return;
    }
    log("END----");
    if (skipButton) skipButton->setVisible(true);
    if (closeButton) closeButton->setVisible(false);
    setMarkers(false);
}

// A tap while a line is still typing does nothing. With 5 lines, a tap at index 3 moves to 4; at
// index 4 the test 5 < 5 fails and the episode ends.
void StoryLayer::next() {
    if (!lineComplete || ending) return;
    if (lineIndex + 1 < int(texts.size())) {
        ++lineIndex;
        startTyping();
        return;
    }
    allEnd();
}

// Typing stops first, since the layer can live on through a fade or scene change. If the opening
// has ended, closeAnimation handles the exit; before that, a replay just pops its scene and the
// prologue crosses to the main scene over 2 seconds.
void StoryLayer::allEnd() {
    if (ending) return;
    ending = true;
    unschedule(kTypeKey);
    if (DataManager::getInstance()->getisOpeningEnd()) {
        closeAnimation();
        return;
    }
    Director* director = Director::getInstance();
    if (isMemories) {
        director->popScene();
        return;
    }
    RefPtr<Scene> main = SceneRouter::makeMainScene();
    if (!main) return;
    director->replaceScene(TransitionFade::create(kToMainScene, main));
}

void StoryLayer::closeAnimation() {
    if (isMemories) {
        AdManager::getInstance()->showBannerAd();
        Director::getInstance()->popScene();
        audio()->playBgm(AudioManager::Main, true);
        return;
    }
    runAction(Sequence::create({FadeOut::create(kCloseFade), CallFunc::create([this] {
                                    // The callback may drop the last other reference to this
                                    // layer. The local one keeps it alive until removeFromParent
                                    // has returned.
                                    RefPtr<StoryLayer> keep(this);
                                    audio()->playBgm(AudioManager::Main, true);
                                    if (closeCallback) closeCallback();
                                    removeFromParent();
                                })}));
}

// --- speakers and their portraits

void StoryLayer::charaCheck(const std::string& name) {
    // The face and sound come first because they change with each line, while the portrait changes
    // only with the speaker. On the player's own lines the function stops here, so the previous
    // speaker's portrait stays up.
    faceChack(name);
    if (StoryCast::isPlayer(name) || name == lastSpeaker) return;
    lastSpeaker = name;
    // The name is captured by value because showChara may run 0.2 seconds later, after the old
    // portrait has faded out.
    allHideChara([this, name] { showChara(name); });
}

// Acts once per line although it is called on every tick; without the lastFaceLine check the sound
// would restart every 0.02 seconds. The sound is played before the portrait lookup, so the
// player's lines have theirs too.
void StoryLayer::faceChack(const std::string& name) {
    if (lineIndex == lastFaceLine) return;
    playSeWithFileName(sounds[lineIndex]);
    lastFaceLine = lineIndex;
    Node* node = getCharaNode(name);
    if (!node) return;
    const std::string& face = faces[lineIndex];
    // No face given means no change: the portrait keeps its current face or goes on talking.
    if (face.empty()) return;
    if (face == StoryCast::kTalkingFace) {
        startCharaAnimation(name);
        return;
    }
    // Only the talking animation stops: a portrait still fading in must not freeze half transparent.
    node->stopActionByTag(kTalkingTag);
    // Matches by substring: for "face2", children whose names contain "face2" are shown and other
    // children with "face" in their names are hidden. Children without "face", such as a body, are
    // left alone.
    for (const auto& child : node->getChildren()) {
        const std::string& childName = child->getName();
        if (childName.size() < 4 || childName.find("face") == std::string::npos) continue;
        child->setVisible(childName.find(face) != std::string::npos);
    }
}

Node* StoryLayer::getCharaNode(const std::string& name) const {
    const StoryCast::Speaker* speaker = StoryCast::speaker(name);
    if (!speaker || !baseNode) return nullptr;
    return baseNode->findChildByName(speaker->node);
}

std::string StoryLayer::getCharaAnimation(const std::string& name) const {
    const StoryCast::Speaker* speaker = StoryCast::speaker(name);
    return speaker ? std::string(speaker->timeline) : std::string();
}

// A talking timeline already on the portrait is rewound and reused, so a second one never runs on
// top of it. The tag is what lets this lookup and the stop in faceChack find it.
void StoryLayer::startCharaAnimation(const std::string& name) {
    Node* node = getCharaNode(name);
    if (!node) return;
    if (auto* running = dynamic_cast<Timeline*>(node->getActionByTag(kTalkingTag))) {
        running->gotoFrameAndPlay(kTalkFrom, kTalkTo, true);
        return;
    }
    RefPtr<Timeline> talking = LayoutLoader::createTimeline(getCharaAnimation(name));
    if (!talking) return;
    talking->setTag(kTalkingTag);
    node->runAction(talking);
    talking->gotoFrameAndPlay(kTalkFrom, kTalkTo, true);
}

// Fades out the visible portrait, hides it, then runs the continuation; with none visible the
// continuation runs at once. From one speaker to another this takes 0.2 seconds out and 0.2 in,
// one after the other.
void StoryLayer::allHideChara(std::function<void()> continuation) {
    Node* node = getIsShowCharaNode();
    if (!node) {
        if (continuation) continuation();
        return;
    }
    auto hiding = Sequence::create(
        {FadeOut::create(kPortraitFade), Hide::create(), CallFunc::create(std::move(continuation))});
    hiding->setTag(kHidingTag);
    node->runAction(hiding);
}

// Returns the first visible portrait in table order. One that is fading out still counts until its
// Hide step runs.
Node* StoryLayer::getIsShowCharaNode() const {
    for (int i = 0; i < StoryCast::speakerCount(); ++i) {
        Node* node = baseNode ? baseNode->findChildByName(StoryCast::speakerAt(i)->node) : nullptr;
        if (node && node->isVisible()) return node;
    }
    return nullptr;
}

void StoryLayer::showChara(const std::string& name) {
    Node* node = getCharaNode(name);
    if (!node) return;
    // A fade-out still under way (a narration line a moment ago) would hide the speaker again.
    node->stopAllActionsByTag(kHidingTag);
    node->setVisible(true);
    node->runAction(FadeIn::create(kPortraitFade));
}

// --- background, music and sounds

void StoryLayer::showBackImage(int number) {
    // Zero means no choice and keeps the layout's own background. Otherwise 3, for example, shows
    // bg_story_3 and hides the other five.
    if (number == 0 || !baseNode) return;
    for (int k = 1; k <= StoryCast::kBackgroundCount; ++k) {
        char name[24];
        std::snprintf(name, sizeof name, "bg_story_%d", k);
        if (Node* back = baseNode->findChildByName(name)) back->setVisible(k == number);
    }
}

// A file name that StoryCast does not know starts nothing, so whatever music was playing goes on.
void StoryLayer::playBgmWithFileName(const std::string& file) {
    if (auto type = StoryCast::music(file)) audio()->playBgm(*type, true);
}

void StoryLayer::playSeWithFileName(const std::string& file) {
    if (auto type = StoryCast::sound(file)) audio()->playSe(*type, false);
}

// --- the two buttons

void StoryLayer::pressEnd(Ref* sender, ui::Widget::TouchEventType type) {
    // The button sound depends on what press returns, while the ending itself runs through the
    // callback.
    const bool pressed = PressButton::press(sender, type, [this](ui::Button&) { allEnd(); }, {.owner = this});
    if (pressed) audio()->playSe(AudioManager::Button);
}

void StoryLayer::closeButtonCallBack(Ref* sender, ui::Widget::TouchEventType type) {
    pressEnd(sender, type);
}

void StoryLayer::skipButtonCallBack(Ref* sender, ui::Widget::TouchEventType type) {
    pressEnd(sender, type);
}
