#pragma once

#include <string>
#include <vector>

// One purchase the person confirmed in the desktop store.
struct DesktopOrder {
    std::string orderId;
    std::string itemId;
    bool consumed = false;
};

// The desktop store's record of confirmed purchases, kept in the settings store of the writable
// directory. A purchase is written, committed, the moment the person confirms it; until its pack has
// been credited it stays unconsumed, and a restart delivers it again. The consumed mark is left for the
// credit's own commit to carry (the store and the tickets share one database), so that a purchase is
// never both credited and still unconsumed, nor consumed without its tickets.
class DesktopPurchaseLedger {
  public:
    static constexpr const char* kKey = "desktop.purchases";

    // Reads the orders stored so far; an unreadable record is logged and leaves an empty ledger (the
    // stored text is only replaced by the next purchase).
    DesktopPurchaseLedger();

    // Records a confirmed purchase of the item under a new order id and commits it.
    DesktopOrder recordPaid(const std::string& itemId);
    // Marks the order consumed without committing (see above).
    void markConsumed(const std::string& orderId);
    // Commits what is still queued (a consumption whose credit wrote nothing).
    void commit();

    const std::vector<DesktopOrder>& orders() const { return orders_; }
    std::vector<DesktopOrder> unconsumed() const;

  private:
    void store();

    std::vector<DesktopOrder> orders_;
};
