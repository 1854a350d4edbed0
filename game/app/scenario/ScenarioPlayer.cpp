/*
 * Plays a text script against the game, one command per line, and stops at the first line that
 * fails. The run method splits and numbers the lines, and runLine turns each into calls on the
 * driver, the game or the engine's global stores, with small parsers refusing bad numbers before
 * they are converted. A failing command leaves its reason in lineError_, which run joins with the
 * script's name and line number into error_. Commands act on the live game and are not undone, so
 * a line builds on those before it. Scripts can also inspect: textProblems looks for texts the
 * player cannot read properly, and stateJson writes out the game's data.
 */
#include "game/app/scenario/ScenarioPlayer.h"

#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <limits>
#include <set>
#include <ostream>
#include <sstream>
#include <vector>

#include "engine/base/Clock.h"
#include "engine/base/Random.h"
#include "engine/base/SettingsStore.h"
#include "engine/core/Director.h"
#include "engine/core/Scene.h"
#include "engine/ui/ScrollView.h"
#include "game/app/scenario/NodeQuery.h"
#include "game/app/scenario/TextCover.h"
#include "game/state/DataManager.h"
#include "game/story/UnderTutorialLayer.h"
#include "game/text/Texts.h"

namespace {

// The blanks that >> splits on in the classic locale, less the newline, which getline has already
// taken. The functions words and rest must agree on where a word ends, or a text argument would
// start in the wrong place.
constexpr const char* kBlanks = " \t\f\v\r";
// A scripted jump longer than this is a typo (1e300), and would overflow the clock.
constexpr double kLongestJumpSeconds = 100.0 * 365 * 86400;

std::vector<std::string> words(const std::string& line) {
    std::vector<std::string> out;
    std::istringstream in(line);
    for (std::string w; in >> w;) out.push_back(w);
    return out;
}

// Everything after the first `skip` words, as written (texts with spaces).
std::string rest(const std::string& line, size_t skip) {
    // Each round jumps over the blanks and then over one word. With skip 2, "expect title Hello
    // big world" leaves "Hello big world", and "expect title" runs out of line and gives an empty
    // text. Blanks inside and at the end of the remainder are kept, so they count when it is
    // compared or parsed.
    size_t pos = 0;
    for (size_t i = 0; i < skip; ++i) {
        pos = line.find_first_not_of(kBlanks, pos);
        pos = line.find_first_of(kBlanks, pos);
        if (pos == std::string::npos) return {};
    }
    pos = line.find_first_not_of(kBlanks, pos);
    return pos == std::string::npos ? std::string() : line.substr(pos);
}

// A finite number, written whole: "1e400" (out of a double), "inf" and "nan" are not numbers here.
bool number(const std::string& text, double& value) {
    // strtod stops at the first character it cannot use, so "12x" leaves end on the x and is
    // refused. An empty text would leave end on the terminator and pass as 0, hence the separate
    // test. The value is overwritten even when the result is false.
    char* end = nullptr;
    value = std::strtod(text.c_str(), &end);
    return !text.empty() && *end == '\0' && std::isfinite(value);
}

// A place on the screen: far beyond it is a typo, and beyond a float it would not convert.
bool coordinate(const std::string& text, double& value) {
    return number(text, value) && std::fabs(value) <= 1e6;
}

// "2s", "0.5s" are seconds, "30f" or "30" frames.
bool frames(const std::string& text, int& out, double longestSeconds) {
    // Seconds round up to whole frames through framesFor, while a fractional frame count is cut
    // down: "0.5s" gives 30, "2.7f" gives 2. Both forms are held to the same longest time, which
    // also keeps the conversion to int in range as long as that limit is reasonable. The out
    // parameter is left alone on failure.
    double v = 0;
    if (!text.empty() && text.back() == 's') {
        if (!number(text.substr(0, text.size() - 1), v) || !(v >= 0 && v <= longestSeconds)) return false;
        out = ScenarioDriver::framesFor(v);
        return true;
    }
    const std::string digits = !text.empty() && text.back() == 'f' ? text.substr(0, text.size() - 1) : text;
    if (!number(digits, v) || !(v >= 0 && v <= longestSeconds * 60)) return false;
    out = static_cast<int>(v);
    return true;
}

}  // namespace

