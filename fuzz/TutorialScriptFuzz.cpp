// The tutorial's script reader: what it accepts, it can count the segments of.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "game/story/TutorialScript.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string error;
    if (auto script =
            TutorialScript::parse(std::string_view(reinterpret_cast<const char*>(data), size), error)) {
        (void)script->segmentEndCount();
        for (size_t i = 0; i <= script->size(); ++i) (void)script->isSegmentEnd(i);
    }
    return 0;
}
