// Writes the star catalogue unit sky/tmp/hipparcos.cpp from the published extract of the
// Hipparcos main catalogue (ESA 1997) hip_main.dat.gz and the proper names names.tsv.
//
//   hipparcos_tables <directory of the two files> <output directory>
//
// Every number is copied as the text of the catalogue (blanks and leading zeros dropped),
// so each literal is the published value and the unit stays near 60 bytes a star. Rows
// without an astrometric solution are listed by HIP number only. Both lists are sorted by
// HIP number (the file is not). A name may be of a star outside the extract; the library
// then says so. A malformed row or a HIP number twice stops the program with a message.
#include <zlib.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace {

[[noreturn]] void fail(const std::string& where, const std::string& what)
{
    std::cerr << "hipparcos_tables: " << where << ": " << what << '\n';
    std::exit(1);
}

std::string trimmed(const std::string& s)
{
    const auto first = s.find_first_not_of(' ');
    if (first == std::string::npos) return "";
    return s.substr(first, s.find_last_not_of(' ') - first + 1);
}

// The catalogue's text of a number without its leading zeros ("000.05" -> "0.05",
// "-00.5" -> "-0.5"), checked to be a finite number; "NAN" where the field is blank
// and blank is allowed.
std::string literal(const std::string& field, const std::string& where, bool blank_allowed = false)
{
    std::string text = trimmed(field);
    if (text.empty()) {
        if (!blank_allowed) fail(where, "blank field");
        return "NAN";
    }
    char* end = nullptr;
    const double value = std::strtod(text.c_str(), &end);
    if (*end != '\0' || !std::isfinite(value)) fail(where, "\"" + text + "\" is not a number");
    if (text[0] == '+') text.erase(0, 1);
    const std::size_t sign = text[0] == '-' ? 1 : 0;
    while (text.size() > sign + 1 && text[sign] == '0' && text[sign + 1] != '.') text.erase(sign, 1);
    return text;
}

std::vector<std::string> split(const std::string& line, char separator)
{
    std::vector<std::string> fields;
    std::string field;
    std::istringstream in(line);
    while (std::getline(in, field, separator)) fields.push_back(field);
    return fields;
}

std::string gunzip(const std::string& path)
{
    gzFile file = gzopen(path.c_str(), "rb");
    if (!file) fail(path, "cannot open");
    std::string text;
    char buffer[1 << 16];
    int n;
    while ((n = gzread(file, buffer, sizeof buffer)) > 0) text.append(buffer, static_cast<std::size_t>(n));
    const bool broken = n < 0;
    gzclose(file);
    if (broken) fail(path, "cannot be decompressed");
    return text;
}

struct Row {
    long hip;
    std::string ra, dec, parallax, pm_ra, pm_dec, magnitude, colour; // texts as in the catalogue
};

struct Catalogue {
    std::vector<Row> rows;                // with astrometry, by HIP number
    std::vector<long> without_astrometry; // by HIP number
};

Catalogue read_catalogue(const std::string& path)
{
    std::istringstream in(gunzip(path));
    Catalogue c;
    std::string line;
    for (int n = 1; std::getline(in, line); ++n) {
        const std::string where = path + ":" + std::to_string(n);
        const auto f = split(line, '|');
        if (f.size() < 38) fail(where, "expected at least 38 fields");
        char* end = nullptr;
        const std::string hip_text = trimmed(f[1]);
        const long hip = std::strtol(hip_text.c_str(), &end, 10);
        if (hip_text.empty() || *end != '\0' || hip <= 0) fail(where, "no HIP number");
        if (trimmed(f[8]).empty()) {
            c.without_astrometry.push_back(hip);
            continue;
        }
        c.rows.push_back({hip, literal(f[8], where), literal(f[9], where), literal(f[11], where),
                          literal(f[12], where), literal(f[13], where), literal(f[5], where, true),
                          literal(f[37], where, true)});
    }
    if (c.rows.empty()) fail(path, "no rows");
    std::sort(c.rows.begin(), c.rows.end(), [](const Row& a, const Row& b) { return a.hip < b.hip; });
    std::sort(c.without_astrometry.begin(), c.without_astrometry.end());
    std::vector<long> all = c.without_astrometry;
    for (const Row& r : c.rows) all.push_back(r.hip);
    std::sort(all.begin(), all.end());
    const auto twice = std::adjacent_find(all.begin(), all.end());
    if (twice != all.end()) fail(path, "HIP " + std::to_string(*twice) + " twice");
    return c;
}