// The driver and the stream cannot be copied; the player works on the caller's own, and both must
// outlive it.
ScenarioPlayer::ScenarioPlayer(ScenarioDriver& driver, ScenarioGame& game, std::ostream& out)
    : driver_(driver), game_(game), out_(out) {}

// Reads the whole file first and passes its path on as the script name, so messages point to the
// file. When it cannot be read, error_ is set but failedLine_ is not touched, as no line was run.
bool ScenarioPlayer::runFile(const std::string& path) {
    std::ifstream in(path);
    if (!in) {
        error_ = path + ": cannot be read";
        return false;
    }
    std::stringstream text;
    text << in.rdbuf();
    return run(text.str(), path);
}

bool ScenarioPlayer::run(const std::string& script, const std::string& scriptName) {
    std::istringstream in(script);
    int number = 0;
    for (std::string line; std::getline(in, line);) {
        // Counted before empty lines and comments are skipped, so the number in a message is the
        // one an editor shows.
        ++number;
        // A script with Windows line ends would otherwise carry the carriage return into texts
        // that are compared or stored up to the end of the line.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        // Any blank, not only spaces and tabs: a line of form feeds is an empty line.
        const size_t start = line.find_first_not_of(kBlanks);
        // A # starts a comment only as the first character that is not blank; later in a line it
        // is part of the command's words.
        if (start == std::string::npos || line[start] == '#') continue;
        lineError_.clear();
        if (!runLine(line.substr(start))) {
            failedLine_ = number;
            error_ = scriptName + ":" + std::to_string(number) + ": " + lineError_;
            return false;
        }
    }
    return true;
}

// Relative names go below the output folder when one is set; absolute names are used as written.
std::string ScenarioPlayer::outputPath(const std::string& name) const {
    if (outputDir_.empty() || std::filesystem::path(name).is_absolute()) return name;
    return (std::filesystem::path(outputDir_) / name).string();
}

bool ScenarioPlayer::write(const std::string& name, const std::string& text) {
    const std::filesystem::path path = outputPath(name);
    // Failing to make the folders is not reported by itself: the file then does not open, and the
    // stream test below reports that.
    std::error_code ignored;
    if (path.has_parent_path()) std::filesystem::create_directories(path.parent_path(), ignored);
    std::ofstream file(path);
    file << text << '\n';
    if (!file) lineError_ = "cannot write " + path.string();
    return static_cast<bool>(file);
}

