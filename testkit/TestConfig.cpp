/*
 * Builds a small game configuration in memory and can print it as JSON text. Many values follow
 * simple formulas, so a test can work out an expected figure from an index. Each nested object or
 * array is filled first and then added to its parent, because RapidJSON moves an added value and
 * leaves the source null. Strings made at run time are copied with the document's allocator, while
 * literals are only referenced.
 */
#include "testkit/TestConfig.h"

#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

namespace lh_test {

namespace {

using rapidjson::Value;

// Makes an object keyed by position, counted from 1: {200, 500} becomes {"1": 200, "2": 500}. The
// key is copied through the allocator because name is gone after each round.
template <class T>
Value numbered(const std::initializer_list<T>& values, rapidjson::Document::AllocatorType& a) {
    Value obj(rapidjson::kObjectType);
    int k = 1;
    for (T v : values) {
        std::string name = std::to_string(k++);
        obj.AddMember(Value(name.c_str(), a), Value(v), a);
    }
    return obj;
}

}  // namespace

rapidjson::Document testConfigDocument() {
    rapidjson::Document d(rapidjson::kObjectType);
    // The nested values take their memory from d's own allocator, so it lives as long as the
    // returned document does.
    auto& a = d.GetAllocator();
    d.AddMember("addFloorTimePerTicket", 600, a);
    d.AddMember("tutorialEndGiveTicket", 10, a);
    d.AddMember("buildingDefaultRank", 3, a);
    d.AddMember("defaultMoney", 1500, a);
    d.AddMember("defaultTicket", 5, a);
    d.AddMember("eventEndTicketGiveCount", 3, a);
    d.AddMember("storyPlayRank", numbered({5, 10, 20, 30, 40, 50, 60, 70, 80, 90}, a), a);
    Value prices(rapidjson::kObjectType), times(rapidjson::kObjectType);
    // Keys run from "1" to "99"; key "3" has price 300 and time 180.
    for (int k = 1; k <= 99; ++k) {
        std::string name = std::to_string(k);
        prices.AddMember(Value(name.c_str(), a), Value(100 * k), a);
        times.AddMember(Value(name.c_str(), a), Value(60 * k), a);
    }
    d.AddMember("buildingAddFloorPrice", prices, a);
    d.AddMember("buildingAddFloorTime", times, a);

    Value lobby(rapidjson::kArrayType);
    // makeMoney comes out as 10, 20 and 40; the other fields are the same in all three rows.
    for (int under : {5, 10, 20}) {
        Value row(rapidjson::kObjectType);
        row.AddMember("salesUnder", under, a);
        row.AddMember("makeMoney", under * 2, a);
        row.AddMember("time", 120, a);
        row.AddMember("maxCharaCount", 4, a);
        row.AddMember("feverPer", 10, a);
        row.AddMember("feverTime", 30, a);
        row.AddMember("ticketPer", 50, a);
        row.AddMember("ticketCountMax", 1, a);
        lobby.PushBack(row, a);
    }
    d.AddMember("lobby", lobby, a);

    Value shops(rapidjson::kArrayType);
    for (int t = 1; t <= 10; ++t) {
        Value shop(rapidjson::kObjectType);
        // Types 1 and 2 have fixed names; type 3 becomes 店3.
        std::string name = t == 1 ? "居酒屋" : t == 2 ? "キャバクラ" : "店" + std::to_string(t);
        shop.AddMember("name", Value(name.c_str(), a), a);
        shop.AddMember("type", t, a);
        shop.AddMember("price", 100 * t, a);
        shop.AddMember("buildingTime", 600, a);
        shop.AddMember("magnification", numbered({1.0, 1.5, 2.0}, a), a);
        shop.AddMember("levelUpPrice", numbered({200, 500}, a), a);
        shop.AddMember("levelUpTime", numbered({60, 120}, a), a);
        for (int line = 1; line <= 3; ++line) {
            Value stock(rapidjson::kObjectType);
            std::string stockName = line == 1 ? "生ビール" : "品" + std::to_string(line);
            stock.AddMember("name", Value(stockName.c_str(), a), a);
            stock.AddMember("orderTime", 60 * line, a);
            stock.AddMember("consumedTime", line == 1 ? 100 : 1800 * line, a);
            stock.AddMember("revenueValue", (t + 1) * line, a);
            stock.AddMember("price", 0, a);
            // The lines are separate members, stock1 to stock3, not an array.
            std::string key = "stock" + std::to_string(line);
            shop.AddMember(Value(key.c_str(), a), stock, a);
        }
        shop.AddMember("timePerTicket", 600, a);
        shops.PushBack(shop, a);
    }
    d.AddMember("shopInfos", shops, a);

    Value packs(rapidjson::kArrayType);
    for (int ticket : {1, 10}) {
        Value pack(rapidjson::kObjectType);
        pack.AddMember("ticket", ticket, a);
        pack.AddMember("coin", ticket * 1000, a);
        packs.PushBack(pack, a);
    }
    d.AddMember("purchaseCoin", packs, a);

    Value give(rapidjson::kArrayType);
    // The row under 10 has MovieAd 0 and MiddleShare 5, the row under 101 has 2 and 7.
    for (int under : {10, 101}) {
        Value row(rapidjson::kObjectType);
        row.AddMember("Under", under, a);
        row.AddMember("MovieAd", under == 10 ? 0 : 2, a);
        row.AddMember("zoomShare", 3, a);
        row.AddMember("MiddleShare", under == 10 ? 5 : 7, a);
        row.AddMember("loginBonus", numbered({5, 1, 1, 2, 3}, a), a);
        give.PushBack(row, a);
    }
    d.AddMember("giveTickets", give, a);
    Value point(rapidjson::kObjectType);
    point.AddMember("ticket", 3, a);
    point.AddMember("coin", 4, a);
    d.AddMember("sellingPoint", point, a);
    return d;
}

std::string toJson(const rapidjson::Value& document) {
    rapidjson::StringBuffer buffer;
    rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
    // Accept walks the tree and feeds each node to the writer, which appends to buffer; any value
    // works, not only a whole document.
    document.Accept(writer);
    return std::string(buffer.GetString(), buffer.GetSize());
}

}  // namespace lh_test
