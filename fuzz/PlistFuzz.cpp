// Property lists as the sprite sheets and the particle definitions use them.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <fstream>
#include <string>
#include <string_view>

#include "engine/base/Log.h"
#include "engine/render/Plist.h"
#include "engine/render/SpriteFrameCache.h"
#include "engine/ui/ParticleSystem.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const std::string sheet = [] {
        engine::setLogToStderr(false);
        return "/tmp/lh-fuzz-sheet-" + std::to_string(::getpid()) + ".plist";
    }();
    const std::string_view xml(reinterpret_cast<const char*>(data), size);
    if (auto plist = engine::parsePlist(xml, "fuzz.plist")) {
        engine::ParticleSystem::Config config;
        engine::ParticleSystem::readConfig(*plist, config);
    }
    // The sheet reader takes a file; its texture is decoded only when a frame is drawn.
    std::ofstream(sheet, std::ios::binary | std::ios::trunc).write(xml.data(), std::streamsize(xml.size()));
    engine::SpriteFrameCache::getInstance().addSpriteFramesWithFile(sheet, "fuzz-sheet.png");
    engine::SpriteFrameCache::getInstance().removeSpriteFrames();
    return 0;
}
