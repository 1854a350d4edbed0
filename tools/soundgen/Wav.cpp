/*
 * Writes the header with sizes computed up front from the left channel's length, then the samples
 * interleaved, so it never has to seek back.
 */
#include "tools/soundgen/Wav.h"

#include <algorithm>
#include <cstdio>

namespace soundgen {

namespace {
void put16(std::FILE* f, int v) {
    const unsigned char b[2] = {static_cast<unsigned char>(v & 0xFF),
                                static_cast<unsigned char>((v >> 8) & 0xFF)};
    std::fwrite(b, 1, 2, f);
}
// Low half first, matching the little-endian order of put16.
void put32(std::FILE* f, uint32_t v) {
    put16(f, int(v & 0xFFFF));
    put16(f, int(v >> 16));
}
int16_t toPcm(float v) {
    // Clamping first keeps loud samples from overflowing 16 bits.
    return int16_t(std::lround(std::clamp(v, -1.0f, 1.0f) * 32767.0f));
}
}  // namespace

bool writeWav(const std::string& path, const Signal& left, const Signal* right) {
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    const int channels = right ? 2 : 1;
    const uint32_t frames = uint32_t(left.size());
    const uint32_t dataBytes = frames * uint32_t(channels) * 2;
    std::fwrite("RIFF", 1, 4, f);
    // Counts what follows this field: 1000 stereo frames give 4000 + 36.
    put32(f, 36 + dataBytes);
    std::fwrite("WAVEfmt ", 1, 8, f);
    put32(f, 16);
    put16(f, 1);
    put16(f, channels);
    put32(f, kSampleRate);
    put32(f, uint32_t(kSampleRate * channels * 2));
    put16(f, channels * 2);
    put16(f, 16);
    std::fwrite("data", 1, 4, f);
    put32(f, dataBytes);
    for (uint32_t i = 0; i < frames; ++i) {
        put16(f, toPcm(left[i]));
        // A shorter right channel is padded with silence.
        if (right) put16(f, toPcm(i < right->size() ? (*right)[i] : 0.0f));
    }
    // Closing flushes buffered data, so a late write error can surface here.
    return std::fclose(f) == 0;
}

}  // namespace soundgen
