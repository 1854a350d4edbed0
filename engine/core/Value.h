#pragma once

#include <string>
#include <variant>

namespace engine {

// A small value object for custom-event user data and layout properties.
class Value {
  public:
    enum class Type { None, Int, Bool, Double, String };

    Value() = default;
    explicit Value(int v) : v_(v) {}
    explicit Value(bool v) : v_(v) {}
    explicit Value(double v) : v_(v) {}
    explicit Value(std::string v) : v_(std::move(v)) {}
    explicit Value(const char* v) : v_(std::string(v)) {}

    Type getType() const { return static_cast<Type>(v_.index()); }
    bool isNull() const { return getType() == Type::None; }

    // Conversions follow the usual loose rules: "12" → 12, true → 1, 3.7 → 3, "" → 0 / false.
    int asInt() const;
    bool asBool() const;
    double asDouble() const;
    std::string asString() const;

    bool operator==(const Value&) const = default;

  private:
    std::variant<std::monostate, int, bool, double, std::string> v_;
};

}  // namespace engine
