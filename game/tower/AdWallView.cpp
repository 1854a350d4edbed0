/*
 * Shows the wall page and removes itself when closed. init registers the callbacks before loading;
 * the finished page gets a script that sends its close button to kCloseURL, and that navigation
 * comes back through the JS callback to close. Hiding the view is the second way out. The closing
 * flag lets only the first of the two remove it.
 */
#include "game/tower/AdWallView.h"

#include "engine/base/Log.h"
#include "engine/core/actions/Actions.h"

using namespace engine;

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
    setOnDidFinishLoading([](WebView* view, const std::string& loaded) {
        auto* wall = static_cast<AdWallView*>(view);
        // Pages reached from the wall are left alone; only the address first loaded gets the
        // script.
        if (loaded != wall->wallUrl) return;
        wall->evaluateJS(std::string("(function(){var b=document.getElementById('window_close_button');"
                                     "if(!b)return;b.style.display='block';"
                                     "b.onclick=function(){location.href='") +
                         kCloseURL + "';};})();");
    });
    setOnJSCallback([](WebView* view, const std::string& called) {
        if (called == kCloseURL) static_cast<AdWallView*>(view)->close();
    });
    loadURL(url);
    return true;
}

void AdWallView::setVisible(bool visible) {
    WebView::setVisible(visible);
    // The close control answers from inside the view's own touch handling: the view leaves on the next
    // frame, not while that handler still runs.
    if (!visible && getParent() && !closing) {
        closing = true;
        runAction(RemoveSelf::create());
    }
}

void AdWallView::close() {
    if (closing || !getParent()) return;
    closing = true;
    log("AdWallView: closed");
    // May destroy the view, so it comes last.
    removeFromParentAndCleanup(true);
}