// name -> HIP, in the file's order.
std::vector<std::pair<std::string, long>> read_names(const std::string& path)
{
    std::ifstream file(path);
    if (!file) fail(path, "cannot open");
    std::vector<std::pair<std::string, long>> names;
    std::string line;
    for (int n = 1; std::getline(file, line); ++n) {
        if (line.empty()) continue;
        const std::string where = path + ":" + std::to_string(n);
        const auto f = split(line, '\t');
        if (f.size() != 2 || f[0].empty()) fail(where, "expected a name and a HIP number");
        if (f[0].find_first_of("\"\\") != std::string::npos) fail(where, "name with a quote or backslash");
        char* end = nullptr;
        const long hip = std::strtol(f[1].c_str(), &end, 10);
        if (f[1].empty() || *end != '\0' || hip <= 0) fail(where, "\"" + f[1] + "\" is not a HIP number");
        names.emplace_back(f[0], hip);
    }
    return names;
}

void write(const std::string& path, const Catalogue& c, const std::vector<std::pair<std::string, long>>& names)
{
    std::ostringstream s;
    s << "// The Hipparcos bright stars (ESA 1997), generated by tools/hipparcos_tables from the\n"
         "// published files hip_main.dat.gz and names.tsv. Do not edit.\n"
         "// HIP, RA [deg], Dec [deg] (ICRS, J1991.25), parallax [mas], mu_alpha* [mas/yr],\n"
         "// mu_delta [mas/yr], V, B-V, 1 + the index of the first proper name in names (0: none).\n"
         "#include <sky/hipparcos_detail.h>\n\n"
         "#include <cmath>\n\n"
         "namespace Astro {\nnamespace hipparcos_detail {\n\n"
         "const row rows[] = {\n";
    std::map<long, std::size_t> first_name;
    for (std::size_t i = 0; i < names.size(); ++i) first_name.emplace(names[i].second, i + 1);
    for (const Row& r : c.rows) {
        const auto name = first_name.find(r.hip);
        s << '{' << r.hip << ',' << r.ra << ',' << r.dec << ',' << r.parallax << ',' << r.pm_ra << ',' << r.pm_dec
          << ',' << r.magnitude << ',' << r.colour << ',' << (name == first_name.end() ? 0 : name->second) << "},\n";
    }
    s << "};\nconst std::size_t row_count = sizeof rows / sizeof rows[0];\n\n"
         "const long without_astrometry[] = {";
    for (std::size_t i = 0; i < c.without_astrometry.size(); ++i)
        s << (i ? ", " : "") << c.without_astrometry[i];
    s << "};\nconst std::size_t without_astrometry_count = sizeof without_astrometry / sizeof without_astrometry[0];\n\n"
         "const proper_name names[] = {\n";
    for (const auto& [name, hip] : names) s << "{\"" << name << "\"," << hip << "},\n";
    s << "};\nconst std::size_t name_count = sizeof names / sizeof names[0];\n\n"
         "} // namespace hipparcos_detail\n} // namespace Astro\n";
    std::ofstream out(path, std::ios::binary);
    out << s.str();
    if (!out) fail(path, "cannot write");
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::cerr << "usage: hipparcos_tables <directory of hip_main.dat.gz and names.tsv> <output directory>\n";
        return 2;
    }
    const std::string in = argv[1], out = argv[2];
    const Catalogue c = read_catalogue(in + "/hip_main.dat.gz");
    write(out + "/hipparcos.cpp", c, read_names(in + "/names.tsv"));
    return 0;
}
