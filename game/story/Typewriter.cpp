#include "game/story/Typewriter.h"

#include <utility>

size_t Typewriter::characterLength(unsigned char leadByte) {
    if (leadByte < 0x80) return 1;
    if (leadByte <= 0xDF) return 2;
    if (leadByte <= 0xEF) return 3;
    return 4;
}

void Typewriter::start(std::string text) {
    line = std::move(text);
    position = 0;
}

bool Typewriter::step() {
    if (atEnd()) return false;
    position += characterLength(static_cast<unsigned char>(line[position]));
    // A stray continuation byte would otherwise start a "character" in the middle of one.
    while (position < line.size() && (static_cast<unsigned char>(line[position]) & 0xC0) == 0x80) ++position;
    if (position > line.size()) position = line.size();
    return true;
}
