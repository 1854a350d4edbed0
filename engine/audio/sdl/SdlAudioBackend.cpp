#include "engine/audio/sdl/SdlAudioBackend.h"

#include <SDL.h>
#include <SDL_mixer.h>
#if defined(__linux__) && !defined(__ANDROID__)
#include <dlfcn.h>
#define LH_ALSA_ERRORS_TO_LOG 1
#endif

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <mutex>
#include <utility>

#include "engine/audio/VirtualAudioBackend.h"
#include "engine/base/Log.h"

namespace engine {

namespace {

constexpr int kFirstChannelCount = 32;
constexpr int kMaxChannelCount = 256;
// Effects stay decoded for the next tap; music is let go once nothing plays it.
constexpr uint32_t kKeepDecodedBytes = 1u << 20;

std::atomic<SdlAudioBackend*> g_active{nullptr};

// ALSA prints its own errors straight to stderr (nine lines when the machine has no sound card) before
// SDL gives up on it. SDL loads the library at run time, so we load the same one first and route its
// errors to the debug log; the handle stays open for the life of the process.
#ifdef LH_ALSA_ERRORS_TO_LOG
// The message is logged unformatted: its arguments are the library's business.
void alsaErrorToLog(const char* file, int line, const char* function, int, const char* format, ...) {
    logf("audio: ALSA %s:%d (%s) %s", file ? file : "?", line, function ? function : "?", format ? format : "");
}
#endif

void routeAlsaErrorsToLog() {
#ifdef LH_ALSA_ERRORS_TO_LOG
    static std::once_flag once;
    std::call_once(once, [] {
        void* alsa = dlopen("libasound.so.2", RTLD_NOW | RTLD_GLOBAL);
        if (!alsa) return;
        using Handler = void (*)(const char*, int, const char*, int, const char*, ...);
        using SetHandler = int (*)(Handler);
        if (auto set = reinterpret_cast<SetHandler>(dlsym(alsa, "snd_lib_error_set_handler"))) set(&alsaErrorToLog);
    });
#endif
}

int mixVolume(float volume) {
    return int(std::lround(std::clamp(volume, 0.0f, 1.0f) * MIX_MAX_VOLUME));
}

}  // namespace

std::unique_ptr<SdlAudioBackend> SdlAudioBackend::open() {
    if (g_active.load()) {
        log("audio: the SDL_mixer device is already open");
        return nullptr;
    }
    routeAlsaErrorsToLog();
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        logf("audio: no audio device (%s)", SDL_GetError());
        return nullptr;
    }
    Mix_Init(MIX_INIT_MP3);
    if (Mix_OpenAudio(44100, AUDIO_S16SYS, 2, 1024) != 0) {
        logf("audio: cannot open the audio device (%s)", Mix_GetError());
        Mix_Quit();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return nullptr;
    }
    // SDL_mixer marks a paused channel with the tick count of the pause, so a pause in the very first
    // millisecond after start-up would be taken for no pause at all.
    while (SDL_GetTicks() == 0) SDL_Delay(1);
    int rate = 0, channels = 0;
    Uint16 format = 0;
    Mix_QuerySpec(&rate, &format, &channels);
    std::unique_ptr<SdlAudioBackend> backend(new SdlAudioBackend(rate, channels));
    Mix_AllocateChannels(kFirstChannelCount);
    g_active.store(backend.get());
    Mix_ChannelFinished(&SdlAudioBackend::onChannelFinished);
    logf("audio: SDL_mixer on \"%s\", %d Hz, %d channels", SDL_GetCurrentAudioDriver(), rate, channels);
    return backend;
}

SdlAudioBackend::SdlAudioBackend(int sampleRate, int channels)
    : sampleRate_(sampleRate), channels_(channels), channelIds_(kFirstChannelCount, 0) {}

