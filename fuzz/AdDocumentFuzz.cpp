// The ad-configuration reader.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "game/monetisation/AdConfigDocument.h"

// Passes the fuzzer's bytes unchanged to AdConfigDocument::check, with an explicit length because
// they need not end in zero.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    AdConfigDocument::check(std::string_view(reinterpret_cast<const char*>(data), size));
    return 0;
}
