#include "game/story/TutorialScript.h"

#include <rapidjson/document.h>
#include <rapidjson/error/en.h>

#include <algorithm>

std::optional<TutorialScript> TutorialScript::parse(std::string_view json, std::string& error) {
    rapidjson::Document doc;
    doc.Parse(json.data(), json.size());
    if (doc.HasParseError()) {
        error = std::string(rapidjson::GetParseError_En(doc.GetParseError())) + " at byte " +
                std::to_string(doc.GetErrorOffset());
        return std::nullopt;
    }
    if (!doc.IsObject() || !doc.HasMember("story") || !doc["story"].IsArray()) {
        error = "no \"story\" array";
        return std::nullopt;
    }
    const auto& story = doc["story"];
    if (story.Empty()) {
        error = "\"story\" has no lines";
        return std::nullopt;
    }
    TutorialScript script;
    for (rapidjson::SizeType i = 0; i < story.Size(); ++i) {
        const auto& line = story[i];
        const bool ok = line.IsObject() && line.HasMember("text") && line["text"].IsString() &&
                        line.HasMember("name") && line["name"].IsString();
        if (!ok) {
            // Half a script would leave the player stuck between two stages: refuse it whole.
            error = "story[" + std::to_string(i) + "] needs string \"text\" and \"name\"";
            return std::nullopt;
        }
        script.names.emplace_back(line["name"].GetString(), line["name"].GetStringLength());
        script.texts.emplace_back(line["text"].GetString(), line["text"].GetStringLength());
    }
    return script;
}

int TutorialScript::segmentEndCount() const {
    return static_cast<int>(std::count(names.begin(), names.end(), std::string(kSegmentEnd)));
}
