#pragma once

// Astronomy for the traditional calendar: the apparent geocentric ecliptic
// longitudes of the Sun and the Moon, and the instants at which they meet
// (new moons) or the Sun reaches a given longitude (the solar terms).
//
// Sun: VSOP87D, Earth, heliocentric ecliptic of date, with the FK5
// correction, nutation in longitude (IAU 1980) and annual aberration.
// Moon: ELP2000-82 as abridged in Meeus, "Astronomical Algorithms" ch. 47
// (about 10" in longitude), plus nutation.
// Times: instants are Julian days in UT; the theories run on TT, converted
// with ΔT from the Espenak–Meeus polynomials.
//
// Accuracy: every new moon and solar-term instant of 1899–2088 is compared
// with libnova's full ELP2000-82B and VSOP87 (tests/dates/test_astronomy.cpp,
// data from scripts/lunar-golden): new moons agree within about 20 s; solar
// terms within about 30 s at the ends of the range, where libnova's own
// J2000-to-date conversion drifts by about 1" (PyEphem puts these instants
// within 0.5" of their longitudes).

namespace mekuri::astronomy {

// TT − UT in seconds for a decimal year (Espenak & Meeus, valid 1860–2150;
// years outside use the nearest end's polynomial).
double deltaTSeconds(double decimalYear);

// TT Julian day of a UT Julian day and back.
double ttFromUt(double jdUt);
double utFromTt(double jdTt);

// Apparent geocentric longitudes in degrees [0, 360), for a TT Julian day.
double sunApparentLongitude(double jdTt);
double moonApparentLongitude(double jdTt);

// The UT instant of the new moon nearest jdUt (within about ±14 days).
double newMoonNear(double jdUt);

// The UT instant, within about ±20 days of jdUt, at which the Sun's apparent
// longitude reaches longitudeDegrees.
double sunLongitudeInstant(double longitudeDegrees, double jdUt);

// The Julian day of 0h UT on a Gregorian date.
double julianDay(int year, int month, int day);

// The day count (days since 1899-12-30, as DateSerial) of the Japan standard
// time date on which a UT instant falls.
int jstDayOf(double jdUt);

}  // namespace mekuri::astronomy
