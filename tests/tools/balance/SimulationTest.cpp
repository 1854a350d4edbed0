/*
 * Checks the economy simulator from its command line to its printed output. Options parsed from
 * arguments shape a session schedule, the schedule tells the scripted player when to look, and a
 * whole run yields a result that the report functions turn into a table, CSV and chart. One group
 * of tests shares two finished runs made before its first test, while the others build what they
 * need themselves. Several tests run the simulation twice and compare the results, changing the
 * stepping or storage mode or nothing at all.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "game/state/GameConfig.h"
#include "tools/sim/EconomySimulation.h"
#include "tools/sim/ScriptedPlayer.h"
#include "tools/sim/SessionSchedule.h"
#include "tools/sim/SimOptions.h"
#include "tools/sim/SimProgress.h"
#include "tools/sim/SimulationReport.h"

namespace {

// Starts from what the parser gives for no arguments. The expected figures below lean on these
// defaults: sessions on the hour from 8:00 to 23:00, five minutes each.
SimOptions defaults() {
    ParsedOptions parsed = parseSimOptions({});
    EXPECT_TRUE(parsed.options);
    return *parsed.options;
}

TEST(SimOptions, ParsesValuesAndRefusesBadOnes) {
    ParsedOptions ok = parseSimOptions({"--days", "7", "--seed", "42", "--every", "30", "--session", "10",
                                        "--csv", "out.csv", "--no-milestone-share"});
    ASSERT_TRUE(ok.options) << ok.error;
    EXPECT_EQ(ok.options->days, 7);
    EXPECT_EQ(ok.options->seed, 42u);
    EXPECT_EQ(ok.options->sessionEveryMinutes, 30);
    EXPECT_EQ(ok.options->csvPath, "out.csv");
    EXPECT_FALSE(ok.options->milestoneShare);
    // Not given on the command line above, so it keeps its default.
    EXPECT_EQ(ok.options->documentPath, defaultDocumentPath());

    // One kind of mistake per row: a missing value, zero days, a word for a number, trailing
    // letters after a number, an unknown option, waking after going to sleep, a 90-minute session,
    // and a negative seed.
    const std::vector<std::vector<std::string>> bad = {
        {"--days"},          {"--days", "0"},     {"--days", "ten"},
        {"--days", "3x"},    {"--colour", "red"}, {"--wake", "22", "--sleep", "8"},
        {"--session", "90"}, {"--seed", "-1"},
    };
    for (const auto& args : bad) {
        ParsedOptions parsed = parseSimOptions(args);
        EXPECT_FALSE(parsed.options) << args[0];
        EXPECT_FALSE(parsed.error.empty()) << args[0];
    }
    EXPECT_TRUE(parseSimOptions({"--help"}).help);
}

TEST(SessionSchedule, KnowsWhenThePlayerIsNextOnline) {
    SimOptions o = defaults();
    o.days = 2;
    // Any number serves as midnight, because the schedule counts its hours from the value it is
    // given; the expected times are all offsets from it.
    const int64_t midnight = 1'000'000'000;
    const SessionSchedule schedule(o, midnight);
    ASSERT_EQ(schedule.sessions().size(), 32u);  // 8:00 .. 23:00, two days
    EXPECT_EQ(schedule.sessions().front().start, midnight + 8 * 3600);
    EXPECT_EQ(schedule.sessions().back().end, midnight + 86400 + 23 * 3600 + 300);

    // A session's end is exclusive: 299 seconds after 8:00 is still online and comes back
    // unchanged, while 300 seconds after it moves on to 9:00. With no session left to wait for,
    // the time asked about comes back as it is.
    const struct {
        int64_t at;
        int64_t online;
    } cases[] = {
        {midnight, midnight + 8 * 3600},                            // night: the first session
        {midnight + 8 * 3600 + 299, midnight + 8 * 3600 + 299},     // inside a session
        {midnight + 8 * 3600 + 300, midnight + 9 * 3600},           // just after one
        {midnight + 23 * 3600 + 400, midnight + 86400 + 8 * 3600},  // late evening: tomorrow morning
        {midnight + 2 * 86400 + 5, midnight + 2 * 86400 + 5},       // past the run: the end of the run
    };
    for (const auto& c : cases) EXPECT_EQ(schedule.nextOnlineAt(c.at), c.online) << c.at - midnight;
}

TEST(ScriptedPlayer, LooksEveryTenSecondsAndInTheLastSecond) {
    const SimOptions o = defaults();
    const SessionSchedule schedule(o, 0);
    TicketLedger ledger;
    const ScriptedPlayer player(o, schedule, ledger);
    const SessionSchedule::Session s{1000, 1300};
    // Looks fall on tens counted from the session start, strictly after the given time, so 1000
    // gives 1010 and 1010 gives 1020. After 1290 the next ten would be 1300, the end itself, so
    // the look is pulled forward to 1299. An answer of 1300 means no look is left in the session.
    const struct {
        int64_t after;
        int64_t look;
    } cases[] = {{999, 1010},  {1000, 1010}, {1001, 1010}, {1010, 1020}, {1015, 1020},
                 {1289, 1290}, {1290, 1299}, {1299, 1300}, {1300, 1300}};
    for (const auto& c : cases) EXPECT_EQ(player.nextLook(c.after, s), c.look) << c.after;
}

// Runs the simulation twice with equal options for one day, once for the whole group, as a run is
// too much to repeat per test. The tests only read the results, and each asserts ok_ first, since
// a failed run leaves nothing worth comparing.
class ShippedDocumentRun : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        first_ = new SimResult;
        second_ = new SimResult;
        SimOptions o = defaults();
        o.days = 1;
        std::string error;
        // The second run starts only if the first succeeds, so the error text belongs to the run
        // that failed.
        ok_ = EconomySimulation(o).run(*first_, error) && EconomySimulation(o).run(*second_, error);
        error_ = error;
    }
    static void TearDownTestSuite() {
        delete first_;
        delete second_;
    }
    // Static because the suite's set-up is static and GoogleTest makes a new fixture object for
    // each test.
    static inline SimResult* first_ = nullptr;
    static inline SimResult* second_ = nullptr;
    static inline bool ok_ = false;
    static inline std::string error_;
};

TEST_F(ShippedDocumentRun, ReachesTenFloorsOnTheFirstDay) {
    ASSERT_TRUE(ok_) << error_;
    ASSERT_TRUE(first_->milestoneDays.count(10));
    // The map goes from floor count to the time in days, so below 1.0 means within the first day.
    EXPECT_LT(first_->milestoneDays.at(10), 1.0);
    EXPECT_EQ(first_->samples.size(), 16u);
    EXPECT_GT(first_->totalSales, 0);
}

TEST_F(ShippedDocumentRun, IsRepeatableForOneSeed) {
    ASSERT_TRUE(ok_) << error_;
    ASSERT_EQ(first_->samples.size(), second_->samples.size());
    for (size_t i = 0; i < first_->samples.size(); ++i) {
        EXPECT_EQ(first_->samples[i].floors, second_->samples[i].floors) << i;
        // Compared exactly, without a tolerance: the same seed must repeat the same additions in
        // the same order.
        EXPECT_EQ(first_->samples[i].money, second_->samples[i].money) << i;
        EXPECT_EQ(first_->samples[i].tickets, second_->samples[i].tickets) << i;
    }
}

TEST_F(ShippedDocumentRun, TicketLedgerAgreesWithTheGame) {
    ASSERT_TRUE(ok_) << error_;
    // A ticket gained or spent without being entered in the ledger would make the two sides
    // differ.
    EXPECT_EQ(first_->tickets.totalEarned() - first_->tickets.totalSpent(), first_->samples.back().tickets);
}

TEST_F(ShippedDocumentRun, WritesOneCsvRowPerSessionAndAChart) {
    ASSERT_TRUE(ok_) << error_;
    std::ostringstream csv;
    simulation_report::writeCsv(*first_, csv);
    std::istringstream lines(csv.str());
    std::string header, line;
    std::getline(lines, header);
    EXPECT_EQ(header, "day,floors,money,total_sales,coins_per_second,tickets");
    int rows = 0;
    while (std::getline(lines, line)) ++rows;
    EXPECT_EQ(rows, 16);

    std::ostringstream svg;
    simulation_report::writeSvgChart(*first_, svg);
    // Searching backwards from position 0 can match only at the very start, so this checks what
    // the text begins with.
    EXPECT_EQ(svg.str().rfind("<svg", 0), 0u);
    EXPECT_NE(svg.str().find("</svg>"), std::string::npos);
}

// The event-driven run must play the same game as the second-by-second one: the same floors and
// tickets after every session, the money equal but for the rounding of sums added in another order.
TEST(EconomySimulation, JumpingBetweenLooksPlaysTheSameGameAsTickingEverySecond) {
    struct Pattern {
        const char* name;
        int days;
        int every;
        int session;
        int skipMax;
    };
    const Pattern patterns[] = {{"hourly five minutes", 3, 60, 5, 24},
                                {"long evening sessions", 1, 120, 40, 2}};
    for (const Pattern& p : patterns) {
        SCOPED_TRACE(p.name);
        SimOptions o = defaults();
        o.days = p.days;
        o.sessionEveryMinutes = p.every;
        o.sessionMinutes = p.session;
        o.skipMaxTickets = p.skipMax;
        SimResult reference, jumping;
        std::string error;
        o.stepping = SimOptions::Stepping::PerSecond;
        ASSERT_TRUE(EconomySimulation(o).run(reference, error)) << error;
        o.stepping = SimOptions::Stepping::EventDriven;
        ASSERT_TRUE(EconomySimulation(o).run(jumping, error)) << error;

        ASSERT_EQ(reference.samples.size(), jumping.samples.size());
        for (size_t i = 0; i < reference.samples.size(); ++i) {
            const SessionSample& a = reference.samples[i];
            const SessionSample& b = jumping.samples[i];
            EXPECT_EQ(a.floors, b.floors) << "session " << i;
            EXPECT_EQ(a.tickets, b.tickets) << "session " << i;
            // The tolerance is relative plus a small fixed part: for 1,000,000 coins it is
            // 0.001001, and for zero coins it is still 0.000001.
            EXPECT_NEAR(a.money, b.money, 1e-9 * a.money + 1e-6) << "session " << i;
            EXPECT_NEAR(a.totalSales, b.totalSales, 1e-9 * a.totalSales + 1e-6) << "session " << i;
        }
        EXPECT_EQ(reference.visitorsCaught, jumping.visitorsCaught);
        EXPECT_EQ(reference.tickets.totalSpent(), jumping.tickets.totalSpent());
        // Guards against two runs agreeing merely because nothing was built.
        EXPECT_GE(reference.finalFloors, 10);
        // Most seconds are jumped over, not ticked.
        EXPECT_LT(jumping.ticks * 5, reference.ticks);
        EXPECT_GT(jumping.jumps, 0);
    }
}

// The memory stores must play the same game as the game's own database and building files.
TEST(EconomySimulation, MemoryStoresGiveTheSameTableAsTheGamesFiles) {
    SimOptions o = defaults();
    o.days = 3;
    std::string tables[2];
    const SimOptions::Storage storages[] = {SimOptions::Storage::Files, SimOptions::Storage::Memory};
    for (int i = 0; i < 2; ++i) {
        o.storage = storages[i];
        SimResult result;
        std::string error;
        ASSERT_TRUE(EconomySimulation(o).run(result, error)) << error;
        std::ostringstream table;
        simulation_report::printTable(result, o, table);
        simulation_report::writeCsv(result, table);
        // Table and CSV are joined into one text, so a single comparison covers both reports.
        tables[i] = table.str();
        EXPECT_GE(result.finalFloors, 10);
    }
    EXPECT_EQ(tables[0], tables[1]);
    EXPECT_EQ(parseSimOptions({"--files"}).options->storage, SimOptions::Storage::Files);
}

TEST(SimProgress, QuietForTheFirstSecondThenATenthAtATimeOrInPlace) {
    // The total is the days of the last report. In the log case, day 20 at 1.0 s is 20 days/s,
    // leaving 80 / 20 = 4 s; day 21 is in the same tenth and prints nothing. In the terminal case,
    // day 11 comes 0.05 s after the last drawing and is skipped, and 10 days left at 20 a second,
    // half a second, shows as 1 s.
    const struct {
        const char* name;
        bool terminal;
        // (seconds since the start, days done) reported in turn
        std::vector<std::pair<double, int>> reports;
        const char* expected;
    } cases[] = {
        {"a short run says nothing", false, {{0.2, 1}, {0.9, 10}}, ""},
        {"a log gets a line per tenth",
         false,
         {{0.5, 5}, {1.0, 20}, {1.5, 21}, {2.0, 35}, {4.0, 100}},
         "day 20 of 100, 20.0 days/s, about 4 s left\n"
         "day 35 of 100, 17.5 days/s, about 4 s left\n"
         "day 100 of 100, 25.0 days/s, 4.0 s\n"},
        {"a terminal gets one line, redrawn at most ten times a second",
         true,
         {{1.0, 10}, {1.05, 11}, {2.0, 40}, {2.5, 50}},
         "\rday 10 of 50, 10.0 days/s, about 4 s left\x1b[K"
         "\rday 40 of 50, 20.0 days/s, about 1 s left\x1b[K"
         "\rday 50 of 50, 20.0 days/s, 2.5 s\x1b[K\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        double now = 0;
        std::ostringstream out;
        // The clock reads the local variable by reference, so the loop must set the time before
        // each report.
        SimProgress progress(c.reports.back().second, out, c.terminal, [&now] { return now; });
        for (const auto& [at, days] : c.reports) {
            now = at;
            progress.dayDone(days);
        }
        progress.finish();
        EXPECT_EQ(out.str(), c.expected);
    }
}

TEST(EconomySimulation, StopsOnADocumentItCannotUse) {
    SimOptions o = defaults();
    o.days = 1;
    SimResult result;
    std::string error;
    o.documentPath = std::string(LH_SOURCE_ASSETS_DIR) + "/no-such-document.json";
    EXPECT_FALSE(EconomySimulation(o).run(result, error));
    EXPECT_NE(error.find("cannot read"), std::string::npos) << error;

    o.documentPath = (std::filesystem::temp_directory_path() / "lh-sim-refused.json").string();
    // The temporary stream closes at the end of this statement, so the text is on disk before the
    // simulation reads it. The file can be read but lacks nearly everything, which gives a
    // different error from the missing one above.
    std::ofstream(o.documentPath) << R"({"addFloorTimePerTicket": 600})";
    EXPECT_FALSE(EconomySimulation(o).run(result, error));
    EXPECT_NE(error.find("refused"), std::string::npos) << error;
    std::filesystem::remove(o.documentPath);
}

TEST(SimulationReport, ShortNumbers) {
    // Values from a thousand up keep three significant digits before the suffix: 12345 is 12.345
    // thousand and becomes 12.3k, and 7.2e11 is 720 times 1e9 and becomes 720G.
    const struct {
        double value;
        const char* text;
    } cases[] = {{0, "0"},         {950, "950"},      {1500, "1.50k"},
                 {12345, "12.3k"}, {4.56e6, "4.56M"}, {7.2e11, "720G"}};
    for (const auto& c : cases) EXPECT_EQ(simulation_report::shortNumber(c.value), c.text);
}

}  // namespace
