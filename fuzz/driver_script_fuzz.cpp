// A driver script as the headless game reads it, line by line: every line is either skipped,
// a well-formed command, or one "error: line N: ..." message. The texts a command carries
// are then reported as the state line would report them, which must always be one line of
// JSON that reads back.

#include "driver/Driver.h"
#include "driver/DriverScript.h"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::istringstream script(std::string(reinterpret_cast<const char*>(data), size));
    int number = 0;
    for (std::string line; std::getline(script, line);) {
        ++number;
        try {
            auto command = parseDriverLine(line, number);
            if (!command) continue;
            if (command->line != number) std::abort();
            const std::string reported = Driver::reportLine({{"id", command->id},
                                                             {"text", command->text},
                                                             {"a", command->a},
                                                             {"b", command->b}});
            if (reported.find('\n') != std::string::npos) std::abort();
            if (!nlohmann::json::accept(reported)) std::abort();
        } catch (const DriverError& e) {
            const std::string what = e.what();
            if (e.line() != number ||
                what.rfind("error: line " + std::to_string(number) + ": ", 0) != 0)
                std::abort();
        }
    }
    return 0;
}
