/*
 * Checks parseDriverLine, which turns one line of a driver script into a DriverCommand, with the
 * script text written inline and no game started. A line has three possible outcomes: an empty
 * result when there is nothing to run, a command whose kind says which of its fields to look at,
 * or a thrown DriverError. The caller passes in the line number, which comes back in the command
 * or in the error.
 */
#include "driver/DriverScript.h"

#include <gtest/gtest.h>

using Kind = DriverCommand::Kind;

TEST(DriverScript, BlankLinesAndCommentsAreSkipped) {
    // The indented "#" shows that leading blanks are dropped before the comment check, and the
    // lone "\r" is what an empty line with a CRLF ending leaves after a split at "\n".
    for (const char* line : {"", "   ", "\t", "# advance 100", "   # tap btnStart", "\r"})
        EXPECT_FALSE(parseDriverLine(line, 1)) << "'" << line << "'";
}

TEST(DriverScript, CommandsAndTheirArguments) {
    // The "#" splits the target, so "pnlList#7" gives the id "pnlList" and the entry 7.
    auto tap = parseDriverLine("tap pnlList#7", 4);
    ASSERT_TRUE(tap);
    EXPECT_EQ(tap->kind, Kind::Tap);
    EXPECT_EQ(tap->id, "pnlList");
    EXPECT_EQ(tap->entry, 7);
    EXPECT_EQ(tap->line, 4);

    auto plain = parseDriverLine("tap btnStart", 1);
    EXPECT_EQ(plain->id, "btnStart");
    EXPECT_FALSE(plain->entry);

    auto drag = parseDriverLine("drag txtBubble -12.5 40", 1);
    EXPECT_EQ(drag->kind, Kind::Drag);
    EXPECT_DOUBLE_EQ(drag->a, -12.5);
    EXPECT_DOUBLE_EQ(drag->b, 40);

    auto down = parseDriverLine("  down 10 20  ", 1);
    EXPECT_EQ(down->kind, Kind::Down);
    EXPECT_DOUBLE_EQ(down->a, 10);
    EXPECT_DOUBLE_EQ(down->b, 20);

    // The typed text is the rest of the line, inner and trailing spaces kept.
    auto type = parseDriverLine("type Hello,  my  cat ", 1);
    EXPECT_EQ(type->kind, Kind::Type);
    EXPECT_EQ(type->text, "Hello,  my  cat ");

    // The path is also the rest of the line, so a space in a file name needs no quoting.
    auto shot = parseDriverLine("screenshot out/my shot.png", 1);
    EXPECT_EQ(shot->text, "out/my shot.png");

    EXPECT_EQ(parseDriverLine("key search", 1)->text, "search");
    // The "\r" must be gone before the number is read, or "2000\r" would be refused as malformed.
    EXPECT_DOUBLE_EQ(parseDriverLine("settle 2000\r", 1)->a, 2000);
}

// Numbers are read as std::from_chars reads a double, whatever the standard library: the
// forms strtod would also take (a '+', hexadecimal, an underflow to zero) are refused.
TEST(DriverScript, NumbersAreReadAsPlainDecimals) {
    struct Accepted {
        const char* word;
        double value;
    };
    // 1e-310 is below the smallest normal double but still representable, so it is accepted, while
    // 1e-999 below would round to zero and is refused.
    const Accepted accepted[] = {
        {"1e3", 1000}, {"1E+2", 100}, {".5", 0.5},        {"-.5", -0.5},
        {"5.", 5},     {"-0", 0},     {"2.25e-1", 0.225}, {"1e-310", 1e-310},
    };
    for (const auto& c : accepted) {
        // The second argument is a valid 0, so only the word under test can make the line fail.
        auto move = parseDriverLine(std::string("move ") + c.word + " 0", 1);
        ASSERT_TRUE(move) << c.word;
        EXPECT_DOUBLE_EQ(move->a, c.value) << c.word;
    }
    for (const char* word : {"+5", "0x10", "0X1p3", "1e", "1e+", "-", ".", "e5", "1e-999", "1e999",
                             "inf", "-infinity", "nan", "1..2", "1,5"}) {
        try {
            parseDriverLine(std::string("move ") + word + " 0", 1);
            ADD_FAILURE() << "accepted: " << word;
        } catch (const DriverError& e) {
            EXPECT_NE(std::string(e.what()).find("malformed number"), std::string::npos)
                << word << " -> " << e.what();
        }
    }
}

TEST(DriverScript, BadLinesNameTheirLineAndTheProblem) {
    struct Case {
        const char* line;
        const char* mentions;
    };
    const Case cases[] = {
        {"jump 10", "unknown command 'jump'"},
        {"Advance 10", "unknown command 'Advance'"},
        {"advance", "advance MS"},
        {"advance 10ms", "malformed number '10ms'"},
        {"advance -5", "negative"},
        {"advance nan", "malformed number"},
        {"settle 1 2", "settle MS"},
        {"down 10", "down X Y"},
        {"move 1 y", "malformed number 'y'"},
        {"drag btn 1", "drag ID DX DY"},
        {"tap list#", "malformed entry number"},
        {"tap list#-1", "malformed entry number"},
        {"tap list#2x", "malformed entry number"},
        {"tap #3", "control id"},
        {"tap a b", "tap ID"},
        {"key escape", "unknown key 'escape'"},
        {"state now", "state with nothing"},
        {"screenshot", "screenshot PATH"},
    };
    for (const auto& c : cases) {
        try {
            parseDriverLine(c.line, 12);
            ADD_FAILURE() << "accepted: " << c.line;
        } catch (const DriverError& e) {
            std::string what = e.what();
            // Searching backwards from position 0 can match only at the very start, so this is a
            // prefix check.
            EXPECT_EQ(what.rfind("error: line 12: ", 0), 0u) << what;
            EXPECT_NE(what.find(c.mentions), std::string::npos) << c.line << " -> " << what;
            EXPECT_EQ(e.line(), 12);
        }
    }
}
