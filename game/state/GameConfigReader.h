#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "game/state/GameConfig.h"

// Parses a game-configuration document and checks all of it before anything is used: a document that
// would crash or corrupt the game later is refused here, with the key that is wrong.
class GameConfigReader {
  public:
    struct Result {
        std::optional<GameConfig> config;
        bool parseFailed = false;  // not JSON at all
        int parseErrorCode = 0;    // the parser's error code when parseFailed
        std::string problem;       // when refused after parsing: which key, what was expected
    };

    static Result read(std::string_view text);
};
