/*
 * Keeps the orders in memory and mirrors the whole list as one JSON array under a single settings
 * key. The constructor reads that array, and each change goes through store(), which rewrites all
 * of it. recordPaid() flushes at once, while markConsumed() only sets the new text and leaves the
 * flush to a later commit. Orders are not removed once consumed; only their flag changes.
 */
#include "platform/desktop/billing/DesktopPurchaseLedger.h"

#include <rapidjson/document.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <algorithm>
#include <cstdio>

#include "engine/base/Clock.h"
#include "engine/base/Log.h"
#include "engine/base/SettingsStore.h"

namespace {

engine::SettingsStore& settings() {
    return engine::SettingsStore::getInstance();
}

}  // namespace

DesktopPurchaseLedger::DesktopPurchaseLedger() {
    const std::string text = settings().getStringForKey(kKey, "");
    if (text.empty()) return;
    rapidjson::Document doc;
    doc.Parse(text.c_str(), text.size());
    if (doc.HasParseError() || !doc.IsArray()) {
        engine::logf("desktop store: the purchase record (%s) is unreadable; starting a new one", kKey);
        return;
    }
    for (const auto& entry : doc.GetArray()) {
        // The members and their types are checked first because rapidjson's accessors assert on a
        // missing member or a wrong type. One bad entry does not stop the rest from loading.
        if (!entry.IsObject() || !entry.HasMember("orderId") || !entry["orderId"].IsString() ||
            !entry.HasMember("itemId") || !entry["itemId"].IsString() || !entry.HasMember("consumed") ||
            !entry["consumed"].IsBool()) {
            engine::log("desktop store: a purchase record entry lacks orderId, itemId or consumed; skipped");
            continue;
        }
        orders_.push_back(
            {entry["orderId"].GetString(), entry["itemId"].GetString(), entry["consumed"].GetBool()});
    }
}

DesktopOrder DesktopPurchaseLedger::recordPaid(const std::string& itemId) {
    char id[64];
    // The id joins the clock reading and the order's place in the list: with two orders held at
    // time 1700, the next is "LHD-1700-3". As the list never shrinks, the place keeps ids apart
    // within one clock reading.
    std::snprintf(id, sizeof id, "LHD-%lld-%zu", static_cast<long long>(engine::clock().now()),
                  orders_.size() + 1);
    orders_.push_back({id, itemId, false});
    store();
    if (!settings().flush()) engine::logf("desktop store: order %s could not be written", id);
    engine::logf("desktop store: order %s for %s confirmed", id, itemId.c_str());
    return orders_.back();
}

void DesktopPurchaseLedger::markConsumed(const std::string& orderId) {
    auto it = std::find_if(orders_.begin(), orders_.end(),
                           [&](const DesktopOrder& order) { return order.orderId == orderId; });
    // An unknown id or a repeated call changes nothing and rewrites nothing.
    if (it == orders_.end() || it->consumed) return;
    it->consumed = true;
    store();
}

void DesktopPurchaseLedger::commit() {
    settings().flush();
}

// Returns copies in the order of purchase, so a caller can mark or add orders while walking the
// result.
std::vector<DesktopOrder> DesktopPurchaseLedger::unconsumed() const {
    std::vector<DesktopOrder> out;
    std::copy_if(orders_.begin(), orders_.end(), std::back_inserter(out),
                 [](const DesktopOrder& order) { return !order.consumed; });
    return out;
}

void DesktopPurchaseLedger::store() {
    rapidjson::StringBuffer buffer;
    rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
    writer.StartArray();
    for (const DesktopOrder& order : orders_) {
        writer.StartObject();
        writer.Key("orderId");
        writer.String(order.orderId.c_str());
        writer.Key("itemId");
        writer.String(order.itemId.c_str());
        writer.Key("consumed");
        writer.Bool(order.consumed);
        writer.EndObject();
    }
    writer.EndArray();
    settings().setStringForKey(kKey, std::string(buffer.GetString(), buffer.GetSize()));
}
