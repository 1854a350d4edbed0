#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "game/text/Language.h"
#include "game/text/Texts.h"

// One line of a script: what is typed, who says it, and what the line changes. Members a line does
// not have are empty.
struct StoryScriptLine {
    std::string text;
    std::string name;
    std::string face;
    std::string sound;
    std::string back;
    std::string bgm;
};

// A story or tutorial script: {"story": [{"text", "name", "face", "sound", "back", "bgm"}, ...]}, all
// members strings. A script either reads whole or not at all: bad JSON, bad UTF-8 or a member of the
// wrong type refuse the file, with a reason that names the line.
class StoryScript {
  public:
    static StoryScript parse(std::string_view json);
    // Reads a script through the search paths ("StoryJson/Lv3Story.json").
    static StoryScript load(std::string_view fileName);

    // Each language has its own copy of every script, the same lines with the same music, sounds,
    // backgrounds and faces: the Japanese at "StoryJson/<name>", the others beside them in a folder
    // of their language's code ("StoryJson/en/tutorial.json").
    static std::string fileIn(std::string_view name, Language language);
    // "Lv%dStory.json" for an episode (0 is the prologue).
    static std::string episodeName(int episode);
    // "StoryJson/Lv%dStory.json", or the same in the language's folder.
    static std::string fileForEpisode(int episode, Language language = Texts::language());
    // The text of a script in the language in use. A script that language does not have is read in
    // Japanese (and logged) rather than leaving the screen empty; nothing when neither can be read.
    static std::optional<std::string> readInUse(std::string_view name);

    bool isValid() const { return error.empty(); }
    // Why the script was refused; empty when it was read.
    const std::string& getError() const { return error; }
    const std::vector<StoryScriptLine>& getLines() const { return lines; }
    size_t size() const { return lines.size(); }
    // The music comes from the first line only; later lines' "bgm" mean nothing.
    std::string getBgm() const { return lines.empty() ? std::string() : lines.front().bgm; }

  private:
    std::vector<StoryScriptLine> lines;
    std::string error;
};
