#include "platform/desktop/ads/DesktopAdPresenter.h"

#include "engine/base/Log.h"
#include "engine/base/SettingsStore.h"
#include "engine/core/Director.h"
#include "engine/core/Scheduler.h"

void HeadlessAdPresenter::showBanner(const std::string& network) {
    engine::logf("desktop ads: %s banner shown", network.c_str());
}

void HeadlessAdPresenter::hideBanner(const std::string& network) {
    engine::logf("desktop ads: %s banner hidden", network.c_str());
}

void HeadlessAdPresenter::showFullScreen(const std::string& network, const std::string& kind) {
    engine::logf("desktop ads: %s %s shown", network.c_str(), kind.c_str());
}

void HeadlessAdPresenter::playMovie(const std::string& network, std::function<void(bool completed)> done) {
    const bool completed =
        engine::SettingsStore::getInstance().getStringForKey(kMovieOutcomeKey, "complete") != "closeEarly";
    engine::logf("desktop ads: %s movie %s", network.c_str(), completed ? "watched" : "closed early");
    engine::Director::getInstance()->getScheduler()->performFunctionInMainThread(
        [done = std::move(done), completed] { done(completed); });
}
