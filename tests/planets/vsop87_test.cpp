// The VSOP87 evaluator and the VSOP87B term tables.
#include <planets/vsop87.h>
#include <planets/double_double_detail.h>
#include <planets/vsop87_detail.h>

#include <gtest/gtest.h>
#include "j2000_dates.h"

#include <array>
#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <vector>

namespace {

using Astro::vsop87;

// One turn in radians, as a plain double. It is exact enough to wrap small differences, but not to
// take thousands of turns off a long angle; reduced() uses the double-double constant for that.
const double two_pi = 6.283185307179586;

struct Eval {
    double r[6];
};

// Evaluates at a date counted in days from J2000.0. Slots 0 to 2 of the result are the coordinates
// and slots 3 to 5 their rates per day. The array starts uninitialised, so the tests rely on the
// evaluator writing all six slots.
Eval eval(const vsop87& record, double days, double prec)
{
    Eval e;
    record.eval(j2000_plus(days), e.r, prec);
    return e;
}

struct Planet {
    const char* name;
    const vsop87& record;
};

// The order follows the body numbers 0 to 7 that the records carry. The entries hold references,
// so the large tables are not copied.
const Planet planets[8] = {
    {"Mercury", Astro::MERCURY_DATA_2}, {"Venus", Astro::VENUS_DATA_2},   {"Earth", Astro::EARTH_DATA_2},
    {"Mars", Astro::MARS_DATA_2},       {"Jupiter", Astro::JUPITER_DATA_2}, {"Saturn", Astro::SATURN_DATA_2},
    {"Uranus", Astro::URANUS_DATA_2},   {"Neptune", Astro::NEPTUNE_DATA_2},
};

// ---- the published values ------------------------------------------------

TEST(Vsop87Eval, GivesThePublishedPositions)
{
    struct Case {
        const char* name;
        const vsop87& record;
        double days, L, B, R;
        // Each coordinate has its own tolerance because the Earth's latitude is only about 4e-6
        // rad at J2000.0. A tolerance of 1e-7 would leave it barely two digits, hence 1e-10 there.
        double tol_L, tol_B, tol_R;
    };
    const Case cases[] = {
        {"Earth at J2000.0", Astro::EARTH_DATA_2, 0, 1.7519239, -3.9656e-6, 0.9833277, 1e-7, 1e-10, 1e-7},
        {"Mercury at J2000.0", Astro::MERCURY_DATA_2, 0, 4.4293481, -0.0527573, 0.4664715, 1e-7, 1e-7, 1e-7},
        {"Earth at T = 0.1", Astro::EARTH_DATA_2, 36525, 1.7404508, -0.0002208504, 0.9833513, 1e-7, 1e-10, 1e-7},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Eval e = eval(c.record, c.days, 0);
        EXPECT_NEAR(e.r[0], c.L, c.tol_L);
        EXPECT_NEAR(e.r[1], c.B, c.tol_B);
        EXPECT_NEAR(e.r[2], c.R, c.tol_R);
    }
}

TEST(Vsop87Eval, GivesThePublishedRateOfTheEarthsLongitude)
{
    // The mean rate is 6283.0758 rad per millennium over 365250 days, or 0.0172021 rad/d. The
    // Earth is near perihelion at J2000.0, so the true rate is about 3 % higher.
    EXPECT_NEAR(eval(Astro::EARTH_DATA_2, 0, 0).r[3], 0.0177918, 1e-7); // [rad/d]
}

// The reference sums are in double-double: only IEEE operations, so they do not depend
// on x87 long double (which valgrind, for one, computes in double).
using Astro::dd::Real;

// [rad] x brought into [0, 2pi), with 2pi in double-double.
double reduced(Real x)
{
    // The number of whole turns comes from the high part alone, so it can be one off beside a
    // multiple of 2pi; the last two lines correct for that. For x = -0.5 the floor is -1, which
    // leaves 5.7832.
    const double n = std::floor(x.hi / two_pi);
    // The turns are taken off before rounding to double. At 1e5 rad neighbouring doubles lie
    // 1.5e-11 apart, which would swamp a comparison to 1e-14.
    const Real a = x - Astro::dd::two_pi * n;
    double L = a.hi + a.lo;
    if (L < 0) L += two_pi;
    // Adding a turn to a tiny negative remainder such as -1e-17 rounds to 2pi itself, which lies
    // outside the half-open range and has to become 0.
    return L >= two_pi ? L - two_pi : L;
}

// The same series summed term by term in double-double on every evaluation path: the
// evaluator must keep its digits, including Mercury's secular longitude of 1e5 rad at
// |T| = 4 beside thousands of small terms, and for dates so far away that the phases
// grow beyond a million radians. T = days / 365250 and the phases B + C T are exact in
// double-double; cos of the phase u + e is cos u - e sin u, from the library's double
// functions.
TEST(Vsop87Eval, MatchesADoubleDoubleSumOfTheSameTerms)
{
    using Astro::vsop87_detail::Isa;
    using Astro::vsop87_detail::Trig;
    struct Path {
        const char* name;
        Isa isa;
        Trig trig;
    };
    const Path paths[] = {
        {"plain", Isa::plain, Trig::fewer},        {"SSE2 shared", Isa::sse2, Trig::shared},
        {"SSE2 per term", Isa::sse2, Trig::per_term}, {"AVX2 shared", Isa::avx2, Trig::shared},
        {"AVX2 per term", Isa::avx2, Trig::per_term},
    };
    struct Case {
        double T; // [Julian millennia]
    };
    const Case cases[] = {{-4}, {-3.3}, {-1}, {0}, {0.3}, {1.7}, {4}, {10}};
    const double tol_L = 1e-14; // [rad] measured: one unit in the last place of L
    for (const Case& c : cases) {
        // The evaluator is given days, not T, so the reference starts from the same rounded day
        // count and derives its own T from it.
        const double days = c.T * 365250;
        const double T_hi = days / 365250;
        // The fused multiply-add gives the exact remainder of the division, days - T_hi * 365250.
        // Dividing it by 365250 gives the low part of T. Without it the error of T, multiplied by
        // large frequencies, would show in the phases.
        const Real T = {T_hi, std::fma(-T_hi, 365250, days) / 365250};
        for (const Planet& planet : planets) {
            Real sum[3];
            for (int j = 0; j < planet.record.n; ++j) {
                // A block holds the terms of one coordinate and one power of T, and its variable
                // number selects the sum they go to. Its rows are amplitude, phase and frequency,
                // the frequency in radians per millennium.
                const vsop87::Terms& block = *planet.record.T[j];
                Real tp = {1, 0};
                // Power 0 leaves the factor at 1, even at T = 0, where the blocks of higher powers
                // drop out.
                for (int a = 0; a < block.Tpow; ++a) tp = tp * T;
                for (int i = 0; i < block.n; ++i) {
                    const double A = block.data[i][0];
                    const Real u = Astro::dd::real(block.data[i][1]) + T * block.data[i][2];
                    // The first-order step is enough because the low part is tiny. At a phase of
                    // 1e6 rad it is at most about 6e-11, so the neglected half square is near
                    // 2e-21. two_sum keeps the rounding error of the addition in the low part.
                    const Real cos_u = Astro::dd::two_sum(std::cos(u.hi), -u.lo * std::sin(u.hi));
                    sum[block.variable] = sum[block.variable] + cos_u * A * tp;
                }
            }
            for (const Path& path : paths) {
                SCOPED_TRACE(std::string(planet.name) + " on " + path.name + " at T = " + std::to_string(c.T));
                Eval e;
                // The detail function is called directly because it takes the instruction set and
                // the trigonometry as arguments. Precision 0 cuts no terms, so each path sums the
                // same series as the reference.
                Astro::vsop87_detail::eval(planet.record, j2000_plus(days), e.r, 0, path.isa, path.trig);
                // The remainder makes the two ends of the range equal: an L just above 0 and a
                // reference just below 2pi differ by a rounding error, not by a turn. Latitude and
                // distance are not reduced and are compared directly.
                EXPECT_NEAR(std::remainder(e.r[0] - reduced(sum[0]), two_pi), 0, tol_L) << "L [rad]";
                EXPECT_NEAR(e.r[1], sum[1].hi, 1e-15) << "B [rad]";
                EXPECT_NEAR(e.r[2], sum[2].hi, 1e-13) << "R [AU]";
            }
        }
    }
}

// The rates against central differences of the positions, for every planet.
TEST(Vsop87Eval, RatesAreTheDerivativesOfThePositions)
{
    const double h = 1e-3; // [d] short beside the Moon's month in the Earth's latitude
    for (double days : {0.0, 3652.5, -400000.0}) {
        for (const Planet& planet : planets) {
            SCOPED_TRACE(std::string(planet.name) + " at day " + std::to_string(days));
            const Eval e = eval(planet.record, days, 0);
            const Eval before = eval(planet.record, days - h, 0);
            const Eval after = eval(planet.record, days + h, 0);
            for (int k = 0; k < 3; ++k) {
                double change = after.r[k] - before.r[k];
                // If L goes from 6.28318 to 0.00003 between the two dates, the plain difference is
                // nearly -2pi. The remainder restores the small step forward.
                if (k == 0) change = std::remainder(change, two_pi); // across the reduction
                const double rate = change / (2 * h);
                // A rounding error of the positions is divided by the step too: for Neptune's 30
                // AU the allowance is 1e-15 * 30 / 1e-3 = 3e-11 AU/d. It carries the test where a
                // rate passes near zero and the relative tolerance vanishes.
                const double rounding = 1e-15 * std::fabs(e.r[k]) / h;
                EXPECT_NEAR(e.r[k + 3], rate, 1e-7 * std::fabs(rate) + rounding) << "slot " << k + 3;
            }
        }
    }
}

// ---- the accuracy gate -----------------------------------------------------

TEST(Vsop87Eval, AcceptsPrecisionsFromZeroToOneHundredthOnly)
{
    // Both ends of the range are accepted. NaN fails every ordered comparison, so it is refused
    // only by a check that asks whether prec lies inside the range, not whether it lies outside.
    struct Case {
        double prec;
        bool accepted;
    };
    const Case cases[] = {
        {0, true},
        {1e-8, true},
        {0.01, true},
        {0.0100001, false},
        {0.02, false},
        {-1e-12, false},
        {std::numeric_limits<double>::quiet_NaN(), false},
        {std::numeric_limits<double>::infinity(), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.prec);
        // The sevens show whether a refused call really writes its zeros or just leaves the array
        // untouched.
        double r[6] = {7, 7, 7, 7, 7, 7};
        Astro::EARTH_DATA_2.eval(j2000_plus(1000), r, c.prec);
        if (c.accepted) {
            // The Earth's distance stays within about 1.7 % of 1 AU, so this bound holds on any
            // date, even with the coarsest precision accepted.
            EXPECT_NEAR(r[2], 1.0, 0.02); // [AU]
            EXPECT_NE(r[3], 0.0);
        } else {
            for (double x : r) EXPECT_EQ(x, 0.0);
        }
    }
}

// ---- hand-made records -----------------------------------------------------

// A record built in the test: blocks of (variable, Tpow, terms).
class HandMade {
public:
    // The version decides which slots are angles and which are distances. The body number selects
    // the mean distance that scales the threshold of a distance.
    HandMade(int version, int planet) : version_(version), planet_(planet) {}

