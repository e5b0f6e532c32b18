// The evaluation paths of the VSOP87 evaluator: the vector kernels with shared and
// per-term sines against the plain scalar loop, and the records that must stay plain.
#include <planets/vsop87.h>
#include <planets/vsop87_detail.h>
#include <planets/vsop87_fast_detail.h>

#include <gtest/gtest.h>
#include "j2000_dates.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <pthread.h>
#include <string>

namespace {

using Astro::vsop87;
using Astro::vsop87_detail::Isa;
using Astro::vsop87_detail::Trig;

const double two_pi = 6.283185307179586;

struct Eval {
    double r[6];
};

Eval eval(const vsop87& record, double T, double prec, Isa isa, Trig trig = Trig::fewer)
{
    Eval e;
    Astro::vsop87_detail::eval(record, j2000_plus(T * 365250), e.r, prec, isa, trig);
    return e;
}

struct Planet {
    const char* name;
    const vsop87& record;
};

const Planet planets[8] = {
    {"Mercury", Astro::MERCURY_DATA_2}, {"Venus", Astro::VENUS_DATA_2},   {"Earth", Astro::EARTH_DATA_2},
    {"Mars", Astro::MARS_DATA_2},       {"Jupiter", Astro::JUPITER_DATA_2}, {"Saturn", Astro::SATURN_DATA_2},
    {"Uranus", Astro::URANUS_DATA_2},   {"Neptune", Astro::NEPTUNE_DATA_2},
};

struct Path {
    const char* name;
    Isa isa;
    Trig trig;
};

const Path vector_paths[] = {
    {"SSE2, shared frequencies", Isa::sse2, Trig::shared},
    {"SSE2, per term", Isa::sse2, Trig::per_term},
    {"AVX2, shared frequencies", Isa::avx2, Trig::shared},
    {"AVX2, per term", Isa::avx2, Trig::per_term},
};

// Every vector path with the plain loop, for all eight planets from the year -4000
// (T = -6) to +4000 (T = 2), at full precision and with blocks ended early.
class Vsop87Paths : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!Astro::vsop87_detail::has_avx2()) std::puts("no AVX2 and FMA here: the AVX2 paths run as SSE2");
    }

    static void expect_agreement(const Eval& fast, const Eval& plain)
    {
        EXPECT_NEAR(std::remainder(fast.r[0] - plain.r[0], two_pi), 0, 1e-12) << "L [rad]";
        EXPECT_NEAR(fast.r[1], plain.r[1], 1e-12) << "B [rad]";
        EXPECT_NEAR(fast.r[2], plain.r[2], 1e-12) << "R [AU]";
        for (int k = 3; k < 6; ++k) EXPECT_NEAR(fast.r[k], plain.r[k], 1e-15) << "rate in slot " << k << " [1/d]";
    }
};

TEST_F(Vsop87Paths, AgreeWithThePlainLoopFromMinus4000ToPlus4000)
{
    const double dates[] = {-6, -5.02, -4, -2.5, -1, -0.31, 0, 0.024, 0.5, 1, 1.7, 2}; // [Julian millennia]
    for (const double prec : {0.0, 1e-10, 1e-8, 1e-6, 1e-4}) {
        for (const double T : dates) {
            for (const Planet& planet : planets) {
                const Eval plain = eval(planet.record, T, prec, Isa::plain);
                for (const Path& path : vector_paths) {
                    SCOPED_TRACE(std::string(planet.name) + " on " + path.name + " at T = " + std::to_string(T) +
                                 ", prec " + std::to_string(prec));
                    expect_agreement(eval(planet.record, T, prec, path.isa, path.trig), plain);
                }
            }
        }
    }
}

// The public eval takes a vector path and keeps its results.
TEST_F(Vsop87Paths, PublicEvalAgreesWithThePlainLoop)
{
    for (const Planet& planet : planets) {
        SCOPED_TRACE(planet.name);
        Eval e;
        planet.record.eval(j2000_plus(-1234.5), e.r, 0);
        expect_agreement(e, eval(planet.record, -1234.5 / 365250, 0, Isa::plain));
    }
}

// A copy of a generated record, field for field, takes the vector path of the original;
// a copy with another planet number (other thresholds) shares the blocks but not the
// original's path, and is summed as its own record.
TEST_F(Vsop87Paths, CopiesOfTheRecordsKeepTheirOwnSemantics)
{
    for (const Planet& planet : planets) {
        SCOPED_TRACE(planet.name);
        const vsop87 copy = planet.record;
        vsop87 other = planet.record;
        other.planet = planet.record.planet == 7 ? 0 : 7;
        for (const double prec : {0.0, 1e-3}) {
            SCOPED_TRACE(prec);
            const Eval original = eval(planet.record, 0.3, prec, Isa::sse2);
            const Eval copied = eval(copy, 0.3, prec, Isa::sse2);
            for (int k = 0; k < 6; ++k) EXPECT_EQ(copied.r[k], original.r[k]) << "slot " << k;
            expect_agreement(eval(other, 0.3, prec, Isa::sse2), eval(other, 0.3, prec, Isa::plain));
        }
    }
}

