#pragma once

#include <iosfwd>
#include <string>
#include <string_view>
#include <vector>

// Checks the documents the content server hands to the game, with the very readers the game uses,
// so a document that passes here is one the game accepts.
namespace config_check {

enum class DocumentKind { Game, Ad };

struct Problem {
    std::string path;      // key path into the document, empty for the whole document
    std::string expected;  // what the reader wanted there

    // "<path>: expected <what>"; a syntax error reads "document: expected valid JSON (...; byte N, ...)".
    std::string text() const;
};

// The game document has "shopInfos"; the ad document has "app_ver" and the weight slots.
DocumentKind guessKind(std::string_view text);

// Every problem the game's reader finds, in document order; empty when the game accepts the document.
std::vector<Problem> checkGameDocument(std::string_view text);
std::vector<Problem> checkAdDocument(std::string_view text);

// The command line: `check [--game|--ad] FILE...`. Returns the process exit code: 0 when every
// document is accepted, 1 when one is refused, 2 on a usage or file error.
int run(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

}  // namespace config_check
