/*
 * Turns the simulator's command line into a SimOptions and holds the help text and the default
 * document path. The parser fills a local copy that starts from the struct's defaults; arguments
 * overwrite its fields in the order given, so a repeated option keeps its last value. Rules that
 * join two fields are checked once the arguments are used up. Only then is the copy handed out, so
 * a result with a help request or an error carries no options.
 */
#include "tools/sim/SimOptions.h"

#include <charconv>
#include <functional>
#include <map>

namespace {

// Accepts the text only if all of it is one decimal int that fits: "12x" stops short of the end,
// and an empty text, a leading plus or a leading space fails at once.
bool toInt(const std::string& text, int& out) {
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, out);
    return ec == std::errc() && ptr == end;
}

}  // namespace

// The assets folder is fixed at compile time through a macro.
std::string defaultDocumentPath() {
    return std::string(LH_SOURCE_ASSETS_DIR) + "/server/LanternHill/json/dev_init_test.json";
}

// Option names, defaults and units are typed out by hand here, so a change to SimOptions or to the
// parser's tables must be repeated in this text.
const char* simUsage() {
    return "usage: lanternhill-sim [options]\n"
           "  --days N              simulated days (default 90)\n"
           "  --document FILE       game-configuration document (default: the shipped one)\n"
           "  --csv FILE            write the progression, one row per session\n"
           "  --chart FILE          write an SVG chart of floors and income over time\n"
           "  --seed N              random seed (default 1)\n"
           "  --wake H --sleep H    first session hour and the hour sessions stop (default 8, 24)\n"
           "  --every MIN           minutes from one session start to the next (default 60)\n"
           "  --session MIN         minutes per session (default 5)\n"
           "  --catches N           lobby visitors caught per session (default 3)\n"
           "  --movies N            reward movies watched per day (default 1)\n"
           "  --zoom-shares N       zoom shares per day (default 0)\n"
           "  --no-milestone-share  do not share after a milestone story\n"
           "  --skip-max N          most tickets spent to finish a floor construction (default 24; 0 = "
           "never)\n"
           "  --per-second          tick through every second of a session (slow; the reference that\n"
           "                        the default event-driven stepping is checked against)\n"
           "  --ticks-after-sale N  event-driven: seconds ticked one by one after a look that puts stock\n"
           "                        on sale (default 1)\n"
           "  --files               keep the game's settings database and building files in a\n"
           "                        temporary folder instead of memory (slow; the reference)\n"
           "  --quiet               print only the table, no progress\n";
}

ParsedOptions parseSimOptions(const std::vector<std::string>& args) {
    ParsedOptions result;
    SimOptions o;
    o.documentPath = defaultDocumentPath();
    struct IntOption {
        int* target;
        int min;
        int max;
    };
    // Both tables hold pointers into o, which must stay in place until the loop ends. The bounds
    // are inclusive.
    const std::map<std::string, IntOption> ints = {
        {"--days", {&o.days, 1, 3650}},
        {"--wake", {&o.wakeHour, 0, 23}},
        {"--sleep", {&o.sleepHour, 1, 24}},
        {"--every", {&o.sessionEveryMinutes, 1, 24 * 60}},
        {"--session", {&o.sessionMinutes, 1, 24 * 60}},
        {"--catches", {&o.catchesPerSession, 0, 1000}},
        {"--movies", {&o.moviesPerDay, 0, 1000}},
        {"--zoom-shares", {&o.zoomSharesPerDay, 0, 24}},
        {"--skip-max", {&o.skipMaxTickets, 0, 1000000}},
        {"--ticks-after-sale", {&o.secondsTickedAfterSale, 0, 60}},
    };
    const std::map<std::string, std::string*> texts = {
        {"--document", &o.documentPath}, {"--csv", &o.csvPath}, {"--chart", &o.chartPath}};
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (a == "--help" || a == "-h") {
            result.help = true;
            return result;
        }
        if (a == "--quiet") {
            o.quiet = true;
            continue;
        }
        if (a == "--files") {
            o.storage = SimOptions::Storage::Files;
            continue;
        }
        if (a == "--per-second") {
            o.stepping = SimOptions::Stepping::PerSecond;
            continue;
        }
        if (a == "--no-milestone-share") {
            o.milestoneShare = false;
            continue;
        }
        const bool known = ints.count(a) || texts.count(a) || a == "--seed";
        if (!known) {
            result.error = "unknown option " + a;
            return result;
        }
        if (i + 1 >= args.size()) {
            result.error = a + " needs a value";
            return result;
        }
        // The next argument is taken as it stands, even with leading dashes, so "--days -5"
        // reaches the range check and is refused there.
        const std::string& value = args[++i];
        if (auto t = texts.find(a); t != texts.end()) {
            *t->second = value;
        } else if (a == "--seed") {
            // The seed is an unsigned 64-bit number, so it can't go through the int table; a minus
            // sign is refused.
            auto [ptr, ec] = std::from_chars(value.data(), value.data() + value.size(), o.seed);
            if (ec != std::errc() || ptr != value.data() + value.size()) {
                result.error = "--seed expects a whole number, got " + value;
                return result;
            }
        } else {
            // at() finds its entry: the name passed the check for known options and is neither a
            // text option nor the seed.
            const IntOption& opt = ints.at(a);
            int n = 0;
            if (!toInt(value, n) || n < opt.min || n > opt.max) {
                result.error = a + " expects a whole number from " + std::to_string(opt.min) + " to " +
                               std::to_string(opt.max) + ", got " + value;
                return result;
            }
            *opt.target = n;
        }
    }
    // Checked after the loop because the two may come in either order or one may keep its default:
    // "--sleep 7" alone fails against the default wake hour of 8.
    if (o.sleepHour <= o.wakeHour) {
        result.error = "--sleep must be later than --wake";
        return result;
    }
    // Equal values pass: a session may fill its whole interval.
    if (o.sessionMinutes > o.sessionEveryMinutes) {
        result.error = "--session must not be longer than --every";
        return result;
    }
    result.options = o;
    return result;
}
