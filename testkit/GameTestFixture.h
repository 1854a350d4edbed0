#pragma once

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "engine/base/Clock.h"
#include "engine/core/EventCustom.h"

namespace lh_test {

// Records the custom events a test listens to, on the real dispatcher.
class EventRecorder {
  public:
    struct Event {
        std::string name;
        std::string text;  // user data as text: the value's string form, the raw text, or empty
        bool hasData = false;
    };

    void listen(const std::string& eventName);
    int count(const std::string& eventName) const;
    // The user data of every recorded event of that name, in order.
    std::vector<std::string> data(const std::string& eventName) const;
    const std::vector<Event>& events() const { return events_; }
    void clear() { events_.clear(); }

  private:
    std::vector<Event> events_;
};

// A fresh game for every test: its own temporary writable directory (settings store and building
// files inside), a virtual clock at a chosen local time and UTC offset, its random sources seeded,
// the singletons reset, the desktop native backend installed (so notifications.jsonl and
// analytics.jsonl can be read back), the debug log captured, and the texts in Japanese with the
// locale variables (LC_ALL, LC_MESSAGES, LANG) unset; both are as they were again after the test.
class GameTestFixture : public ::testing::Test {
  protected:
    static constexpr int kJapan = 9 * 3600;

    void SetUp() override;
    void TearDown() override;

    engine::VirtualClock& clock() { return *clock_; }
    // Local wall time in the fixture's time zone (month 1..12).
    void setLocalTime(int year, int month, int day, int hour, int minute, int second);
    void setUtcOffset(int seconds) { clock_->setUtcOffset(seconds); }

    // Steps the director one second at a time: timers (the sales clock) fire as in the game.
    void advanceSeconds(int seconds);

    // Rebuilds the singletons as a restarted app would (the store and files stay).
    void restartApp();

    const std::string& writableDir() const { return dir_; }
    // The lines of a file in the writable directory (empty when there is none).
    std::vector<std::string> readLines(const std::string& fileName) const;
    const std::vector<std::string>& logLines() const { return logLines_; }
    bool logContains(const std::string& fragment) const;

    EventRecorder events;

  private:
    std::string dir_;
    engine::VirtualClock* clock_ = nullptr;
    std::vector<std::string> logLines_;
    std::map<std::string, std::string> savedLocale_;
};

}  // namespace lh_test
