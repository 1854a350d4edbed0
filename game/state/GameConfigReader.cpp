#include "game/state/GameConfigReader.h"

#include <rapidjson/document.h>

#include <string>

namespace {

using rapidjson::Value;

// Walks the document with the path of the current member, so a refusal names exactly what is wrong.
// The first problem found wins; after that every read is a no-op.
class Checker {
  public:
    bool failed() const { return !problem_.empty(); }
    const std::string& problem() const { return problem_; }

    void fail(const std::string& path, const std::string& expected) {
        if (!failed()) problem_ = path + ": expected " + expected;
    }

    const Value* member(const Value& object, const std::string& path, const char* key) {
        if (failed()) return nullptr;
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

    int integer(const Value& parent, const std::string& path, const char* key, bool nonNegative = false) {
        const Value* v = member(parent, path, key);
        if (!v) return 0;
        if (!v->IsInt()) {
            fail(path, "an integer");
            return 0;
        }
        if (nonNegative && v->GetInt() < 0) {
            fail(path, "an integer >= 0");
            return 0;
        }
        return v->GetInt();
    }

    enum class Bound { Any, NonNegative, Positive };

    double number(const Value& parent, const std::string& path, const char* key, Bound bound = Bound::Any) {
        const Value* v = member(parent, path, key);
        if (!v) return 0;
        if (!v->IsNumber()) {
            fail(path, "a number");
            return 0;
        }
        double d = v->GetDouble();
        if (bound == Bound::NonNegative && !(d >= 0)) {
            fail(path, "a number >= 0");
            return 0;
        }
        if (bound == Bound::Positive && !(d > 0)) {
            fail(path, "a number > 0");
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
        return std::string(v->GetString(), v->GetStringLength());
    }

    // Objects whose members are "1".."count" (the document's way of writing short lists).
    std::vector<double> numberList(const Value& parent, const std::string& path, const char* key, int count,
                                   Bound bound) {
        std::vector<double> out;
        const Value* obj = object(parent, path, key);
        if (!obj) return out;
        out.reserve(count);
        for (int k = 1; k <= count && !failed(); ++k) {
            std::string name = std::to_string(k);
            out.push_back(number(*obj, path + "." + quoted(name), name.c_str(), bound));
        }
        return out;
    }

    std::vector<int> integerList(const Value& parent, const std::string& path, const char* key, int count) {
        std::vector<int> out;
        const Value* obj = object(parent, path, key);
        if (!obj) return out;
        out.reserve(count);
        for (int k = 1; k <= count && !failed(); ++k) {
            std::string name = std::to_string(k);
            out.push_back(integer(*obj, path + "." + quoted(name), name.c_str()));
        }
        return out;
    }

    static std::string quoted(const std::string& key) { return "\"" + key + "\""; }
    static std::string at(const std::string& path, const char* key) {
        return path.empty() ? quoted(key) : path + "." + quoted(key);
    }
    static std::string index(const std::string& path, size_t i) {
        return path + "[" + std::to_string(i) + "]";
    }

  private:
    std::string problem_;
};

using Bound = Checker::Bound;

Stocking readStocking(Checker& c, const Value& shop, const std::string& shopPath, int line, ShopType type) {
    Stocking s;
    std::string key = "stock" + std::to_string(line);
    std::string path = Checker::at(shopPath, key.c_str());
    const Value* obj = c.object(shop, path, key.c_str());
    if (!obj) return s;
    s.name = c.text(*obj, Checker::at(path, "name"), "name");
    s.orderTime = c.number(*obj, Checker::at(path, "orderTime"), "orderTime", Bound::NonNegative);
    s.consumedTime = c.number(*obj, Checker::at(path, "consumedTime"), "consumedTime", Bound::NonNegative);
    s.revenueValue = c.number(*obj, Checker::at(path, "revenueValue"), "revenueValue", Bound::NonNegative);
    s.price = c.number(*obj, Checker::at(path, "price"), "price", Bound::NonNegative);
    s.stockingType = static_cast<StockingType>(line);
    s.shopType = type;
    return s;
}

ShopInfo readShopInfo(Checker& c, const Value& v, const std::string& path, size_t position) {
    ShopInfo info;
    if (!v.IsObject()) {
        c.fail(path, "an object");
        return info;
    }
    info.name = c.text(v, Checker::at(path, "name"), "name");
    int type = c.integer(v, Checker::at(path, "type"), "type");
    if (!c.failed() && type != static_cast<int>(position) + 1) {
        c.fail(Checker::at(path, "type"), std::to_string(position + 1) + " (its position + 1)");
    }
    info.type = static_cast<ShopType>(type);
    info.price = c.number(v, Checker::at(path, "price"), "price", Bound::NonNegative);
    info.buildingTime = c.number(v, Checker::at(path, "buildingTime"), "buildingTime", Bound::NonNegative);
    info.magnification =
        c.numberList(v, Checker::at(path, "magnification"), "magnification", 3, Bound::NonNegative);
    info.levelUpPrice =
        c.numberList(v, Checker::at(path, "levelUpPrice"), "levelUpPrice", 2, Bound::NonNegative);
    info.levelUpTime =
        c.numberList(v, Checker::at(path, "levelUpTime"), "levelUpTime", 2, Bound::NonNegative);
    for (int line = 1; line <= 3; ++line) {
        info.stockings[line - 1] = readStocking(c, v, path, line, info.type);
    }
    // Divides every remaining wait when tickets are priced, so zero is as broken as negative.
    info.timePerTicket = c.number(v, Checker::at(path, "timePerTicket"), "timePerTicket", Bound::Positive);
    return info;
}

LobbyBalance readLobby(Checker& c, const Value& v, const std::string& path) {
    LobbyBalance row;
    if (!v.IsObject()) {
        c.fail(path, "an object");
        return row;
    }
    row.salesUnder = c.number(v, Checker::at(path, "salesUnder"), "salesUnder");
    row.makeMoney = c.number(v, Checker::at(path, "makeMoney"), "makeMoney", Bound::NonNegative);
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
    pack.coin = c.number(v, Checker::at(path, "coin"), "coin", Bound::NonNegative);
    return pack;
}

}  // namespace

GameConfigReader::Result GameConfigReader::read(std::string_view text) {
    Result result;
    rapidjson::Document doc;
    doc.Parse(text.data(), text.size());
    if (doc.HasParseError()) {
        result.parseFailed = true;
        result.parseErrorCode = static_cast<int>(doc.GetParseError());
        return result;
    }
    Checker c;
    GameConfig cfg;
    if (!doc.IsObject()) {
        result.problem = "document: expected an object";
        return result;
    }
    const Value& root = doc;
    using C = Checker;
    cfg.addFloorTimePerTicket =
        c.number(root, C::at("", "addFloorTimePerTicket"), "addFloorTimePerTicket", Bound::Positive);
    cfg.tutorialEndGiveTicket = c.integer(root, C::at("", "tutorialEndGiveTicket"), "tutorialEndGiveTicket");
    cfg.buildingDefaultRank = c.integer(root, C::at("", "buildingDefaultRank"), "buildingDefaultRank", true);
    if (!c.failed() && cfg.buildingDefaultRank > kMaxFloorCount) {
        c.fail(C::at("", "buildingDefaultRank"), "at most " + std::to_string(kMaxFloorCount));
    }
    cfg.defaultMoney = c.number(root, C::at("", "defaultMoney"), "defaultMoney", Bound::NonNegative);
    cfg.defaultTicket = c.integer(root, C::at("", "defaultTicket"), "defaultTicket");
    cfg.eventEndTicketGiveCount =
        c.integer(root, C::at("", "eventEndTicketGiveCount"), "eventEndTicketGiveCount");
    cfg.storyPlayRank = c.integerList(root, C::at("", "storyPlayRank"), "storyPlayRank", kStoryPlayRankCount);
    cfg.buildingAddFloorPrice = c.numberList(root, C::at("", "buildingAddFloorPrice"),
                                             "buildingAddFloorPrice", kFloorTableSize, Bound::NonNegative);
    cfg.buildingAddFloorTime = c.numberList(root, C::at("", "buildingAddFloorTime"), "buildingAddFloorTime",
                                            kFloorTableSize, Bound::NonNegative);

    if (const Value* lobby = c.array(root, C::at("", "lobby"), "lobby", true)) {
        for (rapidjson::SizeType i = 0; i < lobby->Size() && !c.failed(); ++i) {
            cfg.lobbyBalances.push_back(readLobby(c, (*lobby)[i], C::index(C::at("", "lobby"), i)));
        }
    }
    if (const Value* shops = c.array(root, C::at("", "shopInfos"), "shopInfos", false)) {
        if (shops->Size() > static_cast<rapidjson::SizeType>(kShopTypeCount)) {
            c.fail(C::at("", "shopInfos"), "at most " + std::to_string(kShopTypeCount) + " elements");
        }
        for (rapidjson::SizeType i = 0; i < shops->Size() && !c.failed(); ++i) {
            cfg.shopInfos.push_back(readShopInfo(c, (*shops)[i], C::index(C::at("", "shopInfos"), i), i));
        }
    }
    if (const Value* packs = c.array(root, C::at("", "purchaseCoin"), "purchaseCoin", false)) {
        for (rapidjson::SizeType i = 0; i < packs->Size() && !c.failed(); ++i) {
            cfg.purchaseCoins.push_back(
                readPurchaseCoin(c, (*packs)[i], C::index(C::at("", "purchaseCoin"), i)));
        }
    }
    if (const Value* rows = c.array(root, C::at("", "giveTickets"), "giveTickets", true)) {
        for (rapidjson::SizeType i = 0; i < rows->Size() && !c.failed(); ++i) {
            cfg.giveTicketBalances.push_back(
                readGiveTickets(c, (*rows)[i], C::index(C::at("", "giveTickets"), i)));
        }
    }
    if (const Value* point = c.object(root, C::at("", "sellingPoint"), "sellingPoint")) {
        cfg.sellingPointTicket = c.integer(*point, C::at("\"sellingPoint\"", "ticket"), "ticket");
        cfg.sellingPointCoin = c.integer(*point, C::at("\"sellingPoint\"", "coin"), "coin");
    }

    if (c.failed()) {
        result.problem = c.problem();
        return result;
    }
    result.config = std::move(cfg);
    return result;
}
