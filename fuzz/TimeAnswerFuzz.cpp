// The time service's answer and the clock check made with it.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "game/app/SplashScene.h"
#include "game/common/Utils.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (auto st = SplashScene::serviceTime(std::string_view(reinterpret_cast<const char*>(data), size)))
        Utils::isDeviceClockOff(*st);
    return 0;
}
