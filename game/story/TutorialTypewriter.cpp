/*
 * Moves a byte position through the line by the length each lead byte announces.
 */
#include "game/story/TutorialTypewriter.h"

#include <algorithm>

void TutorialTypewriter::start(std::string line) {
    line_ = std::move(line);
    pos_ = 0;
}

bool TutorialTypewriter::step() {
    if (done()) return false;
    // The clamp stops a character cut short at the end from pushing the position past the line.
    pos_ = std::min(line_.size(), pos_ + charLength(static_cast<unsigned char>(line_[pos_])));
    return true;
}

size_t TutorialTypewriter::charLength(unsigned char lead) {
    if (lead < 0x80) return 1;
    if (lead <= 0xDF) return 2;
    if (lead <= 0xEF) return 3;
    return 4;
}