SdlAudioBackend::~SdlAudioBackend() {
    // Taking the callback away waits for one that is running on the audio thread.
    Mix_ChannelFinished(nullptr);
    g_active.store(nullptr);
    Mix_HaltChannel(-1);
    for (auto& entry : chunks_) Mix_FreeChunk(entry.second.chunk);
    Mix_CloseAudio();
    Mix_Quit();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void SdlAudioBackend::onChannelFinished(int channel) {
    // Audio thread: claim the channel's id under the lock, so each end is told once, and leave it
    // for the game thread's next frame. This thread never touches the scheduler or the engine,
    // whose lifetimes belong to the game thread.
    SdlAudioBackend* self = g_active.load();
    if (!self) return;
    std::lock_guard lock(self->channelMutex_);
    if (channel < 0 || channel >= int(self->channelIds_.size())) return;
    if (int id = std::exchange(self->channelIds_[size_t(channel)], 0); id != 0) self->finished_.push_back(id);
}

void SdlAudioBackend::update() {
    std::vector<int> finished;
    {
        std::lock_guard lock(channelMutex_);
        finished.swap(finished_);
    }
    for (int id : finished) reportFinished(id);
}

int SdlAudioBackend::ownedChannel(int id) const {
    auto it = playing_.find(id);
    if (it == playing_.end()) return -1;
    std::lock_guard lock(channelMutex_);
    const int channel = it->second.channel;
    return channelIds_[size_t(channel)] == id ? channel : -1;
}

int SdlAudioBackend::claimFreeChannel(int id) {
    // Only the game thread marks a channel taken and the audio thread only frees one, so a channel
    // seen free stays free until we take it. The mixer is asked outside our lock: its own lock is
    // held while it calls onChannelFinished, which takes ours.
    for (;;) {
        size_t count = 0;
        {
            std::lock_guard lock(channelMutex_);
            count = channelIds_.size();
        }
        for (size_t ch = 0; ch < count; ++ch) {
            {
                std::lock_guard lock(channelMutex_);
                if (channelIds_[ch] != 0) continue;
            }
            if (Mix_Playing(int(ch)) != 0) continue;
            std::lock_guard lock(channelMutex_);
            channelIds_[ch] = id;
            return int(ch);
        }
        if (count >= size_t(kMaxChannelCount)) return -1;
        Mix_AllocateChannels(int(count * 2));
        std::lock_guard lock(channelMutex_);
        channelIds_.resize(count * 2, 0);
    }
}

Mix_Chunk* SdlAudioBackend::acquireChunk(const std::string& path) {
    auto it = chunks_.find(path);
    if (it == chunks_.end()) {
        Mix_Chunk* chunk = Mix_LoadWAV(path.c_str());
        if (!chunk) {
            logf("audio: cannot decode \"%s\" (%s)", path.c_str(), Mix_GetError());
            return nullptr;
        }
        it = chunks_.emplace(path, CachedChunk{chunk, 0}).first;
    }
    ++it->second.users;
    return it->second.chunk;
}

void SdlAudioBackend::releaseChunk(const std::string& path) {
    auto it = chunks_.find(path);
    if (it == chunks_.end()) return;
    if (--it->second.users > 0 || it->second.chunk->alen <= kKeepDecodedBytes) return;
    Mix_FreeChunk(it->second.chunk);
    chunks_.erase(it);
}

bool SdlAudioBackend::start(int id, const std::string& fullPath, bool loop, float volume) {
    Mix_Chunk* chunk = acquireChunk(fullPath);
    if (!chunk) return false;
    const int channel = claimFreeChannel(id);
    if (channel < 0) {
        log("audio: every mixer channel is busy");
        releaseChunk(fullPath);
        return false;
    }
    Mix_Volume(channel, mixVolume(volume));
    if (Mix_PlayChannel(channel, chunk, loop ? -1 : 0) < 0) {
        logf("audio: cannot play \"%s\" (%s)", fullPath.c_str(), Mix_GetError());
        {
            std::lock_guard lock(channelMutex_);
            channelIds_[size_t(channel)] = 0;
        }
        releaseChunk(fullPath);
        return false;
    }
    playing_[id] = Playing{channel, fullPath};
    return true;
}

void SdlAudioBackend::stop(int id) {
    auto it = playing_.find(id);
    if (it == playing_.end()) return;
    const int channel = it->second.channel;
    bool owned = false;
    {
        std::lock_guard lock(channelMutex_);
        // Give up the channel first so that the halt below reports nothing.
        owned = channelIds_[size_t(channel)] == id;
        if (owned) channelIds_[size_t(channel)] = 0;
    }
    if (owned) Mix_HaltChannel(channel);
    releaseChunk(it->second.path);
    playing_.erase(it);
}

void SdlAudioBackend::forget(int id) {
    auto it = playing_.find(id);
    if (it == playing_.end()) return;
    releaseChunk(it->second.path);
    playing_.erase(it);
}

void SdlAudioBackend::pause(int id) {
    if (int ch = ownedChannel(id); ch >= 0) Mix_Pause(ch);
}

void SdlAudioBackend::resume(int id) {
    if (int ch = ownedChannel(id); ch >= 0) Mix_Resume(ch);
}

void SdlAudioBackend::setVolume(int id, float volume) {
    if (int ch = ownedChannel(id); ch >= 0) Mix_Volume(ch, mixVolume(volume));
}

bool SdlAudioBackend::isSounding(int id) const {
    const int ch = ownedChannel(id);
    return ch >= 0 && Mix_Playing(ch) != 0;
}

std::optional<SdlAudioBackend::Pcm> SdlAudioBackend::decode(const std::string& fullPath) const {
    Mix_Chunk* chunk = Mix_LoadWAV(fullPath.c_str());
    if (!chunk) return std::nullopt;
    Pcm pcm;
    pcm.sampleRate = sampleRate_;
    pcm.channels = channels_;
    pcm.samples.resize(chunk->alen / sizeof(int16_t));
    std::memcpy(pcm.samples.data(), chunk->abuf, pcm.samples.size() * sizeof(int16_t));
    Mix_FreeChunk(chunk);
    return pcm;
}

std::unique_ptr<AudioBackend> openAudioBackend() {
    if (auto device = SdlAudioBackend::open()) return device;
    log("audio: no sound on this machine, tracks run on the clock only");
    static std::once_flag told;
    std::call_once(told, [] { notice("lanternhill: no sound device found, playing without sound"); });
    return std::make_unique<VirtualAudioBackend>();
}

std::unique_ptr<AudioBackend> openAudioBackendOnOwnThread() {
    auto backend = openAudioBackend();
    SDL_TLSCleanup();
    return backend;
}

}  // namespace engine
