/*
 * Gives a test a game with controlled time, randomness, language and storage, and records what
 * that game emits. SetUp builds this state before the test body, and TearDown resets the
 * singletons, puts the locale variables back and deletes the directory. The log sink, clock,
 * environment and singletons are process-wide, so what one test sets here would otherwise reach
 * the next. Dispatcher events are collected by EventRecorder, and log lines go through captureLog
 * into a vector owned by the fixture.
 */
#include "testkit/GameTestFixture.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "engine/base/FileUtils.h"
#include "engine/base/Log.h"
#include "engine/base/Random.h"
#include "engine/base/SettingsStore.h"
#include "engine/core/Director.h"
#include "engine/core/EventDispatcher.h"
#include "game/services/NativeManager.h"
#include "game/state/DataManager.h"
#include "game/text/Texts.h"
#include "platform/desktop/native/DesktopNativeBackend.h"

namespace lh_test {

namespace {

// The context is the address of the fixture's line vector, so the sink must be detached before
// that vector dies.
void captureLog(std::string_view line, void* context) {
    static_cast<std::vector<std::string>*>(context)->emplace_back(line);
}

constexpr const char* kLocaleVariables[] = {"LC_ALL", "LC_MESSAGES", "LANG"};

// The game's own language, its tables read from the source tree whatever roots the test sets later.
void useJapanese() {
    auto& files = engine::FileUtils::getInstance();
    const std::vector<std::string> roots = files.getResourceRoots();
    files.setResourceRoots({LH_TESTKIT_ASSETS_DIR});
    std::string error;
    // ADD_FAILURE records the failure without returning, so the caller's roots are put back even
    // then.
    if (!Texts::use(Language::Japanese, &error)) ADD_FAILURE() << "the Japanese texts: " << error;
    files.setResourceRoots(roots);
}

void resetSingletons() {
    DataManager::destroyInstance();
    NativeManager::destroyInstance();
    engine::Director::resetInstance();
}

}  // namespace

void EventRecorder::listen(const std::string& eventName) {
    // The callback holds this recorder's address, so the recorder must stay in place while the
    // listener can still be called.
    engine::Director::getInstance()->getEventDispatcher()->addCustomEventListener(
        eventName, [this](engine::EventCustom& event) {
            Event e{event.name, {}, false};
            // A value wins over raw text. With neither, hasData stays false, which tells an event
            // without data from one carrying an empty string.
            if (event.value) {
                e.text = event.value->asString();
                e.hasData = true;
            } else if (event.text) {
                e.text = event.text;
                e.hasData = true;
            }
            events_.push_back(std::move(e));
        });
}

int EventRecorder::count(const std::string& eventName) const {
    int n = 0;
    for (const Event& e : events_) n += e.name == eventName;
    return n;
}

// Events without data contribute an empty string, so the result has as many entries as count()
// gives for the name.
std::vector<std::string> EventRecorder::data(const std::string& eventName) const {
    std::vector<std::string> out;
    for (const Event& e : events_) {
        if (e.name == eventName) out.push_back(e.text);
    }
    return out;
}

void GameTestFixture::SetUp() {
    std::string pattern = (std::filesystem::temp_directory_path() / "lh-test-XXXXXX").string();
    // mkdtemp replaces the X's in place, so pattern holds the real path afterwards; on failure the
    // assertion leaves SetUp at once.
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    dir_ = pattern + "/";

    logLines_.clear();
    engine::setLogSink(&captureLog, &logLines_);
    engine::setLogToStderr(false);

    auto clock = std::make_unique<engine::VirtualClock>(0.0, kJapan);
    // Borrowed pointer, taken before the move empties the unique_ptr.
    clock_ = clock.get();
    engine::setClock(std::move(clock));
    setLocalTime(2024, 5, 10, 12, 0, 0);
    engine::random().seed(20240510);
    // Pictures a test looks at (a star over a sampled pixel) come out the same every run too.
    engine::effectsRandom().seed(20240510);

    // A test starts in Japanese on a system that names no locale, whatever the machine running it
    // speaks; a test of the first start's language sets the variables it needs.
    savedLocale_.clear();
    for (const char* name : kLocaleVariables) {
        // Only variables that exist are saved, so TearDown can tell an unset one from an empty
        // one.
        if (const char* value = std::getenv(name)) savedLocale_.emplace(name, value);
        ::unsetenv(name);
    }
    useJapanese();

    resetSingletons();
    engine::SettingsStore::resetInstance();
    engine::FileUtils::getInstance().setWritablePath(dir_);
    engine::SettingsStore::setDatabasePath(dir_ + "settings.sqlite");
    NativeManager::getInstance()->setBackend(std::make_unique<DesktopNativeBackend>());
}

void GameTestFixture::TearDown() {
    resetSingletons();
    for (const char* name : kLocaleVariables) {
        const auto saved = savedLocale_.find(name);
        if (saved != savedLocale_.end()) {
            ::setenv(name, saved->second.c_str(), 1);
        } else {
            ::unsetenv(name);
        }
    }
    useJapanese();
    engine::SettingsStore::resetInstance();
    engine::setLogSink(nullptr, nullptr);
    engine::setLogToStderr(true);
    std::error_code ignored;
    // The error_code overload doesn't throw, so a failed cleanup can't fail the test.
    std::filesystem::remove_all(dir_, ignored);
}

void GameTestFixture::setLocalTime(int year, int month, int day, int hour, int minute, int second) {
    clock_->setLocal(year, month, day, hour, minute, second);
}

void GameTestFixture::advanceSeconds(int seconds) {
    // Three seconds means three calls of step(1.0), not one step(3.0); zero or less does nothing.
    for (int i = 0; i < seconds; ++i) engine::Director::getInstance()->step(1.0);
}

void GameTestFixture::restartApp() {
    resetSingletons();
    engine::SettingsStore::resetInstance();
    NativeManager::getInstance()->setBackend(std::make_unique<DesktopNativeBackend>());
}

std::vector<std::string> GameTestFixture::readLines(const std::string& fileName) const {
    std::vector<std::string> lines;
    std::ifstream in(dir_ + fileName);
    // A missing file leaves the stream failed, so the loop ends before its first line.
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

bool GameTestFixture::logContains(const std::string& fragment) const {
    for (const std::string& line : logLines_) {
        if (line.find(fragment) != std::string::npos) return true;
    }
    return false;
}

}  // namespace lh_test
