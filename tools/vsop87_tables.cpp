// Writes the VSOP87B term-table units planets/tmp/<planet>B.cpp from the published
// files VSOP87B.mer ... VSOP87B.nep, and beside each the shared-frequency tables
// planets/tmp/<planet>B_shared.cpp of the vector evaluator and of the truncation.
//
//   vsop87_tables <directory of the VSOP87B files> <output directory>
//
// Every number of the term tables is copied as the text of the published file, so each
// literal is the published value. Any disagreement between a block and its header, or
// between the series and the expected block layout, stops the program with a message.
#include <planets/double_double_detail.h>

#include <algorithm>
#include <cctype>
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

// Expected term counts of one coordinate by rising power of time; absent blocks left out.
using Counts = std::vector<int>;

struct Planet {
    const char* suffix;   // file name extension of the published file
    const char* unit;     // name of the generated unit, without .cpp
    const char* name;     // name in capitals, as in the published headers
    int number;           // planet number of the record
    Counts L, B, R;       // expected term counts per block
    int terms;            // expected total
};

const Planet planets[] = {
    {"mer", "mercuryB", "MERCURY", 0, {1583, 931, 438, 162, 23, 12}, {818, 492, 231, 39, 13, 10},
     {1209, 706, 318, 111, 17, 10}, 7123},
    {"ven", "venusB", "VENUS", 1, {416, 235, 72, 7, 4, 2}, {210, 121, 51, 12, 4, 4},
     {323, 174, 62, 8, 3, 2}, 1710},
    {"ear", "earthB", "EARTH", 2, {623, 379, 144, 23, 11, 4}, {184, 134, 62, 14, 6, 2},
     {523, 290, 134, 20, 9, 2}, 2564},
    {"mar", "marsB", "MARS", 3, {1409, 891, 442, 194, 75, 24}, {441, 291, 161, 64, 18, 9},
     {1107, 672, 368, 160, 57, 17}, 6400},
    {"jup", "jupiterB", "JUPITER", 4, {860, 426, 225, 120, 48, 11}, {249, 120, 82, 33, 13, 3},
     {727, 371, 186, 97, 45, 9}, 3625},
    {"sat", "saturnB", "SATURN", 5, {1437, 817, 438, 192, 85, 30}, {500, 247, 111, 54, 24, 11},
     {1208, 627, 338, 154, 65, 27}, 6365},
    {"ura", "uranusB", "URANUS", 6, {1441, 655, 259, 69, 8}, {311, 130, 39, 15},
     {1387, 625, 249, 69, 12}, 5269},
    {"nep", "neptunB", "NEPTUNE", 7, {539, 224, 59, 18}, {172, 49, 13, 2},
     {596, 251, 71, 23, 7}, 2024},
};

// One term as the three texts of amplitude, phase and frequency.
struct Term {
    std::string A, B, C;
};

struct Block {
    int variable = 0;   // 1 L, 2 B, 3 R, as in the file
    int power = 0;      // power of time
    int declared = 0;   // term count of the header line
    std::vector<Term> terms;
};

[[noreturn]] void fail(const std::string& where, const std::string& what)
{
    std::cerr << "vsop87_tables: " << where << ": " << what << '\n';
    std::exit(1);
}

// The integer that follows the first occurrence of key in line.
int number_after(const std::string& line, const std::string& key, const std::string& where)
{
    std::size_t at = line.find(key);
    if (at == std::string::npos) fail(where, "header without \"" + key + "\"");
    std::istringstream in(line.substr(at + key.size()));
    int value;
    if (!(in >> value)) fail(where, "no number after \"" + key + "\"");
    return value;
}

// A plain decimal "digits.digits": a C++ literal with exactly the published value.
bool is_decimal(const std::string& s)
{
    std::size_t dot = s.find('.');
    if (dot == std::string::npos || dot == 0 || dot + 1 == s.size()) return false;
    for (std::size_t i = 0; i < s.size(); ++i)
        if (i != dot && !std::isdigit(static_cast<unsigned char>(s[i]))) return false;
    return true;
}

