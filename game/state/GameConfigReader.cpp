/*
 * Turns the text of a game-configuration document into a GameConfig, or into a list of everything
 * wrong with it. read() parses the text first; a syntax error ends there, reported with its line
 * and column. Otherwise one Checker goes through all sections, and the helper functions fill each
 * row from it. A bad value does not stop the walk: it adds a problem to the Checker's shared list
 * and a placeholder such as 0 takes its place. The config is handed over only if that list is
 * still empty at the end, so no placeholder reaches the caller.
 */
#include "game/state/GameConfigReader.h"

#include <rapidjson/document.h>

#include <algorithm>
#include <cstdio>
#include <limits>
#include <string>

#include "engine/base/JsonText.h"

namespace {

using rapidjson::Value;
using Problem = GameConfigReader::Problem;

// Walks the document with the path of the current member and notes every problem it meets. A member
// that is missing or of the wrong kind is one problem; what would have been read below it is skipped,
// so a missing "stock2" is not also five missing fields.
class Checker {
  public:
    bool failed() const { return !problems_.empty(); }
    // Mutable so that read() can move the list out; failed() has to be asked before that, since
    // the moved list no longer tells anything.
    std::vector<Problem>& problems() { return problems_; }

    // Only records the problem and lets the walk go on; the caller has to return a placeholder
    // itself.
    void fail(const std::string& path, const std::string& expected) { problems_.push_back({path, expected}); }

    // Every lookup by key ends up here, so a missing member is reported in one place and callers
    // just pass the nullptr on. FindMember needs a JSON object, so the caller must have checked
    // the kind of its value. A member that is present but null is found here and then refused by
    // the kind check of the caller. The pointer leads into the parsed document and is good only as
    // long as that lives.
    const Value* member(const Value& object, const std::string& path, const char* key) {
        auto it = object.FindMember(key);
        if (it == object.MemberEnd()) {
            fail(path, "a member (missing)");
            return nullptr;
        }
        return &it->value;
    }

    const Value* object(const Value& parent, const std::string& path, const char* key) {
        const Value* v = member(parent, path, key);
        if (v && !v->IsObject()) {
            fail(path, "an object");
            return nullptr;
        }
        return v;
    }

    // The nonEmpty flag is for tables that need at least one row; without it an empty array passes
    // and gives an empty list.
    const Value* array(const Value& parent, const std::string& path, const char* key, bool nonEmpty) {
        const Value* v = member(parent, path, key);
        if (!v) return nullptr;
        if (!v->IsArray()) {
            fail(path, "an array");
            return nullptr;
        }
        if (nonEmpty && v->Empty()) {
            fail(path, "a non-empty array");
            return nullptr;
        }
        return v;
    }

    // Returns no value on failure, so a caller with a further check can tell a real 0 from a
    // member already reported and avoid a second problem for it. IsInt takes only whole numbers
    // that fit a 32-bit int: 3.0 is stored as a double and refused, and so is 2147483648.
    std::optional<int> checkedInteger(const Value& parent, const std::string& path, const char* key,
                                      bool nonNegative = false) {
        const Value* v = member(parent, path, key);
        if (!v) return std::nullopt;
        if (!v->IsInt()) {
            fail(path, "an integer");
            return std::nullopt;
        }
        if (nonNegative && v->GetInt() < 0) {
            fail(path, "an integer >= 0");
            return std::nullopt;
        }
        return v->GetInt();
    }

    // The 0 for a bad member is safe to store because the problem already noted makes read() drop
    // the whole config.
    int integer(const Value& parent, const std::string& path, const char* key, bool nonNegative = false) {
        return checkedInteger(parent, path, key, nonNegative).value_or(0);
    }

    // Lower limit of a number: NonNegative lets 0 through, Positive does not.
    enum class Bound { Any, NonNegative, Positive };

