#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The tutorial's lines in playing order: who speaks and what. A line whose name is the segment marker
// ends a segment: the overlay hides and the tower shows the next hint.
class TutorialScript {
  public:
    static constexpr std::string_view kSegmentEnd = "99";

    // Null with `error` set when the text is not a script: not JSON, no "story" array, no lines, or a
    // line without string "text" and "name".
    static std::optional<TutorialScript> parse(std::string_view json, std::string& error);

    std::vector<std::string> names;
    std::vector<std::string> texts;

    size_t size() const { return names.size(); }
    bool isSegmentEnd(size_t line) const { return line < names.size() && names[line] == kSegmentEnd; }
    int segmentEndCount() const;
};
