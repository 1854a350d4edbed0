#pragma once

#include <string>

#include "engine/ui/WebView.h"

// The full-screen offer wall. The wall's page has a close element that it hides; once the page is
// loaded the view shows it and points it at our own close address, and a navigation to that address
// takes the view off the screen. An offer's install address leaves the game for the store.
class AdWallView : public engine::ui::WebView {
  public:
    static constexpr const char* kScheme = "lanternhillwall";
    static constexpr const char* kCloseURL = "lanternhillwall://close";

    // The wall's address for this app's account: <server>/v2h/wall?ak=<id>&os=ios.
    static std::string wallURL(const std::string& server, const std::string& accountId);

    static engine::RefPtr<AdWallView> create(const std::string& url);
    using engine::ui::WebView::init;
    bool init(const std::string& url);

  private:
    void close();
    std::string wallUrl;
    bool closing = false;
};
