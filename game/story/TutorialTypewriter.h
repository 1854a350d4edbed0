#pragma once

#include <string>
#include <string_view>

// Reveals a line one whole UTF-8 character per step, judged by the lead byte, so a Japanese character
// is never cut in half.
class TutorialTypewriter {
  public:
    void start(std::string line);
    // Advances by one character; false once the whole line shows.
    bool step();
    std::string_view shown() const { return std::string_view(line_).substr(0, pos_); }
    bool done() const { return pos_ >= line_.size(); }
    size_t position() const { return pos_; }

    static size_t charLength(unsigned char lead);

  private:
    std::string line_;
    size_t pos_ = 0;
};
