#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Geometry.h"

namespace engine {

// A value of an XML property list (sprite sheets, particle definitions). Numbers keep their text so
// that "{{1,2},{3,4}}"-style strings and plain numbers read alike.
class PlistValue {
  public:
    enum class Type { String, Integer, Real, Bool, Dict, Array, Data, Date };
    using Dict = std::map<std::string, PlistValue, std::less<>>;
    using Array = std::vector<PlistValue>;

    PlistValue() = default;
    static PlistValue makeScalar(Type type, std::string text);
    static PlistValue makeBool(bool value);
    static PlistValue makeDict(Dict dict);
    static PlistValue makeArray(Array array);

    Type type() const { return type_; }
    bool isDict() const { return type_ == Type::Dict; }
    bool isArray() const { return type_ == Type::Array; }

    const std::string& text() const { return text_; }
    double asDouble(double fallback = 0.0) const;
    int asInt(int fallback = 0) const;
    bool asBool(bool fallback = false) const;
    const Dict& dict() const;
    const Array& array() const;

    // Member of a dict, or null.
    const PlistValue* find(std::string_view key) const;
    // Typed member reads with a fallback for a missing or mistyped member.
    double numberFor(std::string_view key, double fallback = 0.0) const;
    std::string stringFor(std::string_view key, std::string_view fallback = {}) const;
    bool boolFor(std::string_view key, bool fallback = false) const;

  private:
    Type type_ = Type::String;
    std::string text_;
    bool bool_ = false;
    std::shared_ptr<Dict> dict_;
    std::shared_ptr<Array> array_;
};

// Parses the XML text of a property list; the root <dict> or <array> (inside <plist>). Empty on
// malformed XML or a missing root, with one log line naming `sourceName`.
std::optional<PlistValue> parsePlist(std::string_view xml, std::string_view sourceName = {});
// Reads and parses a file through FileUtils' search paths.
std::optional<PlistValue> loadPlistFile(std::string_view filename);

// The brace notation of sprite packers: "{x,y}" and "{{x,y},{w,h}}". Empty when malformed.
std::optional<Vec2> parsePlistPoint(std::string_view text);
std::optional<Size> parsePlistSize(std::string_view text);
std::optional<Rect> parsePlistRect(std::string_view text);

}  // namespace engine
