#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace engine {

// What a sound file holds, read from its headers without decoding it.
struct AudioFileInfo {
    int sampleRate = 0;
    int channels = 0;
    // Sample frames the listener hears. For MP3 this leaves out the encoder's delay and padding when
    // the file carries a LAME/Info tag, as a gapless decoder does.
    int64_t frames = 0;
    double seconds() const { return sampleRate > 0 ? double(frames) / sampleRate : 0.0; }
};

// Understands RIFF/WAVE (PCM) and MPEG layer III. Nothing for anything else, or a broken file.
std::optional<AudioFileInfo> probeAudioFile(const std::string& path);
std::optional<AudioFileInfo> probeAudioData(const std::vector<uint8_t>& bytes);
inline std::optional<double> probeAudioDuration(const std::string& path) {
    auto info = probeAudioFile(path);
    return info ? std::optional<double>(info->seconds()) : std::nullopt;
}

}  // namespace engine