    // Numbers the game converts to its integer times and counters or adds up as coins must fit them.
    double number(const Value& parent, const std::string& path, const char* key, Bound bound = Bound::Any,
                  double max = std::numeric_limits<double>::max()) {
        const Value* v = member(parent, path, key);
        if (!v) return 0;
        if (!v->IsNumber()) {
            fail(path, "a number");
            return 0;
        }
        double d = v->GetDouble();
        // Written as a negated comparison so that a NaN, for which every comparison is false,
        // would fail too; d < 0 would let it pass.
        if (bound == Bound::NonNegative && !(d >= 0)) {
            fail(path, "a number >= 0");
            return 0;
        }
        if (bound == Bound::Positive && !(d > 0)) {
            fail(path, "a number > 0");
            return 0;
        }
        // The limit holds on both sides of zero and is itself allowed. With Bound::Any and a max
        // of 9.0e15, -5 passes and -1.0e16 does not.
        if (!(d <= max) || !(d >= -max)) {
            fail(path, "a number of magnitude at most " + limitText(max));
            return 0;
        }
        return d;
    }

    std::string text(const Value& parent, const std::string& path, const char* key) {
        const Value* v = member(parent, path, key);
        if (!v) return {};
        if (!v->IsString()) {
            fail(path, "a string");
            return {};
        }
        // The explicit length keeps a string whole even if it contains an escaped zero character,
        // where a plain C string would end.
        return std::string(v->GetString(), v->GetStringLength());
    }

    // Objects whose members are "1".."count" (the document's way of writing short lists).
    std::vector<double> numberList(const Value& parent, const std::string& path, const char* key, int count,
                                   Bound bound, double max) {
        std::vector<double> out;
        const Value* obj = object(parent, path, key);
        if (!obj) return out;
        out.reserve(count);
        // A bad member still adds its 0, so the places do not shift: member "3" is element 2 even
        // when "2" is missing. Members beyond count are never looked up and so are ignored without
        // a problem.
        for (int k = 1; k <= count; ++k) {
            std::string name = std::to_string(k);
            out.push_back(number(*obj, path + "." + quoted(name), name.c_str(), bound, max));
        }
        return out;
    }

    // Same layout as numberList, but with no lower limit: negative integers are accepted.
    std::vector<int> integerList(const Value& parent, const std::string& path, const char* key, int count) {
        std::vector<int> out;
        const Value* obj = object(parent, path, key);
        if (!obj) return out;
        out.reserve(count);
        for (int k = 1; k <= count; ++k) {
            std::string name = std::to_string(k);
            out.push_back(integer(*obj, path + "." + quoted(name), name.c_str()));
        }
        return out;
    }

    static std::string quoted(const std::string& key) { return "\"" + key + "\""; }
    // Ten significant digits show the longest duration in full as 2147483647, while the coin limit
    // comes out as 9e+15.
    static std::string limitText(double max) {
        char text[32];
        std::snprintf(text, sizeof text, "%.10g", max);
        return text;
    }
    // Quotes only the key and appends it to the path as it stands, so the path must already be
    // quoted. Together with index() this gives paths such as "shopInfos"[0]."stock2"."price".
    static std::string at(const std::string& path, const char* key) {
        return path.empty() ? quoted(key) : path + "." + quoted(key);
    }
    static std::string index(const std::string& path, size_t i) {
        return path + "[" + std::to_string(i) + "]";
    }

