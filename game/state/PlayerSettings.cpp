#include "game/state/PlayerSettings.h"

#include "game/state/DataManager.h"
#include "game/state/SaveUnit.h"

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
    if (episode != nextEpisode()) return VerbResult::refused(Refusal::NotNow);
    SaveUnit unit(dm_);
    dm_.setEndStoryIndexPlusOne();
    return unit.commit();
}
