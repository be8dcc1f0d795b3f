#include "dates/astronomy.h"

#include "dates/astronomy_series.h"
#include "dates/date_serial.h"

#include <cmath>
#include <numbers>

namespace mekuri::astronomy {
namespace {

constexpr double kJ2000 = 2451545.0;
constexpr double kDegree = std::numbers::pi / 180.0;
constexpr double kArcsecond = 1.0 / 3600.0;  // in degrees
// Julian day of 1899-12-30 0h UT, DateSerial's day 0.
constexpr double kSerialEpoch = 2415018.5;

double normalizedDegrees(double degrees)  // [0, 360)
{
    double d = std::fmod(degrees, 360.0);
    return d < 0 ? d + 360.0 : d;
}

double signedDegrees(double degrees)  // [-180, 180)
{
    return normalizedDegrees(degrees + 180.0) - 180.0;
}

double vsop(std::span<const std::span<const series::SeriesTerm>> powers, double tau)
{
    double sum = 0;
    double tauPower = 1;
    for (const auto& terms : powers) {
        double s = 0;
        for (const auto& t : terms)
            s += t.A * std::cos(t.B + t.C * tau);
        sum += s * tauPower;
        tauPower *= tau;
    }
    return sum;
}

// Nutation in longitude, degrees (IAU 1980).
double nutationInLongitude(double T)
{
    const double D = (297.85036 + T * (445267.111480 + T * (-0.0019142 + T / 189474))) * kDegree;
    const double M = (357.52772 + T * (35999.050340 + T * (-0.0001603 - T / 300000))) * kDegree;
    const double Mp = (134.96298 + T * (477198.867398 + T * (0.0086972 + T / 56250))) * kDegree;
    const double F = (93.27191 + T * (483202.017538 + T * (-0.0036825 + T / 327270))) * kDegree;
    const double Om = (125.04452 + T * (-1934.136261 + T * (0.0020708 + T / 450000))) * kDegree;
    double sum = 0;
    for (const auto& n : series::nutation())
        sum += (n.s0 + n.s1 * T) * std::sin(n.D * D + n.M * M + n.Mp * Mp + n.F * F + n.Omega * Om);
    return sum * 0.0001 * kArcsecond;
}

double centuries(double jdTt) { return (jdTt - kJ2000) / 36525.0; }

double decimalYear(double jd) { return 2000.0 + (jd - kJ2000) / 365.25; }

// Code that used 256-bit vector registers and left their upper halves in use
// (some of Qt's start-up runs such code) makes every later SSE instruction
// pay a transition penalty on many Intel cores: the series below then run
// ten times slower. One vzeroupper before a search puts the state back.
#if (defined(__x86_64__) || defined(__i386__)) && (defined(__GNUC__) || defined(__clang__))
__attribute__((target("avx"))) void clearUpperVectorHalvesAvx() { __builtin_ia32_vzeroupper(); }
void clearUpperVectorHalves()
{
    static const bool hasAvx = __builtin_cpu_supports("avx");
    if (hasAvx)
        clearUpperVectorHalvesAvx();
}
#else
void clearUpperVectorHalves() {}
#endif

// Secant search for a zero of f near x0, a function rising at about
// `rate` per day; ends when the step is under 0.1 s.
template <typename F>
double findZero(F f, double x0, double rate)
{
    clearUpperVectorHalves();
    double f0 = f(x0);
    double x1 = x0 - f0 / rate;
    for (int i = 0; i < 30; ++i) {
        const double f1 = f(x1);
        if (f1 == f0)
            break;
        const double x2 = x1 - f1 * (x1 - x0) / (f1 - f0);
        x0 = x1;
        f0 = f1;
        x1 = x2;
        if (std::abs(x1 - x0) < 1e-6)
            break;
    }
    return x1;
}

}  // namespace

double deltaTSeconds(double y)
{
    // Espenak & Meeus, "Five Millennium Canon of Solar Eclipses" (NASA/TP-2006-214141).
    if (y < 1900) {
        const double t = y - 1860;
        return 7.62 + t * (0.5737 + t * (-0.251754 + t * (0.01680668 + t * (-0.0004473624 + t / 233174))));
    }
    if (y < 1920) {
        const double t = y - 1900;
        return -2.79 + t * (1.494119 + t * (-0.0598939 + t * (0.0061966 - 0.000197 * t)));
    }
    if (y < 1941) {
        const double t = y - 1920;
        return 21.20 + t * (0.84493 + t * (-0.076100 + 0.0020936 * t));
    }
    if (y < 1961) {
        const double t = y - 1950;
        return 29.07 + t * (0.407 + t * (-1.0 / 233 + t / 2547));
    }
    if (y < 1986) {
        const double t = y - 1975;
        return 45.45 + t * (1.067 + t * (-1.0 / 260 - t / 718));
    }
    if (y < 2005) {
        const double t = y - 2000;
        return 63.86 + t * (0.3345 + t * (-0.060374 + t * (0.0017275 + t * (0.000651814 + 0.00002373599 * t))));
    }
    if (y < 2050) {
        const double t = y - 2000;
        return 62.92 + t * (0.32217 + 0.005589 * t);
    }
    const double u = (y - 1820) / 100;
    return -20 + 32 * u * u - 0.5628 * (2150 - y);
}

double ttFromUt(double jdUt) { return jdUt + deltaTSeconds(decimalYear(jdUt)) / 86400.0; }

double utFromTt(double jdTt)
{
    // ΔT changes by well under a second a year, so one step is exact enough.
    return jdTt - deltaTSeconds(decimalYear(jdTt)) / 86400.0;
}

namespace {

// The Sun's longitude with aberration, referred to the mean equinox of date.
double sunLongitudeWithoutNutation(double jdTt)
{
    const double tau = (jdTt - kJ2000) / 365250.0;
    const double L = vsop(series::earthLongitude(), tau) / kDegree;
    const double R = vsop(series::earthRadius(), tau);
    const double geometric = L + 180.0 - 0.09033 * kArcsecond;  // FK5 frame
    const double aberration = -20.4898 * kArcsecond / R;
    return geometric + aberration;
}

// The Moon's geocentric longitude referred to the mean equinox of date.
double moonLongitudeWithoutNutation(double jdTt)
{
    const double T = centuries(jdTt);
    const double Lp = 218.3164477 + T * (481267.88123421 + T * (-0.0015786 + T * (1.0 / 538841 - T / 65194000)));
    const double D = (297.8501921 + T * (445267.1114034 + T * (-0.0018819 + T * (1.0 / 545868 - T / 113065000)))) * kDegree;
    const double M = (357.5291092 + T * (35999.0502909 + T * (-0.0001536 + T / 24490000))) * kDegree;
    const double Mp = (134.9633964 + T * (477198.8675055 + T * (0.0087414 + T * (1.0 / 69699 - T / 14712000)))) * kDegree;
    const double F = (93.2720950 + T * (483202.0175233 + T * (-0.0036539 + T * (-1.0 / 3526000 + T / 863310000)))) * kDegree;
    const double A1 = (119.75 + 131.849 * T) * kDegree;
    const double A2 = (53.09 + 479264.290 * T) * kDegree;
    // The decreasing eccentricity of the Earth's orbit scales the terms in M.
    const double E = 1 - T * (0.002516 + 0.0000074 * T);
    double sum = 3958 * std::sin(A1) + 1962 * std::sin(Lp * kDegree - F) + 318 * std::sin(A2);
    for (const auto& t : series::moonLongitude()) {
        double term = t.sinCoefficient * std::sin(t.D * D + t.M * M + t.Mp * Mp + t.F * F);
        if (t.M == 1 || t.M == -1)
            term *= E;
        else if (t.M == 2 || t.M == -2)
            term *= E * E;
        sum += term;
    }
    return Lp + sum * 1e-6;
}

}  // namespace

double sunApparentLongitude(double jdTt)
{
    return normalizedDegrees(sunLongitudeWithoutNutation(jdTt) + nutationInLongitude(centuries(jdTt)));
}

double moonApparentLongitude(double jdTt)
{
    return normalizedDegrees(moonLongitudeWithoutNutation(jdTt) + nutationInLongitude(centuries(jdTt)));
}

double newMoonNear(double jdUt)
{
    // Mean new moons (Meeus ch. 49) start the search; the true one lies within a day.
    constexpr double kSynodicMonth = 29.530588861;
    const double k = std::round((jdUt - 2451550.09766) / kSynodicMonth);
    const double mean = 2451550.09766 + kSynodicMonth * k;
    const double tt = findZero(
        // Nutation moves both longitudes alike, so the difference leaves it out.
        [](double jd) { return signedDegrees(moonLongitudeWithoutNutation(jd) - sunLongitudeWithoutNutation(jd)); },
        mean, 12.19);
    return utFromTt(tt);
}

double sunLongitudeInstant(double longitudeDegrees, double jdUt)
{
    const double tt = findZero(
        [longitudeDegrees](double jd) { return signedDegrees(sunApparentLongitude(jd) - longitudeDegrees); },
        ttFromUt(jdUt), 0.9856);
    return utFromTt(tt);
}

double julianDay(int year, int month, int day)
{
    return kSerialEpoch + DateSerial::fromCivil(year, month, day).days();
}

int jstDayOf(double jdUt)
{
    return int(std::floor(jdUt - kSerialEpoch + 9.0 / 24.0));
}

}  // namespace mekuri::astronomy
