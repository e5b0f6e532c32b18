#include <planets/vsop87.h>

#include <planets/double_double_detail.h>
#include <planets/vsop87_detail.h>
#include <planets/vsop87_fast_detail.h>
#include <planets/vsop87_trig_detail.h>

#include <nuk/math.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>
#include <memory>
#include <vector>

namespace Astro {

namespace {

using vsop87_detail::Isa;
using vsop87_detail::Trig;
using vsop87_fast::Sums;
using dd::Real;
using dd::two_sum;
using dd::two_prod;

constexpr double a1000 = 365250.0;            // [d] one Julian millennium
constexpr double span_millennia = 20;          // [Julian millennia] the dates evaluated, from J2000
using nuk::two_pi;

// [AU] mean distances: Mercury (1) to Neptune (8) between two outside entries.
const double a0[10] = {0.01, 0.3871, 0.7233, 1.0, 1.5237, 5.2026, 9.5547, 19.2181, 30.1096, 1.0};

// [AU] the mean distance of a record's body: a0[planet + 1]; unknown numbers take 1 AU.
double mean_distance(int planet)
{
    return planet >= -1 && planet <= 8 ? a0[planet + 1] : 1.0;
}

// The output slot whose blocks are in AU rather than radians, so that their threshold
// is scaled by the mean distance: the semi-major axis of the elliptic elements (version
// 0) and the radius vector of the spherical versions (2 and 4). In the rectangular
// versions every slot is a distance. -1 stands for every slot.
int distance_slot(int version)
{
    if (version == 0) return 0;
    if (version == 2 || version == 4) return 2;
    return -1;
}

// The output slot that holds an angle to bring into [0, 2pi), or -1 for none.
int angle_slot(int version)
{
    if (version == 0) return 1;
    if (version == 2 || version == 4) return 0;
    return -1;
}

struct Sin_cos {
    double sin;
    double cos;
};

// sin and cos of the phase u + e, where e is what the rounding of u = B + C T left out,
// without a call for |u| below the limit (see vsop87_trig_detail.h). Adding e to the
// reduced argument keeps the phase exact, as the vector paths have it: the rounding of
// C T and of u would cost up to 4e-12 rad for Mercury at |T| = 6.
Sin_cos sin_cos(double u, double e)
{
    using namespace vsop87_trig;
    if (!(std::fabs(u) < limit)) {
        const double s = std::sin(u), c = std::cos(u);
        return {s + e * c, c - e * s};
    }
    const double shifted = shifted_quarter_turns(u);
    const double n = shifted - round_shift;
    const double r = reduce(u, n) + e;
    const double r2 = r * r;
    const double s = sin_poly(r, r2), c = cos_poly(r2);
    switch (static_cast<long long>(n) & 3) {
    case 0: return {s, c};
    case 1: return {c, -s};
    case 2: return {-s, -c};
    default: return {-c, s};
    }
}

// The sums of the terms [term, end), one sine and cosine each: the plain path. rates is a
// template argument so that each loop holds only the calls it needs.
template <bool rates>
Sums plain_sums(const double (*term)[3], const double (*const end)[3], Real T)
{
    Sums s;
    for (; term != end; ++term) {
        const double A = (*term)[0], B = (*term)[1], C = (*term)[2];
        const Real x = two_prod(C, T.hi);
        const double u = B + x.hi;
        const double b = u - x.hi;
        const double e = (B - b) + (x.hi - (u - b)) + (x.lo + C * T.lo); // u + e = B + C T
        const Sin_cos sc = sin_cos(u, e);
        s.cos_sum += A * sc.cos;
        if (rates) s.sin_sum += A * C * sc.sin;
    }
    return s;
}

// The number of leading terms of the block at or above the threshold p: the block ends
// at its first term below it, and later terms are not looked at, even larger ones.
int kept_terms(const vsop87::Terms& Td, double p)
{
    if (p == 0) return Td.n; // no amplitude is below 0: spare the scan
    int i = 0;
    while (i < Td.n && !(std::fabs(Td.data[i][0]) < p)) ++i;
    return i;
}

// The same count from the block's running minimum of |A|: the first term below p is the
// first place where the minimum drops below p, found by binary search.
int kept_terms(const double* running_min, int n, double p)
{
    if (p == 0) return n; // as above: spare the search and its cache misses
    return static_cast<int>(std::partition_point(running_min, running_min + n, [p](double m) { return !(m < p); }) -
                            running_min);
}

// The sums of a block's first term and of the rest, kept apart: the first term of a long
// block is mostly its constant or secular term, far above the rest, and added one by one
// to it the rest would lose their last digits (1e-10 rad for Mercury at |T| = 4).
struct Block_sums {
    Sums head, rest;
    Sums total() const { return {head.cos_sum + rest.cos_sum, head.sin_sum + rest.sin_sum}; }
};

// The sums of a block's first `kept` terms from sums(begin, end) over runs of them.
template <class Run_sums>
Block_sums block_sums(int kept, Run_sums sums)
{
    if (kept == 0) return {};
    return {sums(0, 1), sums(1, kept)};
}

// The shared-frequency tables of a record, or nullptr for a record without them: found
// by the record's planet number and taken only if the record has that planet's blocks.
// A copy of a generated record has them too; hand-made and foreign records have not and
// take the plain path.
const vsop87_fast::Shared_tables* shared_tables_of(const vsop87& record)
{
    static const vsop87_fast::Shared_tables* const tables[8] = {
        &vsop87_fast::MERCURY_SHARED, &vsop87_fast::VENUS_SHARED,  &vsop87_fast::EARTH_SHARED,
        &vsop87_fast::MARS_SHARED,    &vsop87_fast::JUPITER_SHARED, &vsop87_fast::SATURN_SHARED,
        &vsop87_fast::URANUS_SHARED,  &vsop87_fast::NEPTUNE_SHARED,
    };
    if (record.planet < 0 || record.planet >= 8) return nullptr;
    const vsop87_fast::Shared_tables* t = tables[record.planet];
    const vsop87& own = *t->record;
    const bool same = record.T == own.T && record.n == own.n && record.version == own.version &&
                      record.n <= vsop87_fast::max_blocks;
    return same ? t : nullptr;
}

// The kernels of the instruction set; the processor is asked once.
const vsop87_fast::Kernels& kernels(Isa isa)
{
    static const bool avx2 = vsop87_detail::has_avx2();
    return isa == Isa::avx2 && avx2 ? vsop87_fast::avx2_kernels : vsop87_fast::sse2_kernels;
}

// The sines and cosines of the frequencies, one table per thread, allocated on the
// thread's first shared-frequency evaluation: 53 kB that no call reserves on its stack
// (a thread may have only 64 kB of it).
double (*frequency_table())[4]
{
    struct alignas(32) Table {
        double row[vsop87_fast::max_frequencies][4];
    };
    thread_local std::unique_ptr<Table> table;
    if (!table) table = std::make_unique<Table>();
    return table->row;
}

// Sines and cosines made beforehand for several records at one date (see
// vsop87_eval_together): the table and, term for term, each term's row in it.
struct Joint_trig {
    const double (*table)[4];
    const unsigned short* index;
};

// The sums of every block of a record with shared-frequency tables, given how many
// terms of each block are kept; from the joint table where one is given and the record
// would take the shared path.
void vector_sums(const vsop87& record, const vsop87_fast::Shared_tables& tables, const vsop87_fast::Kernels& kernels,
                 Real T, const int* kept, Trig trig, const Joint_trig* joint, Block_sums* sums)
{
    int kept_total = 0;
    for (int j = 0; j < record.n; ++j) kept_total += kept[j];
    const bool shared = trig == Trig::shared || (trig == Trig::fewer && kept_total > tables.frequencies);

    const double(*table)[4] = nullptr;
    const unsigned short* all_index = tables.index;
    if (shared && joint) {
        table = joint->table;
        all_index = joint->index;
    } else if (shared) {
        double(*own)[4] = frequency_table();
        kernels.frequency_trig(tables.frequency, tables.frequencies, T.hi, T.lo, own);
        table = own;
    }

    for (int j = 0, first = 0; j < record.n; first += record.T[j]->n, ++j) {
        const double(*terms)[2] = tables.terms + first;
        const unsigned short* index = (shared ? all_index : tables.index) + first;
        sums[j] = block_sums(kept[j], [&](int begin, int end) {
            if (!shared)
                return kernels.sum_per_term(terms + begin, index + begin, end - begin, tables.frequency, T.hi, T.lo);
            if (end - begin != 1) return kernels.sum_shared(terms + begin, index + begin, end - begin, table);
            // one term, mostly a block's first: here rather than in a call of the kernel
            const double* entry = table[index[begin]];
            const double a_cos_b = terms[begin][0], a_sin_b = terms[begin][1];
            return Sums{a_cos_b * entry[0] + a_sin_b * entry[1], a_cos_b * entry[2] + a_sin_b * entry[3]};
        });
    }
}

// The frequencies of the eight generated records in one table, each once (6401 of 9355),
// and per record the row of each of its terms' frequency. The records enter in the order
// of `order`, the Earth's last: the places take the Earth from their epoch and the seven
// others together, which need only the rows before the Earth's own (6112).
struct Joint_frequencies {
    static constexpr int order[8] = {0, 1, 3, 4, 5, 6, 7, 2};
    std::vector<double> frequency;        // padded with 0 to a multiple of 4
    std::vector<unsigned short> index[8]; // by planet number, term for term
    int rows[8] = {};                     // by planet number: the rows up to its last one
};

const Joint_frequencies& joint_frequencies()
{
    static const Joint_frequencies joint = [] {
        const vsop87_fast::Shared_tables* const own[8] = {
            &vsop87_fast::MERCURY_SHARED, &vsop87_fast::VENUS_SHARED,  &vsop87_fast::EARTH_SHARED,
            &vsop87_fast::MARS_SHARED,    &vsop87_fast::JUPITER_SHARED, &vsop87_fast::SATURN_SHARED,
            &vsop87_fast::URANUS_SHARED,  &vsop87_fast::NEPTUNE_SHARED,
        };
        Joint_frequencies j;
        std::map<double, int> row_of;
        for (int planet : Joint_frequencies::order) {
            const vsop87_fast::Shared_tables& t = *own[planet];
            int terms = 0;
            for (int b = 0; b < t.record->n; ++b) terms += t.record->T[b]->n;
            for (int i = 0; i < terms; ++i) {
                const double C = t.frequency[t.index[i]];
                const auto found = row_of.emplace(C, static_cast<int>(j.frequency.size())).first;
                if (found->second == static_cast<int>(j.frequency.size())) j.frequency.push_back(C);
                j.index[planet].push_back(static_cast<unsigned short>(found->second));
            }
            j.rows[planet] = static_cast<int>(j.frequency.size() + 3) / 4 * 4;
        }
        j.frequency.resize((j.frequency.size() + 3) / 4 * 4, 0.0);
        return j;
    }();
    return joint;
}

// The joint table's rows, one table per thread, allocated on the thread's first joint
// evaluation (200 kB).
double (*joint_table(std::size_t rows))[4]
{
    struct alignas(32) Row {
        double v[4];
    };
    thread_local std::unique_ptr<Row[]> table;
    if (!table) table.reset(new Row[rows]);
    return reinterpret_cast<double(*)[4]>(table.get());
}

// [Julian millennia] T = T_hi + T_lo from J2000: the phases C T of Mercury reach 1e5 rad
// at |T| = 4, and T rounded would move them by up to 1e-11 rad.
Real millennia(const Date& D)
{
    const double days = D.J2000();
    const double T_hi = days / a1000;
    const Real back = two_prod(T_hi, a1000);
    return {T_hi, ((days - back.hi) - back.lo) / a1000};
}

// [rad] hi + lo brought into [0, 2pi). The turns n are taken off with 2 pi in two parts
// and n 2 pi formed exactly, so that a secular longitude of 1e5 rad keeps its last digits.
double reduce_angle(Real x)
{
    constexpr double two_pi_lo = 2.4492935982947064e-16; // 2 pi - two_pi
    const double n = std::floor(x.hi / two_pi);
    const Real turns = two_prod(n, two_pi);
    const Real d = two_sum(x.hi, -turns.hi);
    double a = d.hi + ((d.lo - turns.lo) + (x.lo - n * two_pi_lo));
    if (a < 0) a += two_pi;
    if (a >= two_pi) a -= two_pi; // also a tiny negative remainder that rounded up to 2 pi
    return a;
}

} // namespace

bool vsop87_detail::has_avx2()
{
#if defined(__x86_64__)
    __builtin_cpu_init(); // also right if called before the constructors have run
    return __builtin_cpu_supports("avx2") && __builtin_cpu_supports("fma");
#else
    return false;
#endif
}

namespace {

// vsop87_detail::eval, with a joint table where one is given.
void evaluate(const vsop87& record, const Date& D, double* r, double prec, Isa isa, Trig trig, const Joint_trig* joint)
{
    const Real T = millennia(D);

    double ct[8];
    double* t = ct + 1; // t[-1] = 0 makes the rate of the power-0 blocks come out right
    t[-1] = 0;
    t[0] = 1;
    t[1] = T.hi;
    for (int i = 2; i <= 6; ++i) t[i] = t[1] * t[i - 1];

    std::fill(r, r + 6, 0.0);
    if (!(prec >= 0 && prec <= 0.01)) return; // also refuses NaN
    if (!(std::fabs(T.hi) <= span_millennia)) {
        std::fill(r, r + 6, std::numeric_limits<double>::quiet_NaN());
        return;
    }
    const double q = std::max(3.0, -std::log10(prec + 1e-50));

    const bool rates = record.version != 0;
    const int k = angle_slot(record.version);
    const int scaled = distance_slot(record.version);
    const double distance = mean_distance(record.planet);

    auto threshold = [&](const vsop87::Terms& Td) {
        const int it = Td.Tpow;
        double p = prec / 10 / (q - 2) / (std::fabs(t[it]) + it * std::fabs(t[it - 1]) * 1e-4 + 1e-50);
        if (scaled < 0 || scaled == Td.variable) p *= distance;
        return p;
    };
    // The unreduced angle of slot k: the first terms of the blocks (the constant and the
    // secular 1e5 rad) with exact products in double-double, the rest, below 1 rad, in
    // double, with T_lo times the derivative of T^it.
    Real angle = {0, 0};
    double angle_rest = 0;
    auto add_block = [&](const vsop87::Terms& Td, const Block_sums& b) {
        const int it = Td.Tpow;
        const int ic = Td.variable;
        const Sums s = b.total();
        if (ic == k) {
            angle = angle + two_prod(b.head.cos_sum, t[it]);
            angle_rest += b.rest.cos_sum * t[it] + s.cos_sum * it * t[it - 1] * T.lo;
        } else {
            r[ic] += s.cos_sum * t[it];
        }
        if (rates) r[ic + 3] += it * t[it - 1] * s.cos_sum - t[it] * s.sin_sum;
    };

    const vsop87_fast::Shared_tables* tables = isa == Isa::plain ? nullptr : shared_tables_of(record);
    if (tables) {
        int kept[vsop87_fast::max_blocks];
        Block_sums sums[vsop87_fast::max_blocks];
        for (int j = 0, first = 0; j < record.n; first += record.T[j]->n, ++j)
            kept[j] = kept_terms(tables->running_min + first, record.T[j]->n, threshold(*record.T[j]));
        vector_sums(record, *tables, kernels(isa), T, kept, trig, joint, sums);
        for (int j = 0; j < record.n; ++j) add_block(*record.T[j], sums[j]);
    } else {
        for (int j = 0; j < record.n; ++j) {
            const vsop87::Terms& Td = *record.T[j];
            const double (*data)[3] = Td.data;
            const Block_sums s = block_sums(kept_terms(Td, threshold(Td)), [&](int begin, int end) {
                return rates ? plain_sums<true>(data + begin, data + end, T)
                             : plain_sums<false>(data + begin, data + end, T);
            });
            add_block(Td, s);
        }
    }

    if (rates)
        for (int i = 3; i < 6; ++i) r[i] /= a1000;
    if (k >= 0) r[k] = reduce_angle(angle + Real{angle_rest, 0});
}

// The instruction set of the public calls.
Isa best_isa()
{
    static const Isa best = vsop87_detail::has_avx2() ? Isa::avx2 : Isa::sse2;
    return best;
}

} // namespace

void vsop87_detail::eval(const vsop87& record, const Date& D, double* r, double prec, Isa isa, Trig trig)
{
    evaluate(record, D, r, prec, isa, trig, nullptr);
}

void vsop87::eval(const Date& D, double* r, double prec) const
{
    vsop87_detail::eval(*this, D, r, prec, best_isa(), Trig::fewer);
}

void vsop87_eval_together(const vsop87* const records[], int count, const Date& D, double (*r)[6])
{
    const Joint_frequencies& joint = joint_frequencies();
    int rows = 0, own_rows = 0;
    for (int i = 0; i < count; ++i)
        if (const vsop87_fast::Shared_tables* t = shared_tables_of(*records[i])) {
            rows = std::max(rows, joint.rows[records[i]->planet]);
            own_rows += t->frequencies;
        }
    if (own_rows <= rows) { // a set the joint table does not pay for, such as one record
        for (int i = 0; i < count; ++i) records[i]->eval(D, r[i], 0);
        return;
    }
    const Real T = millennia(D);
    double(*table)[4] = joint_table(joint.frequency.size());
    kernels(best_isa()).frequency_trig(joint.frequency.data(), rows, T.hi, T.lo, table);
    for (int i = 0; i < count; ++i) {
        const vsop87& record = *records[i];
        if (!shared_tables_of(record)) {
            record.eval(D, r[i], 0);
            continue;
        }
        const Joint_trig given{table, joint.index[record.planet].data()};
        evaluate(record, D, r[i], 0, best_isa(), Trig::fewer, &given);
    }
}

} // namespace Astro
