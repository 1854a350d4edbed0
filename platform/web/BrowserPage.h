#pragma once

#include <functional>
#include <string>

// What the browser build asks of its page. Every call is on the page's one thread; callbacks come from
// the browser between frames.
namespace browser_page {

// Mounts the writable folder on IndexedDB (emscripten's IDBFS) and reads back what an earlier visit
// left there; `ready` is called once that is done (false: the browser keeps no storage for the page,
// and the folder lives only as long as the tab).
void mountWritableFolder(const std::string& folder, std::function<void(bool)> ready);

// Copies the folder's changes to IndexedDB, in one IndexedDB transaction, so that what was committed
// before this call survives the tab. Calls while a copy is running fold into one more copy after it.
void persist();
// Copies started and finished so far (the browser test waits for the two to agree).
int persistsRequested();
int persistsFinished();

// The page's own origin ("http://192.168.1.20:8080"): where the documents and the time service are.
std::string origin();
// The value of a parameter of the page's address ("?play=first_lesson"), empty when absent.
std::string queryParameter(const std::string& name);

// The page going hidden (another tab, the phone's home screen, the screen off) or being left
// (pagehide) calls with true; coming back with false.
void onVisibilityChange(std::function<void(bool hidden)> listener);

// Where the game's picture goes: the largest rectangle of the design's aspect that fits the page's
// viewport (in CSS pixels, the rest of the screen black), and the device pixel ratio.
struct CanvasPlace {
    int cssWidth = 0;
    int cssHeight = 0;
    double pixelRatio = 1.0;
};
CanvasPlace fitCanvas(double designWidth, double designHeight);
// The page's size changed (turned, browser bars shown or hidden).
void onResize(std::function<void()> listener);

// Puts a line of text where the page's test reads it (window.lanternhill.result), and on the console.
void reportResult(bool ok, const std::string& text);
// The language the game speaks ("ja", "en"), for the page's own words around the game.
void setLanguage(const std::string& code);

// The first tap on the page, after which it may start sound.
void onFirstTap(std::function<void()> listener);

}  // namespace browser_page
