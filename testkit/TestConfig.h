#pragma once

#include <rapidjson/document.h>

#include <string>

namespace lh_test {

// A small, complete game-configuration document with round numbers the tests can reason about:
// shop type t costs 100·t, builds in 600 s, its "stock1" is delivered after 60 s and sells 100 s at
// t + 1 coins a second; level-ups take 60 s then 120 s; three starting floors and 1500 coins.
rapidjson::Document testConfigDocument();
std::string toJson(const rapidjson::Value& document);
inline std::string testConfigJson() {
    return toJson(testConfigDocument());
}

}  // namespace lh_test
