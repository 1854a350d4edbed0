#pragma once

#include <filesystem>
#include <map>
#include <mutex>
#include <string>
#include <utility>

namespace content_server {

// The browser game's files (the page, its script, the WebAssembly and the data bundle) as the server
// answers them: the type a browser insists on (application/wasm for streaming compilation), gzip
// when the browser accepts it (compressed once per file version and kept), and a validator so that a
// reload asks "still the same?" instead of fetching 20 MB again.
class SiteFiles {
  public:
    struct Answer {
        int status = 200;
        std::string body;
        std::string type;
        std::string etag;
        std::string cacheControl;
        bool gzipped = false;
    };

    static const char* contentTypeFor(const std::filesystem::path& file);

    // `file` is a resolved path under the site's folder.
    Answer answer(const std::filesystem::path& file, bool acceptsGzip, const std::string& ifNoneMatch);

  private:
    struct Packed {
        std::string etag;
        std::string plain;
        std::string gzip;  // empty: not worth it (already compressed, or larger)
    };
    const Packed* load(const std::filesystem::path& file);

    std::mutex mutex_;
    std::map<std::string, Packed> packed_;
};

// gzip of a whole body (RFC 1952), empty on failure.
std::string gzipOf(const std::string& body);

}  // namespace content_server
