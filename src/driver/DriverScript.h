#pragma once

#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

// One line of a driver script, already checked: the command is known and every number
// parses. What the line names (a control, a file) is checked when it runs.
struct DriverCommand {
    enum class Kind {
        Advance,    // advance MS
        Tap,        // tap ID or tap ID#N
        Press,      // press ID
        Release,    // release ID
        Out,        // out ID
        Down,       // down X Y
        Move,       // move X Y
        Up,         // up X Y
        Drag,       // drag ID DX DY
        Key,        // key back|home|menu|search|ctrl+z|ctrl+shift+z|ctrl+y
        Focus,      // focus ID
        Type,       // type TEXT (the rest of the line, spaces kept)
        Blur,       // blur
        Deactivate, // deactivate
        Activate,   // activate
        Settle,     // settle MS
        State,      // state
        Store,      // store
        Screenshot, // screenshot PATH
        Quit,       // quit
    };

    Kind kind = Kind::Quit;
    int line = 0;
    std::string id;           // the control for Tap, Press, Release, Out, Drag, Focus
    std::optional<int> entry; // N of "tap ID#N"
    std::string text;         // Type: the text; Key: the key name; Screenshot: the path
    double a = 0;             // Advance, Settle: MS; Down/Move/Up: X; Drag: DX
    double b = 0;             // Down/Move/Up: Y; Drag: DY
};

// A script line that cannot run; what() is the whole "error: line N: ..." message.
class DriverError : public std::runtime_error {
  public:
    DriverError(int line, const std::string& what);
    int line() const { return line_; }

  private:
    int line_;
};

// Nothing for a blank line or a comment; throws DriverError for anything else that is not
// a well-formed command.
std::optional<DriverCommand> parseDriverLine(const std::string& line, int lineNumber);
