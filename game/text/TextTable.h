#pragma once

#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// The words of one language: a key ("common.alert.ticket_shortage") names a text. Texts may hold named
// places, "{count}", that format() fills; "{{" and "}}" stand for braces.
class TextTable {
  public:
    // Adds the pairs of a JSON object of strings. A document that is not such an object, or names a
    // key the table already holds, is refused whole with the reason in `error`.
    bool addJson(std::string_view json, std::string_view sourceName, std::string* error);
    void add(std::string key, std::string text);

    bool has(std::string_view key) const;
    // The text of a key. A missing key gives the key itself, so that it shows (and a check finds it)
    // rather than an empty box.
    const std::string& text(std::string_view key) const;
    std::string format(std::string_view key,
                       std::initializer_list<std::pair<std::string_view, std::string>> values) const;

    std::vector<std::string> keys() const;
    // The names of the places in a text, in order ("{floor} / {count}" → floor, count).
    static std::vector<std::string> placesOf(std::string_view text);
    static std::string fill(std::string_view text,
                            std::initializer_list<std::pair<std::string_view, std::string>> values);

  private:
    std::map<std::string, std::string, std::less<>> texts_;
    mutable std::map<std::string, std::string, std::less<>> missing_;
};