std::vector<Block> read_blocks(const std::string& path, const Planet& planet)
{
    std::ifstream file(path);
    if (!file) fail(path, "cannot open");
    std::vector<Block> blocks;
    std::string line;
    for (int lineno = 1; std::getline(file, line); ++lineno) {
        std::string where = path + ":" + std::to_string(lineno);
        std::istringstream fields(line);
        std::vector<std::string> tokens;
        for (std::string token; fields >> token;) tokens.push_back(token);
        if (tokens.empty()) continue;
        if (tokens[0] == "VSOP87") {
            if (line.find(planet.name) == std::string::npos)
                fail(where, std::string("header is not for ") + planet.name);
            Block block;
            block.variable = number_after(line, "VARIABLE", where);
            // "*T**k    n TERMS": the power, then the term count.
            std::size_t at = line.find("*T**");
            if (at == std::string::npos) fail(where, "header without \"*T**\"");
            std::istringstream counts(line.substr(at + 4));
            std::string terms;
            if (!(counts >> block.power >> block.declared >> terms) || terms != "TERMS")
                fail(where, "header without power and term count");
            blocks.push_back(block);
            continue;
        }
        if (blocks.empty()) fail(where, "term line before the first header");
        if (tokens.size() < 3) fail(where, "term line with fewer than three fields");
        Term term{tokens[tokens.size() - 3], tokens[tokens.size() - 2], tokens[tokens.size() - 1]};
        for (const std::string* s : {&term.A, &term.B, &term.C})
            if (!is_decimal(*s)) fail(where, "\"" + *s + "\" is not a plain decimal number");
        blocks.back().terms.push_back(term);
    }
    return blocks;
}

// Checks the blocks against their headers and against the expected layout.
void check(const std::vector<Block>& blocks, const Planet& planet, const std::string& path)
{
    const Counts* expected[3] = {&planet.L, &planet.B, &planet.R};
    std::size_t expected_blocks = planet.L.size() + planet.B.size() + planet.R.size();
    if (blocks.size() != expected_blocks)
        fail(path, std::to_string(blocks.size()) + " blocks, expected " + std::to_string(expected_blocks));
    std::size_t j = 0;
    int total = 0;
    for (int v = 1; v <= 3; ++v) {
        const Counts& counts = *expected[v - 1];
        for (int a = 0; a < static_cast<int>(counts.size()); ++a, ++j) {
            const Block& b = blocks[j];
            std::string where = path + ": block " + std::to_string(j);
            if (b.variable != v || b.power != a)
                fail(where, "is variable " + std::to_string(b.variable) + " power " + std::to_string(b.power) +
                                ", expected variable " + std::to_string(v) + " power " + std::to_string(a));
            int n = static_cast<int>(b.terms.size());
            if (n != b.declared)
                fail(where, std::to_string(n) + " terms, header says " + std::to_string(b.declared));
            if (n != counts[a])
                fail(where, std::to_string(n) + " terms, expected " + std::to_string(counts[a]));
            total += n;
        }
    }
    if (total != planet.terms)
        fail(path, std::to_string(total) + " terms, expected " + std::to_string(planet.terms));
}

std::string unit_text(const std::vector<Block>& blocks, const Planet& planet)
{
    std::ostringstream out;
    out << "// VSOP87B series of " << planet.name << ", generated by tools/vsop87_tables from the\n"
        << "// published file VSOP87B." << planet.suffix << ". Do not edit.\n"
        << "#include <planets/vsop87.h>\n";
    for (std::size_t j = 0; j < blocks.size(); ++j) {
        const Block& b = blocks[j];
        std::string array = std::string("Termdata_") + planet.name + "_V" + std::to_string(b.variable) + "_T" +
                            std::to_string(b.power);
        out << "\nstatic const double " << array << "[][3] = {\n";
        for (const Term& t : b.terms) out << "    {" << t.A << ", " << t.B << ", " << t.C << "},\n";
        out << "};\n"
            << "static const Astro::vsop87::Terms T" << j << " = {" << b.terms.size() << ", " << b.variable - 1
            << ", " << b.power << ", " << array << "};\n";
    }
    out << "\nstatic const Astro::vsop87::Terms* const termdata[] = {\n";
    for (std::size_t j = 0; j < blocks.size(); ++j) out << "    &T" << j << ",\n";
    out << "};\n"
        << "\nnamespace Astro {\n"
        << "\nconstexpr vsop87 " << planet.name << "_DATA_2 = {2, " << blocks.size() << ", " << planet.number
        << ", termdata};\n"
        << "\n} // namespace Astro\n";
    return out.str();
}

// x with 17 significant digits, which give back the same double.
std::string exact(double x)
{
    char text[32];
    std::snprintf(text, sizeof text, "%.17g", x);
    return text;
}

// a (hi + lo) rounded once to double: the exactly rounded product unless it lies within
// about 1e-30 relative of a halfway point.
double rounded_product(double a, Astro::dd::Real b)
{
    const Astro::dd::Real p = Astro::dd::two_prod(a, b.hi);
    if (p.hi == 0) return p.hi; // a zero amplitude keeps the sign of the plain product
    return p.hi + (p.lo + a * b.lo);
}

