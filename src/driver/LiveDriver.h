#pragma once

#include <sstream>
#include <string>

class Driver;

// The driver's protocol against a game that runs on the real clock, as in the browser page,
// where a test reads state and store exactly as on the desktop. Every command but advance
// and settle, which belong to a clock the script controls: here time runs by itself.
class LiveDriver {
  public:
    // The driver must write to out, and both must outlive this.
    LiveDriver(Driver& driver, std::ostringstream& out) : driver_(driver), out_(out) {}

    // Runs the lines one after the other and returns what they printed. A line that cannot
    // run ends the run there, with its error as the last line.
    std::string run(const std::string& lines);

  private:
    Driver& driver_;
    std::ostringstream& out_;
};