    // Copies the terms into an array owned by this object and returns the object, so that calls
    // can be chained. The blocks keep the order of the calls.
    HandMade& block(int variable, int Tpow, const std::vector<std::array<double, 3>>& terms)
    {
        const int n = static_cast<int>(terms.size());
        std::unique_ptr<double[][3]> data(new double[n][3]);
        for (int i = 0; i < n; ++i)
            for (int k = 0; k < 3; ++k) data[i][k] = terms[i][k];
        // The address has to be taken before the move in the next line, which leaves data null. It
        // stays valid afterwards: when data_ grows, the owning pointers move but the arrays stay
        // where they are.
        blocks_.push_back({n, variable, Tpow, data.get()});
        data_.push_back(std::move(data));
        return *this;
    }

    Eval eval(double days, double prec) const
    {
        // The pointers are collected anew on each call, because another block() may reallocate
        // blocks_ and leave older addresses dangling. The record only borrows them, and they
        // outlive the evaluation.
        std::vector<const vsop87::Terms*> pointers;
        for (const vsop87::Terms& b : blocks_) pointers.push_back(&b);
        const vsop87 record = {version_, static_cast<int>(pointers.size()), planet_, pointers.data()};
        Eval e;
        record.eval(j2000_plus(days), e.r, prec);
        return e;
    }

private:
    int version_, planet_;
    // Owns the rows that blocks_ points into, so entries must not be removed while their block is
    // in use. The unique pointers also make the class impossible to copy, which rules out two
    // objects sharing rows.
    std::vector<std::unique_ptr<double[][3]>> data_;
    std::vector<vsop87::Terms> blocks_;
};

// The terms have zero phase and frequency, so each cosine is 1 and a sum is simply the amplitudes
// that were reached.
TEST(Vsop87Eval, EndsABlockAtItsFirstTermBelowTheThreshold)
{
    // prec 1e-3 at T = 0: q = 3, threshold 1e-4 for the power-0 blocks.
    struct Case {
        const char* name;
        double prec;
        double L, R;
    };
    // At prec 1e-3 the threshold is 1e-3 / 10 / (3 - 2) = 1e-4. The second L term, 1e-6, ends the
    // block, so the 0.5 after it is never added and L stays at 1.0.
    const Case cases[] = {
        {"every term at prec 0", 0, 1.500001, 2.25},
        {"the larger third term is not looked at", 1e-3, 1.0, 2.25},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        HandMade record(2, 2);
        record.block(0, 0, {{1.0, 0, 0}, {1e-6, 0, 0}, {0.5, 0, 0}})
            .block(1, 0, {{1e-6, 0, 0}, {0.25, 0, 0}})   // ends at once
            .block(2, 0, {{2.0, 0, 0}, {0.25, 0, 0}});    // the next block starts afresh
        const Eval e = record.eval(0, c.prec);
        EXPECT_DOUBLE_EQ(e.r[0], c.L);
        // The very first B term is below the threshold, so the slot stays exactly zero although
        // 0.25 follows.
        EXPECT_DOUBLE_EQ(e.r[1], c.prec == 0 ? 0.250001 : 0.0);
        EXPECT_DOUBLE_EQ(e.r[2], c.R);
    }
}

// One term of amplitude a on its own in a block: summed exactly when a reaches the
// block's threshold prec / 10 / (q - 2) / (|T^a| + a |T^(a-1)| 1e-4), times the mean
// distance where the block is a distance.
TEST(Vsop87Eval, ThresholdFollowsPrecisionPowerOfTimeAndDistance)
{
    struct Case {
        const char* name;
        int version, planet, variable, Tpow;
        double T, prec, amplitude;
        bool summed;
    };
    // Pairs of amplitudes bracket a threshold closely. For T^1 at T = 0.5 and prec 1e-4 the
    // divisor is 0.5 + 1 * 1 * 1e-4 = 0.5001, so the limit is 5e-6 / 0.5001 = 9.998e-6, between
    // 9.9970e-6 and 9.9990e-6. For Neptune's R it is 1e-4 * 30.1096 = 3.011e-3.
    const Case cases[] = {
        {"q = 3 at prec 0.01: threshold 1e-3", 2, 2, 0, 0, 0, 0.01, 1.01e-3, true},
        {"q = 3 at prec 0.01: below 1e-3", 2, 2, 0, 0, 0, 0.01, 0.99e-3, false},
        {"q = 4 at prec 1e-4: threshold 5e-6", 2, 2, 0, 0, 0, 1e-4, 5.01e-6, true},
        {"q = 4 at prec 1e-4: below 5e-6", 2, 2, 0, 0, 0, 1e-4, 4.99e-6, false},
        {"T^1 at T = 0.5: threshold 5e-6 / 0.5001", 2, 2, 0, 1, 0.5, 1e-4, 9.9990e-6, true},
        {"T^1 at T = 0.5: below 5e-6 / 0.5001", 2, 2, 0, 1, 0.5, 1e-4, 9.9970e-6, false},
        {"Neptune's R: threshold 1e-4 times 30.1096 AU", 2, 7, 2, 0, 0, 1e-3, 3.02e-3, true},
        {"Neptune's R: below 1e-4 times 30.1096 AU", 2, 7, 2, 0, 0, 1e-3, 3.00e-3, false},
        {"Neptune's L is an angle: not scaled", 2, 7, 0, 0, 0, 1e-3, 3.00e-3, true},
        {"Neptune's B is an angle: not scaled", 2, 7, 1, 0, 0, 1e-3, 1.01e-4, true},
        {"Mercury's R: threshold 1e-4 times 0.3871 AU", 2, 0, 2, 0, 0, 1e-3, 3.88e-5, true},
        {"Mercury's R: below 1e-4 times 0.3871 AU", 2, 0, 2, 0, 0, 1e-3, 3.86e-5, false},
        {"Mercury's B: not scaled", 2, 0, 1, 0, 0, 1e-3, 3.88e-5, false},
        {"version 4: R scaled", 4, 7, 2, 0, 0, 1e-3, 3.00e-3, false},
        {"version 0: the semi-major axis in slot 0 scaled", 0, 7, 0, 0, 0, 1e-3, 3.00e-3, false},
        {"version 0: slot 2 not scaled", 0, 7, 2, 0, 0, 1e-3, 3.00e-3, true},
        {"rectangular version: every slot scaled", 1, 7, 1, 0, 0, 1e-3, 3.00e-3, false},
        {"unknown body number: 1 AU", 2, 42, 2, 0, 0, 1e-3, 1.01e-4, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        HandMade record(c.version, c.planet);
        record.block(c.variable, c.Tpow, {{c.amplitude, 0, 0}});
        const Eval e = record.eval(c.T * 365250, c.prec);
        // std::pow(0, 0) is 1, so a power-0 term at T = 0 is expected with its full amplitude. A
        // term that is cut leaves an exact zero.
        const double expected = c.summed ? c.amplitude * std::pow(c.T, c.Tpow) : 0.0;
        EXPECT_DOUBLE_EQ(e.r[c.variable], expected);
    }
}

TEST(Vsop87Eval, BringsTheAngleSlotOfItsVersionIntoOneTurn)
{
    struct Case {
        int version;
        // The same sum goes into both slots, so each case shows the slot that is reduced and also
        // that the other is left alone.
        double sum;     // [rad] in slots 0 and 1
        double slot0, slot1;
    };
    // Versions 2 and 4 have their longitude in slot 0 and version 0 has it in slot 1. Versions 1
    // and 5 have no angle to reduce, so a sum of 7 stays 7.
    const Case cases[] = {
        {2, -0.5, two_pi - 0.5, -0.5},
        {2, 7, 7 - two_pi, 7},
        {2, two_pi, 0, two_pi},
        {2, -1e-17, 0, -1e-17},          // would round up to 2pi after adding a turn
        {2, 4 * two_pi + 0.25, 0.25, 4 * two_pi + 0.25},
        {4, -0.5, two_pi - 0.5, -0.5},
        {0, -0.5, -0.5, two_pi - 0.5},
        {1, -0.5, -0.5, -0.5},
        {5, 7, 7, 7},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("version " + std::to_string(c.version) + ", sum " + std::to_string(c.sum));
        HandMade record(c.version, 2);
        record.block(0, 0, {{c.sum, 0, 0}}).block(1, 0, {{c.sum, 0, 0}});
        const Eval e = record.eval(0, 0);
        EXPECT_NEAR(e.r[0], c.slot0, 1e-15);
        EXPECT_NEAR(e.r[1], c.slot1, 1e-15);
    }
}

TEST(Vsop87Eval, VersionZeroComputesNoRates)
{
    HandMade record(0, 2);
    // The first block has power 1, so the date must not be J2000.0, where T = 0 would make slot 0
    // vanish and the check below fail.
    record.block(0, 1, {{2.0, 0.5, 3.0}}).block(2, 0, {{1.0, 0.2, 100.0}});
    const Eval e = record.eval(1000, 0);
    EXPECT_NE(e.r[0], 0.0);
    EXPECT_NE(e.r[2], 0.0);
    for (int k = 3; k < 6; ++k) EXPECT_EQ(e.r[k], 0.0) << "slot " << k;

    HandMade same(2, 2); // the same terms in version B do give rates
    same.block(0, 1, {{2.0, 0.5, 3.0}}).block(2, 0, {{1.0, 0.2, 100.0}});
    const Eval b = same.eval(1000, 0);
    // Slot 2 is reduced in neither version, so the same terms must give the same value. Slot 4 is
    // not checked below because no block feeds slot 1.
    EXPECT_DOUBLE_EQ(b.r[2], e.r[2]);
    EXPECT_NE(b.r[3], 0.0);
    EXPECT_NE(b.r[5], 0.0);
}

// Fewer terms for a larger prec, within the asked-for accuracy of the full sum.
TEST(Vsop87Eval, LargerPrecisionStaysNearTheFullSum)
{
    for (const Planet& planet : planets) {
        SCOPED_TRACE(planet.name);
        // 8766 days are 24 Julian years, so T = 0.024 and the blocks of higher powers take part
        // with small weights.
        const Eval full = eval(planet.record, 8766, 0);
        for (double prec : {1e-8, 1e-6, 1e-4}) {
            const Eval coarse = eval(planet.record, 8766, prec);
            EXPECT_NEAR(std::remainder(coarse.r[0] - full.r[0], two_pi), 0, 10 * prec) << prec;
            EXPECT_NEAR(coarse.r[1], full.r[1], 10 * prec) << prec;
            // The bound for R is relative, since the threshold of a distance grows with the
            // planet's mean distance: at prec 1e-6 it is about 1e-5 AU for the Earth and 3e-4 AU
            // for Neptune.
            EXPECT_NEAR(coarse.r[2], full.r[2], 10 * prec * full.r[2]) << prec;
        }
    }
}

// ---- the tables ------------------------------------------------------------

TEST(Vsop87Tables, RecordsAndBlocksHaveTheLayoutOfTheSeries)
{
    struct Case {
        const vsop87& record;
        const char* name;
        int planet;
        // Expected number of terms in each block, with the power of T as the index. The length of
        // a list is therefore the number of powers that coordinate has.
        std::vector<int> L, B, R;
    };
    const Case cases[] = {
        {Astro::MERCURY_DATA_2, "Mercury", 0, {1583, 931, 438, 162, 23, 12}, {818, 492, 231, 39, 13, 10},
         {1209, 706, 318, 111, 17, 10}},
        {Astro::VENUS_DATA_2, "Venus", 1, {416, 235, 72, 7, 4, 2}, {210, 121, 51, 12, 4, 4}, {323, 174, 62, 8, 3, 2}},
        {Astro::EARTH_DATA_2, "Earth", 2, {623, 379, 144, 23, 11, 4}, {184, 134, 62, 14, 6, 2},
         {523, 290, 134, 20, 9, 2}},
        {Astro::MARS_DATA_2, "Mars", 3, {1409, 891, 442, 194, 75, 24}, {441, 291, 161, 64, 18, 9},
         {1107, 672, 368, 160, 57, 17}},
        {Astro::JUPITER_DATA_2, "Jupiter", 4, {860, 426, 225, 120, 48, 11}, {249, 120, 82, 33, 13, 3},
         {727, 371, 186, 97, 45, 9}},
        {Astro::SATURN_DATA_2, "Saturn", 5, {1437, 817, 438, 192, 85, 30}, {500, 247, 111, 54, 24, 11},
         {1208, 627, 338, 154, 65, 27}},
        {Astro::URANUS_DATA_2, "Uranus", 6, {1441, 655, 259, 69, 8}, {311, 130, 39, 15}, {1387, 625, 249, 69, 12}},
        {Astro::NEPTUNE_DATA_2, "Neptune", 7, {539, 224, 59, 18}, {172, 49, 13, 2}, {596, 251, 71, 23, 7}},
    };
    int total = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.record.version, 2);
        EXPECT_EQ(c.record.planet, c.planet);
        const std::vector<int>* counts[3] = {&c.L, &c.B, &c.R};
        // Runs on through all three coordinates, because the blocks are stored as every power of
        // L, then of B, then of R. Earth's B1 is thus block 6 + 1 = 7.
        int j = 0;
        for (int v = 0; v < 3; ++v) {
            for (int a = 0; a < static_cast<int>(counts[v]->size()); ++a, ++j) {
                SCOPED_TRACE("variable " + std::to_string(v) + ", power " + std::to_string(a));
                // Stops the test before T[j] would be read past the end of a record that is too
                // short.
                ASSERT_LT(j, c.record.n);
                const vsop87::Terms& block = *c.record.T[j];
                EXPECT_EQ(block.variable, v);
                EXPECT_EQ(block.Tpow, a);
                EXPECT_EQ(block.n, (*counts[v])[a]);
                EXPECT_NE(block.data, nullptr);
                total += block.n;
            }
        }
        // The loop only proves that the expected blocks are there; this also catches a surplus one
        // at the end.
        EXPECT_EQ(c.record.n, j);
    }
    EXPECT_EQ(total, 35080);
}

