/*
 * Plays the generated sound files through the SDL mixer backend on the dummy driver and checks
 * what is decoded, what keeps sounding and when a finish is reported. The fixture opens a backend,
 * hands it to the AudioEngine singleton and keeps a raw pointer, so a test can act through the
 * engine and then ask the device what it holds. Sound advances in real time, while finish
 * callbacks are awaited by updating the scheduler, so the waiting loops do both: one update, then
 * a short sleep. The opening tests build their own state, because they check how a device is
 * opened and not how an open one plays.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "engine/audio/AudioEngine.h"
#include "engine/audio/AudioFileInfo.h"
#include "engine/audio/sdl/SdlAudioBackend.h"
#include "engine/base/FileUtils.h"
#include "engine/base/Log.h"
#include "engine/core/Scheduler.h"

namespace {

using engine::AudioEngine;
using engine::SdlAudioBackend;

// Full paths for decode() and probeAudioFile(); play2d() is given bare names, which the search
// path set in SetUp resolves to the same folder.
const std::string kSoundDir = std::string(LH_GENERATED_ASSETS_DIR) + "/sound/";

// The real mixer on SDL's dummy driver: it mixes in real time on its own thread with no sound card,
// so this runs in CI as it does on a desktop.
class SdlAudioBackendTest : public ::testing::Test {
  protected:
    // The driver is chosen through the environment, so the variable has to be set before open()
    // starts SDL's audio.
    void SetUp() override {
        ::setenv("SDL_AUDIODRIVER", "dummy", 1);
        engine::setLogToStderr(false);
        auto backend = SdlAudioBackend::open();
        // A skip here leaves out the test body, but GoogleTest still runs TearDown, which puts the
        // logging back.
        if (!backend) GTEST_SKIP() << "SDL has no dummy audio driver here";
        // Taken before the move below empties the pointer. The engine owns the backend from then
        // on, so device_ must not be used after the engine lets go of it.
        device_ = backend.get();
        engine::FileUtils::getInstance().setResourceRoots({LH_GENERATED_ASSETS_DIR});
        engine::FileUtils::getInstance().setSearchPaths({"sound"});
        audio().setScheduler(&scheduler_);
        audio().setBackend(std::move(backend));
    }
    // The engine is a singleton and outlives the fixture. It has to drop its tracks and its
    // pointer to scheduler_ before that member is destroyed.
    void TearDown() override {
        audio().reset();
        audio().setScheduler(nullptr);
        engine::setLogToStderr(true);
    }
    AudioEngine& audio() { return AudioEngine::getInstance(); }

    SdlAudioBackend* device_ = nullptr;
    engine::Scheduler scheduler_;
};

// Loudness of a stretch of samples as a fraction of full scale: a constant 16384 gives 0.5. Both
// from and count are in single interleaved samples, not in frames; count must not be 0, and from +
// count must stay within the vector.
double rms(const std::vector<int16_t>& s, size_t from, size_t count) {
    double sum = 0;
    for (size_t i = from; i < from + count; ++i) sum += double(s[i]) * s[i];
    return std::sqrt(sum / double(count)) / 32768.0;
}

// Decodes each file in full and compares it with a plausible range of lengths, with the header
// probe and, for looped tracks, with silence at both ends.
TEST_F(SdlAudioBackendTest, EverySoundDecodesToItsLengthAndTheMusicJoinsWithoutAGap) {
    struct Expected {
        const char* name;
        double minSeconds, maxSeconds;
        // Chooses the check for silent ends, not the length: fever.mp3 may last only 1 to 6 s but
        // loops, so it is marked too.
        bool music;
    };
    const Expected sounds[] = {
        {"bgm.mp3", 20, 60, true},
        {"kaichoroom.mp3", 20, 60, true},
        {"jimusyo.mp3", 20, 60, true},
        {"shiriasu.mp3", 20, 60, true},
        {"tv.mp3", 20, 60, true},
        {"heiwa.mp3", 20, 60, true},
        {"button.mp3", 0.03, 0.3, false},
        {"buildingFinish.mp3", 0.5, 3, false},
        {"buildStart.mp3", 0.3, 2, false},
        {"fever.mp3", 1, 6, true},
        {"levelup.mp3", 0.5, 3, false},
        {"salesStart.mp3", 0.5, 2, false},
        {"shutter.mp3", 0.2, 1.5, false},
        {"stockStart.mp3", 0.2, 1.5, false},
        {"charaTap.mp3", 0.1, 1, false},
        {"addFloorNow.mp3", 3, 8, false},
        {"feverEnd.mp3", 0.5, 2.5, false},
        {"tonkanSound.mp3", 0.3, 1.5, false},
        {"stamp.mp3", 0.1, 1, false},
        {"ticketUse.mp3", 0.2, 2.5, false},
        {"button_story.mp3", 0.03, 0.3, false},
        {"ticketGet.mp3", 0.3, 2.5, false},
        {"door-close.mp3", 0.4, 2, false},
        {"rustling-of-clothes.mp3", 0.5, 2.5, false},
        {"batan.mp3", 0.2, 1.5, false},
        {"curtain.mp3", 0.5, 2.5, false},
        {"dogo.mp3", 0.2, 1.5, false},
        {"clapping_short.mp3", 1, 4, false},
    };
    for (const Expected& e : sounds) {
        const std::string path = kSoundDir + e.name;
        const auto pcm = device_->decode(path);
        // The result is dereferenced below, so a file that does not decode ends the whole test,
        // and the files after it in the table are not reached.
        ASSERT_TRUE(pcm) << e.name;
        EXPECT_GE(pcm->seconds(), e.minSeconds) << e.name;
        EXPECT_LE(pcm->seconds(), e.maxSeconds) << e.name;

        // The virtual backend times tracks by the header probe: it must agree with what is heard.
        const auto probed = engine::probeAudioFile(path);
        ASSERT_TRUE(probed) << e.name;
        // 2 ms is about 88 sample frames at 44100 Hz. An MP3 frame of 1152 samples lasts about 26
        // ms there, so a probe that miscounts by a single frame fails.
        EXPECT_NEAR(probed->seconds(), pcm->seconds(), 0.002) << e.name;

        if (e.music) {
            // Encoder delay or padding left in would be a stretch of silence at either end: a gap
            // and a click every time the loop comes round.
            const size_t edge = size_t(pcm->sampleRate / 100) * size_t(pcm->channels);
            // The edge is 10 ms across all channels: at 44100 Hz in stereo, 441 · 2 = 882 samples.
            // The second window starts that far before the end.
            EXPECT_GT(rms(pcm->samples, 0, edge), 0.003) << e.name << " starts silent";
            EXPECT_GT(rms(pcm->samples, pcm->samples.size() - edge, edge), 0.003) << e.name << " ends silent";
        }
    }
}

// Starts the same file twice, once looping and once not, so only the ids tell the two tracks
// apart.
TEST_F(SdlAudioBackendTest, LoopedTrackOutlivesItsLengthAndAOneShotReportsOnTheGameThread) {
    const double length = engine::probeAudioFile(kSoundDir + "button.mp3")->seconds();
    const auto gameThread = std::this_thread::get_id();
    int finishes = 0;
    bool onGameThread = false;
    const int loop = audio().play2d("button.mp3", true);
    const int once = audio().play2d("button.mp3", false);
    ASSERT_GT(loop, 0);
    ASSERT_GT(once, 0);
    audio().setFinishCallback(once, [&](int, const std::string&) {
        ++finishes;
        onGameThread = std::this_thread::get_id() == gameThread;
    });
    // Shares the counter with the one-shot, so a final count of 1 also proves that going round is
    // not reported as a finish.
    audio().setFinishCallback(loop, [&](int, const std::string&) { ++finishes; });

    // Waiting is measured on the real clock because the mixer runs on it. A 0.1 s sound is
    // followed for at least 0.4 s, four rounds of the loop, and the 10 s limit ends the wait if no
    // finish comes.
    const auto start = std::chrono::steady_clock::now();
    const auto elapsed = [&] {
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    };
    // Run frames until the one-shot has ended and the loop has gone round several times.
    while ((finishes == 0 || elapsed() < 4 * length) && elapsed() < 10.0) {
        // Each update claims 1/60 s though only about 5 ms pass, so scheduler time runs ahead of
        // the sound and cannot be used to judge its length.
        scheduler_.update(1.0f / 60);
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    EXPECT_EQ(finishes, 1);
    EXPECT_TRUE(onGameThread);
    // A one-shot that has ended is no longer known under its id, while the loop started beside it
    // still sounds.
    EXPECT_EQ(audio().getState(once), engine::AudioState::None);
    EXPECT_TRUE(device_->isSounding(loop));

    audio().stop(loop);
    EXPECT_FALSE(device_->isSounding(loop));
    // Further frames give a late report the chance to arrive: stopping a track must not count as
    // finishing it.
    for (int i = 0; i < 10; ++i) {
        scheduler_.update(1.0f / 60);
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    EXPECT_EQ(finishes, 1);
}

TEST_F(SdlAudioBackendTest, PausedTrackHoldsItsPlaceUntilResumed) {
    const int id = audio().play2d("stamp.mp3", false);
    int finishes = 0;
    audio().setFinishCallback(id, [&](int, const std::string&) { ++finishes; });
    audio().pauseAll();
    for (int i = 0; i < 100; ++i) {  // well past the stamp's length
        scheduler_.update(1.0f / 60);
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    EXPECT_EQ(finishes, 0);
    // True for a paused track as well: it says that the device still holds the track, not that
    // anything is heard.
    EXPECT_TRUE(device_->isSounding(id));
    audio().resumeAll();
    // Waits at least 2 s in all before giving up, and leaves as soon as the finish arrives.
    for (int i = 0; i < 400 && finishes == 0; ++i) {
        scheduler_.update(1.0f / 60);
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    EXPECT_EQ(finishes, 1);
}

// The device opens behind the splash; what started before it was open goes on on it.
TEST(SdlAudioBackendOpening, TracksStartedBeforeTheDeviceOpenedCarryOverToIt) {
    ::setenv("SDL_AUDIODRIVER", "dummy", 1);
    engine::setLogToStderr(false);
    engine::FileUtils::getInstance().setResourceRoots({LH_GENERATED_ASSETS_DIR});
    engine::FileUtils::getInstance().setSearchPaths({"sound"});
    // Local to this test, so the singleton engine must be detached from it before the test
    // returns.
    engine::Scheduler scheduler;
    AudioEngine& audio = AudioEngine::getInstance();
    audio.setScheduler(&scheduler);
    audio.setBackend(nullptr);

    SdlAudioBackend* device = nullptr;
    // The opener writes to device by reference. The variable is read only after
    // finishOpeningBackend() has returned, when the opening is over.
    audio.openBackendInBackground([&device]() -> std::unique_ptr<engine::AudioBackend> {
        auto opened = engine::openAudioBackendOnOwnThread();
        // Gives null when the opener fell back to another backend, which is what the skip below
        // looks for.
        device = dynamic_cast<SdlAudioBackend*>(opened.get());
        return opened;
    });
    // Both tracks start before the opening is finished. One has a volume of its own and the other
    // is paused, so the handover has to carry more than the file name.
    const int music = audio.play2d("bgm.mp3", true, 0.5f);
    const int paused = audio.play2d("fever.mp3", true);
    audio.pause(paused);
    audio.finishOpeningBackend();
    if (!device) GTEST_SKIP() << "SDL has no dummy audio driver here";

    EXPECT_STREQ(audio.backend().name(), "SDL_mixer");
    EXPECT_TRUE(device->isSounding(music));
    EXPECT_TRUE(device->isSounding(paused));
    EXPECT_EQ(audio.getState(music), engine::AudioState::Playing);
    EXPECT_EQ(audio.getState(paused), engine::AudioState::Paused);
    EXPECT_FLOAT_EQ(audio.getVolume(music), 0.5f);
    // Resuming and stopping reach the device under the same ids.
    audio.resume(paused);
    audio.stop(music);
    EXPECT_FALSE(device->isSounding(music));
    // Stopping one track must leave the other on the device, so the ids were not mixed up in the
    // handover.
    EXPECT_TRUE(device->isSounding(paused));

    audio.reset();
    audio.setScheduler(nullptr);
    engine::setLogToStderr(true);
}

}  // namespace

namespace {

// A machine without the sound device asked for: ALSA's own error lines stay off the terminal, the
// player is told once, and the game goes on without sound.
TEST(SdlAudioBackendOpening, WithoutASoundDeviceThePlayerIsToldOnceAndALSAKeepsQuiet) {
    ::setenv("SDL_AUDIODRIVER", "alsa", 1);
    ::setenv("AUDIODEV", "lanternhill_no_such_device", 1);
    engine::setLogToStderr(false);
    // GoogleTest redirects the stderr descriptor itself, so lines printed by the ALSA library in C
    // are caught along with the engine's own.
    testing::internal::CaptureStderr();
    auto first = engine::openAudioBackend();
    // The second open fails in the same way; the exact comparison below allows one notice for
    // both.
    auto second = engine::openAudioBackend();
    const std::string terminal = testing::internal::GetCapturedStderr();
    engine::setLogToStderr(true);
    ::unsetenv("AUDIODEV");
    ::setenv("SDL_AUDIODRIVER", "dummy", 1);

    ASSERT_TRUE(first && second);
    // Failing to open a device still yields a backend, so callers have an object to play on either
    // way.
    EXPECT_EQ(dynamic_cast<SdlAudioBackend*>(first.get()), nullptr) << "the virtual backend";
    EXPECT_EQ(terminal.find("ALSA lib"), std::string::npos) << terminal;
    EXPECT_EQ(terminal, "lanternhill: no sound device found, playing without sound\n");
}

}  // namespace