  private:
    std::vector<Problem> problems_;
};

using Bound = Checker::Bound;

constexpr double kSeconds = kLongestDurationSeconds;
constexpr double kCoins = kCoinLimit;

// Reads member "stock1", "stock2" or "stock3" of a shop. The line number also becomes the
// StockingType, so the two numberings have to stay in step. If the object is missing, the default
// Stocking is returned with one problem noted.
Stocking readStocking(Checker& c, const Value& shop, const std::string& shopPath, int line, ShopType type) {
    Stocking s;
    std::string key = "stock" + std::to_string(line);
    std::string path = Checker::at(shopPath, key.c_str());
    const Value* obj = c.object(shop, path, key.c_str());
    if (!obj) return s;
    s.name = c.text(*obj, Checker::at(path, "name"), "name");
    s.orderTime = c.number(*obj, Checker::at(path, "orderTime"), "orderTime", Bound::NonNegative, kSeconds);
    s.consumedTime =
        c.number(*obj, Checker::at(path, "consumedTime"), "consumedTime", Bound::NonNegative, kSeconds);
    s.revenueValue =
        c.number(*obj, Checker::at(path, "revenueValue"), "revenueValue", Bound::NonNegative, kCoins);
    s.price = c.number(*obj, Checker::at(path, "price"), "price", Bound::NonNegative, kCoins);
    s.stockingType = static_cast<StockingType>(line);
    s.shopType = type;
    return s;
}

// The position in the array decides which type is expected, which keeps the list in ShopType
// order: the element at position 0 must have type 1, the one at position 2 type 3.
ShopInfo readShopInfo(Checker& c, const Value& v, const std::string& path, size_t position) {
    ShopInfo info;
    if (!v.IsObject()) {
        c.fail(path, "an object");
        return info;
    }
    info.name = c.text(v, Checker::at(path, "name"), "name");
    const std::optional<int> type = c.checkedInteger(v, Checker::at(path, "type"), "type");
    // Compared only when an integer was read, so a missing type is not reported a second time as a
    // wrong one.
    if (type && *type != static_cast<int>(position) + 1) {
        c.fail(Checker::at(path, "type"), std::to_string(position + 1) + " (its position + 1)");
    }
    info.type = static_cast<ShopType>(type.value_or(0));
    info.price = c.number(v, Checker::at(path, "price"), "price", Bound::NonNegative, kCoins);
    info.buildingTime =
        c.number(v, Checker::at(path, "buildingTime"), "buildingTime", Bound::NonNegative, kSeconds);
    info.magnification = c.numberList(v, Checker::at(path, "magnification"), "magnification", 3,
                                      Bound::NonNegative, kLargestMagnification);
    info.levelUpPrice =
        c.numberList(v, Checker::at(path, "levelUpPrice"), "levelUpPrice", 2, Bound::NonNegative, kCoins);
    info.levelUpTime =
        c.numberList(v, Checker::at(path, "levelUpTime"), "levelUpTime", 2, Bound::NonNegative, kSeconds);
    for (int line = 1; line <= 3; ++line) {
        info.stockings[line - 1] = readStocking(c, v, path, line, info.type);
    }
    // Divides every remaining wait when tickets are priced, so zero is as broken as negative.
    info.timePerTicket =
        c.number(v, Checker::at(path, "timePerTicket"), "timePerTicket", Bound::Positive, kSeconds);
    return info;
}

LobbyBalance readLobby(Checker& c, const Value& v, const std::string& path) {
    LobbyBalance row;
    if (!v.IsObject()) {
        c.fail(path, "an object");
        return row;
    }
    // The only amount in this row that may be negative; its size is still held to the coin limit.
    row.salesUnder = c.number(v, Checker::at(path, "salesUnder"), "salesUnder", Bound::Any, kCoins);
    row.makeMoney = c.number(v, Checker::at(path, "makeMoney"), "makeMoney", Bound::NonNegative, kCoins);
    row.time = c.integer(v, Checker::at(path, "time"), "time", true);
    row.maxCharaCount = c.integer(v, Checker::at(path, "maxCharaCount"), "maxCharaCount", true);
    row.feverPer = c.integer(v, Checker::at(path, "feverPer"), "feverPer", true);
    row.feverTime = c.integer(v, Checker::at(path, "feverTime"), "feverTime", true);
    row.ticketPer = c.integer(v, Checker::at(path, "ticketPer"), "ticketPer", true);
    row.ticketCountMax = c.integer(v, Checker::at(path, "ticketCountMax"), "ticketCountMax", true);
    return row;
}

TicketGiveBalace readGiveTickets(Checker& c, const Value& v, const std::string& path) {
    TicketGiveBalace row;
    if (!v.IsObject()) {
        c.fail(path, "an object");
        return row;
    }
    row.Under = c.integer(v, Checker::at(path, "Under"), "Under");
    row.MovieAd = c.integer(v, Checker::at(path, "MovieAd"), "MovieAd");
    row.zoomShare = c.integer(v, Checker::at(path, "zoomShare"), "zoomShare");
    row.MiddleShare = c.integer(v, Checker::at(path, "MiddleShare"), "MiddleShare");
    // Five members, "1" to "5", stored as elements 0 to 4.
    row.loginBonus = c.integerList(v, Checker::at(path, "loginBonus"), "loginBonus", 5);
    return row;
}

PurchaseCoin readPurchaseCoin(Checker& c, const Value& v, const std::string& path) {
    PurchaseCoin pack;
    if (!v.IsObject()) {
        c.fail(path, "an object");
        return pack;
    }
    pack.ticket = c.integer(v, Checker::at(path, "ticket"), "ticket", true);
    pack.coin = c.number(v, Checker::at(path, "coin"), "coin", Bound::NonNegative, kCoins);
    return pack;
}

}  // namespace

