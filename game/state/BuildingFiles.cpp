#include "game/state/BuildingFiles.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <string_view>

#include "engine/base/FileUtils.h"

namespace {

// Builds the path into a caller's buffer: the sales clock reads up to a hundred files a second and
// should not allocate for each. False when the path does not fit.
bool formatPath(char* out, size_t size, int floor) {
    const std::string& dir = engine::FileUtils::getInstance().getWritablePath();
    int n = std::snprintf(out, size, "%sbuildingFile%d.bin", dir.c_str(), floor);
    return n > 0 && static_cast<size_t>(n) < size;
}

}  // namespace

std::string BuildingFiles::path(int floor) {
    return engine::FileUtils::getInstance().getWritablePath() + "buildingFile" + std::to_string(floor) +
           ".bin";
}

Shop BuildingFiles::read(int floor) {
    Shop shop;
    char file[4096];
    if (!formatPath(file, sizeof file, floor)) return shop;
    // One open, one positional read, one close: the cheapest way to see the file as it is now.
    int fd = ::open(file, O_RDONLY | O_CLOEXEC);
    if (fd < 0) return shop;
    unsigned char bytes[sizeof(Shop)];
    ssize_t got = ::pread(fd, bytes, sizeof bytes, 0);
    ::close(fd);
    if (got != static_cast<ssize_t>(sizeof bytes)) return shop;
    std::memcpy(&shop, bytes, sizeof shop);
    // Only 0 and 1 are valid in a bool; any other byte would make reading the flag undefined.
    shop.isNotNormalStocking = bytes[offsetof(Shop, isNotNormalStocking)] != 0;
    return shop;
}

std::array<uint8_t, sizeof(Shop)> BuildingFiles::encode(const Shop& shop) {
    std::array<uint8_t, sizeof(Shop)> bytes{};
    std::memcpy(bytes.data(), &shop, bytes.size());
    // Padding after the flag is not guaranteed to be zero in memory; the format says it is.
    bytes[offsetof(Shop, isNotNormalStocking)] = shop.isNotNormalStocking ? 1 : 0;
    std::memset(bytes.data() + offsetof(Shop, isNotNormalStocking) + 1, 0, 3);
    return bytes;
}

int BuildingFiles::floorOfFileName(const std::string& name) {
    static constexpr std::string_view kPrefix = "buildingFile";
    static constexpr std::string_view kSuffix = ".bin";
    const std::string_view text = name;
    if (text.size() <= kPrefix.size() + kSuffix.size() || !text.starts_with(kPrefix) ||
        !text.ends_with(kSuffix))
        return 0;
    const std::string_view digits =
        text.substr(kPrefix.size(), text.size() - kPrefix.size() - kSuffix.size());
    if (digits.size() > 3 || digits.front() == '0') return 0;
    int floor = 0;
    for (char c : digits) {
        if (c < '0' || c > '9') return 0;
        floor = floor * 10 + (c - '0');
    }
    return floor;
}

bool BuildingFiles::remove(int floor) {
    return engine::FileUtils::getInstance().removeFile(path(floor));
}
