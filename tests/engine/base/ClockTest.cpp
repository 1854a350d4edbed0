/*
 * Checks the virtual clock's conversion to and from local time, its advance by frames and the
 * swapping of the process-wide clock. Times are seconds since 1970 in UTC, read back as whole
 * seconds, and local time adds a fixed offset in seconds.
 */
#include <gtest/gtest.h>

#include "engine/base/Clock.h"

namespace {

using engine::VirtualClock;

TEST(VirtualClock, LocalTimeUsesItsUtcOffset) {
    // 2023-11-14 22:13:20 UTC is already Wednesday morning in Tokyo.
    VirtualClock tokyo(1'700'000'000.0, 9 * 3600);
    auto t = tokyo.localTime(tokyo.now());
    EXPECT_EQ(t.year, 2023);
    EXPECT_EQ(t.month, 11);
    EXPECT_EQ(t.day, 15);
    EXPECT_EQ(t.hour, 7);
    EXPECT_EQ(t.minute, 13);
    EXPECT_EQ(t.second, 20);
    // Weekdays count from Sunday as 0, and days of the year from 0 as well: 15 November is the
    // 319th day of 2023, hence 318.
    EXPECT_EQ(t.weekday, 3);
    EXPECT_EQ(t.yearDay, 318);

    VirtualClock utc(1'700'000'000.0, 0);
    EXPECT_EQ(utc.localTime(utc.now()).day, 14);
    EXPECT_EQ(utc.localTime(utc.now()).hour, 22);
}

TEST(VirtualClock, SetLocalIsTheInverseOfLocalTime) {
    VirtualClock clock(0.0, 9 * 3600);
    clock.setLocal(2024, 2, 29, 3, 0, 0);
    EXPECT_EQ(clock.now(), 1'709'143'200);  // 2024-02-28 18:00:00 UTC
    auto t = clock.localTime(clock.now());
    EXPECT_EQ(t.year, 2024);
    EXPECT_EQ(t.month, 2);
    EXPECT_EQ(t.day, 29);
    EXPECT_EQ(t.hour, 3);

    // Out-of-range fields roll over the way the C library's conversions do.
    clock.setLocal(2023, 2, 29, 0, 0, 0);
    // 2023 is no leap year, so 29 February becomes 1 March.
    EXPECT_EQ(clock.localTime(clock.now()).month, 3);
    EXPECT_EQ(clock.localTime(clock.now()).day, 1);
}

TEST(VirtualClock, MovesOnlyWhenTold) {
    VirtualClock clock(100.0);
    EXPECT_EQ(clock.now(), 100);
    for (int i = 0; i < 59; ++i) clock.onFrame(1.0 / 60.0);
    EXPECT_EQ(clock.now(), 100);  // whole seconds round down
    // The extra nanosecond makes up for rounding in sixty added fractions, which could otherwise
    // stop just short of 101.
    clock.onFrame(1.0 / 60.0 + 1e-9);
    EXPECT_EQ(clock.now(), 101);
    clock.advance(3600);
    EXPECT_EQ(clock.now(), 3701);
    clock.set(-0.5);
    // Rounding goes down, not toward zero, which would give 0 here.
    EXPECT_EQ(clock.now(), -1);
}

TEST(ClockService, InstalledClockIsTheOneEveryoneReads) {
    auto& installed = engine::setClock(std::make_unique<VirtualClock>(42.0));
    // Comparing addresses shows that the returned reference is the installed clock itself, not a
    // copy.
    EXPECT_EQ(&installed, &engine::clock());
    ASSERT_NE(engine::virtualClock(), nullptr);
    engine::virtualClock()->advance(8);
    EXPECT_EQ(engine::clock().now(), 50);

    engine::setClock(std::make_unique<engine::SystemClock>());
    EXPECT_EQ(engine::virtualClock(), nullptr);
    EXPECT_GT(engine::clock().now(), 1'700'000'000);

    engine::setClock(nullptr);  // falls back to the system clock rather than leaving none
    EXPECT_GT(engine::clock().now(), 1'700'000'000);
}

}  // namespace
