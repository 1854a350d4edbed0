#pragma once

#include <string>
#include <vector>

// What the launch sets up before any screen exists: where files are found and the five sprite sheets
// every screen draws from. Shared by the application object and the headless scenario driver.
namespace launch_resources {

// The build's generated-assets folder and the source tree's assets folder.
std::vector<std::string> defaultResourceRoots();
// Resource roots, then the search paths "artwork", "fonts", "sound", "StoryJson" and the writable
// directory, in that order; then the Japanese texts read from there, the language in use until one is
// chosen.
void installSearchPaths(const std::vector<std::string>& resourceRoots);
// The five launch sheets; false (each failure logged) when one is missing.
bool loadSpriteSheets();

}  // namespace launch_resources
