/*
 * Turns script files into lists of lines and finds the copy that belongs to a language. load()
 * reads a file and passes its text to parse(), which either fills the lines or leaves a reason in
 * the error and no lines, so validity has to be tested before the lines are used. fileIn() builds
 * the paths, and readInUse() uses it to return raw text, leaving the parsing to the caller.
 */
#include "game/story/StoryScript.h"

#include <rapidjson/document.h>

#include <cstdio>
#include <optional>

#include "engine/base/FileUtils.h"
#include "engine/base/JsonText.h"
#include "engine/base/Log.h"

namespace {

// The member as text: empty when absent, nothing when it is there but not a string.
std::optional<std::string> stringMember(const rapidjson::Value& object, const char* name) {
    auto it = object.FindMember(name);
    if (it == object.MemberEnd()) return std::string();
    if (!it->value.IsString()) return std::nullopt;
    // The length is passed so that text holding a zero character is kept whole.
    return std::string(it->value.GetString(), it->value.GetStringLength());
}

}  // namespace

StoryScript StoryScript::parse(std::string_view json) {
    StoryScript script;
    rapidjson::Document doc;
    if (const engine::JsonParseError parsed = engine::parseJson(doc, json, engine::kJsonMaxDepth, true);
        parsed.failed) {
        char where[64];
        std::snprintf(where, sizeof where, " at byte %zu", parsed.offset);
        script.error = parsed.message + where;
        return script;
    }
    // The order of the tests matters: looking up a member needs an object, and rapidjson asserts
    // when operator[] is given a missing name.
    if (!doc.IsObject() || !doc.HasMember("story") || !doc["story"].IsArray()) {
        script.error = "no \"story\" array";
        return script;
    }
    const auto& story = doc["story"];
    // An empty array passes: the script is then valid and has no lines.
    for (rapidjson::SizeType i = 0; i < story.Size(); ++i) {
        const std::string where = "line " + std::to_string(i + 1);
        if (!story[i].IsObject()) {
            script.error = where + " is not an object";
            script.lines.clear();
            return script;
        }
        StoryScriptLine line;
        struct Field {
            const char* name;
            std::string* into;
        };
        const Field fields[] = {{"text", &line.text},   {"name", &line.name}, {"face", &line.face},
                                {"sound", &line.sound}, {"back", &line.back}, {"bgm", &line.bgm}};
        for (const Field& field : fields) {
            auto value = stringMember(story[i], field.name);
            // Only a member of the wrong type stops here; an absent one comes back as empty text.
            if (!value) {
                script.error = where + ": \"" + field.name + "\" is not a string";
                script.lines.clear();
                return script;
            }
            *field.into = std::move(*value);
        }
        script.lines.push_back(std::move(line));
    }
    return script;
}

StoryScript StoryScript::load(std::string_view fileName) {
    auto text = engine::FileUtils::getInstance().getStringFromFile(fileName);
    if (!text) {
        StoryScript script;
        script.error = "cannot read " + std::string(fileName);
        return script;
    }
    return parse(*text);
}

std::string StoryScript::fileIn(std::string_view name, Language language) {
    std::string path = "StoryJson/";
    if (language != Language::Japanese) path += std::string(languageCode(language)) + "/";
    return path + std::string(name);
}

std::string StoryScript::episodeName(int episode) {
    char name[32];
    std::snprintf(name, sizeof name, "Lv%dStory.json", episode);
    return name;
}

std::string StoryScript::fileForEpisode(int episode, Language language) {
    return fileIn(episodeName(episode), language);
}

std::optional<std::string> StoryScript::readInUse(std::string_view name) {
    auto& files = engine::FileUtils::getInstance();
    const Language language = Texts::language();
    const std::string path = fileIn(name, language);
    if (auto text = files.getStringFromFile(path)) return text;
    // In Japanese the fallback would be the same path that has just failed, so there is no second
    // read.
    if (language == Language::Japanese) return std::nullopt;
    engine::logf("StoryScript: no %s, playing the Japanese script", path.c_str());
    return files.getStringFromFile(fileIn(name, Language::Japanese));
}
