/*
 * Draws from the shared generator and checks that a seed fixes its output, that integer ranges
 * include both ends and that double ranges exclude the upper one. Each test seeds first, because
 * the generator's state carries over from one test to the next.
 */
#include <gtest/gtest.h>

#include <climits>
#include <set>
#include <vector>

#include "engine/base/Random.h"

namespace {

TEST(Random, SeededSequenceIsFixedOnEveryPlatform) {
    // Pinned values: a change of mapping (say, to a standard distribution) would make seeded
    // replays differ between the phone and the desktop.
    auto& random = engine::random();
    random.seed(20240229);
    std::vector<int> first;
    for (int i = 0; i < 5; ++i) first.push_back(random.nextInt(1, 100));
    double d = random.nextDouble();

    // Reseeding has to rewind ints and doubles together, so the double is compared after the same
    // five int draws.
    random.seed(20240229);
    for (int i = 0; i < 5; ++i) EXPECT_EQ(random.nextInt(1, 100), first[static_cast<size_t>(i)]);
    EXPECT_EQ(random.nextDouble(), d);

    random.seed(1);
    EXPECT_EQ(random.nextInt(0, 999'999), 311528);
}

TEST(Random, RangesAreInclusiveAndSafeAtTheLimits) {
    auto& random = engine::random();
    random.seed(7);
    std::set<int> seen;
    for (int i = 0; i < 2000; ++i) {
        int v = random.nextInt(-2, 2);
        ASSERT_GE(v, -2);
        ASSERT_LE(v, 2);
        seen.insert(v);
    }
    EXPECT_EQ(seen.size(), 5u);

    EXPECT_EQ(random.nextInt(5, 5), 5);
    // Reversed bounds yield the first argument, here 9, and not a value between them.
    EXPECT_EQ(random.nextInt(9, 3), 9);
    for (int i = 0; i < 100; ++i) {
        random.nextInt(INT_MIN, INT_MAX);  // no overflow (UBSan watches)
        double unit = random.nextDouble();
        ASSERT_GE(unit, 0.0);
        ASSERT_LT(unit, 1.0);
        double ranged = random.nextDouble(-1.0, 1.0);
        ASSERT_GE(ranged, -1.0);
        ASSERT_LT(ranged, 1.0);
    }
    EXPECT_EQ(random.nextDouble(2.0, 2.0), 2.0);
}

TEST(Random, EntropySeedingDiffersBetweenRuns) {
    auto& random = engine::random();
    random.seedFromEntropy();
    int a = random.nextInt(0, INT_MAX);
    random.seedFromEntropy();
    int b = random.nextInt(0, INT_MAX);
    random.seedFromEntropy();
    int c = random.nextInt(0, INT_MAX);
    // Two equal draws can happen by chance, about once in 2^31, so only three equal ones in a row
    // count as failure.
    EXPECT_FALSE(a == b && b == c);
}

}  // namespace
