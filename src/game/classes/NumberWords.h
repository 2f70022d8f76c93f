#pragma once

#include <string>
#include <string_view>

// A number from 1 to 999 written out in words, the way a parent reads it aloud, in each
// language the game speaks: 742 is "seven hundred and forty-two", "sept cent
// quarante-deux", "siebenhundertzweiundvierzig", "setecientos cuarenta y dos", "setecentos
// e quarenta e dois". Another language gets the English words; a number out of the range
// gets its digits.
class NumberWords {
  public:
    static std::string say(int number, std::string_view language);

  private:
    static std::string english(int number);
    static std::string french(int number);
    static std::string german(int number);
    static std::string spanish(int number);
    static std::string portuguese(int number);
};
