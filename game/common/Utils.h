#pragma once

#include <string>
#include <vector>

#include "engine/core/Geometry.h"
#include "engine/core/Ref.h"
#include "game/state/Shop.h"

namespace engine {
class Node;
class Action;
}  // namespace engine

// Stateless helpers shared by the screens. The node factories at the bottom live in UtilsNodes.cpp; the
// ticket prices are the state layer's (TicketPrices), offered here under the names the screens use.
class Utils {
  public:
    // Coins and tickets as the player reads them: truncated toward zero, "," every three digits
    // (1234567.9 → "1,234,567"). Negative amounts show as 0.
    static std::string formatNumber(long double x);
    // An amount the screens write out (a shop's price, an item's stock, "you need 1,500 more coins"),
    // rounded to the nearest as printf rounds: in English with "," every three digits; in Japanese as
    // bare digits ("1500"), as these screens always showed it.
    static std::string formatAmount(long double x);
    // Countdowns as "hh:mm:ss"; hours are not capped (100 h → "100:00:00"), negative times show as 00:00:00.
    static std::string time00String(double seconds);

    // Tickets to skip the rest of a wait: ⌈remaining ÷ secondsPerTicket⌉, at least 1.
    static int getTicketCountForTime(double remainingSeconds, double secondsPerTicket);
    static int getShopTicketCountForTime(ShopType type, double remainingSeconds);
    static int getAddFloorTicketCountForTime(double remainingSeconds);

    // True when the device clock is more than 1738 s away from the server's (truncated) time.
    static bool isDeviceClockOff(double serverUnixSeconds);

    // Draws from the game's one random source.
    static float getRandomFloat(float lo, float hi);           // [lo, hi)
    static bool isRandomPossibility(float percent);            // true with probability percent / 100
    static int getRandomInt(int lo, int hi);                   // [lo, hi]
    static int getRandomCheatNum(std::vector<float> weights);  // index i with probability w[i] / Σw

    // Ask the main scene (TowerPrompts) or the tutorial overlay to act.
    static void showMainSceneAlert(std::string text);
    static void showMainSceneTicketAlert();
    static void openMainSceneTicketStore();
    static void underTutorialRestart();
    static void undertutorialReady();

    // The director's visible size in design units.
    static engine::Size getVisibleSize();

    // Node factories (defined in game_common_ui).
    static engine::RefPtr<engine::Node> getTransparentLayer();
    static engine::RefPtr<engine::Node> getFingerIconNode();
    // Alignments: horizontal 0 left, 1 centre, 2 right; vertical 0 top, 1 centre, 2 bottom.
    static engine::RefPtr<engine::Node> createDefaultLabel(const std::string& text, float fontSize,
                                                           float width, float height, int horizontalAlignment,
                                                           int verticalAlignment);
    static engine::RefPtr<engine::Action> swellAction(bool repeatForever);
};