// A chain of commands, each branch returning its own result, so a line reaches the end only if its
// first word is unknown. Whoever returns false must have gone through fail, or run would report an
// empty reason. Arguments are w[1] to w[argc].
bool ScenarioPlayer::runLine(const std::string& line) {
    const std::vector<std::string> w = words(line);
    if (w.empty()) return true;
    const std::string& cmd = w[0];
    const size_t argc = w.size() - 1;
    // Gives back false so that a branch can record its reason and leave in one statement.
    auto fail = [this](std::string message) {
        lineError_ = std::move(message);
        return false;
    };
    auto needs = [&](size_t n, const char* usage) {
        return argc >= n ? true : fail(std::string("usage: ") + usage);
    };

    if (cmd == "boot") {
        return game_.boot() ? true : fail("the game did not start");
    }
    if (cmd == "frames" || cmd == "wait") {
        if (!needs(1, "wait 2s | wait 30f")) return false;
        int n = 0;
        if (!frames(w[1], n, longestWaitSeconds_))
            return fail("not a duration (at most " + std::to_string(int(longestWaitSeconds_)) +
                        " s): " + w[1]);
        driver_.stepFrames(n);
        return true;
    }
    if (cmd == "until") {
        if (!needs(1, "until NAME [10s]")) return false;
        // Without a duration it waits up to 30 s, that is 1800 frames.
        int n = ScenarioDriver::framesFor(30);
        if (argc >= 2 && !frames(w[2], n, longestWaitSeconds_)) return fail("not a duration: " + w[2]);
        // The frame count goes back to seconds because stepUntil takes seconds; framesFor absorbs
        // the rounding, so the same count comes out. The name is looked up before each step, so a
        // node already visible succeeds without a frame passing.
        return driver_.stepUntil([&] { return driver_.find(w[1]) != nullptr; }, n / 60.0)
                   ? true
                   : fail("no visible node \"" + w[1] + "\" in time");
    }
    if (cmd == "jump") {
        double seconds = 0;
        if (!needs(1, "jump SECONDS") || !number(w[1], seconds)) return fail("usage: jump SECONDS");
        // Backward jumps are allowed too, within the same limit.
        if (!(std::fabs(seconds) <= kLongestJumpSeconds)) return fail("a jump of at most 100 years: " + w[1]);
        auto* clock = engine::virtualClock();
        if (!clock) return fail("jump needs the virtual clock (--headless)");
        // Moves only the clock. No frame is stepped, so the game notices the jump on the frames
        // that later commands run.
        clock->advance(seconds);
        return true;
    }
    if (cmd == "tap") {
        if (!needs(1, "tap NAME[/NAME...]")) return false;
        return driver_.tap(w[1]) ? true : fail("no visible node \"" + w[1] + "\"");
    }
    // In design units like the driver's touches, not in pixels of the frame.
    if (cmd == "tapat") {
        double x = 0, y = 0;
        if (argc < 2 || !coordinate(w[1], x) || !coordinate(w[2], y)) return fail("usage: tapat X Y");
        driver_.tapAt({float(x), float(y)});
        return true;
    }
    if (cmd == "drag") {
        double v[4];
        if (argc < 4) return fail("usage: drag X1 Y1 X2 Y2 [FRAMES]");
        for (int i = 0; i < 4; ++i)
            if (!coordinate(w[i + 1], v[i])) return fail("usage: drag X1 Y1 X2 Y2 [FRAMES]");
        int n = 10;
        // Takes the same forms as wait: "1s" spreads the move over 60 steps. A count of 0 still
        // gives one step, as the driver raises it.
        if (argc >= 5 && !frames(w[5], n, longestWaitSeconds_)) return fail("not a duration: " + w[5]);
        driver_.drag({float(v[0]), float(v[1])}, {float(v[2]), float(v[3])}, n);
        return true;
    }
    if (cmd == "back") {
        driver_.backKey();
        return true;
    }
    if (cmd == "background") {
        game_.background();
        return true;
    }
    if (cmd == "foreground") {
        game_.foreground();
        return true;
    }
    if (cmd == "screenshot") {
        if (!needs(1, "screenshot FILE.png")) return false;
        return driver_.saveScreenshot(outputPath(w[1])) ? true : fail("cannot save " + w[1]);
    }
    if (cmd == "tree" || cmd == "state") {
        const std::string json = cmd == "tree" ? driver_.dumpTree() : stateJson();
        // With a name the JSON goes to a file, placed as outputPath decides; without one it goes
        // to the player's stream.
        if (argc >= 1) return write(w[1], json);
        out_ << json << '\n';
        return true;
    }
    if (cmd == "expect") {
        if (!needs(1, "expect NAME [TEXT]")) return false;
        engine::Node* node = driver_.find(w[1]);
        if (!node) return fail("no visible node \"" + w[1] + "\"");
        // Compared exactly and up to the end of the line, so spaces in the text need no quotes.
        // Without a text, being visible is enough, which also means that an empty text cannot be
        // asked for here. Only the front-most match is looked at.
        const std::string want = rest(line, 2);
        if (!want.empty() && node_query::textOf(*node) != want)
            return fail("\"" + w[1] + "\" shows \"" + node_query::textOf(*node) + "\", not \"" + want + "\"");
        return true;
    }
    if (cmd == "check-texts") {
        // No words switch on the three checks together; as soon as one is named, only those named
        // run. "check-texts cut japanese" leaves out the covered check.
        TextChecks checks{argc == 0, argc == 0, argc == 0};
        for (size_t i = 1; i <= argc; ++i) {
            if (w[i] == "japanese") checks.japanese = true;
            else if (w[i] == "cut") checks.cut = true;
            else if (w[i] == "covered") checks.covered = true;
            else return fail("usage: check-texts [japanese] [cut] [covered]");
        }
        const std::string problems = textProblems(checks);
        return problems.empty() ? true : fail(problems);
    }
    if (cmd == "expect-none") {
        if (!needs(1, "expect-none NAME")) return false;
        return driver_.find(w[1]) ? fail("\"" + w[1] + "\" is visible") : true;
    }
    if (cmd == "setting") {
        if (argc < 3) return fail("usage: setting bool|int|double|string KEY VALUE");
        auto& store = engine::SettingsStore::getInstance();
        const std::string& type = w[1];
        const std::string& key = w[2];
        // Takes the rest of the line, so a string value may contain spaces. The other types need
        // the whole remainder to be one valid value.
        const std::string value = rest(line, 3);
        double v = 0;
        if (type == "string") {
            store.setStringForKey(key, value);
        } else if (type == "bool" && (value == "true" || value == "false")) {
            store.setBoolForKey(key, value == "true");
        } else if (type == "int" && number(value, v)) {
            // Tested before the cast, because converting a double outside the int range is
            // undefined. 2.5 and 3000000000 are both refused rather than bent to fit.
            if (v != std::floor(v) || v < std::numeric_limits<int>::min() ||
                v > std::numeric_limits<int>::max())
                return fail("not a whole number an int holds: " + value);
            store.setIntegerForKey(key, static_cast<int>(v));
        } else if (type == "double" && number(value, v)) {
            store.setDoubleForKey(key, v);
        } else {
            return fail("usage: setting bool|int|double|string KEY VALUE");
        }
        store.flush();
        return true;
    }
    if (cmd == "seed") {
        double v = 0;
        // Up to this limit, 2 to the power 53, a double holds each whole number exactly. Above it
        // neighbouring numbers merge, and the generator would be seeded with another number than
        // the one written.
        if (argc < 1 || !number(w[1], v) || v < 0 || v != std::floor(v) || v > 9007199254740992.0)
            return fail("usage: seed N (a whole number)");
        engine::random().seed(static_cast<uint64_t>(v));
        return true;
    }
    if (cmd == "print") {
        out_ << rest(line, 1) << '\n';
        return true;
    }
    return fail("unknown command \"" + cmd + "\"");
}

