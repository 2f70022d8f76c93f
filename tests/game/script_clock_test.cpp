/*
 * Checks that the local time is a fixed start plus the game clock's milliseconds, cut to whole
 * seconds: 999 ms still adds nothing.
 */
#include "driver/ScriptClockSystem.h"

#include <gtest/gtest.h>

using namespace std::chrono;

TEST(ScriptClockSystem, LocalTimeMovesWithTheGameClockInWholeSeconds) {
    const sys_seconds start =
        sys_days(year(2013) / March / 5) + hours(14) + minutes(7) + seconds(9);
    double gameMs = 0;
    ScriptClockSystem system(platform::SystemOptions{"en", "mimblet", "/unused/", start},
                             [&] { return gameMs; });
    EXPECT_EQ(system.localNow(), start);
    gameMs = 999;
    EXPECT_EQ(system.localNow(), start);
    gameMs = 61'000;
    EXPECT_EQ(system.localNow(), start + seconds(61));
    // Over midnight and into the next month, as a long script may go.
    gameMs = 27.0 * 86'400'000;
    // March has 31 days, so 27 days after 5 March is 1 April.
    EXPECT_EQ(year_month_day(floor<days>(system.localNow())), year(2013) / April / 1);
}
