#include "server/SiteFiles.h"

#include <zlib.h>

#include <fstream>
#include <sstream>

namespace content_server {
namespace fs = std::filesystem;

const char* SiteFiles::contentTypeFor(const fs::path& file) {
    const std::string ext = file.extension().string();
    if (ext == ".html") return "text/html; charset=utf-8";
    if (ext == ".js") return "text/javascript; charset=utf-8";
    if (ext == ".wasm") return "application/wasm";
    if (ext == ".json") return "application/json; charset=utf-8";
    if (ext == ".webmanifest") return "application/manifest+json";
    if (ext == ".png") return "image/png";
    if (ext == ".css") return "text/css; charset=utf-8";
    if (ext == ".txt") return "text/plain; charset=utf-8";
    return "application/octet-stream";
}

namespace {

// The HTTP library compresses these types itself when the browser accepts it (gzip or brotli); a
// body compressed here as well would be compressed twice.
bool libraryCompresses(const std::string& type) {
    return (type.rfind("text/", 0) == 0 && type != "text/event-stream") || type == "image/svg+xml" ||
           type == "application/javascript" || type == "application/json" || type == "application/xml" ||
           type == "application/xhtml+xml";
}

}  // namespace

std::string gzipOf(const std::string& body) {
    z_stream stream{};
    // 15 window bits + 16: a gzip header and trailer rather than zlib's.
    if (deflateInit2(&stream, Z_DEFAULT_COMPRESSION, Z_DEFLATED, 15 + 16, 8, Z_DEFAULT_STRATEGY) != Z_OK) return {};
    std::string out(deflateBound(&stream, static_cast<uLong>(body.size())) + 32, '\0');
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(body.data()));
    stream.avail_in = static_cast<uInt>(body.size());
    stream.next_out = reinterpret_cast<Bytef*>(out.data());
    stream.avail_out = static_cast<uInt>(out.size());
    const int result = deflate(&stream, Z_FINISH);
    out.resize(stream.total_out);
    deflateEnd(&stream);
    return result == Z_STREAM_END ? out : std::string();
}

const SiteFiles::Packed* SiteFiles::load(const fs::path& file) {
    std::error_code error;
    const auto size = fs::file_size(file, error);
    if (error) return nullptr;
    const auto written = fs::last_write_time(file, error);
    if (error) return nullptr;
    // The version of a file is its size and modification time: a rebuilt bundle is a new version.
    std::ostringstream tag;
    tag << '"' << std::hex << size << '-' << written.time_since_epoch().count() << '"';

    std::lock_guard lock(mutex_);
    auto it = packed_.find(file.string());
    if (it != packed_.end() && it->second.etag == tag.str()) return &it->second;
    std::ifstream in(file, std::ios::binary);
    if (!in) return nullptr;
    std::ostringstream buffer;
    buffer << in.rdbuf();
    Packed packed;
    packed.etag = tag.str();
    packed.plain = std::move(buffer).str();
    if (file.extension() != ".png" && !libraryCompresses(contentTypeFor(file))) {
        packed.gzip = gzipOf(packed.plain);
        if (packed.gzip.size() >= packed.plain.size()) packed.gzip.clear();
    }
    return &(packed_[file.string()] = std::move(packed));
}

SiteFiles::Answer SiteFiles::answer(const fs::path& file, bool acceptsGzip, const std::string& ifNoneMatch) {
    Answer answer;
    const Packed* packed = load(file);
    if (!packed) {
        answer.status = 404;
        answer.type = "text/plain; charset=utf-8";
        answer.body = "not found";
        return answer;
    }
    answer.type = contentTypeFor(file);
    answer.etag = packed->etag;
    // Every file of a build may change with the next one: the browser keeps them and asks each time.
    answer.cacheControl = "no-cache";
    // The compressed body is another representation, with a validator of its own.
    const bool gzipped = acceptsGzip && !packed->gzip.empty();
    if (gzipped) answer.etag.insert(answer.etag.size() - 1, "-gz");
    if (!ifNoneMatch.empty() && ifNoneMatch == answer.etag) {
        answer.status = 304;
        return answer;
    }
    if (gzipped) {
        answer.body = packed->gzip;
        answer.gzipped = true;
    } else {
        answer.body = packed->plain;
    }
    return answer;
}

}  // namespace content_server
