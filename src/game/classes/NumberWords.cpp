/*
 * Spells whole numbers from 1 to 999 in English, French, German, Spanish or Portuguese. say()
 * checks the range once and picks the method for the language; the methods rely on that check,
 * since they use the digits as table indexes without testing them. Each splits the number into
 * hundreds and a rest below 100, writes the hundreds first, stops when the rest is 0, and
 * otherwise adds the rest by the joining rules of its language. Empty table entries only hold
 * places, so that a digit can be the index.
 */
#include "classes/NumberWords.h"

#include <array>

std::string NumberWords::say(int number, std::string_view language) {
    // Other numbers come back as digits: 0 gives "0" and 1000 gives "1000". Past this line the
    // hundreds digit is at most 9, which keeps the lookups in range.
    if (number < 1 || number > 999) return std::to_string(number);
    // The code must match exactly: "pt" gives Portuguese, but "pt_BR" would end in English.
    if (language == "fr") return french(number);
    if (language == "de") return german(number);
    if (language == "es") return spanish(number);
    if (language == "pt") return portuguese(number);
    return english(number);
}

std::string NumberWords::english(int number) {
    static constexpr std::array<const char*, 20> ones{
        "",         "one",     "two",     "three",     "four",     "five",    "six",
        "seven",    "eight",   "nine",    "ten",       "eleven",   "twelve",  "thirteen",
        "fourteen", "fifteen", "sixteen", "seventeen", "eighteen", "nineteen"};
    static constexpr std::array<const char*, 10> tens{
        "", "", "twenty", "thirty", "forty", "fifty", "sixty", "seventy", "eighty", "ninety"};
    std::string out;
    const int hundreds = number / 100, rest = number % 100;
    if (hundreds > 0) out = std::string(ones[std::size_t(hundreds)]) + " hundred";
    if (rest == 0) return out;
    // The "and" stands only between hundreds and a rest: 42 is "forty-two", 742 is "seven hundred
    // and forty-two".
    if (!out.empty()) out += " and ";
    if (rest < 20) return out + ones[std::size_t(rest)];
    out += tens[std::size_t(rest / 10)];
    if (rest % 10 != 0) out += std::string("-") + ones[std::size_t(rest % 10)];
    return out;
}

// The traditional spelling: hyphens below a hundred except around "et", "vingt" and "cent"
// take an s when they are multiplied and nothing follows ("quatre-vingts", "deux cents").
std::string NumberWords::french(int number) {
    static constexpr std::array<const char*, 17> ones{
        "",     "un",  "deux", "trois", "quatre", "cinq",     "six",    "sept", "huit",
        "neuf", "dix", "onze", "douze", "treize", "quatorze", "quinze", "seize"};
    static constexpr std::array<const char*, 7> tens{"",         "",          "vingt",   "trente",
                                                     "quarante", "cinquante", "soixante"};
    const auto below100 = [&](int n) -> std::string {
        if (n < 17) return ones[std::size_t(n)];
        // 17 to 19 are built on ten: 17 gives "dix-sept".
        if (n < 20) return std::string("dix-") + ones[std::size_t(n - 10)];
        if (n < 70) {
            const std::string t = tens[std::size_t(n / 10)];
            if (n % 10 == 0) return t;
            // 21, 31, 41, 51 and 61 take "et" and no hyphen: "vingt et un", but "vingt-deux".
            if (n % 10 == 1) return t + " et un";
            return t + "-" + ones[std::size_t(n % 10)];
        }
        if (n < 80) {
            // Must come before the general rule, which would give "soixante-onze".
            if (n == 71) return "soixante et onze";
            // The seventies count on from sixty, so r runs from 10 to 19. 75 has r = 15 and gives
            // "soixante-quinze"; 78 has r = 18, beyond the table's last entry at 16, and is put
            // together as "soixante-dix-huit".
            const int r = n - 60;
            return "soixante-" + (r < 17 ? std::string(ones[std::size_t(r)])
                                         : "dix-" + std::string(ones[std::size_t(r - 10)]));
        }
        if (n == 80) return "quatre-vingts";
        // 81 to 99 count on from eighty, with r from 1 to 19 and no "et": 81 is "quatre-vingt-un",
        // and 97 has r = 17 and gives "quatre-vingt-dix-sept".
        const int r = n - 80;
        return "quatre-vingt-" + (r < 17 ? std::string(ones[std::size_t(r)])
                                         : "dix-" + std::string(ones[std::size_t(r - 10)]));
    };
    const int hundreds = number / 100, rest = number % 100;
    std::string out;
    // A single hundred is "cent" without "un". The s depends on the rest: 300 is "trois cents",
    // 301 is "trois cent un".
    if (hundreds == 1)
        out = "cent";
    else if (hundreds > 1)
        out = std::string(ones[std::size_t(hundreds)]) + (rest == 0 ? " cents" : " cent");
    if (rest == 0) return out;
    return out.empty() ? below100(rest) : out + " " + below100(rest);
}

