/*
 * start() and end() switch the fever through set() and then publish it, while secondPassed()
 * counts and ends the fever itself at the limit.
 */
#include "game/state/Fever.h"

#include "game/state/DataManager.h"
#include "game/state/SaveUnit.h"

VerbResult Fever::start() {
    if (on_) return VerbResult::refused(Refusal::NotNow);
    set(true);
    dm_.changes().publish(change::Fever{true});
    return VerbResult::done();
}

VerbResult Fever::end() {
    if (!on_) return VerbResult::refused(Refusal::NotNow);
    SaveUnit unit(dm_);
    const bool lesson = dm_.tutorial().isFeverLesson();
    if (lesson) dm_.setTutorialType(TutorialFeverEnded);
    const VerbResult saved = unit.commit();
    // The fever is over whether or not the lesson's end could be saved (it is played again then).
    set(false);
    dm_.changes().publish(change::Fever{false});
    if (lesson && saved.isDone()) dm_.changes().publish(change::Tutorial{TutorialFeverEnded});
    return saved;
}

void Fever::secondPassed() {
    if (!on_) return;
    seconds_ += 1;
    // With a feverTime of 10, the tenth second counted ends it.
    if (seconds_ >= dm_.getNowLobbyBalance().feverTime) end();
}

void Fever::set(bool on) {
    // Setting on again mid-fever keeps the count, and switching off leaves it readable.
    if (!on_) seconds_ = 0;
    on_ = on;
}
