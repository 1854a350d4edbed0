#include "game/monetisation/HouseAdPages.h"

#include "game/text/Texts.h"

namespace HouseAdPages {

std::string inLanguage(std::string_view url, Language language) {
    if (language == Language::Japanese || url.empty()) return std::string(url);
    // The path starts at the first "/" after "scheme://host:port"; an address without a scheme is a
    // path on the game's own server.
    const size_t scheme = url.find("://");
    const size_t authority = scheme == std::string_view::npos ? 0 : scheme + 3;
    size_t path = url.find_first_of("/?#", authority);
    if (path == std::string_view::npos) path = url.size();
    std::string out(url.substr(0, path));
    out += '/';
    out += languageCode(language);
    if (path == url.size() || url[path] != '/') out += '/';
    out += url.substr(path);
    return out;
}

std::string inLanguage(std::string_view url) {
    return inLanguage(url, Texts::language());
}

}  // namespace HouseAdPages
