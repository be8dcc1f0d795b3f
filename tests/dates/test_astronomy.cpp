#include "dates/astronomy.h"

#include "dates/lunar_golden.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace mekuri::astronomy {
namespace {

constexpr double kSecond = 1.0 / 86400.0;

// Worked examples of Meeus, "Astronomical Algorithms", 2nd ed.
TEST(Astronomy, MeeusExamples) {
    // Example 25.b, 1992-10-13 0h TD: λ = 199°54'21.818" (full VSOP87).
    EXPECT_NEAR(sunApparentLongitude(2448908.5), 199 + 54 / 60.0 + 21.818 / 3600, 0.5 / 3600);
    // Example 47.a, 1992-04-12 0h TD: λ = 133.162655° + Δψ 0.004610°.
    EXPECT_NEAR(moonApparentLongitude(2448724.5), 133.167265, 0.5 / 3600);
    // Example 49.a: the new moon of 1977 February, 18 3h37m40s TD.
    EXPECT_NEAR(ttFromUt(newMoonNear(2443190.0)), 2443192.5 + (3 + 37 / 60.0 + 40 / 3600.0) / 24, 30 * kSecond);
}

TEST(Astronomy, DeltaT) {
    EXPECT_NEAR(deltaTSeconds(1900.0), -2.79, 0.01);
    EXPECT_NEAR(deltaTSeconds(1950.0), 29.07, 0.01);
    EXPECT_NEAR(deltaTSeconds(2000.0), 63.86, 0.01);
    EXPECT_NEAR(deltaTSeconds(2020.0), 71.62, 0.05);
    // The pieces join without jumps of more than a second.
    for (double y : {1900.0, 1920.0, 1941.0, 1961.0, 1986.0, 2005.0, 2050.0})
        EXPECT_NEAR(deltaTSeconds(y - 1e-9), deltaTSeconds(y), 1.0) << y;
}

TEST(Astronomy, InstantsHitTheirLongitudes) {
    const double moon = newMoonNear(julianDay(2017, 2, 26));
    const double tt = ttFromUt(moon);
    EXPECT_NEAR(std::remainder(moonApparentLongitude(tt) - sunApparentLongitude(tt), 360.0), 0, 0.1 / 3600);
    // 14:58 UT, 23:58 JST: still 26 February in Japan.
    EXPECT_NEAR(moon, julianDay(2017, 2, 26) + (14 + 58 / 60.0) / 24, 60 * kSecond);
    EXPECT_EQ(jstDayOf(moon), jstDayOf(julianDay(2017, 2, 26)));

    const double solstice = sunLongitudeInstant(270, julianDay(2033, 12, 10));
    EXPECT_NEAR(std::remainder(sunApparentLongitude(ttFromUt(solstice)) - 270, 360.0), 0, 0.01 / 3600);
}

TEST(Astronomy, JstDayBoundaries) {
    const double midnightJst = julianDay(2024, 1, 1) - 9.0 / 24;  // 2024-01-01 0:00 JST
    EXPECT_EQ(jstDayOf(midnightJst) - jstDayOf(midnightJst - kSecond), 1);
    EXPECT_EQ(jstDayOf(midnightJst), jstDayOf(julianDay(2024, 1, 1)));
}

// Every new moon and solar-term instant of 1899–2088 against libnova's full
// ELP2000-82B and VSOP87 (same ΔT on both sides).
TEST(Astronomy, AgreesWithLibnova) {
    const auto golden = test::readGoldenInstants();
    ASSERT_GT(golden.size(), 8000u);
    double worstMoon = 0, worstSun = 0;
    for (const auto& g : golden) {
        if (g.newMoon) {
            worstMoon = std::max(worstMoon, std::abs(newMoonNear(g.jdUt) - g.jdUt) / kSecond);
        } else {
            worstSun = std::max(worstSun, std::abs(sunLongitudeInstant(g.sunLongitude, g.jdUt) - g.jdUt) / kSecond);
        }
    }
    std::printf("largest differences: new moon %.1f s, sun longitude %.1f s\n", worstMoon, worstSun);
    EXPECT_LT(worstMoon, 30);
    EXPECT_LT(worstSun, 30);
}

}  // namespace
}  // namespace mekuri::astronomy
