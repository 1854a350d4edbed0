#include "platform/web/BrowserPage.h"

#include <emscripten/emscripten.h>

#include <algorithm>
#include <cstdlib>
#include <utility>

namespace {

std::function<void(bool)>& mounted() {
    static std::function<void(bool)> listener;
    return listener;
}
std::function<void(bool)>& visibility() {
    static std::function<void(bool)> listener;
    return listener;
}
std::function<void()>& resized() {
    static std::function<void()> listener;
    return listener;
}
std::function<void()>& firstTap() {
    static std::function<void()> listener;
    return listener;
}

std::string takeString(char* text) {
    std::string out = text ? text : "";
    std::free(text);
    return out;
}

}  // namespace

extern "C" {
EMSCRIPTEN_KEEPALIVE void lh_page_mounted(int ok) {
    if (auto listener = std::exchange(mounted(), nullptr)) listener(ok != 0);
}
EMSCRIPTEN_KEEPALIVE void lh_page_visibility(int hidden) {
    if (visibility()) visibility()(hidden != 0);
}
EMSCRIPTEN_KEEPALIVE void lh_page_resized() {
    if (resized()) resized()();
}
EMSCRIPTEN_KEEPALIVE void lh_page_first_tap() {
    if (auto listener = std::exchange(firstTap(), nullptr)) listener();
}
}

// The page keeps its bookkeeping in window.lanternhill, where the page shell and the browser test see it.
//
// Two tabs of the game would each keep a copy of the saved game in memory and copy their changed files
// to the one IndexedDB: a mixture of two games. So a tab that starts claims the saved game on a
// BroadcastChannel first; a tab that had it stops saving (after a copy it is making), goes to the
// background for good, and says so; the new tab reads the saved game once the old one has let go (or
// after a moment, when no other tab answers).
EM_JS(void, lh_js_mount, (const char* folder), {
    var page = window.lanternhill = window.lanternhill || {};
    page.persistsRequested = page.persistsRequested || 0;
    page.persistsFinished = page.persistsFinished || 0;
    var path = UTF8ToString(folder);
    try {
        FS.mkdirTree(path);
        FS.mount(IDBFS, {}, path);
    } catch (e) {
        console.error("lanternhill: cannot mount " + path + ": " + e);
        _lh_page_mounted(0);
        return;
    }
    var read = false;
    function readSavedGame() {
        if (read) return;
        read = true;
        FS.syncfs(true, function(err) {
            if (err) console.error("lanternhill: reading the saved game failed: " + err);
            _lh_page_mounted(err ? 0 : 1);
        });
    }
    if (typeof BroadcastChannel === "undefined") {
        readSavedGame();
        return;
    }
    var me = Math.random().toString(36).slice(2);
    var channel = new BroadcastChannel("lanternhill-saved-game");
    page.channel = channel;
    channel.onmessage = function(event) {
        var message = event.data || {};
        if (message.from === me) return;
        if (message.type === "claim" && !page.blocked) {
            page.blocked = true;
            _lh_page_visibility(1);
            var status = document.getElementById("status");
            if (status) {
                status.style.display = "";
                status.textContent = page.word ? page.word("otherTab") : "";
            }
            (function release() {
                if (page.persisting) return setTimeout(release, 20);
                channel.postMessage({type: "released", from: me});
            })();
        } else if (message.type === "released") {
            readSavedGame();
        }
    };
    channel.postMessage({type: "claim", from: me});
    setTimeout(readSavedGame, 200);
});

// IDBFS writes every changed file of one sync in one IndexedDB transaction: a tab that dies in the
// middle of it keeps the copy before. Syncs never overlap; a request during one runs once after it.
EM_JS(void, lh_js_persist, (), {
    var page = window.lanternhill;
    if (page.blocked) return;  // another tab has the saved game
    page.persistsRequested++;
    if (page.persisting) {
        page.persistAgain = true;
        return;
    }
    function run() {
        page.persisting = true;
        var upTo = page.persistsRequested;
        FS.syncfs(false, function(err) {
            if (err) console.error("lanternhill: saving to IndexedDB failed: " + err);
            page.persistsFinished = upTo;
            page.persisting = false;
            if (page.persistAgain) {
                page.persistAgain = false;
                run();
            }
        });
    }
    run();
});

EM_JS(int, lh_js_persists, (int finished), {
    var page = window.lanternhill || {};
    return (finished ? page.persistsFinished : page.persistsRequested) || 0;
});

