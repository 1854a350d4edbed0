/*
 * Turns property list XML into a tree of PlistValue and reads typed values back out of it.
 * loadPlistFile fetches the text, parsePlist finds the root and parseElement descends from there,
 * building each value through the make functions. Numbers are converted only when asDouble, asInt
 * or asBool asks for them. The brace notation is handled apart from the tree, by parseNumbers, on
 * strings the caller has already taken out.
 */
#include "engine/render/Plist.h"

#include <tinyxml2.h>

#include <cstdlib>

#include "engine/base/FileUtils.h"
#include "engine/base/Log.h"

namespace engine {

namespace {

// One shared empty container lets dict() and array() return a reference for values of another
// type.
const PlistValue::Dict& emptyDict() {
    static const PlistValue::Dict dict;
    return dict;
}
const PlistValue::Array& emptyArray() {
    static const PlistValue::Array array;
    return array;
}

// Deep plists are not something a sheet or an emitter needs; the cap keeps hostile files from
// exhausting the stack.
constexpr int kMaxDepth = 64;

// Recursive descent in which a failure anywhere below empties the whole result, so a caller never
// sees half a document. The root has depth 0 and each container adds one; an element at depth 64
// is still read, one at 65 fails.
std::optional<PlistValue> parseElement(const tinyxml2::XMLElement* element, int depth) {
    if (!element || depth > kMaxDepth) return std::nullopt;
    std::string_view tag = element->Name();
    // GetText() is null for an element without text, so an empty string element becomes "" and is
    // not an error.
    const char* rawText = element->GetText();
    std::string text = rawText ? rawText : "";
    using T = PlistValue::Type;
    if (tag == "string") return PlistValue::makeScalar(T::String, text);
    if (tag == "integer") return PlistValue::makeScalar(T::Integer, text);
    if (tag == "real") return PlistValue::makeScalar(T::Real, text);
    if (tag == "true") return PlistValue::makeBool(true);
    if (tag == "false") return PlistValue::makeBool(false);
    if (tag == "data") return PlistValue::makeScalar(T::Data, text);
    if (tag == "date") return PlistValue::makeScalar(T::Date, text);
    if (tag == "array") {
        PlistValue::Array array;
        for (auto* child = element->FirstChildElement(); child; child = child->NextSiblingElement()) {
            auto value = parseElement(child, depth + 1);
            if (!value) return std::nullopt;
            array.push_back(std::move(*value));
        }
        return PlistValue::makeArray(std::move(array));
    }
    if (tag == "dict") {
        PlistValue::Dict dict;
        // Keys and values alternate as siblings. The body moves `key` on to the value it has just
        // read, and the loop's own step then goes to the next key. A key without a value, or any
        // other tag in a key's place, fails the document.
        for (auto* key = element->FirstChildElement(); key; key = key->NextSiblingElement()) {
            if (std::string_view(key->Name()) != "key") return std::nullopt;
            auto* valueElement = key->NextSiblingElement();
            if (!valueElement) return std::nullopt;
            auto value = parseElement(valueElement, depth + 1);
            if (!value) return std::nullopt;
            // A repeated key keeps its last value.
            dict[key->GetText() ? key->GetText() : ""] = std::move(*value);
            key = valueElement;
        }
        return PlistValue::makeDict(std::move(dict));
    }
    return std::nullopt;
}

// Reads the numbers of "{a,b}" or "{{a,b},{c,d}}" in order.
bool parseNumbers(std::string_view text, float* out, int count) {
    // Braces, commas and spaces are all skipped as separators, so the nesting itself plays no
    // part. For "{3,4}" the loop passes the brace, reads 3, passes the comma, reads 4 and stops
    // with `i` at the closing brace.
    int found = 0;
    size_t i = 0;
    while (i < text.size() && found < count) {
        char ch = text[i];
        if (ch == '{' || ch == '}' || ch == ',' || ch == ' ') {
            ++i;
            continue;
        }
        const char* begin = text.data() + i;
        char* end = nullptr;
        // strtof needs a terminated string, which a string_view does not promise, so it works on a
        // short copy.
        std::string piece(begin, std::min<size_t>(text.size() - i, 64));
        float value = std::strtof(piece.c_str(), &end);
        if (end == piece.c_str()) return false;
        out[found++] = value;
        i += size_t(end - piece.c_str());
    }
    if (found != count) return false;
    // Only closing braces and spaces may follow the last number: "{1,2,3}" read as a point stops
    // at the second comma and fails.
    for (; i < text.size(); ++i) {
        if (text[i] != '}' && text[i] != ' ') return false;
    }
    return true;
}

}  // namespace

PlistValue PlistValue::makeScalar(Type type, std::string text) {
    PlistValue v;
    v.type_ = type;
    v.text_ = std::move(text);
    return v;
}

PlistValue PlistValue::makeBool(bool value) {
    PlistValue v;
    v.type_ = Type::Bool;
    v.bool_ = value;
    // The text is set as well, so that text() and stringFor() work on booleans.
    v.text_ = value ? "true" : "false";
    return v;
}

PlistValue PlistValue::makeDict(Dict dict) {
    PlistValue v;
    v.type_ = Type::Dict;
    // Copies of a PlistValue share this container, which keeps copying a large tree cheap; the
    // public accessors hand it out as const only.
    v.dict_ = std::make_shared<Dict>(std::move(dict));
    return v;
}

PlistValue PlistValue::makeArray(Array array) {
    PlistValue v;
    v.type_ = Type::Array;
    v.array_ = std::make_shared<Array>(std::move(array));
    return v;
}

// strtod reads the leading number and ignores what follows, so "12px" gives 12. Text that does not
// start with a number gives the fallback, as do dates, data and containers.
double PlistValue::asDouble(double fallback) const {
    if (type_ == Type::Bool) return bool_ ? 1.0 : 0.0;
    if (type_ != Type::Integer && type_ != Type::Real && type_ != Type::String) return fallback;
    char* end = nullptr;
    double value = std::strtod(text_.c_str(), &end);
    return end == text_.c_str() ? fallback : value;
}

int PlistValue::asInt(int fallback) const {
    // The conversion cuts towards zero: "2.9" gives 2 and "-2.9" gives -2.
    return int(asDouble(fallback));
}

bool PlistValue::asBool(bool fallback) const {
    if (type_ == Type::Bool) return bool_;
    if (type_ == Type::Integer || type_ == Type::Real) return asDouble() != 0.0;
    // A string other than these two is false; the fallback is left for dates, data and containers.
    if (type_ == Type::String) return text_ == "true" || text_ == "1";
    return fallback;
}

const PlistValue::Dict& PlistValue::dict() const {
    return dict_ ? *dict_ : emptyDict();
}
const PlistValue::Array& PlistValue::array() const {
    return array_ ? *array_ : emptyArray();
}

const PlistValue* PlistValue::find(std::string_view key) const {
    if (!dict_) return nullptr;
    // The map's transparent comparison looks the key up without building a std::string.
    auto it = dict_->find(key);
    return it == dict_->end() ? nullptr : &it->second;
}

double PlistValue::numberFor(std::string_view key, double fallback) const {
    const PlistValue* v = find(key);
    return v ? v->asDouble(fallback) : fallback;
}

std::string PlistValue::stringFor(std::string_view key, std::string_view fallback) const {
    const PlistValue* v = find(key);
    // Numbers pass through as their original text; only a missing member or a container takes the
    // fallback.
    if (!v || v->isDict() || v->isArray()) return std::string(fallback);
    return v->text();
}

bool PlistValue::boolFor(std::string_view key, bool fallback) const {
    const PlistValue* v = find(key);
    return v ? v->asBool(fallback) : fallback;
}

std::optional<PlistValue> parsePlist(std::string_view xml, std::string_view sourceName) {
    tinyxml2::XMLDocument doc;
    if (doc.Parse(xml.data(), xml.size()) != tinyxml2::XML_SUCCESS) {
        // The name is a string_view, so its length is passed along with the pointer.
        logf("plist %.*s: malformed XML: %s", int(sourceName.size()), sourceName.data(), doc.ErrorStr());
        return std::nullopt;
    }
    const tinyxml2::XMLElement* root = doc.RootElement();
    // The plist wrapper is optional. An empty one leaves `root` null, which parseElement answers
    // with empty.
    if (root && std::string_view(root->Name()) == "plist") root = root->FirstChildElement();
    auto value = parseElement(root, 0);
    if (!value || (!value->isDict() && !value->isArray())) {
        logf("plist %.*s: no dict or array at the root", int(sourceName.size()), sourceName.data());
        return std::nullopt;
    }
    return value;
}

std::optional<PlistValue> loadPlistFile(std::string_view filename) {
    auto text = FileUtils::getInstance().getStringFromFile(filename);
    if (!text) {
        logf("plist not found: %.*s", int(filename.size()), filename.data());
        return std::nullopt;
    }
    return parsePlist(*text, filename);
}

std::optional<Vec2> parsePlistPoint(std::string_view text) {
    float v[2];
    if (!parseNumbers(text, v, 2)) return std::nullopt;
    return Vec2{v[0], v[1]};
}

std::optional<Size> parsePlistSize(std::string_view text) {
    float v[2];
    if (!parseNumbers(text, v, 2)) return std::nullopt;
    return Size{v[0], v[1]};
}

std::optional<Rect> parsePlistRect(std::string_view text) {
    float v[4];
    if (!parseNumbers(text, v, 4)) return std::nullopt;
    // Origin first, then size: "{{2,4},{30,40}}" is 30 by 40 at (2, 4).
    return Rect{v[0], v[1], v[2], v[3]};
}

}  // namespace engine