// Records evaluated together, with the sines and cosines of the frequencies they share
// made once, give each record's own eval to the bit: the places' seven (the Earth left
// out), all eight, a record twice over, a copy with another planet number among them
// (summed as its own record), and sets that share too little (evaluated alone), across the
// span, beyond it and at a NaN date.
TEST_F(Vsop87Paths, TogetherEachGivesItsOwnEval)
{
    vsop87 other = Astro::MARS_DATA_2;
    other.planet = 7;
    const vsop87* const seven[] = {&Astro::MERCURY_DATA_2, &Astro::VENUS_DATA_2,  &Astro::MARS_DATA_2,
                                   &Astro::JUPITER_DATA_2, &Astro::SATURN_DATA_2, &Astro::URANUS_DATA_2,
                                   &Astro::NEPTUNE_DATA_2};
    const vsop87* const eight[] = {&Astro::NEPTUNE_DATA_2, &Astro::EARTH_DATA_2,  &Astro::MERCURY_DATA_2,
                                   &Astro::VENUS_DATA_2,   &Astro::MARS_DATA_2,   &Astro::JUPITER_DATA_2,
                                   &Astro::SATURN_DATA_2,  &Astro::URANUS_DATA_2};
    const vsop87* const twice[] = {&Astro::NEPTUNE_DATA_2, &Astro::MERCURY_DATA_2, &Astro::VENUS_DATA_2,
                                   &Astro::MARS_DATA_2,    &Astro::JUPITER_DATA_2, &Astro::NEPTUNE_DATA_2,
                                   &Astro::URANUS_DATA_2,  &Astro::SATURN_DATA_2};
    const vsop87* const mixed[] = {&other,
                                   &Astro::MERCURY_DATA_2,
                                   &Astro::VENUS_DATA_2,
                                   &Astro::MARS_DATA_2,
                                   &Astro::JUPITER_DATA_2,
                                   &Astro::SATURN_DATA_2,
                                   &Astro::URANUS_DATA_2,
                                   &Astro::NEPTUNE_DATA_2};
    const vsop87* const earth[] = {&Astro::EARTH_DATA_2};
    const vsop87* const apart[] = {&Astro::NEPTUNE_DATA_2, &Astro::MERCURY_DATA_2};
    struct Case {
        const char* name;
        const vsop87* const* records;
        int count;
    };
    const Case cases[] = {
        {"the seven but the Earth", seven, 7}, {"all eight", eight, 8},       {"Neptune twice", twice, 8},
        {"with a foreign copy", mixed, 8},     {"the Earth alone", earth, 1}, {"Neptune and Mercury", apart, 2},
    };
    const double dates[] = {-6, -0.31, 0, 0.024, 2, 19.9, 25, NAN}; // [Julian millennia]
    for (const Case& c : cases)
        for (const double T : dates) {
            const Astro::Date D = j2000_plus(T * 365250);
            double together[8][6];
            Astro::vsop87_eval_together(c.records, c.count, D, together);
            for (int i = 0; i < c.count; ++i) {
                double alone[6];
                c.records[i]->eval(D, alone, 0);
                for (int k = 0; k < 6; ++k)
                    EXPECT_TRUE(together[i][k] == alone[k] || (std::isnan(together[i][k]) && std::isnan(alone[k])))
                        << c.name << ", record " << i << " at T = " << T << ", slot " << k << ": " << together[i][k]
                        << " against " << alone[k];
            }
        }
}

// Every path on a thread with a 64 kB stack gives what it gives on the main thread, and
// leaves most of that stack untouched: no evaluation keeps its tables on the stack. The
// stack is painted before the thread starts, so the bytes it still holds afterwards show
// how deep the thread went.
TEST_F(Vsop87Paths, RunOnAThreadWithA64kBStack)
{
    constexpr std::size_t stack_size = 64 * 1024, budget = 16 * 1024; // [bytes]
    constexpr unsigned char paint = 0xa5;
    struct Work {
        Eval results[8][5];
        static void* run(void* self)
        {
            Work& w = *static_cast<Work*>(self);
            for (int p = 0; p < 8; ++p)
                for (int k = 0; k < 5; ++k) w.results[p][k] = eval_path(p, k);
            return nullptr;
        }
        static Eval eval_path(int p, int k)
        {
            return k == 4 ? eval(planets[p].record, 0.3, 0, Isa::plain)
                          : eval(planets[p].record, 0.3, 0, vector_paths[k].isa, vector_paths[k].trig);
        }
    };
    auto work = std::make_unique<Work>();
    std::unique_ptr<unsigned char, void (*)(void*)> stack(
        static_cast<unsigned char*>(std::aligned_alloc(4096, stack_size)), std::free);
    ASSERT_NE(stack, nullptr);
    std::memset(stack.get(), paint, stack_size);
    pthread_attr_t attributes;
    ASSERT_EQ(pthread_attr_init(&attributes), 0);
    ASSERT_EQ(pthread_attr_setstack(&attributes, stack.get(), stack_size), 0);
    pthread_t thread;
    const int created = pthread_create(&thread, &attributes, Work::run, work.get());
    if (created == EINVAL) // the C library puts its thread-local storage on the stack too
        GTEST_SKIP() << "this runtime's thread-local storage leaves no room in 64 kB (as under ThreadSanitizer)";
    ASSERT_EQ(created, 0);
    ASSERT_EQ(pthread_join(thread, nullptr), 0);
    pthread_attr_destroy(&attributes);

    std::size_t untouched = 0; // the stack grows down from the end of the buffer
    while (untouched < stack_size && stack.get()[untouched] == paint) ++untouched;
    EXPECT_LT(stack_size - untouched, budget) << "bytes of stack the thread used";
    for (int p = 0; p < 8; ++p)
        for (int k = 0; k < 5; ++k) {
            const Eval here = Work::eval_path(p, k);
            for (int i = 0; i < 6; ++i)
                EXPECT_EQ(work->results[p][k].r[i], here.r[i])
                    << planets[p].name << ", " << (k == 4 ? "plain" : vector_paths[k].name) << ", slot " << i;
        }
}

