// The story episodes' script reader, and what a player would see of each line: every typewriter step
// must end on a whole UTF-8 character.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "game/story/StoryScript.h"
#include "game/story/Typewriter.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const StoryScript script =
        StoryScript::parse(std::string_view(reinterpret_cast<const char*>(data), size));
    for (const StoryScriptLine& line : script.getLines()) {
        Typewriter typewriter;
        typewriter.start(line.text);
        while (typewriter.step()) {
            const size_t at = typewriter.getPosition();
            if (at < line.text.size() && (static_cast<unsigned char>(line.text[at]) & 0xC0) == 0x80)
                std::abort();
        }
    }
    return 0;
}