// The shared-frequency tables: the distinct frequencies of the planet, and per term A cos B
// and A sin B with the index of its frequency. A, B and C are the doubles of the published
// texts (the compiler reads the literals to the same values); A cos B and A sin B are
// computed in double-double and rounded once. Per term also the running minimum of |A|
// in its block, where a binary search finds the block's end at any threshold.
std::string shared_text(const std::vector<Block>& blocks, const Planet& planet)
{
    std::vector<double> frequencies;
    std::map<double, int> index_of;
    std::vector<int> index;
    std::ostringstream terms, running_min;
    for (const Block& b : blocks) {
        double smallest = INFINITY;
        for (const Term& t : b.terms) {
            const double A = std::strtod(t.A.c_str(), nullptr), B = std::strtod(t.B.c_str(), nullptr);
            const double C = std::strtod(t.C.c_str(), nullptr);
            auto found = index_of.emplace(C, static_cast<int>(frequencies.size()));
            if (found.second) frequencies.push_back(C);
            index.push_back(found.first->second);
            const Astro::dd::Sin_cos sc = Astro::dd::sin_cos(Astro::dd::real(B));
            terms << "    {" << exact(rounded_product(A, sc.cos)) << ", " << exact(rounded_product(A, sc.sin)) << "},\n";
            smallest = std::fmin(smallest, std::fabs(A));
            running_min << "    " << exact(smallest) << ",\n";
        }
    }
    const std::size_t distinct = frequencies.size();
    // Renumbered by how many terms use them, the most used first (ties in order of first
    // use): the sums read the table of sines at random, and most reads then fall in its
    // first part, which stays in the processor's first-level cache.
    std::vector<int> uses(distinct, 0), order(distinct), renumbered(distinct);
    for (int i : index) ++uses[i];
    for (std::size_t f = 0; f < distinct; ++f) order[f] = static_cast<int>(f);
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) { return uses[a] > uses[b]; });
    std::vector<double> by_use(distinct);
    for (std::size_t f = 0; f < distinct; ++f) {
        by_use[f] = frequencies[order[f]];
        renumbered[order[f]] = static_cast<int>(f);
    }
    frequencies = by_use;
    for (int& i : index) i = renumbered[i];
    while (frequencies.size() % 4 != 0) frequencies.push_back(0); // whole vectors of four

    const std::string name = planet.name;
    std::ostringstream out;
    out << "// Shared-frequency tables of the VSOP87B series of " << name << ", generated by\n"
        << "// tools/vsop87_tables from the published file VSOP87B." << planet.suffix << ". Do not edit.\n"
        << "#include <planets/vsop87.h>\n"
        << "#include <planets/vsop87_fast_detail.h>\n"
        << "\n// [rad/millennium] the " << distinct << " distinct frequencies in order of first use, padded with 0.\n"
        << "static const double frequency[] = {\n";
    for (double C : frequencies) out << "    " << exact(C) << ",\n";
    out << "};\n"
        << "static_assert(sizeof frequency / sizeof frequency[0] <= Astro::vsop87_fast::max_frequencies, "
           "\"frequencies\");\n"
        << "\n// Per term, all blocks in a row: A cos B, A sin B.\n"
        << "static const double terms[][2] = {\n"
        << terms.str() << "};\n"
        << "\n// Per term: the smallest |A| of its block up to it, never increasing within a block.\n"
        << "static const double running_min[] = {\n"
        << running_min.str() << "};\n"
        << "\n// Per term: the index of its frequency.\n"
        << "static const unsigned short frequency_index[] = {";
    for (std::size_t i = 0; i < index.size(); ++i) out << (i % 16 == 0 ? "\n    " : " ") << index[i] << ",";
    out << "\n};\n"
        << "\nnamespace Astro::vsop87_fast {\n"
        << "\nconst Shared_tables " << name << "_SHARED = {&" << name << "_DATA_2, " << frequencies.size()
        << ", frequency, terms, frequency_index, running_min};\n"
        << "\n} // namespace Astro::vsop87_fast\n";
    return out.str();
}

void write(const std::string& path, const std::string& text)
{
    std::ofstream out(path, std::ios::binary);
    out << text;
    if (!out.flush()) fail(path, "cannot write");
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::cerr << "usage: vsop87_tables <directory of VSOP87B.*> <output directory>\n";
        return 2;
    }
    std::string in_dir = argv[1], out_dir = argv[2];
    for (const Planet& planet : planets) {
        std::string path = in_dir + "/VSOP87B." + planet.suffix;
        std::vector<Block> blocks = read_blocks(path, planet);
        check(blocks, planet, path);
        write(out_dir + "/" + planet.unit + ".cpp", unit_text(blocks, planet));
        write(out_dir + "/" + planet.unit + "_shared.cpp", shared_text(blocks, planet));
    }
    return 0;
}
