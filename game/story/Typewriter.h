#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// Reveals a line of UTF-8 text one whole character at a time, so a label never shows half a character.
// The caller owns the pace (a timer) and the order of "show" and "finished" checks; this only keeps
// the position. The story player and the tutorial overlay both type their lines with it.
class Typewriter {
  public:
    // Bytes of the character that starts with this byte.
    static size_t characterLength(unsigned char leadByte);

    // A new line, nothing of it shown yet.
    void start(std::string line);
    void reset() { position = 0; }
    // Shows one more character. False when the whole line was already shown.
    bool step();
    bool atEnd() const { return position >= line.size(); }

    // The part shown so far, and the whole line.
    std::string_view shown() const { return std::string_view(line).substr(0, position); }
    const std::string& text() const { return line; }
    // Byte position of the next character.
    size_t getPosition() const { return position; }

  private:
    std::string line;
    size_t position = 0;
};
