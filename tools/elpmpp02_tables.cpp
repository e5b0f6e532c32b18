// Writes the tables of the Moon's evaluator, planets/tmp/elpmpp02.cpp, from the 14
// published ELP/MPP02 series files.
//
//   elpmpp02_tables <directory of elp_main.* and elp_pert.*> <output directory>
//
// Every term count is checked against the file's first line and the expected count; any
// disagreement, or a field that is not a number, stops the program with a message and
// exit status 1. Per term it writes A sin phi0 and A cos phi0, worked out in double-double
// and rounded once; where that is the published amplitude or its negative (phi0 = 0, pi/2,
// pi to the last bit) the published text is copied. The main problem's amplitudes depend
// on the fit and are written for both, with each fit's fundamental arguments as
// double-double polynomials in T.
//
// Each term's argument splits into a Delaunay part (D, F, l, l', zeta) and a planetary
// part (Me ... Ne), each numbered among the distinct ones. The terms of T^0 with one
// argument are written as a group, by the set of coordinates they have; the terms of
// T^1 ... T^3 one by one. Groups and terms go by decreasing amplitude, and the parts by
// decreasing amplitude of their largest term, so that a precision threshold keeps a
// leading run of each.
#include <planets/moon_detail.h>
#include <tools/elpmpp02_theory.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace {

using Astro::dd::Real;
using elpmpp02::Term;
namespace detail = Astro::moon_detail;

const char* const fit_names[2] = {"de405", "llr"};

using Delaunay = std::array<int, detail::delaunay_count>;
using Planetary = std::array<int, detail::planet_count>;

// The multipliers of D, F, l, l', zeta and of Me ... Ne of a term.
Delaunay delaunay_part(const int* m) { return {m[0], m[1], m[2], m[3], m[12]}; }
Planetary planet_part(const int* m) { return {m[4], m[5], m[6], m[7], m[8], m[9], m[10], m[11]}; }

// x with 17 significant digits, which give back the same double.
std::string exact(double x)
{
    char text[32];
    std::snprintf(text, sizeof text, "%.17g", x);
    return text;
}

// The text of x: the published text where x is the published amplitude or its negative.
std::string text_of(double x, const std::string& published)
{
    const double A = std::strtod(published.c_str(), nullptr);
    if (x == A) return published;
    if (x == -A && x != 0)
        return published[0] == '-' ? published.substr(1) : "-" + (published[0] == '+' ? published.substr(1) : published);
    return exact(x);
}

// One term of a series in one fit, ready to write.
struct Out_term {
    Real fs_exact, fc_exact;      // A sin phi0, A cos phi0 in double-double
    double fs, fc;                // rounded
    std::string fs_text, fc_text;
    int delaunay, planet;         // indices of its parts, in first-use order
};

// Indices of distinct values in order of first use.
template <class Key>
struct Index {
    std::map<Key, int> of;
    std::vector<Key> keys;
    int operator()(const Key& k)
    {
        auto found = of.emplace(k, static_cast<int>(keys.size()));
        if (found.second) keys.push_back(k);
        return found.first->second;
    }
};

// The order of the indices 0 ... n - 1 by decreasing weight, ties by index.
std::vector<int> by_weight(const std::vector<double>& weight)
{
    std::vector<int> order(weight.size());
    for (std::size_t i = 0; i < order.size(); ++i) order[i] = static_cast<int>(i);
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) { return weight[a] > weight[b]; });
    return order;
}

std::vector<int> inverse(const std::vector<int>& order)
{
    std::vector<int> rank(order.size());
    for (std::size_t i = 0; i < order.size(); ++i) rank[order[i]] = static_cast<int>(i);
    return rank;
}

template <class T>
void write_list(std::ostream& out, const std::vector<T>& values, int per_line)
{
    for (std::size_t i = 0; i < values.size(); ++i)
        out << (i % per_line == 0 ? "\n    " : " ") << values[i] << ",";
    out << "\n";
}

// "elp_pert.longT1" as "pert_longT1".
std::string identifier(const std::string& file)
{
    std::string name = file.substr(4);
    std::replace(name.begin(), name.end(), '.', '_');
    return name;
}

void write(const std::string& path, const std::string& text)
{
    std::ofstream out(path, std::ios::binary);
    out << text;
    if (!out.flush()) throw elpmpp02::Error(path + ": cannot write");
}