GameConfigReader::Result GameConfigReader::read(std::string_view text) {
    Result result;
    rapidjson::Document doc;
    if (const engine::JsonParseError error = engine::parseJson(doc, text); error.failed) {
        result.parseFailed = true;
        result.parseErrorCode = error.code;
        result.parseErrorOffset = error.offset;
        // The parser gives only a byte offset; line and column are worked out from the original
        // text.
        const SyntaxPosition at = positionOf(text, result.parseErrorOffset);
        result.parseErrorLine = at.line;
        result.parseErrorColumn = at.column;
        result.problems.push_back(syntaxProblem(text, result.parseErrorOffset, error.message.c_str()));
        result.problem = summary(result.problems);
        return result;
    }
    Checker c;
    GameConfig cfg;
    // Valid JSON such as [] or 5 gets this far but has no members to look up. The empty path makes
    // Problem::text() name the document itself.
    if (!doc.IsObject()) {
        result.problems.push_back({"", "an object"});
        result.problem = summary(result.problems);
        return result;
    }
    const Value& root = doc;
    using C = Checker;
    cfg.addFloorTimePerTicket = c.number(root, C::at("", "addFloorTimePerTicket"), "addFloorTimePerTicket",
                                         Bound::Positive, kSeconds);
    cfg.tutorialEndGiveTicket = c.integer(root, C::at("", "tutorialEndGiveTicket"), "tutorialEndGiveTicket");
    const std::optional<int> defaultRank =
        c.checkedInteger(root, C::at("", "buildingDefaultRank"), "buildingDefaultRank", true);
    // The upper limit is checked here because checkedInteger knows only the lower one;
    // kMaxFloorCount itself is allowed.
    if (defaultRank && *defaultRank > kMaxFloorCount) {
        c.fail(C::at("", "buildingDefaultRank"), "at most " + std::to_string(kMaxFloorCount));
    }
    cfg.buildingDefaultRank = defaultRank.value_or(0);
    cfg.defaultMoney = c.number(root, C::at("", "defaultMoney"), "defaultMoney", Bound::NonNegative, kCoins);
    cfg.defaultTicket = c.integer(root, C::at("", "defaultTicket"), "defaultTicket");
    cfg.eventEndTicketGiveCount =
        c.integer(root, C::at("", "eventEndTicketGiveCount"), "eventEndTicketGiveCount");
    cfg.storyPlayRank = c.integerList(root, C::at("", "storyPlayRank"), "storyPlayRank", kStoryPlayRankCount);
    cfg.buildingAddFloorPrice =
        c.numberList(root, C::at("", "buildingAddFloorPrice"), "buildingAddFloorPrice", kFloorTableSize,
                     Bound::NonNegative, kCoins);
    cfg.buildingAddFloorTime = c.numberList(root, C::at("", "buildingAddFloorTime"), "buildingAddFloorTime",
                                            kFloorTableSize, Bound::NonNegative, kSeconds);

    // Needs at least one row, as giveTickets does; shopInfos and purchaseCoin may be empty.
    if (const Value* lobby = c.array(root, C::at("", "lobby"), "lobby", true)) {
        for (rapidjson::SizeType i = 0; i < lobby->Size(); ++i) {
            cfg.lobbyBalances.push_back(readLobby(c, (*lobby)[i], C::index(C::at("", "lobby"), i)));
        }
    }
    if (const Value* shops = c.array(root, C::at("", "shopInfos"), "shopInfos", false)) {
        const auto slots = static_cast<rapidjson::SizeType>(kShopTypeCount);
        // Too many elements are one problem for the whole array, and the loop below still checks
        // those that have a slot. Fewer than kShopTypeCount is accepted.
        if (shops->Size() > slots) {
            c.fail(C::at("", "shopInfos"), "at most " + std::to_string(kShopTypeCount) + " elements");
        }
        // Elements past the last slot have no type to be checked against.
        for (rapidjson::SizeType i = 0; i < std::min(shops->Size(), slots); ++i) {
            cfg.shopInfos.push_back(readShopInfo(c, (*shops)[i], C::index(C::at("", "shopInfos"), i), i));
        }
    }
    if (const Value* packs = c.array(root, C::at("", "purchaseCoin"), "purchaseCoin", false)) {
        for (rapidjson::SizeType i = 0; i < packs->Size(); ++i) {
            cfg.purchaseCoins.push_back(
                readPurchaseCoin(c, (*packs)[i], C::index(C::at("", "purchaseCoin"), i)));
        }
    }
    if (const Value* rows = c.array(root, C::at("", "giveTickets"), "giveTickets", true)) {
        for (rapidjson::SizeType i = 0; i < rows->Size(); ++i) {
            cfg.giveTicketBalances.push_back(
                readGiveTickets(c, (*rows)[i], C::index(C::at("", "giveTickets"), i)));
        }
    }
    if (const Value* point = c.object(root, C::at("", "sellingPoint"), "sellingPoint")) {
        // The parent path is written with its quotes because at() adds them only to the key.
        cfg.sellingPointTicket = c.integer(*point, C::at("\"sellingPoint\"", "ticket"), "ticket");
        cfg.sellingPointCoin = c.integer(*point, C::at("\"sellingPoint\"", "coin"), "coin");
    }

    // Asked once, after the last section, so one run lists every problem found. They stand in the
    // order the code reads the members, not in the order of the document.
    if (c.failed()) {
        result.problems = std::move(c.problems());
        result.problem = summary(result.problems);
        return result;
    }
    result.config = std::move(cfg);
    return result;
}

