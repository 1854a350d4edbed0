/*
 * Narrows a parsed story script to names and texts for the tutorial. The two lists grow together,
 * so one index serves both; a missing text is kept as an empty string, while a missing name
 * refuses everything.
 */
#include "game/story/TutorialScript.h"

#include <algorithm>

#include "game/story/StoryScript.h"

std::optional<TutorialScript> TutorialScript::parse(std::string_view json, std::string& error) {
    const StoryScript story = StoryScript::parse(json);
    if (!story.isValid()) {
        error = story.getError();
        return std::nullopt;
    }
    // StoryScript accepts an empty array, so it is refused here; a successful parse thus has at
    // least one line.
    if (story.size() == 0) {
        error = "\"story\" has no lines";
        return std::nullopt;
    }
    TutorialScript script;
    for (size_t i = 0; i < story.size(); ++i) {
        const StoryScriptLine& line = story.getLines()[i];
        if (line.name.empty()) {
            // Half a script would leave the player stuck between two stages: refuse it whole.
            error = "line " + std::to_string(i + 1) + " has no \"name\"";
            return std::nullopt;
        }
        script.names.push_back(line.name);
        script.texts.push_back(line.text);
    }
    return script;
}

int TutorialScript::segmentEndCount() const {
    return static_cast<int>(std::count(names.begin(), names.end(), std::string(kSegmentEnd)));
}
