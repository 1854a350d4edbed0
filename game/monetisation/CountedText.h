#pragma once

#include <string>
#include <string_view>

// Counts inside the store's and the rewards' sentences, the way the language in use writes them.
namespace CountedText {

// "1400" in Japanese, as the game has always written a count of tickets; "1,400" in English.
std::string count(long long n);
// The key of a sentence about `n` things: "<key>_one" for a single one (English says "1 ticket"),
// the key itself otherwise. Both keys are in every language's table.
std::string keyFor(std::string_view key, long long n);

}  // namespace CountedText
