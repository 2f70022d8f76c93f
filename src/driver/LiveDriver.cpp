/*
 * Runs a block of script lines on a game that keeps its own time and returns the text gathered in
 * out_, which is emptied at each call. The first bad line adds its error to that text and ends the
 * block.
 */
#include "driver/LiveDriver.h"

#include "driver/Driver.h"
#include "driver/DriverScript.h"

std::string LiveDriver::run(const std::string& lines) {
    out_.str({});
    out_.clear();
    std::istringstream in(lines);
    std::string line;
    int number = 0;
    while (std::getline(in, line)) {
        ++number;
        try {
            auto command = parseDriverLine(line, number);
            if (!command) continue;
            if (command->kind == DriverCommand::Kind::Advance ||
                command->kind == DriverCommand::Kind::Settle)
                throw DriverError(number, "advance and settle need the script's clock; here "
                                          "the game runs on its own");
            driver_.execute(*command);
        } catch (const DriverError& e) {
            out_ << e.what() << '\n';
            break;
        }
    }
    return out_.str();
}
