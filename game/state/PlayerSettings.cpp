/*
 * Reads the player's switches and progress marks through DataManager and the settings store, and
 * changes them in verbs that open a SaveUnit, write, and return what its commit reports. A verb
 * that can refuse tests its condition before the unit is opened, so a refusal writes nothing. The
 * settings switch and the first launch both store the language through saveLanguage; only the
 * switch also loads the texts here.
 */
#include "game/state/PlayerSettings.h"

#include <string>

#include "engine/base/Log.h"
#include "engine/base/SettingsStore.h"

#include "game/state/DataManager.h"
#include "game/state/SaveUnit.h"
#include "game/state/StoreKeys.h"
#include "game/text/Texts.h"

bool PlayerSettings::music() const {
    return dm_.getIsBGM();
}

bool PlayerSettings::soundEffects() const {
    return dm_.getIsSE();
}

bool PlayerSettings::notifications() const {
    return dm_.getIsNoti();
}

bool PlayerSettings::openingSeen() const {
    return dm_.getisOpeningEnd();
}

int PlayerSettings::nextEpisode() const {
    return dm_.getEndStoryIndex();
}

VerbResult PlayerSettings::setMusic(bool on) {
    SaveUnit unit(dm_);
    dm_.setIsBGM(on);
    return unit.commit();
}

VerbResult PlayerSettings::setSoundEffects(bool on) {
    SaveUnit unit(dm_);
    dm_.setIsSE(on);
    return unit.commit();
}

VerbResult PlayerSettings::setNotifications(bool on) {
    SaveUnit unit(dm_);
    dm_.setIsNoti(on);
    return unit.commit();
}

VerbResult PlayerSettings::finishOpening() {
    if (openingSeen()) return VerbResult::refused(Refusal::AlreadyTaken);
    SaveUnit unit(dm_);
    dm_.openingEnd();
    return unit.commit();
}

VerbResult PlayerSettings::markEpisodeSeen(int episode) {
    // With nextEpisode() at 3 only 3 passes; 2 and 4 are both refused. That is why the write below
    // can step the index without being told the episode.
    if (episode != nextEpisode()) return VerbResult::refused(Refusal::NotNow);
    SaveUnit unit(dm_);
    dm_.setEndStoryIndexPlusOne();
    return unit.commit();
}

namespace {
// Level 3 is kept under "changeBg3". A changed prefix would leave the marks already stored unread.
std::string backgroundKey(int level) {
    return "changeBg" + std::to_string(level);
}
}  // namespace

bool PlayerSettings::backgroundSeen(int level) const {
    return DataManager::getDefaultUD()->getBoolForKey(backgroundKey(level), false);
}

VerbResult PlayerSettings::markBackgroundSeen(int level) {
    if (backgroundSeen(level)) return VerbResult::refused(Refusal::AlreadyTaken);
    SaveUnit unit(dm_);
    DataManager::getDefaultUD()->setBoolForKey(backgroundKey(level), true);
    return unit.commit();
}

VerbResult PlayerSettings::saveSound(bool muted, float musicVolume, float effectsVolume) {
    SaveUnit unit(dm_);
    engine::SettingsStore& store = *DataManager::getDefaultUD();
    store.setBoolForKey("mute", muted);
    store.setFloatForKey("bgm_volume", musicVolume);
    store.setFloatForKey("se_volume", effectsVolume);
    return unit.commit();
}

std::optional<Language> PlayerSettings::language() const {
    return languageFromCode(DataManager::getDefaultUD()->getStringForKey(store_keys::kLanguage, ""));
}

VerbResult PlayerSettings::saveLanguage(Language language) {
    SaveUnit unit(dm_);
    DataManager::getDefaultUD()->setStringForKey(store_keys::kLanguage, std::string(languageCode(language)));
    return unit.commit();
}

VerbResult PlayerSettings::chooseLanguage(Language language) {
    const VerbResult saved = saveLanguage(language);
    // A failed save stops here, so the texts in use and the waiting notifications stay in the
    // language they had.
    if (!saved.isDone()) return saved;
    std::string error;
    if (!Texts::use(language, &error)) {
        // The choice is already committed, so unreadable texts are only logged: the result still
        // says saved, and the notifications are not resent.
        engine::logf("the chosen language's texts cannot be read: %s", error.c_str());
        return saved;
    }
    dm_.resendNotifications();
    return saved;
}

Language PlayerSettings::languageAtLaunch(std::string_view systemLocale) {
    if (const auto saved = language()) return *saved;
    engine::SettingsStore& store = *DataManager::getDefaultUD();
    // One of the three signs is enough. A store with none follows the system's locale, but a tower
    // of rank 1 settles on Japanese even under "en_US.UTF-8".
    const bool playedBefore = dm_.getNowBuildingMaxRank() > 0 || openingSeen() ||
                              store.getBoolForKey(store_keys::kNewGameStarted, false);
    const Language settled = playedBefore ? Language::Japanese : languageForLocale(systemLocale);
    if (const VerbResult saved = saveLanguage(settled); !saved.isDone())
        engine::logf("the language of the first start was not saved (%s)", saved.cause.c_str());
    return settled;
}
