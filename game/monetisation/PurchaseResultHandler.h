#pragma once

#include <string>

#include "game/monetisation/PurchaseResult.h"

// What the game does with the outcome of a store purchase: credits the tickets of a consumed pack,
// reports the sale, retries a failed consumption through a restore and tells the player what went wrong.
class PurchaseResultHandler {
  public:
    // Registers the seven store items and onPurchaseResult with the store (done once at launch).
    static void install();

    static void onPurchaseResult(PurchaseResult result, const std::string& itemId);

    // The alert text for a result; "" when the player is not told anything.
    static std::string messageFor(PurchaseResult result);
    // The pack size is the leading integer of the store title ("120枚" grants 120, "1,400 Tickets"
    // 1400, "Gold" 0).
    static int ticketCountOfTitle(const std::string& title);
    // The leading number of the price text, 0 when it does not start with one.
    static double priceOfText(const std::string& price);
};
