#pragma once

#include "driver/DriverScript.h"

#include <nlohmann/json.hpp>

#include <functional>
#include <iosfwd>
#include <string>
#include <utility>
#include <vector>

class Game;

namespace platform {
class RecordingAudio;
class RecordingSystem;
} // namespace platform

namespace ui {
class View;
}

// Plays the game from a script, one command a line, with the game's clock under the
// script's control: time moves only on "advance". Network and background completions are
// delivered only on "settle", so a script sees the same run every time.
//
// After the game has exited, commands other than state, store, screenshot and quit are
// read and checked but do nothing, so a script can still look at what the exit left.
class Driver {
  public:
    Driver(Game& game, std::ostream& out);

    // A part of the state line, under its name. Later parts of the game add their own; a
    // section added under the name of an existing one replaces it.
    using Section = std::function<nlohmann::ordered_json()>;
    void addSection(std::string name, Section section);
    // The sections fed by the recording stand-ins of a headless run: "music" and "sounds"
    // from the audio, "opened" and "shared" from the system. Either may be null.
    void addRecorders(platform::RecordingAudio* audio, platform::RecordingSystem* system);

    // Runs every line. Returns the exit status: 0 at the end of the script, at quit or after
    // the game exited; 2 at the first bad line, after printing its error to err.
    int run(std::istream& script, std::ostream& err);

    // Runs one command; throws DriverError when it cannot.
    void execute(const DriverCommand& command);
    bool quit() const { return quit_; }

    nlohmann::ordered_json state();
    nlohmann::ordered_json store() const;

    // One line of the report as it is written: JSON on one line, with every text that is not
    // valid UTF-8 written with U+FFFD in place of its bad bytes.
    static std::string reportLine(const nlohmann::ordered_json& line);

  private:
    ui::View& control(const DriverCommand& command, bool mustBeVisible = true);
    std::pair<float, float> centre(const DriverCommand& command);
    void settle(double ms);
    void report(const nlohmann::ordered_json& line);
    nlohmann::ordered_json views();

    Game& game_;
    std::ostream& out_;
    std::vector<std::pair<std::string, Section>> sections_;
    bool quit_ = false;
};
