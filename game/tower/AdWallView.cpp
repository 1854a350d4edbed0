#include "game/tower/AdWallView.h"

#include "engine/base/Log.h"
#include "game/services/NativeManager.h"
#include "game/state/DataManager.h"
#include "game/text/Texts.h"

using namespace engine;

namespace {

// A wall that cannot be read has no close element to show, and the wall leaves only through its
// close address: the notice in its place carries one, or the player would be shut in.
std::string fallbackPage() {
    return std::string(R"(<html><head><style>
html, body { margin: 0; background: #141233; color: #fff2cc; }
p { margin: 0; padding: 320px 24px 32px 24px; text-align: center; font-size: 28px; }
div { text-align: center; }
a { display: inline-block; border: 4px solid #1b0f24; background: #f5b83d; color: #1b0f24;
    font-size: 28px; font-weight: bold; padding: 14px 40px; text-decoration: none; }
</style></head><body><p>)") +
           Texts::get("tower.ad_wall.unreadable") + "</p><div><a href=\"" + AdWallView::kCloseURL + "\">" +
           Texts::get("tower.ad_wall.close") + "</a></div></body></html>";
}

}  // namespace

std::string AdWallView::wallURL(const std::string& server, const std::string& accountId) {
    // Trailing slashes are dropped, since the path appended below begins with one.
    std::string base = server;
    while (!base.empty() && base.back() == '/') base.pop_back();
    return base + "/v2h/wall?ak=" + accountId + "&os=ios";
}

RefPtr<AdWallView> AdWallView::create(const std::string& url) {
    RefPtr<AdWallView> view(new AdWallView());
    if (!view->init(url)) return nullptr;
    return view;
}

bool AdWallView::init(const std::string& url) {
    if (!WebView::init()) return false;
    wallUrl = url;
    setJavascriptInterfaceScheme(kScheme);
    setFallbackHTML(fallbackPage());
    setOnDidFinishLoading([](WebView* view, const std::string& loaded) {
        auto* wall = static_cast<AdWallView*>(view);
        if (loaded != wall->wallUrl) return;
        wall->revealElementAsLink("window_close_button", kCloseURL);
    });
    setOnJSCallback([](WebView* view, const std::string& called) {
        if (called == kCloseURL) static_cast<AdWallView*>(view)->close();
    });
    // The wall's own pages open in the wall; an offer elsewhere (its store page) opens outside the game.
    setOnShouldStartLoading([](WebView* view, const std::string& address) {
        auto* wall = static_cast<AdWallView*>(view);
        if (WebView::hostOf(address) == WebView::hostOf(wall->wallUrl)) return true;
        logf("AdWallView: offer %s opened outside the game", address.c_str());
        DataManager::getInstance()->setOKForeGround(true);
        NativeManager::getInstance()->openURL(address.c_str());
        return false;
    });
    loadURL(url);
    return true;
}

void AdWallView::close() {
    if (closing || !getParent()) return;
    closing = true;
    log("AdWallView: closed");
    // May destroy the view, so it comes last.
    removeFromParentAndCleanup(true);
}
