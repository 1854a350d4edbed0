/*
 * Parses JSON in two passes: a scan that only counts brackets refuses deep nesting, then rapidjson
 * judges the syntax. Both kinds of failure come back in the same JsonParseError.
 */
#include "engine/base/JsonText.h"

#include <rapidjson/error/en.h>

namespace engine {

// With maxDepth 1, "[[1]]" gives offset 1, the second bracket. Whether brackets match in kind is
// left to the parser.
size_t jsonTooDeepAt(std::string_view text, int maxDepth) {
    int depth = 0;
    bool inString = false;
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (inString) {
            // The character after a backslash is skipped, so an escaped quote does not end the
            // string.
            if (c == '\\')
                ++i;
            else if (c == '"')
                inString = false;
            continue;
        }
        if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            // Stray closers never take the depth below zero, where they would make room for extra
            // levels.
            if (++depth > maxDepth) return i;
        } else if ((c == ']' || c == '}') && depth > 0) {
            --depth;
        }
    }
    return std::string_view::npos;
}

JsonParseError parseJson(rapidjson::Document& doc, std::string_view text, int maxDepth, bool validateUtf8) {
    JsonParseError error;
    if (const size_t at = jsonTooDeepAt(text, maxDepth); at != std::string_view::npos) {
        // Drops whatever the document held before, since the parser will not run.
        doc.SetNull();
        error.failed = true;
        error.code = rapidjson::kParseErrorTermination;
        error.offset = at;
        error.message = "nested deeper than " + std::to_string(maxDepth) + " levels";
        return error;
    }
    if (validateUtf8)
        doc.Parse<rapidjson::kParseIterativeFlag | rapidjson::kParseValidateEncodingFlag>(text.data(),
                                                                                          text.size());
    else
        doc.Parse<rapidjson::kParseIterativeFlag>(text.data(), text.size());
    if (doc.HasParseError()) {
        error.failed = true;
        error.code = static_cast<int>(doc.GetParseError());
        error.offset = doc.GetErrorOffset();
        error.message = rapidjson::GetParseError_En(doc.GetParseError());
    }
    return error;
}

}  // namespace engine
