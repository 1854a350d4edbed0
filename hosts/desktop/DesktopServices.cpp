#include "hosts/desktop/DesktopServices.h"

#include <SDL.h>

#include <memory>
#include <string>

#include "engine/audio/AudioEngine.h"
#include "engine/audio/sdl/SdlAudioBackend.h"
#include "game/monetisation/AdNetworks.h"
#include "game/monetisation/ConsumableItemManager.h"
#include "game/monetisation/ShareUtils.h"
#include "game/services/NativeManager.h"
#include "hosts/desktop/DesktopVideoRewardPlugin.h"
#include "platform/desktop/ads/DesktopAdNetworks.h"
#include "platform/desktop/billing/DesktopConsumableItemStore.h"
#include "platform/desktop/billing/DesktopPurchaseDialog.h"
#include "platform/desktop/native/DesktopNativeBackend.h"
#include "platform/desktop/share/DesktopSharePlatform.h"

namespace {

// The desktop's default browser (SDL hands the address to xdg-open without a shell).
bool openInSystemBrowser(const std::string& url) {
    return SDL_OpenURL(url.c_str()) == 0;
}

}  // namespace

void installDesktopServices(DesktopAdPresenter& adPresenter, bool headless) {
    // A headless run has nobody at a screen: the page is only recorded.
    NativeManager::getInstance()->setBackend(std::make_unique<DesktopNativeBackend>(
        headless ? DesktopNativeBackend::Browser{} : openInSystemBrowser));
    // In a window the person answers the purchase sheet; headless runs follow the settings.
    ConsumableItemManager::setPlatformFactory([headless] {
        return std::make_unique<DesktopConsumableItemStore>(
            headless ? nullptr : std::make_unique<DesktopPurchaseDialog>());
    });
    ShareUtils::setPlatform(std::make_unique<DesktopSharePlatform>());
    AdNetworks::install(makeDesktopAdNetworks(adPresenter));
    VideoRewardPlugin::install(std::make_unique<DesktopVideoRewardPlugin>());
    engine::AudioEngine::getInstance().setBackend(nullptr);
    // Probing the sound devices must not hold up the splash's first frame.
    if (!headless)
        engine::AudioEngine::getInstance().openBackendInBackground(engine::openAudioBackendOnOwnThread);
}

void uninstallDesktopServices() {
    VideoRewardPlugin::install(nullptr);
    AdNetworks::install(AdNetworks{});
    ShareUtils::setPlatform(nullptr);
    ConsumableItemManager::setPlatformFactory(nullptr);
    engine::AudioEngine::getInstance().setBackend(nullptr);
}
