#pragma once

// The coefficient tables behind astronomy.cpp, kept apart because they are
// long. Internal to the dates library.

#include <span>

namespace mekuri::astronomy::series {

// A VSOP87 term: A cos(B + C τ), τ in Julian millennia from J2000 TT.
struct SeriesTerm {
    double A;
    double B;
    double C;
};

// Meeus table 47.A, longitude column: multiples of D, M, M', F and the
// coefficient of sin(argument) in 1e-6 degree.
struct MoonLongitudeTerm {
    int D;
    int M;
    int Mp;
    int F;
    double sinCoefficient;
};

// IAU 1980 nutation (Meeus table 22.A), longitude column: multiples of D, M,
// M', F, Ω and the coefficient of sin(argument), (s0 + s1 T) in 0.0001".
struct NutationTerm {
    int D;
    int M;
    int Mp;
    int F;
    int Omega;
    double s0;
    double s1;
};

// L0..L4 and R0..R3 of the Earth, VSOP87D (ecliptic and equinox of date).
std::span<const std::span<const SeriesTerm>> earthLongitude();
std::span<const std::span<const SeriesTerm>> earthRadius();
std::span<const MoonLongitudeTerm> moonLongitude();
std::span<const NutationTerm> nutation();

}  // namespace mekuri::astronomy::series
