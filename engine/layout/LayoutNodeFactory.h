#pragma once

#include <rapidjson/document.h>

#include <functional>
#include <string>

#include "engine/core/Node.h"

namespace engine {

// Every number of a layout (positions, sizes, scales, turns, key values) lies within this, far beyond
// any screen: a larger one would overflow on its way to pixels.
inline constexpr double kLargestLayoutNumber = 1e6;
// A number of a layout within that range; false for anything else (a non-number too).
bool layoutNumber(const rapidjson::Value& v, float& out);

// Turns one node object of a layout file (and its children) into engine nodes. Every member is checked
// before it is read; the first problem is reported through `fail` and the build returns null.
class LayoutNodeFactory {
  public:
    using FailFn = std::function<void(const std::string& what)>;
    using EmbedFn = std::function<RefPtr<Node>(const std::string& layoutName)>;

    LayoutNodeFactory(FailFn fail, EmbedFn embed) : fail_(std::move(fail)), embed_(std::move(embed)) {}
    RefPtr<Node> build(const rapidjson::Value& object, int depth);

  private:
    RefPtr<Node> makeTyped(const std::string& type, const rapidjson::Value& o);
    bool applyCommon(Node& node, const rapidjson::Value& o);
    bool fail(const std::string& what);

    // Typed member readers: false when present with the wrong type (already reported).
    bool number(const rapidjson::Value& o, const char* key, float& out);
    bool integer(const rapidjson::Value& o, const char* key, int& out);
    bool boolean(const rapidjson::Value& o, const char* key, bool& out);
    bool text(const rapidjson::Value& o, const char* key, std::string& out);
    // A text given as it stands (`key`) or by a key of the game's words (`byKey`); not both.
    bool shownText(const rapidjson::Value& o, const char* key, const char* byKey, std::string& out);
    bool pair(const rapidjson::Value& o, const char* key, float& x, float& y);
    bool color(const rapidjson::Value& o, const char* key, Color4B& out);

    FailFn fail_;
    EmbedFn embed_;
    std::string where_;
};

}  // namespace engine
