// A building file of any content, read as the sales clock reads it, and a finished purchase note.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <fstream>
#include <string>

#include "engine/base/FileUtils.h"
#include "engine/base/Log.h"
#include "game/state/BuildingFiles.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool ready = [] {
        engine::setLogToStderr(false);
        const std::string dir = "/tmp/lh-fuzz-floors-" + std::to_string(::getpid()) + "/";
        engine::FileUtils::getInstance().setWritablePath(dir);
        return true;
    }();
    (void)ready;
    std::ofstream(BuildingFiles::path(7), std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(data), std::streamsize(size));
    const Shop shop = BuildingFiles::read(7);
    // Whatever was in the file, what the game works with is a record it could have written.
    if (shop.floor != 7 || shop.type < ShopTypeNone || shop.type > kShopTypeCount || shop.state < Empty ||
        shop.state > Selling)
        __builtin_trap();
    return 0;
}
