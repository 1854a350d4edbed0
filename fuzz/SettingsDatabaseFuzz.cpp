// Settings databases as a damaged phone may leave them: the bytes become the file, which is opened,
// read whole, written to once and opened again.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include "engine/base/FileUtils.h"
#include "engine/base/Log.h"
#include "engine/base/SettingsDatabase.h"
#include "engine/base/SettingsValue.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const std::filesystem::path dir = [] {
        engine::setLogToStderr(false);
        // A folder thrown away after every input: no syncs (the store then commits without them).
        engine::FileUtils::setSyncToDisk(false);
        return std::filesystem::temp_directory_path() / ("lh-fuzz-settings-" + std::to_string(::getpid()));
    }();
    std::error_code ignored;
    std::filesystem::remove_all(dir, ignored);
    std::filesystem::create_directories(dir, ignored);
    const std::string path = (dir / "settings.sqlite").string();
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(data), std::streamsize(size));

    size_t read = 0;
    {
        engine::SettingsDatabase database(path);
        for (const auto& [key, value] : database.takeContents()) read += key.size() + engine::toText(value).size();
        const std::string key = "fuzz";
        const engine::SettingsValue value = int(read);
        database.commit({{&key, &value}});
    }
    // Whatever the first open kept or moved aside, the second one opens what it left.
    engine::SettingsDatabase again(path);
    again.takeContents();
    return 0;
}
