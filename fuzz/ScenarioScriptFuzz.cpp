// Scenario scripts against a game that is never really booted, with waits capped to keep each run short.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <sstream>
#include <string>

#include "engine/base/FileUtils.h"
#include "engine/base/Log.h"
#include "game/app/scenario/ScenarioDriver.h"
#include "game/app/scenario/ScenarioPlayer.h"

namespace {

// Its boot reports success without starting anything, so the player can carry on with a script as
// if a game were there.
class IdleGame : public ScenarioGame {
  public:
    bool boot() override { return true; }
    void background() override {}
    void foreground() override {}
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // One driver serves every input, while the game, the output and the player are new for each,
    // so state a script leaves in the driver carries over to the next run.
    static const std::unique_ptr<ScenarioDriver> driver = [] {
        engine::setLogToStderr(false);
        engine::FileUtils::getInstance().setWritablePath("/tmp/lh-fuzz-scenario/");
        ScenarioDriver::Options options;
        options.setUpResources = false;
        options.settleNetwork = false;
        options.pixelWidth = 64;
        options.pixelHeight = 114;
        return std::make_unique<ScenarioDriver>(options);
    }();
    IdleGame game;
    std::ostringstream out;
    ScenarioPlayer player(*driver, game, out);
    // Has to be set before run, which is where the script's waits happen.
    player.setLongestWait(0.1);
    player.setOutputDir("/tmp/lh-fuzz-scenario");
    player.run(std::string(reinterpret_cast<const char*>(data), size), "fuzz.play");
    return 0;
}
