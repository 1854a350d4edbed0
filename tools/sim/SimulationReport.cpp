/*
 * Writes a finished SimResult as Markdown tables, CSV rows or an SVG chart to the stream the
 * caller passes in. The session samples feed the CSV rows and both chart lines, while the tables
 * draw mostly on milestones, sums per shop type and the ticket ledger. Stream errors are not
 * reported here, so the caller has to check the stream afterwards.
 */
#include "tools/sim/SimulationReport.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <ostream>

namespace simulation_report {

namespace {

std::string fixed(double value, int digits) {
    // snprintf cuts longer text off at 63 characters and does not write past the buffer.
    char text[64];
    std::snprintf(text, sizeof text, "%.*f", digits, value);
    return text;
}

}  // namespace

std::string shortNumber(double value) {
    const char* suffixes[] = {"", "k", "M", "G", "T", "P"};
    int i = 0;
    double v = value;
    // The limit of 5 keeps i inside the six suffixes; still larger values stay in P with more
    // digits.
    while (std::fabs(v) >= 1000 && i < 5) {
        v /= 1000;
        ++i;
    }
    // Scaled values keep about three digits: 123456 becomes 123k, 12345 becomes 12.3k and 1234
    // becomes 1.23k. Values below 1000 lose their decimals, so 3.7 prints as 4.
    return fixed(v, i == 0 || std::fabs(v) >= 100 ? 0 : (std::fabs(v) >= 10 ? 1 : 2)) + suffixes[i];
}

void printTable(const SimResult& r, const SimOptions& o, std::ostream& out) {
    out << "Scripted player: " << o.sessionMinutes << "-minute session every " << o.sessionEveryMinutes
        << " minutes from " << o.wakeHour << ":00 to " << o.sleepHour << ":00, " << o.catchesPerSession
        << " visitors a session, " << o.moviesPerDay << " movie(s) a day, seed " << o.seed << ", " << o.days
        << " days.\n\n";

    out << "| floors | day reached | shop sales then (coins/s) |\n|---:|---:|---:|\n";
    for (int milestone : progressionMilestones()) {
        // A milestone without an entry still gets its row, so the table has the same rows for
        // every run.
        auto day = r.milestoneDays.find(milestone);
        if (day == r.milestoneDays.end()) {
            out << "| " << milestone << " | not reached | |\n";
            continue;
        }
        // at() throws when the income is missing, so a milestone must be entered in milestoneDays
        // and milestoneIncome together.
        out << "| " << milestone << " | " << fixed(day->second, 2) << " | "
            << shortNumber(r.milestoneIncome.at(milestone)) << " |\n";
    }

    // The total comes first because each row shows its part of it: 250 of 1000 booked coins is
    // 25.0 %. With nothing booked the column shows a dash, which avoids dividing by zero.
    double booked = 0;
    for (const ShopTypeStats& s : r.shopStats) booked += s.bookedRevenue;
    out << "\n| shop type | built | first built (day) | share of stock sold |\n|---|---:|---:|---:|\n";
    // Types are numbered from 1 in the table but from 0 in the arrays.
    for (int t = 0; t < kShopTypeCount; ++t) {
        const ShopTypeStats& s = r.shopStats[t];
        out << "| " << t + 1 << " " << r.shopNames[t] << " | " << s.built << " | "
            << (s.firstBuiltDay < 0 ? std::string("never") : fixed(s.firstBuiltDay, 2)) << " | "
            << (booked > 0 ? fixed(100.0 * s.bookedRevenue / booked, 1) + " %" : std::string("-")) << " |\n";
    }

    out << "\n| tickets | count |\n|---|---:|\n";
    for (const auto& [source, n] : r.tickets.earnedBySource())
        out << "| earned: " << source << " | " << n << " |\n";
    for (const auto& [use, n] : r.tickets.spentByUse()) out << "| spent: " << use << " | " << n << " |\n";
    out << "| earned in all | " << r.tickets.totalEarned() << " |\n| spent in all | "
        << r.tickets.totalSpent() << " |\n";

    // The last sample stands for the end of the run; without samples the income is given as 0.
    const double lastIncome = r.samples.empty() ? 0 : r.samples.back().coinsPerSecond;
    out << "\nAfter " << o.days << " days: " << r.finalFloors << " floors, " << shortNumber(r.finalMoney)
        << " coins in hand, " << shortNumber(r.totalSales) << " coins of shop sales, "
        << shortNumber(lastIncome) << " coins/s over the last day, " << r.visitorsCaught
        << " visitors caught, " << r.ticks << " sales ticks simulated (" << r.jumps
        << " of them after a jump of the clock).\n";
}

void writeCsv(const SimResult& r, std::ostream& out) {
    out << "day,floors,money,total_sales,coins_per_second,tickets\n";
    // Four decimals of a day are steps of about 9 seconds, fine enough to tell apart sessions that
    // start a minute apart.
    for (const SessionSample& s : r.samples) {
        out << fixed(s.day, 4) << ',' << s.floors << ',' << fixed(s.money, 0) << ',' << fixed(s.totalSales, 0)
            << ',' << fixed(s.coinsPerSecond, 3) << ',' << s.tickets << '\n';
    }
}

void writeSvgChart(const SimResult& r, std::ostream& out) {
    // Two panels over the same day axis: floors (linear) above, shop income (log scale) below.
    const double width = 900, panelHeight = 260, left = 70, right = 20, top = 40, gap = 60;
    const double plotWidth = width - left - right;
    const double height = top + 2 * panelHeight + gap + 50;
    // Starting both maxima at 1 keeps the day axis from dividing by zero and the logarithm from
    // going negative when there are no samples or only small ones.
    double maxDay = 1;
    double maxIncome = 1;
    for (const SessionSample& s : r.samples) {
        maxDay = std::max(maxDay, s.day);
        maxIncome = std::max(maxIncome, s.coinsPerSecond);
    }
    // Rounded up to a whole power of ten: a peak of 2500 coins/s gives 4, so the panel ends at
    // 10k.
    const double maxLog = std::ceil(std::log10(maxIncome));
    auto x = [&](double day) { return left + day / maxDay * plotWidth; };
    // SVG counts y downwards, hence the subtraction. The panel is scaled to 100 floors, so 25
    // floors lie at 40 + 260 - 65 = 235.
    auto yFloors = [&](double floors) { return top + panelHeight - floors / 100.0 * panelHeight; };
    const double incomeTop = top + panelHeight + gap;
    auto yIncome = [&](double cps) {
        // Incomes up to 1 coin/s sit on the bottom line, since their logarithm would be zero,
        // negative or infinite. With maxLog at 4, an income of 100 lies halfway up the panel.
        const double l = cps > 1 ? std::log10(cps) : 0;
        return incomeTop + panelHeight - l / std::max(1.0, maxLog) * panelHeight;
    };

    out << "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" << width << "\" height=\"" << height
        << "\" font-family=\"sans-serif\" font-size=\"12\">\n";
    out << "<rect width=\"100%\" height=\"100%\" fill=\"white\"/>\n";
    out << "<text x=\"" << left << "\" y=\"24\" font-size=\"16\">Floors and shop income over time</text>\n";
    for (double panelTop : {top, incomeTop}) {
        out << "<rect x=\"" << left << "\" y=\"" << panelTop << "\" width=\"" << plotWidth << "\" height=\""
            << panelHeight << "\" fill=\"none\" stroke=\"#888\"/>\n";
    }
    // Wider steps on longer runs keep the labels apart: 90 days are marked every 10, 30 days every
    // 5 and 14 days every day.
    const int dayStep = maxDay > 60 ? 10 : (maxDay > 20 ? 5 : 1);
    for (int d = 0; d <= static_cast<int>(maxDay); d += dayStep) {
        for (double panelTop : {top, incomeTop}) {
            out << "<line x1=\"" << x(d) << "\" y1=\"" << panelTop << "\" x2=\"" << x(d) << "\" y2=\""
                << panelTop + panelHeight << "\" stroke=\"#eee\"/>\n";
        }
        out << "<text x=\"" << x(d) << "\" y=\"" << incomeTop + panelHeight + 16
            << "\" text-anchor=\"middle\">" << d << "</text>\n";
    }
    out << "<text x=\"" << left + plotWidth / 2 << "\" y=\"" << height - 10
        << "\" text-anchor=\"middle\">days since the first launch</text>\n";
    for (int f = 0; f <= 100; f += 20) {
        out << "<text x=\"" << left - 8 << "\" y=\"" << yFloors(f) + 4 << "\" text-anchor=\"end\">" << f
            << "</text>\n";
    }
    out << "<text x=\"" << left + 8 << "\" y=\"" << top + 16 << "\">floors</text>\n";
    // One label per power of ten; maxLog 4 gives 1, 10, 100, 1.00k and 10.0k.
    for (int e = 0; e <= static_cast<int>(maxLog); ++e) {
        out << "<text x=\"" << left - 8 << "\" y=\"" << yIncome(std::pow(10.0, e)) + 4
            << "\" text-anchor=\"end\">" << shortNumber(std::pow(10.0, e)) << "</text>\n";
    }
    out << "<text x=\"" << left + 8 << "\" y=\"" << incomeTop + 16
        << "\">shop sales, coins per second (24 h average, log scale)</text>\n";

    // The caller supplies only the height of a sample; x is shared, so a session stands at the
    // same place in both panels.
    auto polyline = [&](auto yOf, const char* colour) {
        out << "<polyline fill=\"none\" stroke=\"" << colour << "\" stroke-width=\"1.5\" points=\"";
        for (const SessionSample& s : r.samples) out << fixed(x(s.day), 1) << ',' << fixed(yOf(s), 1) << ' ';
        out << "\"/>\n";
    };
    polyline([&](const SessionSample& s) { return yFloors(s.floors); }, "#1f5fbf");
    polyline([&](const SessionSample& s) { return yIncome(s.coinsPerSecond); }, "#c0392b");
    out << "</svg>\n";
}

}  // namespace simulation_report
