/*
 * Runs the singleton audio engine on a virtual backend and a virtual clock, so tracks end at
 * computed times and no sound device is needed. The fixture writes short silent WAV files to a
 * temporary folder, makes that folder the resource root and lends the engine its own scheduler.
 * Tests start tracks, move time with run() and compare the engine's ids, states and callbacks with
 * the backend's own track records. The engine outlives each test, so it is reset both before and
 * after. A separate table test checks the header probe that yields track lengths.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/audio/AudioEngine.h"
#include "engine/audio/AudioFileInfo.h"
#include "engine/audio/VirtualAudioBackend.h"
#include "engine/base/Clock.h"
#include "engine/base/FileUtils.h"
#include "engine/base/Log.h"
#include "engine/core/Director.h"
#include "engine/core/Scheduler.h"

namespace {

using engine::AudioEngine;
using engine::AudioState;

// A 16-bit PCM WAV of silence; `declaredFrames` lets a test lie in the header.
std::vector<uint8_t> wavBytes(int rate, int channels, int frames, int declaredFrames = -1) {
    // Two bytes per sample: 8000 mono frames make 16000 bytes.
    const uint32_t data = uint32_t(frames * channels * 2);
    // Only the data chunk's size can lie; the RIFF size below still follows the real data.
    const uint32_t declared = declaredFrames < 0 ? data : uint32_t(declaredFrames * channels * 2);
    std::vector<uint8_t> b;
    b.reserve(44 + data);
    // WAV numbers are little-endian, so the low byte goes first: 8000 (0x1F40) in four bytes
    // becomes 40 1F 00 00.
    auto put = [&](uint32_t v, int bytes) {
        for (int i = 0; i < bytes; ++i) b.push_back(uint8_t(v >> (8 * i)));
    };
    auto tag = [&](const char* t) {
        for (int i = 0; i < 4; ++i) b.push_back(uint8_t(t[i]));
    };
    tag("RIFF");
    // The RIFF size leaves out its own eight-byte tag and size, hence 44 - 8 = 36 bytes of header
    // plus the data.
    put(36 + data, 4);
    tag("WAVE");
    tag("fmt ");
    // The format chunk has a 16-byte body: format 1 (PCM), channels, sample rate, bytes per
    // second, bytes per frame and bits per sample. The order and widths are fixed by the format.
    put(16, 4);
    put(1, 2);
    put(uint32_t(channels), 2);
    put(uint32_t(rate), 4);
    put(uint32_t(rate * channels * 2), 4);
    put(uint32_t(channels * 2), 2);
    put(16, 2);
    tag("data");
    put(declared, 4);
    b.resize(b.size() + data, 0);
    return b;
}

class AudioEngineTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // mkdtemp overwrites the six X characters in place, so it needs a writable string, which
        // afterwards holds the real folder name.
        std::string pattern = (std::filesystem::temp_directory_path() / "lh-audio-XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        dir_ = pattern;
        write("one_second.wav", wavBytes(8000, 1, 8000));
        write("quarter.wav", wavBytes(8000, 1, 2000));
        write("not_audio.wav", {'h', 'e', 'l', 'l', 'o'});
        engine::FileUtils::getInstance().setResourceRoots({dir_});
        engine::FileUtils::getInstance().setSearchPaths({});
        clock_ =
            &static_cast<engine::VirtualClock&>(engine::setClock(std::make_unique<engine::VirtualClock>()));
        engine::setLogToStderr(false);
        // Drops tracks an earlier test in this process may have left in the singleton.
        audio().reset();
        audio().setScheduler(&scheduler_);
    }
    void TearDown() override {
        audio().reset();
        // The scheduler is a member of the fixture and dies with it, so the engine must let go of
        // it here.
        audio().setScheduler(nullptr);
        engine::setLogToStderr(true);
        std::filesystem::remove_all(dir_);
    }

    void write(const std::string& name, const std::vector<uint8_t>& bytes) {
        std::ofstream(dir_ + "/" + name, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    }
    // Frames as the director runs them: the clock moves, then the scheduler.
    void run(double seconds, double frame = 1.0 / 60) {
        // The small tolerance keeps rounding in the running sum from adding a frame: run(0.1)
        // makes exactly 6 frames and run(0.95) makes 57.
        for (double t = 0; t < seconds - 1e-9; t += frame) {
            clock_->advance(frame);
            scheduler_.update(float(frame));
        }
    }
    AudioEngine& audio() { return AudioEngine::getInstance(); }
    // Casting to a reference throws std::bad_cast if another backend is installed, so a test
    // cannot go on with the wrong type.
    engine::VirtualAudioBackend& virtualBackend() {
        return dynamic_cast<engine::VirtualAudioBackend&>(audio().backend());
    }

    struct Finish {
        int id;
        std::string path;
    };
    // The callback holds a reference to the vector, which therefore has to live as long as frames
    // may still run.
    engine::AudioFinishCallback recordInto(std::vector<Finish>& out) {
        return [&out](int id, const std::string& path) { out.push_back({id, path}); };
    }

    std::string dir_;
    engine::VirtualClock* clock_ = nullptr;
    engine::Scheduler scheduler_;
};

TEST_F(AudioEngineTest, IdsAreNeverZeroNorReusedAndFailedStartsLeaveNothingBehind) {
    const int a = audio().play2d("quarter.wav");
    audio().stop(a);
    const int b = audio().play2d("quarter.wav");
    EXPECT_GT(a, 0);
    EXPECT_GT(b, a);

    // The first file does not exist and the second exists but holds plain text; neither attempt
    // may leave an id in the list.
    EXPECT_EQ(audio().play2d("missing.wav"), AudioEngine::kInvalidId);
    EXPECT_EQ(audio().play2d("not_audio.wav"), AudioEngine::kInvalidId);
    EXPECT_EQ(audio().trackIds(), std::vector<int>{b});
}

TEST_F(AudioEngineTest, TrackFinishesOnTheClockWithItsIdAndPathWhileALoopGoesOn) {
    std::vector<Finish> finished;
    const int once = audio().play2d("one_second.wav", false, 0.5f);
    const int loop = audio().play2d("one_second.wav", true);
    audio().setFinishCallback(once, recordInto(finished));
    audio().setFinishCallback(loop, recordInto(finished));

    run(0.95);
    EXPECT_TRUE(finished.empty());
    EXPECT_EQ(audio().getState(once), AudioState::Playing);

    // Six more frames bring the track to 1.05 s, just past its end. Its id is then forgotten, so
    // the state is None.
    run(0.1);
    ASSERT_EQ(finished.size(), 1u);
    EXPECT_EQ(finished[0].id, once);
    EXPECT_EQ(finished[0].path, "one_second.wav");
    EXPECT_EQ(audio().getState(once), AudioState::None);

    // The loop has now run 6.05 s, about six times its length, without its callback being called.
    run(5.0);
    EXPECT_EQ(finished.size(), 1u);
    EXPECT_TRUE(audio().isLoop(loop));
    EXPECT_EQ(audio().trackIds(), std::vector<int>{loop});
}

TEST_F(AudioEngineTest, StoppedTrackNeverCallsBack) {
    std::vector<Finish> finished;
    const int id = audio().play2d("quarter.wav");
    audio().setFinishCallback(id, recordInto(finished));
    run(0.1);
    // Stopped at 0.1 s of 0.25 s; the second that follows covers the moment it would have ended by
    // itself.
    audio().stop(id);
    run(1.0);
    EXPECT_TRUE(finished.empty());
    EXPECT_TRUE(virtualBackend().tracks().empty());
}

TEST_F(AudioEngineTest, PauseStopsTheTrackClockAndResumeAllSparesTracksPausedOnTheirOwn) {
    std::vector<Finish> finished;
    const int own = audio().play2d("one_second.wav");
    const int other = audio().play2d("one_second.wav");
    audio().setFinishCallback(own, recordInto(finished));
    audio().setFinishCallback(other, recordInto(finished));
    run(0.5);
    audio().pause(own);
    audio().pauseAll();
    audio().pauseAll();  // the app backgrounded during a movie ad: still one resume brings it back
    // Long enough to finish both tracks if a pause did not freeze their position at 0.5 s.
    run(5.0);
    audio().resumeAll();
    EXPECT_EQ(audio().getState(other), AudioState::Playing);
    EXPECT_EQ(audio().getState(own), AudioState::Paused);

    // The resumed track reaches 1.1 s and ends, while the one paused by itself still stands at 0.5
    // s.
    run(0.6);
    ASSERT_EQ(finished.size(), 1u);
    EXPECT_EQ(finished[0].id, other);

    audio().resume(own);
    // From 0.5 s this leads to 0.95 s, still short of the end; the next 0.1 s crosses it.
    run(0.45);
    EXPECT_EQ(finished.size(), 1u);
    run(0.1);
    EXPECT_EQ(finished.size(), 2u);
}

TEST_F(AudioEngineTest, VolumeIsClampedAndReachesTheBackend) {
    const int id = audio().play2d("one_second.wav", true, 1.7f);
    EXPECT_EQ(virtualBackend().find(id)->volume, 1.0f);
    audio().setVolume(id, 0.25f);
    EXPECT_EQ(audio().getVolume(id), 0.25f);
    EXPECT_EQ(virtualBackend().find(id)->volume, 0.25f);
    audio().setVolume(id, -3.0f);
    EXPECT_EQ(virtualBackend().find(id)->volume, 0.0f);
}

TEST_F(AudioEngineTest, FinishCallbackMayStartTheSameFileAgain) {
    int restarted = 0;
    const int first = audio().play2d("quarter.wav");
    // The new track starts while the engine is still reporting the end of the old one, so its
    // track list changes in the middle of that work.
    audio().setFinishCallback(first, [&](int, const std::string& path) { restarted = audio().play2d(path); });
    // The first track ends at 0.25 s, so the restarted one has played about 0.05 s and must be the
    // only one left.
    run(0.3);
    ASSERT_GT(restarted, first);
    EXPECT_EQ(audio().trackIds(), std::vector<int>{restarted});
    EXPECT_NE(virtualBackend().find(restarted), nullptr);
}

TEST_F(AudioEngineTest, WithoutASchedulerOfItsOwnTheCurrentDirectorDrivesIt) {
    audio().setScheduler(nullptr);
    // The second round catches an engine that stays attached to the first director's scheduler.
    for (int round = 0; round < 2; ++round) {
        // A fresh director each round, as tests and restarts make: the engine must tick on the new one.
        engine::Director::resetInstance();
        std::vector<Finish> finished;
        const int id = audio().play2d("quarter.wav");
        audio().setFinishCallback(id, recordInto(finished));
        // Twenty steps are a third of a second, enough for the 0.25 s track to end.
        for (int i = 0; i < 20; ++i) engine::Director::getInstance()->step(1.0f / 60);
        EXPECT_EQ(finished.size(), 1u) << "round " << round;
    }
    engine::Director::resetInstance();
}

TEST(AudioFileInfoTest, ReadsLengthsFromWavHeaders) {
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
        double seconds;  // < 0: not audio
    };
    // The length is frames divided by rate, counting only frames really present: the lying header
    // claims 8000 frames, or 1 s, but 800 are there, so 0.1 s is expected.
    const Case cases[] = {
        {"mono 8 kHz", wavBytes(8000, 1, 4000), 0.5},
        {"stereo 44.1 kHz", wavBytes(44100, 2, 44100 * 3), 3.0},
        {"header claims more than the file holds", wavBytes(8000, 1, 800, 8000), 0.1},
        {"text", {'n', 'o', 'p', 'e'}, -1},
        {"empty", {}, -1},
    };
    for (const Case& c : cases) {
        const auto info = engine::probeAudioData(c.bytes);
        if (c.seconds < 0) {
            EXPECT_FALSE(info) << c.what;
        } else {
            ASSERT_TRUE(info) << c.what;
            EXPECT_DOUBLE_EQ(info->seconds(), c.seconds) << c.what;
        }
    }
}

}  // namespace
