/*
 * Recognises compressed data by its first two bytes and unpacks it with zlib into a buffer that
 * grows up to the caller's limit.
 */
#include "engine/base/Inflate.h"

#include <zlib.h>

#include <algorithm>

namespace engine {

// For example, 78 9c passes as zlib: the low four bits of 78 are 8, and 0x789c = 30876 = 31 * 996.
bool looksDeflated(const std::vector<uint8_t>& bytes) {
    if (bytes.size() < 2) return false;
    if (bytes[0] == 0x1f && bytes[1] == 0x8b) return true;
    // zlib: deflate method, and the header's check bits make a multiple of 31.
    return (bytes[0] & 0x0f) == 8 && ((unsigned(bytes[0]) << 8) | bytes[1]) % 31 == 0;
}

std::optional<std::vector<uint8_t>> inflateBytes(const std::vector<uint8_t>& bytes, size_t maxSize) {
    z_stream stream{};
    // 15 window bits + 32: accept either header.
    if (inflateInit2(&stream, 15 + 32) != Z_OK) return std::nullopt;
    std::vector<uint8_t> out;
    stream.next_in = const_cast<Bytef*>(bytes.data());
    stream.avail_in = uInt(bytes.size());
    int status = Z_OK;
    while (status == Z_OK) {
        const size_t done = out.size();
        // Leaves status at Z_OK, which the check after the loop turns into nullopt.
        if (done >= maxSize) break;
        out.resize(std::min(maxSize, std::max<size_t>(done * 2, 64 * 1024)));
        stream.next_out = out.data() + done;
        stream.avail_out = uInt(out.size() - done);
        status = inflate(&stream, Z_NO_FLUSH);
        // Trims to the bytes really produced, so that out.size() is where the next round writes.
        out.resize(out.size() - stream.avail_out);
        if (status == Z_BUF_ERROR && stream.avail_in == 0) break;  // truncated
        if (status == Z_BUF_ERROR) status = Z_OK;
    }
    inflateEnd(&stream);
    if (status != Z_STREAM_END) return std::nullopt;
    return out;
}

}  // namespace engine