TEST(Vsop87Tables, HoldThePublishedTerms)
{
    struct Case {
        const char* name;
        const vsop87& record;
        // Both indices count from 0, the block across all coordinates. R T^0 follows the L and B
        // blocks: 6 + 6 = 12 for most planets, 5 + 4 = 9 for Uranus and 4 + 4 = 8 for Neptune.
        int block, term;
        double A, B, C;
    };
    // Blocks: 0 L T^0, 1 L T^1; R T^0 is block 12 for all but Uranus (9) and Neptune (8).
    // The published file gives the secular terms of Mercury and Venus to 17 digits.
    const Case cases[] = {
        {"Mercury L0", Astro::MERCURY_DATA_2, 0, 0, 4.40250710144, 0, 0},
        {"Mercury L1", Astro::MERCURY_DATA_2, 1, 0, 26087.90313685529, 0, 0},
        {"Mercury R0", Astro::MERCURY_DATA_2, 12, 0, 0.39528271651, 0, 0},
        {"Venus L0", Astro::VENUS_DATA_2, 0, 0, 3.17614666774, 0, 0},
        {"Venus L1", Astro::VENUS_DATA_2, 1, 0, 10213.28554621638, 0, 0},
        {"Venus R0", Astro::VENUS_DATA_2, 12, 0, 0.72334820891, 0, 0},
        {"Earth L0", Astro::EARTH_DATA_2, 0, 0, 1.75347045673, 0, 0},
        {"Earth L1", Astro::EARTH_DATA_2, 1, 0, 6283.0758499914, 0, 0},
        {"Earth R0", Astro::EARTH_DATA_2, 12, 0, 1.00013988784, 0, 0},
        {"Earth's second L0 term", Astro::EARTH_DATA_2, 0, 1, 0.03341656453, 4.66925680415, 6283.07584999140},
        {"Earth's first B1 term", Astro::EARTH_DATA_2, 7, 0, 0.00227777722, 3.4137662053, 6283.0758499914},
        {"Mars L0", Astro::MARS_DATA_2, 0, 0, 6.20347711581, 0, 0},
        {"Mars L1", Astro::MARS_DATA_2, 1, 0, 3340.61242700512, 0, 0},
        {"Mars R0", Astro::MARS_DATA_2, 12, 0, 1.53033488271, 0, 0},
        {"Jupiter L0", Astro::JUPITER_DATA_2, 0, 0, 0.59954691494, 0, 0},
        {"Jupiter L1", Astro::JUPITER_DATA_2, 1, 0, 529.69096508814, 0, 0},
        {"Jupiter R0", Astro::JUPITER_DATA_2, 12, 0, 5.20887429326, 0, 0},
        {"Saturn L0", Astro::SATURN_DATA_2, 0, 0, 0.87401354025, 0, 0},
        {"Saturn L1", Astro::SATURN_DATA_2, 1, 0, 213.2990952169, 0, 0},
        {"Saturn R0", Astro::SATURN_DATA_2, 12, 0, 9.55758135486, 0, 0},
        {"Uranus L0", Astro::URANUS_DATA_2, 0, 0, 5.48129294297, 0, 0},
        {"Uranus L1", Astro::URANUS_DATA_2, 1, 0, 74.7815986091, 0, 0},
        {"Uranus R0", Astro::URANUS_DATA_2, 9, 0, 19.21264847206, 0, 0},
        {"Neptune L0", Astro::NEPTUNE_DATA_2, 0, 0, 5.31188633046, 0, 0},
        {"Neptune L1", Astro::NEPTUNE_DATA_2, 1, 0, 38.13303563957, 0, 0},
        {"Neptune R0", Astro::NEPTUNE_DATA_2, 8, 0, 30.07013205828, 0, 0},
        {"Mercury's last L5 term", Astro::MERCURY_DATA_2, 5, 11, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const double* term = c.record.T[c.block]->data[c.term];
        // Compared without a tolerance: the same decimal value converts to the same double, so a
        // single altered digit in a table shows up here.
        EXPECT_EQ(term[0], c.A);
        EXPECT_EQ(term[1], c.B);
        EXPECT_EQ(term[2], c.C);
    }
}

// The rows add nothing to a sum, but they count towards the block lengths. Dropping them would
// break the counts and the total of 35080 checked above.
TEST(Vsop87Tables, MercuryKeepsItsZeroAmplitudeTerms)
{
    int zeros = 0;
    for (int j = 0; j < Astro::MERCURY_DATA_2.n; ++j) {
        const vsop87::Terms& block = *Astro::MERCURY_DATA_2.T[j];
        for (int i = 0; i < block.n; ++i)
            if (block.data[i][0] == 0) {
                EXPECT_GE(block.Tpow, 2);
                ++zeros;
            }
    }
    EXPECT_EQ(zeros, 90);
}

} // namespace
