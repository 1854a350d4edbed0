#include "game/state/BuildingFiles.h"

#include <fcntl.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <map>
#include <string_view>
#include <system_error>

#include "engine/base/FileUtils.h"
#include "engine/base/Log.h"

namespace {

// Builds the path into a caller's buffer: the sales clock reads up to a hundred files a second and
// should not allocate for each. False when the path does not fit.
bool formatPath(char* out, size_t size, int floor) {
    const std::string& dir = engine::FileUtils::getInstance().getWritablePath();
    int n = std::snprintf(out, size, "%sbuildingFile%d.bin", dir.c_str(), floor);
    return n > 0 && static_cast<size_t>(n) < size;
}

bool isFloorNumber(int floor) {
    return floor >= 1 && floor <= kMaxFloorCount;
}

int32_t fieldAt(const unsigned char* bytes, size_t offset) {
    int32_t v;
    std::memcpy(&v, bytes + offset, sizeof v);
    return v;
}

using Bytes = std::array<unsigned char, sizeof(Shop)>;

// The sales clock reads every file each second: a damaged one is reported when it is first seen and
// again only when its bytes change.
void reportDamage(const char* file, const Bytes& bytes, const char* what) {
    static std::map<std::string, Bytes, std::less<>> reported;
    auto it = reported.find(file);
    if (it != reported.end() && it->second == bytes) return;
    reported.insert_or_assign(std::string(file), bytes);
    engine::logf("building file %s %s; it reads as an empty floor", file, what);
}

}  // namespace

std::string BuildingFiles::path(int floor) {
    return engine::FileUtils::getInstance().getWritablePath() + "buildingFile" + std::to_string(floor) +
           ".bin";
}

bool BuildingFiles::isWellFormed(const unsigned char (&bytes)[sizeof(Shop)]) {
    const int32_t level = fieldAt(bytes, offsetof(Shop, level));
    const int32_t type = fieldAt(bytes, offsetof(Shop, type));
    const int32_t state = fieldAt(bytes, offsetof(Shop, state));
    const int32_t line = fieldAt(bytes, offsetof(Shop, stockingType));
    const unsigned char flag = bytes[offsetof(Shop, isNotNormalStocking)];
    if (level < 0 || level > 2 || type < ShopTypeNone || type > kShopTypeCount || state < Empty ||
        state > Selling || line < StockingTypeNone || line > Stocking3 || flag > 1)
        return false;
    // An empty floor has no shop, and every other state belongs to one.
    if ((type == ShopTypeNone) != (state == Empty)) return false;
    const bool needsLine = state == Ordering || state == OrderArrived || state == Selling;
    if (needsLine && line == StockingTypeNone) return false;
    for (size_t offset : {offsetof(Shop, buildStartTime), offsetof(Shop, orderStartTime),
                          offsetof(Shop, salesStartTime), offsetof(Shop, levelUpStartTime)}) {
        if (fieldAt(bytes, offset) < 0) return false;
    }
    return true;
}

Shop BuildingFiles::read(int floor) {
    Shop shop;
    shop.floor = floor;
    char file[4096];
    if (!isFloorNumber(floor) || !formatPath(file, sizeof file, floor)) return shop;
    // One open, one positional read, one close: the cheapest way to see the file as it is now.
    int fd = ::open(file, O_RDONLY | O_CLOEXEC);
    if (fd < 0) return shop;
    // One byte more than a record, so that a longer file shows as what it is.
    unsigned char bytes[sizeof(Shop) + 1];
    ssize_t got = ::pread(fd, bytes, sizeof bytes, 0);
    ::close(fd);
    unsigned char record[sizeof(Shop)] = {};
    if (got > 0) std::memcpy(record, bytes, std::min(sizeof record, static_cast<size_t>(got)));
    Bytes seen;
    std::memcpy(seen.data(), record, seen.size());
    if (got != static_cast<ssize_t>(sizeof(Shop))) {
        reportDamage(file, seen,
                     got > static_cast<ssize_t>(sizeof(Shop)) ? "is longer than a record"
                                                              : "is shorter than a record");
        return shop;
    }
    if (!isWellFormed(record)) {
        reportDamage(file, seen, "holds values the game never writes");
        return shop;
    }
    std::memcpy(&shop, record, sizeof shop);
    shop.isNotNormalStocking = record[offsetof(Shop, isNotNormalStocking)] != 0;
    // The file's name says which floor it is; the number inside is only a copy.
    shop.floor = floor;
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

int BuildingFiles::removeLeftoverTemporaries() {
    namespace fs = std::filesystem;
    std::error_code error;
    int removed = 0;
    fs::directory_iterator it(engine::FileUtils::getInstance().getWritablePath(), error);
    for (; !error && it != fs::directory_iterator(); it.increment(error)) {
        const std::string name = it->path().filename().string();
        if (name.rfind("buildingFile", 0) != 0 || name.find(".bin.tmp-") == std::string::npos) continue;
        if (engine::FileUtils::getInstance().removeFile(it->path().string())) {
            engine::logf("building file: removed %s, left by a write that did not finish", name.c_str());
            ++removed;
        }
    }
    return removed;
}
