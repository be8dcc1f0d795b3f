// Writes the instants the traditional calendar rests on, computed with
// libnova alone (full ELP2000-82B Moon, VSOP87 Earth, IAU 1980 nutation),
// for the comparison in tests/dates/test_lunisolar_golden.cpp:
//   moon<TAB>UT instant            every new moon, December 1899 to January 2088
//   sun <L><TAB>UT instant         the Sun at apparent longitude L, for every 15°
//                                  and 27, 80, 100, 117, 207, 297, years 1899–2088
// Instants are ISO 8601 UT to the second. The searches start from mean
// motions, not from the program's own results.
//
// libnova gives J2000 ecliptic coordinates; they are brought to the ecliptic
// of date through its equatorial precession. TT to UT uses the Espenak–Meeus
// ΔT polynomials, the convention the program follows too.

#include <libnova/libnova.h>

#include <cmath>
#include <cstdio>
#include <ctime>

namespace {

double ofDate(ln_lnlat_posn j2000, double jdTt)
{
    ln_equ_posn atJ2000, atDate;
    ln_lnlat_posn out;
    ln_get_equ_from_ecl(&j2000, JD2000, &atJ2000);
    ln_get_equ_prec2(&atJ2000, JD2000, jdTt, &atDate);
    ln_get_ecl_from_equ(&atDate, jdTt, &out);
    return out.lng;
}

// Geometric longitude of date plus aberration; nutation is added by callers
// that need it (a new moon does not: it moves both bodies alike).
double sunLongitude(double jdTt)
{
    ln_helio_posn sun;
    ln_get_solar_geom_coords(jdTt, &sun);
    return ofDate({sun.L, sun.B}, jdTt) - 20.4898 / 3600 / sun.R;
}

double moonLongitude(double jdTt)
{
    ln_lnlat_posn moon;
    ln_get_lunar_ecl_coords(jdTt, &moon, 0);
    return ofDate(moon, jdTt);
}

double nutation(double jdTt)
{
    ln_nutation n;
    ln_get_nutation(jdTt, &n);
    return n.longitude;
}

double deltaT(double y)
{
    double t;
    if (y < 1900) {
        t = y - 1860;
        return 7.62 + 0.5737 * t - 0.251754 * t * t + 0.01680668 * t * t * t - 0.0004473624 * std::pow(t, 4) +
               std::pow(t, 5) / 233174;
    }
    if (y < 1920) {
        t = y - 1900;
        return -2.79 + 1.494119 * t - 0.0598939 * t * t + 0.0061966 * t * t * t - 0.000197 * std::pow(t, 4);
    }
    if (y < 1941) {
        t = y - 1920;
        return 21.20 + 0.84493 * t - 0.076100 * t * t + 0.0020936 * t * t * t;
    }
    if (y < 1961) {
        t = y - 1950;
        return 29.07 + 0.407 * t - t * t / 233 + t * t * t / 2547;
    }
    if (y < 1986) {
        t = y - 1975;
        return 45.45 + 1.067 * t - t * t / 260 - t * t * t / 718;
    }
    if (y < 2005) {
        t = y - 2000;
        return 63.86 + 0.3345 * t - 0.060374 * t * t + 0.0017275 * t * t * t + 0.000651814 * std::pow(t, 4) +
               0.00002373599 * std::pow(t, 5);
    }
    if (y < 2050) {
        t = y - 2000;
        return 62.92 + 0.32217 * t + 0.005589 * t * t;
    }
    const double u = (y - 1820) / 100;
    return -20 + 32 * u * u - 0.5628 * (2150 - y);
}

double utOf(double jdTt) { return jdTt - deltaT(2000 + (jdTt - JD2000) / 365.25) / 86400; }

double signedDegrees(double d) { return std::remainder(d, 360.0); }

template <typename F>
double zero(F f, double x0, double rate)
{
    double f0 = f(x0);
    double x1 = x0 - f0 / rate;
    for (int i = 0; i < 40; ++i) {
        const double f1 = f(x1);
        const double x2 = x1 - f1 * (x1 - x0) / (f1 - f0);
        x0 = x1, f0 = f1, x1 = x2;
        if (std::abs(x1 - x0) < 1e-7)
            break;
    }
    return x1;
}

void print(const char* kind, double jdUt)
{
    const std::time_t t = std::time_t(std::llround((jdUt - 2440587.5) * 86400));
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", std::gmtime(&t));
    std::printf("%s\t%s\n", kind, text);
}

}  // namespace

int main()
{
    // Mean new moons (Meeus ch. 49), from the one before 1899-12-01.
    const double synodic = 29.530588861;
    ln_date first{1899, 12, 1, 0, 0, 0}, last{2088, 2, 1, 0, 0, 0};
    const double end = ln_get_julian_day(&last);
    for (double k = std::floor((ln_get_julian_day(&first) - 2451550.09766) / synodic);; ++k) {
        const double mean = 2451550.09766 + synodic * k;
        if (mean > end)
            break;
        const double tt = zero([](double jd) { return signedDegrees(moonLongitude(jd) - sunLongitude(jd)); }, mean, 12.19);
        print("moon", utOf(tt));
    }
    const double extra[] = {27, 80, 100, 117, 207, 297};
    for (int year = 1899; year <= 2088; ++year) {
        double longitudes[30];
        for (int i = 0; i < 24; ++i)
            longitudes[i] = 15.0 * i;
        for (int i = 0; i < 6; ++i)
            longitudes[24 + i] = extra[i];
        for (double longitude : longitudes) {
            // From the mean longitude counted from the March equinox of year.
            ln_date march{year, 3, 20, 0, 0, 0};
            double guess = ln_get_julian_day(&march) + longitude / 360 * 365.2422;
            if (longitude > 270)
                guess -= 365.2422;
            const double tt = zero(
                [longitude](double jd) { return signedDegrees(sunLongitude(jd) + nutation(jd) - longitude); }, guess,
                0.9856);
            char kind[16];
            std::snprintf(kind, sizeof kind, "sun %g", longitude);
            print(kind, utOf(tt));
        }
    }
}
