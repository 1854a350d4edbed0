#pragma once

#include <filesystem>
#include <string_view>

namespace content_server {

enum class PathCheck { Ok, Forbidden, NotFound };

struct ResolvedPath {
    PathCheck check = PathCheck::NotFound;
    std::filesystem::path file;  // set when check is Ok
};

// Maps a decoded request path ("/LanternHill/json/x.json") to a regular file under root.
// Dot segments, backslashes and NULs are refused outright, and so is anything whose real location
// (after symbolic links) is outside root. root must be canonical.
ResolvedPath resolveUnderRoot(const std::filesystem::path& root, std::string_view requestPath);

}  // namespace content_server
