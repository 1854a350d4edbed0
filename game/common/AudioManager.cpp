/*
 * Plays music and effects through the audio engine and remembers the engine ids, so that they can
 * be stopped or change volume later. Playing first asks DataManager's switches, then starts the
 * sound at the stored volume, or at 0 while muted, and registers finishCallBack, which forgets the
 * id when the sound ends. The volume and mute setters apply a change to running sounds and save it
 * at once. Call init() to load the saved values; until then the defaults are full volume and not
 * muted.
 */
#include "game/common/AudioManager.h"

#include <algorithm>
#include <functional>
#include <memory>

#include "engine/audio/AudioEngine.h"
#include "engine/base/SettingsStore.h"
#include "game/state/DataManager.h"

namespace {

// Indexed by BgmType, so the order must follow the enum. None is 6, one past the last entry, and
// so has no file.
const char* const kBgmFiles[] = {"bgm.mp3",      "kaichoroom.mp3", "jimusyo.mp3",
                                 "shiriasu.mp3", "tv.mp3",         "heiwa.mp3"};

// Indexed by SeType in the same way: Stamp is 12 and finds stamp.mp3. A new effect needs its entry
// at the same position in both.
const char* const kSeFiles[] = {
    "button.mp3",     "buildingFinish.mp3",      "buildStart.mp3",   "fever.mp3",
    "levelup.mp3",    "salesStart.mp3",          "shutter.mp3",      "stockStart.mp3",
    "charaTap.mp3",   "addFloorNow.mp3",         "feverEnd.mp3",     "tonkanSound.mp3",
    "stamp.mp3",      "ticketUse.mp3",           "button_story.mp3", "ticketGet.mp3",
    "door-close.mp3", "rustling-of-clothes.mp3", "batan.mp3",        "curtain.mp3",
    "dogo.mp3",       "clapping_short.mp3",
};

engine::AudioEngine& audio() {
    return engine::AudioEngine::getInstance();
}
engine::SettingsStore& store() {
    return engine::SettingsStore::getInstance();
}

}  // namespace

std::unique_ptr<AudioManager>& AudioManager::instanceSlot() {
    // Made on first use (thread-safe static initialisation), gone at process exit.
    static std::unique_ptr<AudioManager> slot(new AudioManager());
    return slot;
}

AudioManager* AudioManager::getInstance() {
    return instanceSlot().get();
}

// Sounds are stopped first because the new manager would not know their ids. It starts with
// default volumes until init() is called.
void AudioManager::resetInstance() {
    auto& slot = instanceSlot();
    slot->stopBgm();
    slot->stopSE();
    slot.reset(new AudioManager());
}

AudioManager::~AudioManager() = default;

void AudioManager::init() {
    muted = store().getBoolForKey("mute", false);
    bgmVolume = store().getFloatForKey("bgm_volume", 1.0f);
    seVolume = store().getFloatForKey("se_volume", 1.0f);
}

std::string AudioManager::getBgmPath(BgmType type) {
    const int i = int(type);
    return i >= 0 && i < int(std::size(kBgmFiles)) ? kBgmFiles[i] : "";
}

std::string AudioManager::getSePath(SeType type) {
    const int i = int(type);
    return i >= 0 && i < int(std::size(kSeFiles)) ? kSeFiles[i] : "";
}

void AudioManager::playBgm(BgmType type, bool loop) {
    if (!DataManager::getInstance()->getIsBGM()) return;
    if (bgmPlaying) {
        // Asking for the running track again lets it play on without a restart, and the loop
        // argument is then ignored.
        if (type == currentBgm) return;
        audio().stop(bgmAudioId);
    }
    bgmAudioId = audio().play2d(getBgmPath(type), loop, startVolume(bgmVolume));
    bgmPlaying = true;
    currentBgm = type;
    audio().setFinishCallback(bgmAudioId, std::bind(&AudioManager::finishCallBack, this,
                                                    std::placeholders::_1, std::placeholders::_2));
}

void AudioManager::stopBgm() {
    if (currentBgm == None) return;
    audio().stop(bgmAudioId);
    bgmReset();
}

// Only forgets the track; the engine is not told, so stopBgm stops the sound before calling this.
void AudioManager::bgmReset() {
    bgmPlaying = false;
    currentBgm = None;
    bgmAudioId = -1;
}

int AudioManager::playSe(SeType type, bool loop) {
    if (!DataManager::getInstance()->getIsSE()) return 0;
    const int id = audio().play2d(getSePath(type), loop, startVolume(seVolume));
    // An effect that never started never finishes: keeping its id would leave it in the list for
    // good, and callers holding it would think a sound was running.
    if (id == engine::AudioEngine::kInvalidId) return 0;
    seAudioIds.push_back(id);
    audio().setFinishCallback(
        id, std::bind(&AudioManager::finishCallBack, this, std::placeholders::_1, std::placeholders::_2));
    return id;
}

void AudioManager::finishCallBack(int audioId, std::string /*path*/) {
    // Music and effects share this callback and are told apart by id. A replaced track's id no
    // longer matches, so its late finish cannot clear the new track.
    if (audioId == bgmAudioId) {
        if (!audio().isLoop(audioId)) bgmReset();
        return;
    }
    auto it = std::find(seAudioIds.begin(), seAudioIds.end(), audioId);
    if (it != seAudioIds.end()) seAudioIds.erase(it);
}

void AudioManager::stopSE() {
    for (int id : seAudioIds) audio().stop(id);
    seAudioIds.clear();
}

void AudioManager::stopSE(int audioId) {
    audio().stop(audioId);
    auto it = std::find(seAudioIds.begin(), seAudioIds.end(), audioId);
    if (it != seAudioIds.end()) seAudioIds.erase(it);
}

// Affects the whole engine and leaves the manager's fields alone: paused music still counts as
// playing, so playBgm with the same track does not resume it.
void AudioManager::pauseAll() {
    audio().pauseAll();
}
void AudioManager::resumeAll() {
    audio().resumeAll();
}
void AudioManager::pauseAudioID(int audioId) {
    audio().pause(audioId);
}
void AudioManager::resumeAudioID(int audioId) {
    audio().resume(audioId);
}

float AudioManager::getBgmVolume() {
    return bgmVolume;
}
float AudioManager::getSeVolume() {
    return seVolume;
}
bool AudioManager::getMute() {
    return muted;
}

// Stores the wanted volume even while muted. Setting 0.6 then sends 0 to the engine but keeps and
// saves 0.6 for when sound returns.
void AudioManager::setBgmVolume(float volume) {
    bgmVolume = volume;
    if (bgmPlaying) audio().setVolume(bgmAudioId, startVolume(volume));
    saveParams();
}

void AudioManager::setSeVolume(float volume) {
    seVolume = volume;
    for (int id : seAudioIds) audio().setVolume(id, startVolume(seVolume));
    saveParams();
}

void AudioManager::setVolume(float volume) {
    setBgmVolume(volume);
    setSeVolume(volume);
}

// The flag must change before the setters run, as they read it through startVolume to silence or
// restore what is playing.
void AudioManager::setMute(bool mute) {
    if (mute == muted) return;
    muted = mute;
    setBgmVolume(getBgmVolume());
    setSeVolume(getSeVolume());
    saveParams();
}

void AudioManager::saveParams() {
    DataManager::getInstance()->playerSettings().saveSound(muted, bgmVolume, seVolume);
}
