/*
 * Works out the rate, channels and length of a sound from its bytes in memory. RIFF/WAVE is tried
 * first because its signature is definite; anything else goes to the MP3 search, which has to hunt
 * for a believable frame. A WAV's length comes from the size of its data chunk, an MP3's from the
 * frame count in its info tag or, failing that, from stepping over the frames one by one.
 */
#include "engine/audio/AudioFileInfo.h"

#include <algorithm>
#include <cstring>
#include <fstream>
#include <iterator>

namespace engine {

namespace {

// Lowest byte first: 44 AC 00 00 reads as 44100. The top byte is widened before the shift, as 0x80
// and above would not fit a signed int.
uint32_t le32(const uint8_t* p) {
    return p[0] | (p[1] << 8) | (p[2] << 16) | (uint32_t(p[3]) << 24);
}
uint16_t le16(const uint8_t* p) {
    return uint16_t(p[0] | (p[1] << 8));
}
// Highest byte first, as the MP3 info tag stores its numbers: 00 00 01 00 is 256.
uint32_t be32(const uint8_t* p) {
    return (uint32_t(p[0]) << 24) | (p[1] << 16) | (p[2] << 8) | p[3];
}

// Walks the chunks after the 12-byte header and skips those it does not know. The format has to
// come before the data, since the data size means nothing without the block size.
std::optional<AudioFileInfo> probeWav(const std::vector<uint8_t>& b) {
    if (b.size() < 12 || std::memcmp(b.data(), "RIFF", 4) != 0 || std::memcmp(b.data() + 8, "WAVE", 4) != 0)
        return std::nullopt;
    AudioFileInfo info;
    int blockAlign = 0;
    bool haveFormat = false;
    size_t pos = 12;
    while (pos + 8 <= b.size()) {
        const uint8_t* chunk = b.data() + pos;
        const uint32_t size = le32(chunk + 4);
        const size_t body = pos + 8;
        if (std::memcmp(chunk, "fmt ", 4) == 0 && size >= 16 && body + 16 <= b.size()) {
            info.channels = le16(b.data() + body + 2);
            info.sampleRate = int(le32(b.data() + body + 4));
            // Bytes in one sample frame over all channels: 4 for 16-bit stereo, so 176400 data
            // bytes make 44100 frames.
            blockAlign = le16(b.data() + body + 12);
            haveFormat = true;
        } else if (std::memcmp(chunk, "data", 4) == 0) {
            if (!haveFormat || blockAlign <= 0 || info.sampleRate <= 0) return std::nullopt;
            // A writer that died early leaves a size past the end: count what is really there.
            const size_t available = std::min<size_t>(size, b.size() - body);
            info.frames = int64_t(available / size_t(blockAlign));
            return info;
        }
        // RIFF pads chunks to an even length: a body of 5 bytes takes up 6.
        pos = body + size + (size & 1u);
    }
    return std::nullopt;
}

struct FrameHeader {
    int version = 0;  // 1 = MPEG-1, 2 = MPEG-2, 25 = MPEG-2.5
    int sampleRate = 0;
    int channels = 0;
    int samplesPerFrame = 0;
    // Bytes from this header to the next, the header included.
    size_t length = 0;
};

// Reads four bytes, which the caller must have checked are there.
std::optional<FrameHeader> parseLayer3Header(const uint8_t* p) {
    // Kilobits per second: the first row is for MPEG-1, the second for MPEG-2 and 2.5.
    static const int kBitrates[2][15] = {{0, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320},
                                         {0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160}};
    static const int kRates[3] = {44100, 48000, 32000};
    if (p[0] != 0xFF || (p[1] & 0xE0) != 0xE0) return std::nullopt;
    const int versionBits = (p[1] >> 3) & 3;
    const int layerBits = (p[1] >> 1) & 3;
    const int bitrateIndex = (p[2] >> 4) & 15;
    const int rateIndex = (p[2] >> 2) & 3;
    // Turns away reserved values, other layers and bitrate index 0, which names no rate to compute
    // a frame length from.
    if (versionBits == 1 || layerBits != 1 || bitrateIndex == 0 || bitrateIndex == 15 || rateIndex == 3)
        return std::nullopt;
    FrameHeader h;
    h.version = versionBits == 3 ? 1 : versionBits == 2 ? 2 : 25;
    // Rate index 0 gives 44100, 22050 or 11025, depending on the version.
    h.sampleRate = kRates[rateIndex] / (h.version == 1 ? 1 : h.version == 2 ? 2 : 4);
    h.channels = ((p[3] >> 6) & 3) == 3 ? 1 : 2;
    h.samplesPerFrame = h.version == 1 ? 1152 : 576;
    const int bitrate = kBitrates[h.version == 1 ? 0 : 1][bitrateIndex] * 1000;
    const int padding = (p[2] >> 1) & 1;
    // For MPEG-1 at 128 kbit/s and 44100 Hz: 144 * 128000 / 44100 rounds down to 417 bytes, or 418
    // with padding.
    h.length = size_t((h.samplesPerFrame / 8) * bitrate / h.sampleRate + padding);
    return h;
}

std::optional<AudioFileInfo> probeMp3(const std::vector<uint8_t>& b) {
    size_t pos = 0;
    if (b.size() >= 10 && std::memcmp(b.data(), "ID3", 3) == 0) {
        // The tag size keeps seven bits in each byte: 00 00 02 01 means 257. It leaves out the
        // ten-byte header and the optional ten-byte footer, both added below.
        const size_t tagSize = (size_t(b[6] & 0x7F) << 21) | (size_t(b[7] & 0x7F) << 14) |
                               (size_t(b[8] & 0x7F) << 7) | size_t(b[9] & 0x7F);
        pos = 10 + tagSize + ((b[5] & 0x10) ? 10 : 0);
    }
    // Find the first frame that is followed by another, so stray sync bytes do not fool us.
    std::optional<FrameHeader> first;
    for (; pos + 4 <= b.size(); ++pos) {
        first = parseLayer3Header(b.data() + pos);
        if (!first) continue;
        const size_t next = pos + first->length;
        // A frame with no room for another header after it is accepted as it stands. On leaving
        // here, pos marks the first frame, where the code below carries on.
        if (next + 4 > b.size() || parseLayer3Header(b.data() + next)) break;
        first.reset();
    }
    if (!first) return std::nullopt;

    AudioFileInfo info;
    info.sampleRate = first->sampleRate;
    info.channels = first->channels;

    // A LAME/Xing "Info" frame leads the audio: it counts the frames and says how much the encoder
    // padded at both ends.
    const size_t sideInfo =
        first->version == 1 ? (first->channels == 1 ? 17 : 32) : (first->channels == 1 ? 9 : 17);
    // In MPEG-1 stereo the tag sits 4 + 32 = 36 bytes into the frame.
    const size_t tag = pos + 4 + sideInfo;
    if (tag + 8 <= b.size() && first->length >= 4 + sideInfo + 8 &&
        (std::memcmp(b.data() + tag, "Xing", 4) == 0 || std::memcmp(b.data() + tag, "Info", 4) == 0)) {
        const uint32_t flags = be32(b.data() + tag + 4);
        size_t field = tag + 8;
        // Flag bits tell which fields follow, in order: frame count, byte count, 100-byte seek
        // table, quality. Without a frame count we fall through to walking the frames.
        if ((flags & 1u) && field + 4 <= b.size()) {
            const int64_t frames = be32(b.data() + field);
            field += 4;
            if (flags & 2u) field += 4;
            if (flags & 4u) field += 100;
            if (flags & 8u) field += 4;
            int64_t delay = 0, padding = 0;
            if (field + 24 <= b.size() && std::memcmp(b.data() + field, "LAME", 4) == 0) {
                // Three bytes hold two 12-bit numbers: 24 04 80 gives a delay of 576 and a padding
                // of 1152.
                const uint8_t* dp = b.data() + field + 21;
                delay = (dp[0] << 4) | (dp[1] >> 4);
                padding = ((dp[1] & 0x0F) << 8) | dp[2];
            }
            // With those values, 100 MPEG-1 frames give 115200 - 576 - 1152 = 113472. The tag's
            // own frame is not added.
            info.frames = std::max<int64_t>(0, frames * first->samplesPerFrame - delay - padding);
            return info;
        }
    }

    int64_t frames = 0;
    while (pos + 4 <= b.size()) {
        auto h = parseLayer3Header(b.data() + pos);
        // The walk ends at the first bytes that are no frame header, such as a tag at the end of
        // the file.
        if (!h) break;
        ++frames;
        pos += h->length;
    }
    info.frames = frames * first->samplesPerFrame;
    return info;
}

}  // namespace

std::optional<AudioFileInfo> probeAudioData(const std::vector<uint8_t>& bytes) {
    if (auto wav = probeWav(bytes)) return wav;
    return probeMp3(bytes);
}

std::optional<AudioFileInfo> probeAudioFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    return probeAudioData(bytes);
}

}  // namespace engine
