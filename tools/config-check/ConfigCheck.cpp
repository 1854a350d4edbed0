/*
 * Loads documents from disk, picks a reader for each and turns that reader's findings into printed
 * lines and an exit code. run() drives it: it sorts the arguments into options and files, then
 * takes the files one by one through readFile, guessKind (unless a kind was forced) and the
 * matching check function. One bad file does not stop the rest, and the exit code keeps the worst
 * result seen. Verdicts go to out, usage and file errors to err.
 */
#include "tools/config-check/ConfigCheck.h"

#include <rapidjson/document.h>

#include <filesystem>
#include <fstream>
#include <ostream>
#include <sstream>

#include "engine/base/JsonText.h"
#include "game/monetisation/AdConfigDocument.h"
#include "game/state/GameConfigReader.h"

namespace config_check {

namespace {

// Far above any real document; a device or a pipe that never ends is refused here, not read for ever.
constexpr size_t kLargestDocument = 16 * 1024 * 1024;

// Empty when the file was read; otherwise why it was not.
std::string readFile(const std::string& path, std::string& text) {
    std::error_code error;
    const auto status = std::filesystem::status(path, error);
    if (error) return "cannot read the file (" + error.message() + ")";
    // Tested apart because some platforms let a directory be opened as a stream and fail only on
    // the read.
    if (std::filesystem::is_directory(status)) return "is a directory, not a document";
    std::ifstream in(path, std::ios::binary);
    if (!in) return "cannot read the file";
    text.clear();
    char chunk[65536];
    // The last, short read sets the fail state but still delivers bytes, so gcount decides. A file
    // of 70000 bytes comes as 65536, then 4464, then 0, which ends the loop.
    while (in.read(chunk, sizeof chunk) || in.gcount() > 0) {
        text.append(chunk, static_cast<size_t>(in.gcount()));
        // Checked after each chunk, so text outgrows the limit by one chunk at most; exactly 16 MB
        // still passes.
        if (text.size() > kLargestDocument)
            return "is larger than " + std::to_string(kLargestDocument / (1024 * 1024)) +
                   " MB; not a document";
    }
    // End of file also sets the fail state; bad() singles out a real read error.
    if (in.bad()) return "cannot read the file";
    return {};
}

std::vector<Problem> fromReader(const std::vector<GameConfigReader::Problem>& found) {
    std::vector<Problem> problems;
    problems.reserve(found.size());
    for (const GameConfigReader::Problem& p : found) problems.push_back({p.path, p.expected});
    return problems;
}

}  // namespace

DocumentKind guessKind(std::string_view text) {
    rapidjson::Document doc;
    // IsObject must come before HasMember, which needs an object. Broken JSON, arrays and
    // documents with both keys fall through to Game, whose reader then reports what is wrong.
    if (!engine::parseJson(doc, text).failed && doc.IsObject() && !doc.HasMember("shopInfos") &&
        doc.HasMember("app_ver"))
        return DocumentKind::Ad;
    return DocumentKind::Game;
}

std::vector<Problem> checkGameDocument(std::string_view text) {
    return fromReader(GameConfigReader::read(text).problems);
}

std::vector<Problem> checkAdDocument(std::string_view text) {
    return fromReader(AdConfigDocument::check(text).problems);
}

std::string Problem::text() const {
    return (path.empty() ? std::string("document") : path) + ": expected " + expected;
}

int run(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    const char* usage =
        "usage: lanternhill-config check [--game|--ad] FILE...\n"
        "  Checks game-configuration and ad-configuration documents with the game's own readers.\n"
        "  The kind is guessed from the content unless --game or --ad is given.\n";
    // The command must come first, so "--help" on its own ends here with code 2.
    if (args.empty() || args[0] != "check") {
        err << usage;
        return 2;
    }
    bool forced = false;
    DocumentKind forcedKind = DocumentKind::Game;
    std::vector<std::string> files;
    for (size_t i = 1; i < args.size(); ++i) {
        // The last of these options wins and applies to all files, including those named before
        // it.
        if (args[i] == "--game" || args[i] == "--ad") {
            forced = true;
            forcedKind = args[i] == "--ad" ? DocumentKind::Ad : DocumentKind::Game;
        } else if (args[i] == "--help" || args[i] == "-h") {
            out << usage;
            return 0;
        } else if (!args[i].empty() && args[i][0] == '-') {
            err << "unknown option " << args[i] << "\n" << usage;
            return 2;
        } else {
            files.push_back(args[i]);
        }
    }
    if (files.empty()) {
        err << usage;
        return 2;
    }
    int exitCode = 0;
    for (const std::string& file : files) {
        std::string text;
        if (const std::string why = readFile(file, text); !why.empty()) {
            err << file << ": " << why << "\n";
            // Code 2 overrides an earlier 1, and the next file is still checked.
            exitCode = 2;
            continue;
        }
        const DocumentKind kind = forced ? forcedKind : guessKind(text);
        const char* kindName = kind == DocumentKind::Ad ? "ad configuration" : "game configuration";
        const std::vector<Problem> problems =
            kind == DocumentKind::Ad ? checkAdDocument(text) : checkGameDocument(text);
        if (problems.empty()) {
            out << file << ": OK (" << kindName << ")\n";
            continue;
        }
        for (const Problem& p : problems) {
            out << file << ": " << p.text() << "\n";
        }
        out << file << ": refused (" << kindName << ", " << problems.size() << " problem"
            << (problems.size() == 1 ? "" : "s") << ")\n";
        // Keeps a 2 from an unreadable file: unreadable then refused gives 2, and so does refused
        // then unreadable.
        if (exitCode == 0) exitCode = 1;
    }
    return exitCode;
}

}  // namespace config_check