namespace {
// Starts at the node itself and climbs through its parents, so the depth inside the list does not
// matter.
bool insideAScrollingList(const engine::Node* node) {
    for (; node; node = node->getParent())
        if (dynamic_cast<const engine::ui::ScrollView*>(node)) return true;
    return false;
}
}  // namespace

// Returns one problem per line, or an empty text when there are none; having no running scene is
// itself a problem. It first finds which texts lie beneath another screen, then checks the others,
// so the covering list must be complete before the loop over the texts.
std::string ScenarioPlayer::textProblems(TextChecks checks) {
    engine::Scene* scene = driver_.runningScene();
    if (!scene) return "no running scene";
    // A screen over another hides it behind its backdrop (a box over half the screen or more): the
    // texts beneath are not on show, and only those of the screens in front are read.
    const engine::Size screen = engine::Director::getInstance()->getVisibleSize();
    // On a 640 by 1136 screen the half is 363520: a box of 640 by 600 (384000) is a backdrop, one
    // of 600 by 600 (360000) is not. A node without a painted box does not count as one.
    auto backdrop = [&](const engine::Node* node) {
        const auto box = onscreen::paintedBox(*node);
        return box && box->size.width * box->size.height >= 0.5f * screen.width * screen.height;
    };
    // A hint's finger points at what it lies over, and moves on once followed: it hides nothing.
    auto partOfAFinger = [](const engine::Node* node) {
        // Matches the start of the name, on the node or on a parent, so the parts that make up a
        // finger count as well.
        for (; node; node = node->getParent())
            if (node->getName().rfind("finger", 0) == 0) return true;
        return false;
    };
    const auto coverings = onscreen::coveredTexts(scene, scene);
    // The lesson's bubble talks over the screen it teaches, which waits beneath until it is read.
    auto partOfTheLesson = [](const engine::Node* node) {
        for (; node; node = node->getParent())
            if (dynamic_cast<const UnderTutorialLayer*>(node)) return true;
        return false;
    };
    std::set<const engine::Node*> beneathAScreen;
    // One such covering is enough to take a text out of all three checks. What belongs to the
    // lesson hides texts outside it whatever its size, but a lesson text covered by another part
    // of the lesson is still reported, unless that part is a backdrop.
    for (const auto& covering : coverings)
        if (backdrop(covering.by) || (partOfTheLesson(covering.by) && !partOfTheLesson(covering.text)))
            beneathAScreen.insert(covering.text);

    std::vector<std::string> problems;
    auto name = [](engine::Node* text) {
        return "\"" + text->getName() + "\" (\"" + node_query::textOf(*text) + "\")";
    };
    for (engine::Node* text : onscreen::visibleTexts(scene)) {
        if (beneathAScreen.count(text)) continue;
        // The language switch names Japanese in Japanese, for the player who reads only that.
        const std::string shown = node_query::textOf(*text);
        // Looked for only while the game runs in English. The exemption is for a text that is
        // exactly the language's own name; a longer one containing it is reported.
        if (checks.japanese && Texts::language() == Language::English && holdsJapaneseCharacters(shown) &&
            shown != languageOwnName(Language::Japanese))
            problems.push_back(name(text) + " is Japanese");
        // A list that scrolls shows the rows at its edges in part; that is how the player sees more.
        if (checks.cut && !onscreen::textShownWhole(*text) && !insideAScrollingList(text))
            problems.push_back(name(text) + " is cut off");
    }
    std::vector<onscreen::Covering> covered;
    // Drops what lies beneath a screen and what only a finger covers; the remaining pairs are
    // described together as a single entry after the problems of the single texts.
    for (const auto& covering : coverings)
        if (checks.covered && !beneathAScreen.count(covering.text) && !partOfAFinger(covering.by))
            covered.push_back(covering);
    if (!covered.empty()) problems.push_back(onscreen::describe(covered));
    std::string out;
    for (const auto& problem : problems) out += (out.empty() ? "" : "\n") + problem;
    return out;
}

