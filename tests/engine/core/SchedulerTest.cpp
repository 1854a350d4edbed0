/*
 * Checks timers, per-frame updates and functions queued for the main thread. A timer is known by
 * its target id and key together, and nothing fires until the director is stepped, so the tests
 * control time exactly through the step lengths. Callbacks count or record into locals captured by
 * reference.
 */
#include <atomic>
#include <thread>
#include <vector>

#include "engine/core/Ref.h"
#include "tests/engine/core/CoreTestFixture.h"

using engine::newTargetId;
using engine::Scheduler;

using SchedulerTest = CoreTest;

TEST(TargetIdTest, IdsAreUniqueAndNeverReused) {
    std::vector<engine::TargetId> ids;
    for (int i = 0; i < 3; ++i) {
        engine::Ref* r = new engine::Ref();
        ids.push_back(r->targetId());
        // Deleting at once makes it likely that the next object gets the same address, which would
        // expose ids derived from addresses.
        delete r;  // a new object at the same address must still get a new id
    }
    EXPECT_LT(ids[0], ids[1]);
    EXPECT_LT(ids[1], ids[2]);
}

TEST_F(SchedulerTest, FiresEveryIntervalAndOneShotOnce) {
    const auto target = newTargetId();
    int ticks = 0, once = 0;
    scheduler().schedule([&](float) { ++ticks; }, target, 1.0f, false, "tick");
    scheduler().scheduleOnce([&](float) { ++once; }, target, 0.5f, "once");
    // Ends halfway between the second and third tick, so rounding in the summed frame times cannot
    // change the count.
    stepFrames(150, 1.0f / 60.0f);  // 2.5 s
    EXPECT_EQ(ticks, 2);
    EXPECT_EQ(once, 1);
    EXPECT_FALSE(scheduler().isScheduled("once", target));
    EXPECT_TRUE(scheduler().isScheduled("tick", target));
}

TEST_F(SchedulerTest, RepeatCountAndDelay) {
    const auto target = newTargetId();
    std::vector<double> firedAt;
    double now = 0;
    // Delay 0.5, then every 0.25 s, 2 extra firings: 0.5, 0.75, 1.0.
    scheduler().schedule([&](float) { firedAt.push_back(now); }, target, 0.25f, 2, 0.5f, false, "r");
    for (int i = 0; i < 120; ++i) {
        // Moved on before the step, so a callback reads the time at the end of its frame. The loop
        // covers 2 s, which leaves room for an unwanted fourth firing to show.
        now += 1.0 / 60.0;
        director->step(1.0f / 60.0f);
    }
    ASSERT_EQ(firedAt.size(), 3u);
    // The tolerance is far below a frame (about 0.0167 s), so firing one frame early or late
    // fails.
    EXPECT_NEAR(firedAt[0], 0.5, 1e-3);
    EXPECT_NEAR(firedAt[1], 0.75, 1e-3);
    EXPECT_NEAR(firedAt[2], 1.0, 1e-3);
}

TEST_F(SchedulerTest, ReschedulingSameKeyOnlyChangesInterval) {
    const auto target = newTargetId();
    int first = 0, second = 0;
    scheduler().schedule([&](float) { ++first; }, target, 1.0f, false, "clock");
    director->step(0.6f);
    // Same (target, key): the callback and the accumulated time stay, only the interval changes.
    scheduler().schedule([&](float) { ++second; }, target, 0.5f, false, "clock");
    director->step(0.0f);
    EXPECT_EQ(first, 1);  // 0.6 s accumulated already passes the new 0.5 s interval
    // This step is a full new interval by itself, so the timer is due whatever was left over.
    director->step(0.5f);
    EXPECT_EQ(first, 2);
    EXPECT_EQ(second, 0);
}

TEST_F(SchedulerTest, TimerUnscheduledInsideItsOwnCallbackDuringLongFrameNeverFiresAgain) {
    const auto target = newTargetId();
    int calls = 0;
    scheduler().schedule(
        [&](float) {
            ++calls;
            // Removes the timer that is running this very callback. The step covers many
            // intervals, so the scheduler must notice the removal before it considers firing
            // again.
            scheduler().unschedule("t", target);
        },
        target, 0.1f, false, "t");
    director->step(5.0f);  // fifty intervals late
    director->step(5.0f);
    EXPECT_EQ(calls, 1);
    EXPECT_FALSE(scheduler().isScheduled("t", target));
}

