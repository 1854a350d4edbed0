// Text .fnt files (their page pictures need not exist: such a font is refused like any other).
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "engine/base/Log.h"
#include "engine/ui/BitmapFont.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool quiet = [] {
        engine::setLogToStderr(false);
        return true;
    }();
    (void)quiet;
    engine::BitmapFont::createWithText(std::string_view(reinterpret_cast<const char*>(data), size),
                                       "fonts/fuzz.fnt");
    return 0;
}