std::string GameConfigReader::Problem::text() const {
    return (path.empty() ? std::string("document") : path) + ": expected " + expected;
}

// One line for display: the first problem in full and the number of the rest. Three problems end
// in "(and 2 more problems)", two in "(and 1 more problem)", and a single one has no addition.
std::string GameConfigReader::summary(const std::vector<Problem>& problems) {
    if (problems.empty()) return {};
    std::string line = problems.front().text();
    if (const size_t others = problems.size() - 1; others > 0) {
        line += " (and " + std::to_string(others) + " more problem" + (others == 1 ? "" : "s") + ")";
    }
    return line;
}

// Counts the line breaks before the offset; the column starts again at 1 after each. For an offset
// of 4 in a text of one brace, a line break and two spaces, the result is one line further down,
// column 3. Columns count bytes, so a character of several UTF-8 bytes moves the column by more
// than one.
GameConfigReader::SyntaxPosition GameConfigReader::positionOf(std::string_view text, size_t offset) {
    SyntaxPosition at;
    // An offset past the end is cut to the text's length, so the loop never reads beyond it.
    const size_t end = std::min(offset, text.size());
    for (size_t i = 0; i < end; ++i) {
        if (text[i] == '\n') {
            ++at.line;
            at.column = 1;
        } else {
            ++at.column;
        }
    }
    return at;
}

GameConfigReader::Problem GameConfigReader::syntaxProblem(std::string_view text, size_t offset,
                                                          const char* parserMessage) {
    const SyntaxPosition at = positionOf(text, offset);
    std::string message = parserMessage;
    // The message is placed inside parentheses and followed by a semicolon, so its own full stop
    // is dropped; the empty check comes first because back() needs a character.
    if (!message.empty() && message.back() == '.') message.pop_back();
    return {"", "valid JSON (" + message + "; byte " + std::to_string(offset) + ", line " +
                    std::to_string(at.line) + ", column " + std::to_string(at.column) + ")"};
}