TEST_F(SchedulerTest, LateFrameFiresOnceWithoutBurst) {
    const auto target = newTargetId();
    int calls = 0;
    float received = 0;
    scheduler().schedule(
        [&](float dt) {
            ++calls;
            received = dt;
        },
        target, 1.0f, false, "sales");
    director->step(3.5f);
    EXPECT_EQ(calls, 1);
    // The callback is given the whole 3.5 s and not the 1 s interval, so one that has to catch up
    // can work from dt.
    EXPECT_FLOAT_EQ(received, 3.5f);
    director->step(0.4f);  // the 0.5 s remainder carried, + 0.4 = 0.9: not yet
    EXPECT_EQ(calls, 1);
    director->step(0.1f);
    EXPECT_EQ(calls, 2);
}

TEST_F(SchedulerTest, OneShotRearmingItselfFromItsCallback) {
    const auto target = newTargetId();
    int calls = 0;
    // The function refers to itself by reference, so it has to be a named variable that outlives
    // the steps. Calls 1 and 2 arm the same key again and call 3 does not. The spent one-shot must
    // not block its successor.
    std::function<void(float)> arm = [&](float) {
        if (++calls < 3) scheduler().scheduleOnce(arm, target, 0.2f, "again");
    };
    scheduler().scheduleOnce(arm, target, 0.2f, "again");
    stepFrames(60, 1.0f / 60.0f);
    EXPECT_EQ(calls, 3);
}

TEST_F(SchedulerTest, PausedTargetsSkipAndResume) {
    const auto a = newTargetId(), b = newTargetId();
    int ca = 0, cb = 0, updates = 0;
    scheduler().schedule([&](float) { ++ca; }, a, 0.0f, false, "a");
    scheduler().schedule([&](float) { ++cb; }, b, 0.0f, false, "b");
    // Shares target a with the timer above: pausing a target stops both its timers and its update.
    scheduler().scheduleUpdate(a, 0, [&](float) { ++updates; });
    scheduler().pauseTarget(b);
    director->step(0.1f);
    EXPECT_EQ(ca, 1);
    EXPECT_EQ(cb, 0);
    EXPECT_EQ(updates, 1);

    const auto paused = scheduler().pauseAllTargets();
    EXPECT_EQ(paused, (std::unordered_set<engine::TargetId>{a}));  // b was paused already
    director->step(0.1f);
    EXPECT_EQ(ca, 1);
    EXPECT_EQ(updates, 1);
    // Only targets that pauseAllTargets() itself paused are in the set, so resuming it does not
    // wake b.
    scheduler().resumeTargets(paused);
    director->step(0.1f);
    EXPECT_EQ(ca, 2);
    EXPECT_EQ(cb, 0);  // still paused by its own pause
}

TEST_F(SchedulerTest, UpdatesRunInPriorityOrderAndMayUnscheduleOthers) {
    const auto a = newTargetId(), b = newTargetId(), c = newTargetId();
    std::vector<char> order;
    scheduler().scheduleUpdate(a, 5, [&](float) { order.push_back('a'); });
    scheduler().scheduleUpdate(b, -1, [&](float) {
        order.push_back('b');
        // b runs first (-1 before 5) and removes a before its turn in the same step, so 'a' never
        // appears. In the second step the call finds nothing to remove, which must do no harm.
        scheduler().unscheduleUpdate(a);
    });
    scheduler().scheduleUpdate(c, 5, [&](float) { order.push_back('c'); });
    director->step(0.016f);
    director->step(0.016f);
    EXPECT_EQ(order, (std::vector<char>{'b', 'c', 'b', 'c'}));
}

TEST_F(SchedulerTest, PerformFunctionInMainThreadFromAnotherThreadRunsOnNextStep) {
    std::atomic<int> ran{0};
    // Needs no atomic: the queued functions run on the thread that steps the director, which is
    // also the one that reads this.
    std::thread::id ranOn;
    std::thread worker([&] {
        for (int i = 0; i < 100; ++i) {
            scheduler().performFunctionInMainThread([&] {
                ranOn = std::this_thread::get_id();
                ++ran;
            });
        }
    });
    worker.join();
    // The worker has finished, so zero here means that the functions were queued and not run on
    // the spot.
    EXPECT_EQ(ran.load(), 0);
    director->step(0.016f);
    EXPECT_EQ(ran.load(), 100);
    EXPECT_EQ(ranOn, std::this_thread::get_id());
}

TEST_F(SchedulerTest, FunctionQueuedFromQueuedFunctionWaitsForNextStep) {
    int stage = 0;
    scheduler().performFunctionInMainThread([&] {
        stage = 1;
        // Waiting for the next step keeps a function that queues itself again from holding a step
        // forever.
        scheduler().performFunctionInMainThread([&] { stage = 2; });
    });
    director->step(0.0f);
    EXPECT_EQ(stage, 1);
    director->step(0.0f);
    EXPECT_EQ(stage, 2);
}