// One word, the ones before the tens: 742 is "siebenhundertzweiundvierzig"; alone the one is
// "eins", in front of "und" or "hundert" it is "ein".
std::string NumberWords::german(int number) {
    static constexpr std::array<const char*, 20> ones{
        "",         "eins",     "zwei",     "drei",     "vier",     "fünf",    "sechs",
        "sieben",   "acht",     "neun",     "zehn",     "elf",      "zwölf",   "dreizehn",
        "vierzehn", "fünfzehn", "sechzehn", "siebzehn", "achtzehn", "neunzehn"};
    static constexpr std::array<const char*, 10> tens{"",        "",        "zwanzig", "dreißig",
                                                      "vierzig", "fünfzig", "sechzig", "siebzig",
                                                      "achtzig", "neunzig"};
    const int hundreds = number / 100, rest = number % 100;
    std::string out;
    if (hundreds > 0)
        out = std::string(hundreds == 1 ? "ein" : ones[std::size_t(hundreds)]) + "hundert";
    if (rest == 0) return out;
    // A final one keeps its s, since it comes straight from the table: 101 is "einhunderteins".
    if (rest < 20) return out + ones[std::size_t(rest)];
    // The ones go in before the tens: 21 becomes "ein", "und", "zwanzig". A round 30 skips this
    // and is just "dreißig".
    if (rest % 10 != 0)
        out += std::string(rest % 10 == 1 ? "ein" : ones[std::size_t(rest % 10)]) + "und";
    return out + tens[std::size_t(rest / 10)];
}

std::string NumberWords::spanish(int number) {
    static constexpr std::array<const char*, 30> ones{"",
                                                      "uno",
                                                      "dos",
                                                      "tres",
                                                      "cuatro",
                                                      "cinco",
                                                      "seis",
                                                      "siete",
                                                      "ocho",
                                                      "nueve",
                                                      "diez",
                                                      "once",
                                                      "doce",
                                                      "trece",
                                                      "catorce",
                                                      "quince",
                                                      "dieciséis",
                                                      "diecisiete",
                                                      "dieciocho",
                                                      "diecinueve",
                                                      "veinte",
                                                      "veintiuno",
                                                      "veintidós",
                                                      "veintitrés",
                                                      "veinticuatro",
                                                      "veinticinco",
                                                      "veintiséis",
                                                      "veintisiete",
                                                      "veintiocho",
                                                      "veintinueve"};
    static constexpr std::array<const char*, 10> tens{
        "", "", "", "treinta", "cuarenta", "cincuenta", "sesenta", "setenta", "ochenta", "noventa"};
    static constexpr std::array<const char*, 10> hundredsWords{
        "",           "ciento",      "doscientos",  "trescientos", "cuatrocientos",
        "quinientos", "seiscientos", "setecientos", "ochocientos", "novecientos"};
    const int hundreds = number / 100, rest = number % 100;
    // Exactly 100 is "cien"; the table's "ciento" is the form before a rest, as in 101, "ciento
    // uno".
    if (number == 100) return "cien";
    std::string out = hundredsWords[std::size_t(hundreds)];
    if (rest == 0) return out;
    if (!out.empty()) out += " ";
    // Numbers up to 29 are single words from the table, so "y" first appears at 31: "veintinueve",
    // but "treinta y uno".
    if (rest < 30) return out + ones[std::size_t(rest)];
    out += tens[std::size_t(rest / 10)];
    if (rest % 10 != 0) out += std::string(" y ") + ones[std::size_t(rest % 10)];
    return out;
}

// Brazilian spelling ("dezesseis"); "e" joins every part: "setecentos e quarenta e dois".
std::string NumberWords::portuguese(int number) {
    static constexpr std::array<const char*, 20> ones{
        "",        "um",     "dois",      "três",      "quatro",  "cinco",   "seis",
        "sete",    "oito",   "nove",      "dez",       "onze",    "doze",    "treze",
        "catorze", "quinze", "dezesseis", "dezessete", "dezoito", "dezenove"};
    static constexpr std::array<const char*, 10> tens{
        "",          "",         "vinte",   "trinta",  "quarenta",
        "cinquenta", "sessenta", "setenta", "oitenta", "noventa"};
    static constexpr std::array<const char*, 10> hundredsWords{
        "",           "cento",      "duzentos",   "trezentos",  "quatrocentos",
        "quinhentos", "seiscentos", "setecentos", "oitocentos", "novecentos"};
    const int hundreds = number / 100, rest = number % 100;
    // As in Spanish, 100 alone has its own word; with a rest the table's "cento" is used, so 120
    // is "cento e vinte".
    if (number == 100) return "cem";
    std::string out = hundredsWords[std::size_t(hundreds)];
    if (rest == 0) return out;
    if (!out.empty()) out += " e ";
    // The table ends at 19, so from 20 on tens and ones are joined: 21 is "vinte e um".
    if (rest < 20) return out + ones[std::size_t(rest)];
    out += tens[std::size_t(rest / 10)];
    if (rest % 10 != 0) out += std::string(" e ") + ones[std::size_t(rest % 10)];
    return out;
}
