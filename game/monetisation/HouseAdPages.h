#pragma once

#include <string>
#include <string_view>

#include "game/text/Language.h"

// The addresses of the content server's house-ad pages (the banner's page, the offer wall, the icon
// ads) in a language. The Japanese pages keep the addresses they always had; every other language's
// page sits under "/<code>" right after the server:
//   http://host:8080/gr_ads/banner/index.html  →  http://host:8080/en/gr_ads/banner/index.html
namespace HouseAdPages {

std::string inLanguage(std::string_view url, Language language);
// The same in the language in use.
std::string inLanguage(std::string_view url);

}  // namespace HouseAdPages
