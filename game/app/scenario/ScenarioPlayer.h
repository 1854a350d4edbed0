#pragma once

#include <iosfwd>
#include <string>

#include "game/app/scenario/ScenarioDriver.h"

// What a script asks of the game beyond the screen: starting it and sending it away and back.
class ScenarioGame {
  public:
    virtual ~ScenarioGame() = default;
    virtual bool boot() = 0;
    virtual void background() = 0;
    virtual void foreground() = 0;
};

// Runs scripts of the scenario line language (docs/scenario-language.md) against a driver.
class ScenarioPlayer {
  public:
    ScenarioPlayer(ScenarioDriver& driver, ScenarioGame& game, std::ostream& out);

    // Runs every line; stops at the first failing one. Files named by the script are relative to
    // outputDir (empty: the working directory).
    bool run(const std::string& script, const std::string& scriptName = "script");
    bool runFile(const std::string& path);
    void setOutputDir(std::string dir) { outputDir_ = std::move(dir); }

    // "script:12: no visible node \"Button_ok\"" after a failure.
    const std::string& error() const { return error_; }
    // The longest single wait a script may ask for (default a day); a longer one is an error, as it
    // is a typo that would step frames for hours or overflow the frame count.
    void setLongestWait(double seconds) { longestWaitSeconds_ = seconds; }
    int failedLine() const { return failedLine_; }

    // The player's state as JSON: money, tickets, tutorial stage and every floor.
    static std::string stateJson();
    // What a player could not read on the running scene: Japanese while the game speaks English, a
    // text cut by a clip or the screen's edge, a text under a node drawn after it. Empty when all reads.
    struct TextChecks {
        bool japanese, cut, covered;
    };
    std::string textProblems(TextChecks checks);

  private:
    bool runLine(const std::string& line);
    std::string outputPath(const std::string& name) const;
    bool write(const std::string& name, const std::string& text);

    ScenarioDriver& driver_;
    ScenarioGame& game_;
    std::ostream& out_;
    std::string outputDir_;
    std::string error_;
    double longestWaitSeconds_ = 24 * 3600.0;
    std::string lineError_;
    int failedLine_ = 0;
};