// The generated running minimum that ends the blocks by binary search: for every block
// of every record it must be the smallest |A| of the block up to each term, as the
// series gives it, so that the search ends each block where the scan would.
TEST(Vsop87Tables, RunningMinimumIsTheSmallestAmplitudeSoFar)
{
    const Astro::vsop87_fast::Shared_tables* tables[8] = {
        &Astro::vsop87_fast::MERCURY_SHARED, &Astro::vsop87_fast::VENUS_SHARED,  &Astro::vsop87_fast::EARTH_SHARED,
        &Astro::vsop87_fast::MARS_SHARED,    &Astro::vsop87_fast::JUPITER_SHARED, &Astro::vsop87_fast::SATURN_SHARED,
        &Astro::vsop87_fast::URANUS_SHARED,  &Astro::vsop87_fast::NEPTUNE_SHARED,
    };
    for (int p = 0; p < 8; ++p) {
        const vsop87& record = *tables[p]->record;
        ASSERT_EQ(&record, &planets[p].record);
        for (int j = 0, first = 0; j < record.n; first += record.T[j]->n, ++j) {
            const vsop87::Terms& block = *record.T[j];
            double smallest = std::fabs(block.data[0][0]);
            for (int i = 0; i < block.n; ++i) {
                smallest = std::min(smallest, std::fabs(block.data[i][0]));
                ASSERT_EQ(tables[p]->running_min[first + i], smallest)
                    << planets[p].name << ", block " << j << ", term " << i;
            }
        }
    }
}

// The vector sine and cosine of each kernel against the library's, at the edges of the
// quarter turns, for negative arguments, and beyond the limit where the library
// functions take over.
TEST_F(Vsop87Paths, KernelSinesAndCosinesStayWithinTwoUlp)
{
    const double pi = 3.141592653589793;
    const double x[] = {0,          1e-300,      -0.5,        pi / 4,      -pi / 4,      pi / 4 + 1e-12,
                        pi / 2,     3 * pi / 4,  pi,          -pi,         5.0,          26087.9031415742 * 0.3,
                        -123456.7,  999999.99,   -999999.99,  1.0e6,       -2.5e6,       2.8e6 + 0.3,
                        7 * pi / 2, -3 * pi / 4};
    const int count = sizeof x / sizeof x[0];
    static_assert(sizeof x / sizeof x[0] % 4 == 0, "whole vectors");
    struct Kernel {
        const char* name;
        const Astro::vsop87_fast::Kernels& kernels;
    };
    const Kernel kernels[] = {{"SSE2", Astro::vsop87_fast::sse2_kernels}, {"AVX2", Astro::vsop87_fast::avx2_kernels}};
    for (const Kernel& k : kernels) {
        if (&k.kernels == &Astro::vsop87_fast::avx2_kernels && !Astro::vsop87_detail::has_avx2()) continue;
        double table[count][4];
        k.kernels.frequency_trig(x, count, 1.0, 0.0, table); // C = x, T = 1
        for (int i = 0; i < count; ++i) {
            SCOPED_TRACE(std::string(k.name) + ", x = " + std::to_string(x[i]));
            const double c = std::cos(x[i]), s = std::sin(x[i]); // within half an ulp, as glibc has them
            const double ulp = 0x1p-52; // of values near 1; the values here are at most 1
            EXPECT_NEAR(table[i][0], c, 2 * ulp);
            EXPECT_NEAR(table[i][1], -s, 2 * ulp);
            EXPECT_NEAR(table[i][2], x[i] * s, 2 * ulp * std::fabs(x[i]) + 1e-300);
            EXPECT_NEAR(table[i][3], x[i] * c, 2 * ulp * std::fabs(x[i]) + 1e-300);
        }
        EXPECT_EQ(table[0][0], 1.0); // the secular terms: cos 0 and sin 0 exactly
        EXPECT_EQ(table[0][1], 0.0);
    }
}

} // namespace
