#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "game/state/GameConfig.h"

// Parses a game-configuration document and checks all of it before anything is used: a document that
// would crash or corrupt the game later is refused here. The whole document is checked in one pass, so
// whoever fixes it sees every wrong key at once, not one per attempt.
class GameConfigReader {
  public:
    // One thing wrong with a document: where it is and what the reader wanted there.
    struct Problem {
        std::string path;      // key path, e.g. "shopInfos"[3]."stock2"; empty for the whole document
        std::string expected;  // e.g. "a number > 0"

        // "<path>: expected <what>", with "document" for an empty path.
        std::string text() const;
    };

    struct Result {
        std::optional<GameConfig> config;  // set only when problems is empty
        bool parseFailed = false;          // not JSON at all
        int parseErrorCode = 0;            // the parser's error code when parseFailed
        size_t parseErrorOffset = 0;       // byte offset of the syntax error when parseFailed
        int parseErrorLine = 0;            // 1-based line and column (in bytes) of that offset
        int parseErrorColumn = 0;
        std::vector<Problem> problems;  // everything wrong, in document order; a syntax error is one entry
        std::string problem;            // one line for the log: the first problem and how many others
    };

    static Result read(std::string_view text);

    // The log line for a list of problems: "<first> (and N more problems)".
    static std::string summary(const std::vector<Problem>& problems);

    // The problem a syntax error makes, with its position: the ad reader words its own the same way.
    struct SyntaxPosition {
        int line = 1;
        int column = 1;
    };
    static SyntaxPosition positionOf(std::string_view text, size_t offset);
    static Problem syntaxProblem(std::string_view text, size_t offset, const char* parserMessage);
};
