#include "tools/config-check/ConfigCheck.h"

#include <rapidjson/document.h>
#include <rapidjson/error/en.h>

#include <fstream>
#include <ostream>
#include <sstream>

#include "game/monetisation/AdConfigDocument.h"
#include "game/state/GameConfigReader.h"

namespace config_check {

namespace {

constexpr std::string_view kExpectedMarker = ": expected ";

// The game reader words its refusal as "<path>: expected <what>".
Problem splitProblem(const std::string& text) {
    const size_t at = text.find(kExpectedMarker);
    if (at == std::string::npos) return {"", text};
    return {text.substr(0, at), text.substr(at + kExpectedMarker.size())};
}

std::string parseErrorText(int code) {
    return std::string("valid JSON (") +
           rapidjson::GetParseError_En(static_cast<rapidjson::ParseErrorCode>(code)) + ")";
}

bool readFile(const std::string& path, std::string& text) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    std::ostringstream buffer;
    buffer << in.rdbuf();
    text = buffer.str();
    return !in.bad();
}

// The ad reader says in its own words what is wrong; the game reader names a path and an expectation.
std::string describe(const Problem& p, DocumentKind kind) {
    if (kind == DocumentKind::Ad) return p.expected;
    return (p.path.empty() ? std::string("document") : p.path) + ": expected " + p.expected;
}

}  // namespace

DocumentKind guessKind(std::string_view text) {
    rapidjson::Document doc;
    doc.Parse(text.data(), text.size());
    if (!doc.HasParseError() && doc.IsObject() && !doc.HasMember("shopInfos") && doc.HasMember("app_ver"))
        return DocumentKind::Ad;
    return DocumentKind::Game;
}

std::vector<Problem> checkGameDocument(std::string_view text) {
    const GameConfigReader::Result result = GameConfigReader::read(text);
    if (result.parseFailed) return {{"", parseErrorText(result.parseErrorCode)}};
    if (result.config) return {};
    return {splitProblem(result.problem)};
}

std::vector<Problem> checkAdDocument(std::string_view text) {
    std::string error;
    if (AdConfigDocument::parse(text, &error)) return {};
    return {{"", error}};
}

int run(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    const char* usage =
        "usage: lanternhill-config check [--game|--ad] FILE...\n"
        "  Checks game-configuration and ad-configuration documents with the game's own readers.\n"
        "  The kind is guessed from the content unless --game or --ad is given.\n";
    if (args.empty() || args[0] != "check") {
        err << usage;
        return 2;
    }
    bool forced = false;
    DocumentKind forcedKind = DocumentKind::Game;
    std::vector<std::string> files;
    for (size_t i = 1; i < args.size(); ++i) {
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
        if (!readFile(file, text)) {
            err << file << ": cannot read the file\n";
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
            out << file << ": " << describe(p, kind) << "\n";
        }
        out << file << ": refused (" << kindName << ", " << problems.size() << " problem"
            << (problems.size() == 1 ? "" : "s") << ")\n";
        if (exitCode == 0) exitCode = 1;
    }
    return exitCode;
}

}  // namespace config_check
