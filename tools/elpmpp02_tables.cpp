// Writes the tables of the Moon's evaluator, planets/tmp/elpmpp02.cpp, from the 14
// published ELP/MPP02 series files.
//
//   elpmpp02_tables <directory of elp_main.* and elp_pert.*> <output directory>
//
// Every term count is checked against the file's first line and the expected count; any
// disagreement stops the program with a message. Per term it writes A sin phi0 and
// A cos phi0, worked out in double-double and rounded once; where that is the published
// amplitude (phi0 = 0 or pi/2 to the last bit) the published text is copied. The main
// problem's amplitudes depend on the fit and are written for both. The terms of a series
// go by decreasing amplitude, so that a precision threshold keeps a leading run of them.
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
using Whole = std::array<int, detail::argument_count>;

Delaunay delaunay_part(const Whole& m) { return {m[0], m[1], m[2], m[3], m[12]}; }
Planetary planet_part(const Whole& m) { return {m[4], m[5], m[6], m[7], m[8], m[9], m[10], m[11]}; }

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
    double fs, fc;                // A sin phi0, A cos phi0
    std::string fs_text, fc_text;
    int combination;              // index into the distinct whole combinations, in first-use order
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

    // The terms of every series and fit, and the distinct whole combinations.
    Index<Whole> wholes;
    std::vector<double> weight; // per whole combination: its largest amplitude, distances over the unit
    std::vector<Out_term> terms[2][detail::series_count];
    for (int s = 0; s < detail::series_count; ++s) {
        const elpmpp02::Series_file& file = elpmpp02::series_files[s];
        const double unit = file.coordinate == 2 ? detail::distance_unit : 1.0;
        for (const Term& t : series[s]) {
            Whole m;
            std::copy(t.m, t.m + detail::argument_count, m.begin());
            const int w = wholes(m);
            weight.resize(wholes.keys.size(), 0.0);
            for (int fit = 0; fit < 2; ++fit) {
                Out_term o;
                o.combination = w;
                if (file.main) {
                    // Sine series; the distance is a cosine series: phi0 = pi/2.
                    const Real A = elpmpp02::main_amplitude(t, file.coordinate, constants[fit]);
                    const double a = A.hi + A.lo;
                    o.fs = file.coordinate == 2 ? a : 0.0;
                    o.fc = file.coordinate == 2 ? 0.0 : a;
                    o.fs_text = exact(o.fs);
                    o.fc_text = exact(o.fc);
                } else {
                    const Real A = elpmpp02::decimal(t.A);
                    const Astro::dd::Sin_cos sc = Astro::dd::sin_cos(Astro::dd::real(std::strtod(t.phase.c_str(), nullptr)));
                    const Real fs = A * sc.sin, fc = A * sc.cos;
                    o.fs = fs.hi + fs.lo;
                    o.fc = fc.hi + fc.lo;
                    o.fs_text = text_of(o.fs, t.A);
                    o.fc_text = text_of(o.fc, t.A);
                }
                weight[w] = std::max(weight[w], std::sqrt(o.fs * o.fs + o.fc * o.fc) / unit);
                terms[fit][s].push_back(o);
            }
        }
    }

    // Whole combinations by decreasing weight, and their parts by decreasing weight.
    const std::vector<int> whole_order = by_weight(weight);
    const std::vector<int> whole_rank = inverse(whole_order);
    Index<Delaunay> delaunay;
    Index<Planetary> planetary;
    std::vector<double> delaunay_weight, planet_weight;
    std::vector<std::array<int, 2>> parts; // per whole combination in weight order: its parts in first-use order
    for (int w : whole_order) {
        const int d = delaunay(delaunay_part(wholes.keys[w])), p = planetary(planet_part(wholes.keys[w]));
        delaunay_weight.resize(delaunay.keys.size(), 0.0);
        planet_weight.resize(planetary.keys.size(), 0.0);
        delaunay_weight[d] = std::max(delaunay_weight[d], weight[w]);
        planet_weight[p] = std::max(planet_weight[p], weight[w]);
        parts.push_back({d, p});
    }
    const std::vector<int> delaunay_order = by_weight(delaunay_weight), planet_order = by_weight(planet_weight);
    const std::vector<int> delaunay_rank = inverse(delaunay_order), planet_rank = inverse(planet_order);
    auto padded = [](std::size_t n) { return static_cast<int>((n + 3) / 4 * 4); };
    const int delaunay_parts = padded(delaunay_order.size()), planet_parts = padded(planet_order.size());

    std::ostringstream out;
    out << "// The tables of the Moon's evaluator (ELP/MPP02), generated by tools/elpmpp02_tables\n"
        << "// from the published series files elp_main.* and elp_pert.*. Do not edit.\n"
        << "#include <planets/moon_detail.h>\n"
        << "\nnamespace {\n";

    // The multipliers of the parts, one row per argument.
    out << "\n// The multipliers of D, F, l, l', zeta of the " << delaunay_order.size()
        << " distinct Delaunay parts, padded with 0.\n"
        << "const double delaunay_multiplier[" << detail::delaunay_count << "][" << delaunay_parts << "] = {\n";
    for (int j = 0; j < detail::delaunay_count; ++j) {
        std::vector<int> row(delaunay_parts, 0);
        for (std::size_t i = 0; i < delaunay_order.size(); ++i) row[i] = delaunay.keys[delaunay_order[i]][j];
        out << "{";
        write_list(out, row, 32);
        out << "},\n";
    }
    out << "};\n"
        << "\n// The multipliers of Me, Ve, EM, Ma, Ju, Sa, Ur, Ne of the " << planet_order.size()
        << " distinct planetary parts, padded with 0.\n"
        << "const double planet_multiplier[" << detail::planet_count << "][" << planet_parts << "] = {\n";
    for (int j = 0; j < detail::planet_count; ++j) {
        std::vector<int> row(planet_parts, 0);
        for (std::size_t i = 0; i < planet_order.size(); ++i) row[i] = planetary.keys[planet_order[i]][j];
        out << "{";
        write_list(out, row, 32);
        out << "},\n";
    }
    out << "};\n";

    // The whole combinations: their parts, and the parts needed up to each.
    std::vector<std::string> pairs, needed_pairs;
    int most_d = 0, most_p = 0;
    for (const std::array<int, 2>& dp : parts) {
        const int d = delaunay_rank[dp[0]], p = planet_rank[dp[1]];
        most_d = std::max(most_d, d + 1);
        most_p = std::max(most_p, p + 1);
        pairs.push_back("{" + std::to_string(d) + ", " + std::to_string(p) + "}");
        needed_pairs.push_back("{" + std::to_string(most_d) + ", " + std::to_string(most_p) + "}");
    }
    out << "\n// The " << parts.size() << " distinct whole combinations by decreasing amplitude: the Delaunay and\n"
        << "// the planetary part.\n"
        << "const int combination[][2] = {";
    write_list(out, pairs, 12);
    out << "};\n"
        << "\n// Per combination c: 1 + the largest part indices of combinations 0 ... c.\n"
        << "const int parts_needed[][2] = {";
    write_list(out, needed_pairs, 12);
    out << "};\n";

    // The terms of every series in every fit; the perturbations are the same in both.
    std::string series_names[2][detail::series_count];
    for (int fit = 0; fit < 2; ++fit)
        for (int s = 0; s < detail::series_count; ++s) {
            const elpmpp02::Series_file& file = elpmpp02::series_files[s];
            std::string name = std::string(file.name).substr(4);
            std::replace(name.begin(), name.end(), '.', '_');
            if (!file.main) {
                series_names[fit][s] = name;
                if (fit == 1) continue;
            } else {
                series_names[fit][s] = name += std::string("_") + fit_names[fit];
            }
            std::vector<Out_term> ts = terms[fit][s];
            std::stable_sort(ts.begin(), ts.end(), [](const Out_term& a, const Out_term& b) {
                return a.fs * a.fs + a.fc * a.fc > b.fs * b.fs + b.fc * b.fc;
            });
            std::vector<std::string> factors;
            std::vector<int> index, needed;
            int most = 0;
            for (const Out_term& t : ts) {
                factors.push_back("{" + t.fs_text + ", " + t.fc_text + "}");
                index.push_back(whole_rank[t.combination]);
                most = std::max(most, index.back() + 1);
                needed.push_back(most);
            }
            out << "\n// " << file.name << (file.main ? std::string(", ") + fit_names[fit] + " fit" : "") << ": "
                << ts.size() << " terms by decreasing amplitude.\n"
                << "const double " << name << "_factors[][2] = {";
            write_list(out, factors, 1);
            out << "};\nconst int " << name << "_combination[] = {";
            write_list(out, index, 16);
            out << "};\nconst int " << name << "_needed[] = {";
            write_list(out, needed, 16);
            out << "};\n";
        }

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
        << "    " << delaunay_parts << ", " << planet_parts << ", " << parts.size() << ",\n"
        << "    &delaunay_multiplier[0][0], &planet_multiplier[0][0], combination, parts_needed,\n"
        << "    " << exact(ra0.hi + ra0.lo) << ",\n"
        << "    {";
    for (int k = 0; k < 6; ++k) out << (k ? ", " : "") << elpmpp02::P_text[k];
    out << "},\n    {";
    for (int k = 0; k < 6; ++k) out << (k ? ", " : "") << elpmpp02::Q_text[k];
    out << "},\n    {\n";
    for (int fit = 0; fit < 2; ++fit) {
        out << "        {argument_" << fit_names[fit] << ", {\n";
        for (int s = 0; s < detail::series_count; ++s) {
            const std::string& name = series_names[fit][s];
            const elpmpp02::Series_file& file = elpmpp02::series_files[s];
            out << "            {" << file.terms << ", " << file.coordinate << ", " << file.power << ", " << name
                << "_factors, " << name << "_combination, " << name << "_needed},\n";
        }
        out << "        }},\n";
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