// Reads the game data as it is in memory and changes nothing. The writer needs a value after each
// key and an end for each start, so add new fields as pairs inside the object they belong to;
// scripts and tools that read the output depend on the key names.
std::string ScenarioPlayer::stateJson() {
    DataManager* data = DataManager::getInstance();
    rapidjson::StringBuffer buffer;
    rapidjson::Writer<rapidjson::StringBuffer> w(buffer);
    w.StartObject();
    w.Key("now");
    w.Int64(engine::clock().now());
    w.Key("moneyInHand");
    w.Double(data->getMoneyInHand());
    w.Key("tickets");
    w.Int(data->getNowTicket());
    w.Key("tutorialType");
    w.Int(data->getTutorialType());
    w.Key("openingEnd");
    w.Bool(data->getisOpeningEnd());
    w.Key("endStoryIndex");
    w.Int(data->getEndStoryIndex());
    w.Key("maxRank");
    w.Int(data->getNowBuildingMaxRank());
    w.Key("totalSalesMoney");
    w.Double(data->getTotalSalesMoney());
    w.Key("floors");
    w.StartArray();
    // One object per shop, in the order of the list; the floor number is written as a field, so a
    // reader need not rely on the position.
    for (const Shop& shop : data->getShopList()) {
        w.StartObject();
        w.Key("floor");
        w.Int(shop.floor);
        w.Key("type");
        w.Int(shop.type);
        w.Key("state");
        w.Int(shop.state);
        w.Key("level");
        w.Int(shop.level);
        w.Key("stocking");
        w.Int(shop.stockingType);
        w.Key("notNormalStocking");
        w.Bool(shop.isNotNormalStocking);
        w.EndObject();
    }
    w.EndArray();
    w.EndObject();
    // Copied into the returned string before the local buffer goes.
    return buffer.GetString();
}
