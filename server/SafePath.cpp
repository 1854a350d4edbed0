/*
 * Resolves a request path in two passes: the text is checked segment by segment and rebuilt as a
 * relative path, then its canonical form on disk is compared with root, which catches symbolic
 * links that the text cannot reveal.
 */
#include "server/SafePath.h"

#include <algorithm>
#include <system_error>

namespace content_server {
namespace fs = std::filesystem;

namespace {

// Compares whole path components, so /srv/data2 is not inside /srv/data, as a string prefix test
// would have it.
bool isInside(const fs::path& root, const fs::path& candidate) {
    return std::mismatch(root.begin(), root.end(), candidate.begin(), candidate.end()).first == root.end();
}

}  // namespace

ResolvedPath resolveUnderRoot(const fs::path& root, std::string_view requestPath) {
    if (requestPath.empty() || requestPath.front() != '/') return {PathCheck::Forbidden, {}};
    // The explicit length 2 keeps the NUL in the set; a plain literal would end at it.
    if (requestPath.find_first_of(std::string_view("\\\0", 2)) != std::string_view::npos) {
        return {PathCheck::Forbidden, {}};
    }

    fs::path relative;
    size_t begin = 1;
    while (begin <= requestPath.size()) {
        size_t end = requestPath.find('/', begin);
        if (end == std::string_view::npos) end = requestPath.size();
        const std::string_view segment = requestPath.substr(begin, end - begin);
        if (segment == "." || segment == "..") return {PathCheck::Forbidden, {}};
        // Empty segments are dropped, so "/a//b/" gives a/b.
        if (!segment.empty()) relative /= fs::path(segment);
        begin = end + 1;
    }
    if (relative.empty()) return {PathCheck::NotFound, {}};

    std::error_code error;
    const fs::path real = fs::canonical(root / relative, error);
    if (error) return {PathCheck::NotFound, {}};
    if (!isInside(root, real)) return {PathCheck::Forbidden, {}};
    if (!fs::is_regular_file(real, error)) return {PathCheck::NotFound, {}};
    return {PathCheck::Ok, real};
}

}  // namespace content_server
