#include "platform/web/BrowserNativeBackend.h"

#include <emscripten/emscripten.h>

#include <cstdlib>

#include "engine/base/Log.h"

namespace {

// The first of the languages the browser says its user reads; the page keeps what it answered
// (window.lanternhill.systemLocale) for the browser test.
EM_JS(char*, lh_js_browser_language, (), {
    var language = (navigator.languages && navigator.languages[0]) || navigator.language || "";
    var page = window.lanternhill = window.lanternhill || {};
    page.systemLocale = language;
    return stringToNewUTF8(language);
});

}  // namespace

std::string BrowserNativeBackend::systemLocale() {
    char* text = lh_js_browser_language();
    std::string locale = text ? text : "";
    std::free(text);
    engine::logf("web: the browser's language is \"%s\"", locale.c_str());
    return locale;
}