EM_JS(char*, lh_js_origin, (), { return stringToNewUTF8(window.location.origin); });

EM_JS(char*, lh_js_query, (const char* name), {
    var value = new URLSearchParams(window.location.search).get(UTF8ToString(name));
    return stringToNewUTF8(value === null ? "" : value);
});

EM_JS(void, lh_js_listen_visibility, (), {
    // A tab whose saved game another tab took stays in the background.
    function shown() { return !(window.lanternhill && window.lanternhill.blocked); }
    document.addEventListener("visibilitychange", function() {
        if (document.hidden) _lh_page_visibility(1);
        else if (shown()) _lh_page_visibility(0);
    });
    window.addEventListener("pagehide", function() { _lh_page_visibility(1); });
    window.addEventListener("pageshow", function(e) { if (e.persisted && shown()) _lh_page_visibility(0); });
});

EM_JS(void, lh_js_listen_resize, (), {
    window.addEventListener("resize", function() { _lh_page_resized(); });
});

EM_JS(void, lh_js_listen_first_tap, (), {
    var done = false;
    function tapped() {
        if (done) return;
        done = true;
        _lh_page_first_tap();
    }
    // The ends of a touch and a click are what a browser counts as the player's gesture.
    ["touchend", "mouseup", "keyup"].forEach(function(type) { window.addEventListener(type, tapped, true); });
});

EM_JS(double, lh_js_viewport, (int which), {
    if (which == 2) return window.devicePixelRatio || 1;
    var view = window.visualViewport;
    if (which == 0) return view ? view.width : window.innerWidth;
    return view ? view.height : window.innerHeight;
});

EM_JS(void, lh_js_report, (int ok, const char* text), {
    var page = window.lanternhill = window.lanternhill || {};
    page.result = {ok: !!ok, text: UTF8ToString(text)};
    var status = document.getElementById("status");
    if (status) status.textContent = ok ? "" : (page.word ? page.word("error") : "");
    console.log("lanternhill: " + (ok ? "passed" : "failed") + ": " + page.result.text);
});

// The page's own words (index.html: loading, another tab, an error) follow the game's language, and
// the next visit's page speaks it from its first moment.
EM_JS(void, lh_js_language, (const char* code), {
    var page = window.lanternhill = window.lanternhill || {};
    page.language = UTF8ToString(code);
    try {
        localStorage.setItem("lanternhill.language", page.language);
    } catch (e) {
    }
});

namespace browser_page {

void setLanguage(const std::string& code) {
    lh_js_language(code.c_str());
}

void mountWritableFolder(const std::string& folder, std::function<void(bool)> ready) {
    mounted() = std::move(ready);
    lh_js_mount(folder.c_str());
}

void persist() {
    lh_js_persist();
}

int persistsRequested() {
    return lh_js_persists(0);
}

int persistsFinished() {
    return lh_js_persists(1);
}

std::string origin() {
    return takeString(lh_js_origin());
}

std::string queryParameter(const std::string& name) {
    return takeString(lh_js_query(name.c_str()));
}

void onVisibilityChange(std::function<void(bool hidden)> listener) {
    const bool first = !visibility();
    visibility() = std::move(listener);
    if (first) lh_js_listen_visibility();
}

CanvasPlace fitCanvas(double designWidth, double designHeight) {
    const double width = lh_js_viewport(0);
    const double height = lh_js_viewport(1);
    CanvasPlace place;
    place.pixelRatio = lh_js_viewport(2);
    if (width <= 0 || height <= 0 || designWidth <= 0 || designHeight <= 0) return place;
    // Letterboxed: the design's whole width or whole height, whichever the screen runs out of first.
    const double scale = std::min(width / designWidth, height / designHeight);
    place.cssWidth = static_cast<int>(designWidth * scale);
    place.cssHeight = static_cast<int>(designHeight * scale);
    return place;
}

void onResize(std::function<void()> listener) {
    const bool first = !resized();
    resized() = std::move(listener);
    if (first) lh_js_listen_resize();
}

void reportResult(bool ok, const std::string& text) {
    lh_js_report(ok ? 1 : 0, text.c_str());
}

void onFirstTap(std::function<void()> listener) {
    firstTap() = std::move(listener);
    lh_js_listen_first_tap();
}

}  // namespace browser_page
