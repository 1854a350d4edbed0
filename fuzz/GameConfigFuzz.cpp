// The game-configuration reader, as the splash hands it a server's answer.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "game/state/GameConfigReader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    GameConfigReader::read(std::string_view(reinterpret_cast<const char*>(data), size));
    return 0;
}