std::string tables(const std::string& dir)
{
    std::vector<Term> series[detail::series_count];
    int total = 0;
    for (int s = 0; s < detail::series_count; ++s) {
        series[s] = elpmpp02::read_series(dir, elpmpp02::series_files[s]);
        total += static_cast<int>(series[s].size());
    }
    if (total != elpmpp02::total_terms)
        throw elpmpp02::Error(dir + ": " + std::to_string(total) + " terms, expected " +
                              std::to_string(elpmpp02::total_terms));
    const elpmpp02::Constants constants[2] = {elpmpp02::constants(0), elpmpp02::constants(1)};

    // The terms of every series and fit, and the distinct parts with their weights: the
    // largest amplitude of their terms, distances over the unit.
    Index<Delaunay> delaunay;
    Index<Planetary> planetary;
    std::vector<double> delaunay_weight, planet_weight;
    std::vector<Out_term> terms[2][detail::series_count];
    for (int s = 0; s < detail::series_count; ++s) {
        const elpmpp02::Series_file& file = elpmpp02::series_files[s];
        const double unit = file.coordinate == 2 ? detail::distance_unit : 1.0;
        for (const Term& t : series[s]) {
            const int d = delaunay(delaunay_part(t.m)), p = planetary(planet_part(t.m));
            delaunay_weight.resize(delaunay.keys.size(), 0.0);
            planet_weight.resize(planetary.keys.size(), 0.0);
            for (int fit = 0; fit < 2; ++fit) {
                Out_term o;
                o.delaunay = d;
                o.planet = p;
                if (file.main) {
                    // Sine series; the distance is a cosine series: phi0 = pi/2.
                    const Real A = elpmpp02::main_amplitude(t, file.coordinate, constants[fit]);
                    const double a = A.hi + A.lo;
                    o.fs_exact = file.coordinate == 2 ? A : Real{};
                    o.fc_exact = file.coordinate == 2 ? Real{} : A;
                    o.fs = file.coordinate == 2 ? a : 0.0;
                    o.fc = file.coordinate == 2 ? 0.0 : a;
                    o.fs_text = exact(o.fs);
                    o.fc_text = exact(o.fc);
                } else {
                    const Real A = elpmpp02::decimal(t.A);
                    const Astro::dd::Sin_cos sc = Astro::dd::sin_cos(Astro::dd::real(std::strtod(t.phase.c_str(), nullptr)));
                    o.fs_exact = A * sc.sin;
                    o.fc_exact = A * sc.cos;
                    o.fs = o.fs_exact.hi + o.fs_exact.lo;
                    o.fc = o.fc_exact.hi + o.fc_exact.lo;
                    o.fs_text = text_of(o.fs, t.A);
                    o.fc_text = text_of(o.fc, t.A);
                }
                const double w = std::sqrt(o.fs * o.fs + o.fc * o.fc) / unit;
                delaunay_weight[d] = std::max(delaunay_weight[d], w);
                planet_weight[p] = std::max(planet_weight[p], w);
                terms[fit][s].push_back(o);
            }
        }
    }
    if (delaunay.keys.size() > 65535 || planetary.keys.size() > 65535) throw elpmpp02::Error("too many parts");

    // The parts by decreasing weight, so that a precision threshold needs a leading run.
    const std::vector<int> delaunay_order = by_weight(delaunay_weight), planet_order = by_weight(planet_weight);
    const std::vector<int> delaunay_rank = inverse(delaunay_order), planet_rank = inverse(planet_order);
    auto padded = [](std::size_t n) { return static_cast<int>((n + 3) / 4 * 4); };
    const int delaunay_parts = padded(delaunay_order.size()), planet_parts = padded(planet_order.size());

    std::ostringstream out;
    out << "// The tables of the Moon's evaluator (ELP/MPP02), generated by tools/elpmpp02_tables\n"
        << "// from the published series files elp_main.* and elp_pert.*. Do not edit.\n"
        << "#include <planets/moon_detail.h>\n"
        << "\nnamespace {\n";

    // The multipliers of the parts, one row per argument, padded with 0.
    const auto write_multipliers = [&out](const char* name, const char* kind, const char* arguments, int count,
                                          int parts, const auto& order, const auto& keys) {
        out << "\n// The multipliers of " << arguments << " of the " << order.size() << " distinct " << kind
            << " parts, padded with 0.\n"
            << "const double " << name << "[" << count << "][" << parts << "] = {\n";
        for (int j = 0; j < count; ++j) {
            std::vector<int> row(parts, 0);
            for (std::size_t i = 0; i < order.size(); ++i) row[i] = keys[order[i]][j];
            out << "{";
            write_list(out, row, 32);
            out << "},\n";
        }
        out << "};\n";
    };
    write_multipliers("delaunay_multiplier", "Delaunay", "D, F, l, l', zeta", detail::delaunay_count,
                      delaunay_parts, delaunay_order, delaunay.keys);
    write_multipliers("planet_multiplier", "planetary", "Me, Ve, EM, Ma, Ju, Sa, Ur, Ne", detail::planet_count,
                      planet_parts, planet_order, planetary.keys);

    auto part_texts = [&](int d, int p, int& most_d, int& most_p, std::vector<std::string>& parts,
                          std::vector<std::string>& needed) {
        d = delaunay_rank[d];
        p = planet_rank[p];
        parts.push_back("{" + std::to_string(d) + ", " + std::to_string(p) + "}");
        most_d = std::max(most_d, d + 1);
        most_p = std::max(most_p, p + 1);
        needed.push_back("{" + std::to_string(most_d) + ", " + std::to_string(most_p) + "}");
    };

    // The series of T^0 as groups: the terms of one argument (one pair of parts) of the
    // three coordinates together, the main problem's apart, as it depends on the fit.
    struct Group {
        int delaunay = 0, planet = 0;
        int mask = 0;                       // bit c: a term of coordinate c
        Real fs[3], fc[3];                  // their sums, per coordinate
        int terms[3] = {};
        std::string fs_text[3], fc_text[3]; // of a single term
        double weight = 0;
    };
    std::string group_names[2][detail::group_lists];
    int group_sizes[2][detail::group_lists] = {};
    for (int fit = 0; fit < 2; ++fit) {
        std::map<std::pair<int, int>, int> index_of;
        std::vector<Group> groups;
        std::vector<bool> main;
        for (int s = 0; s < detail::series_count; ++s) {
            const elpmpp02::Series_file& file = elpmpp02::series_files[s];
            if (file.power != 0) continue;
            for (const Out_term& t : terms[fit][s]) {
                auto found = index_of.emplace(std::make_pair(t.delaunay, t.planet), static_cast<int>(groups.size()));
                if (found.second) {
                    groups.emplace_back();
                    groups.back().delaunay = t.delaunay;
                    groups.back().planet = t.planet;
                    main.push_back(false);
                }
                const int g = found.first->second, c = file.coordinate;
                Group& group = groups[g];
                if (file.main) main[g] = true;
                group.mask |= 1 << c;
                group.fs[c] = group.fs[c] + t.fs_exact;
                group.fc[c] = group.fc[c] + t.fc_exact;
                group.fs_text[c] = t.fs_text;
                group.fc_text[c] = t.fc_text;
                ++group.terms[c];
            }
        }
        for (int kind = 0; kind < 2; ++kind)
            for (int mask = 1; mask <= 7; ++mask) {
                const int list = kind * 7 + mask - 1;
                const std::string name = (kind ? std::string("pert_T0_") : std::string("main_") + fit_names[fit] + "_") +
                                         "mask" + std::to_string(mask);
                group_names[fit][list] = name;
                if (kind == 1 && fit == 1) { // the same as in the first fit
                    group_names[1][list] = group_names[0][list];
                    group_sizes[1][list] = group_sizes[0][list];
                    continue;
                }
                std::vector<Group> chosen;
                for (std::size_t g = 0; g < groups.size(); ++g)
                    if (groups[g].mask == mask && main[g] == (kind == 0)) chosen.push_back(groups[g]);
                group_sizes[fit][list] = static_cast<int>(chosen.size());
                if (chosen.empty()) continue;
                std::vector<std::string> factors, parts, needed;
                for (Group& g : chosen)
                    for (int c = 0; c < 3; ++c)
                        if (g.mask & 1 << c) {
                            const double fs = g.fs[c].hi + g.fs[c].lo, fc = g.fc[c].hi + g.fc[c].lo;
                            if (g.terms[c] > 1) g.fs_text[c] = exact(fs), g.fc_text[c] = exact(fc);
                            g.fs[c] = Real{fs, 0};
                            g.fc[c] = Real{fc, 0};
                            g.weight = std::max(g.weight, detail::amplitude(fs, fc, c));
                        }
                std::stable_sort(chosen.begin(), chosen.end(),
                                 [](const Group& a, const Group& b) { return a.weight > b.weight; });
                int most_d = 0, most_p = 0;
                for (const Group& g : chosen) {
                    std::string f = "   ";
                    for (int c = 0; c < 3; ++c)
                        if (g.mask & 1 << c) f += " {" + g.fs_text[c] + ", " + g.fc_text[c] + "},";
                    factors.push_back(f.substr(0, f.size() - 1));
                    part_texts(g.delaunay, g.planet, most_d, most_p, parts, needed);
                }
                out << "\n// " << (kind ? "The perturbations" : "The main problem, ") << (kind ? "" : fit_names[fit])
                    << (kind ? "" : " fit") << ": " << chosen.size()
                    << " arguments with terms of the coordinates " << mask << " (bit 0 V, 1 U, 2 r), by decreasing amplitude.\n"
                    << "const double " << name << "_factors[][2] = {";
                write_list(out, factors, 1);
                out << "};\nconst unsigned short " << name << "_parts[][2] = {";
                write_list(out, parts, 12);
                out << "};\nconst unsigned short " << name << "_needed[][2] = {";
                write_list(out, needed, 12);
                out << "};\n";
            }
    }

    // The series of T^1 ... T^3 term by term, the same in both fits.
    std::vector<int> power_series;
    for (int s = 0; s < detail::series_count; ++s) {
        const elpmpp02::Series_file& file = elpmpp02::series_files[s];
        if (file.power == 0) continue;
        power_series.push_back(s);
        const std::string name = identifier(file.name);
        std::vector<Out_term> ts = terms[0][s];
        std::stable_sort(ts.begin(), ts.end(), [](const Out_term& a, const Out_term& b) {
            return a.fs * a.fs + a.fc * a.fc > b.fs * b.fs + b.fc * b.fc;
        });
        std::vector<std::string> factors, parts, needed;
        int most_d = 0, most_p = 0;
        for (const Out_term& t : ts) {
            factors.push_back("{" + t.fs_text + ", " + t.fc_text + "}");
            part_texts(t.delaunay, t.planet, most_d, most_p, parts, needed);
        }
        out << "\n// " << file.name << ": " << ts.size() << " terms by decreasing amplitude.\n"
            << "const double " << name << "_factors[][2] = {";
        write_list(out, factors, 1);
        out << "};\nconst unsigned short " << name << "_parts[][2] = {";
        write_list(out, parts, 12);
        out << "};\nconst unsigned short " << name << "_needed[][2] = {";
        write_list(out, needed, 12);
        out << "};\n";
    }
    if (power_series.size() != detail::power_series) throw elpmpp02::Error("unexpected series of T^n");

    for (int fit = 0; fit < 2; ++fit) {
        out << "\n// [rad per century^k] {hi, lo} of D, F, l, l', Me, Ve, EM, Ma, Ju, Sa, Ur, Ne, zeta, W1; "
            << fit_names[fit] << " fit.\n"
            << "const double argument_" << fit_names[fit] << "[][" << detail::polynomial_terms << "][2] = {\n";
        for (const elpmpp02::Polynomial& p : constants[fit].argument) {
            out << "    {";
            for (int k = 0; k < detail::polynomial_terms; ++k)
                out << (k ? ", " : "") << "{" << exact(p[k].hi) << ", " << exact(p[k].lo) << "}";
            out << "},\n";
        }
        out << "};\n";
    }

    const Real ra0 = elpmpp02::decimal(elpmpp02::ra0_numerator) / elpmpp02::decimal(elpmpp02::ra0_denominator);
    out << "\n} // namespace\n"
        << "\nnamespace Astro::moon_detail {\n"
        << "\nconst Tables elpmpp02 = {\n"
        << "    " << delaunay_parts << ", " << planet_parts << ",\n"
        << "    &delaunay_multiplier[0][0], &planet_multiplier[0][0],\n"
        << "    " << exact(ra0.hi + ra0.lo) << ",\n"
        << "    {";
    for (int k = 0; k < 6; ++k) out << (k ? ", " : "") << elpmpp02::P_text[k];
    out << "},\n    {";
    for (int k = 0; k < 6; ++k) out << (k ? ", " : "") << elpmpp02::Q_text[k];
    out << "},\n    {\n";
    for (int fit = 0; fit < 2; ++fit) {
        out << "        {argument_" << fit_names[fit] << ",\n         {\n";
        for (int list = 0; list < detail::group_lists; ++list) {
            const std::string& name = group_names[fit][list];
            out << "             {" << group_sizes[fit][list] << ", " << list % 7 + 1 << ", ";
            if (group_sizes[fit][list] == 0)
                out << "nullptr, nullptr, nullptr},\n";
            else
                out << name << "_factors, " << name << "_parts, " << name << "_needed},\n";
        }
        out << "         },\n         {\n";
        for (int s : power_series) {
            const elpmpp02::Series_file& file = elpmpp02::series_files[s];
            const std::string name = identifier(file.name);
            out << "             {" << file.terms << ", " << file.coordinate << ", " << file.power << ", " << name
                << "_factors, " << name << "_parts, " << name << "_needed},\n";
        }
        out << "         }},\n";
    }
    out << "    },\n};\n"
        << "\n} // namespace Astro::moon_detail\n";
    return out.str();
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::cerr << "usage: elpmpp02_tables <directory of elp_main.* and elp_pert.*> <output directory>\n";
        return 2;
    }
    try {
        write(std::string(argv[2]) + "/elpmpp02.cpp", tables(argv[1]));
    } catch (const elpmpp02::Error& e) {
        std::cerr << "elpmpp02_tables: " << e.what() << '\n';
        return 1;
    }
    return 0;
}
