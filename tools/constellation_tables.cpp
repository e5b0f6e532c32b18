// Writes the constellation table unit sky/tmp/constellations.cpp from the published
// files roman1987.dat (Roman 1987, CDS VI/42: the boundary rows) and names.dat (the IAU
// abbreviations and names), with the German names kept here.
//
//   constellation_tables <directory of the two files> <output directory>
//
// The boundary numbers are copied as the text of the published file. A row whose
// constellation is not in the list or whose lower declination rises, a constellation no
// row reaches, a table that does not end with the whole sphere, or a name without its
// German one stops the program.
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

[[noreturn]] void fail(const std::string& where, const std::string& what)
{
    std::cerr << "constellation_tables: " << where << ": " << what << '\n';
    std::exit(1);
}

// The German names (UTF-8), by abbreviation.
const std::map<std::string, std::string> german = {
    {"And", "Andromeda"}, {"Ant", "Luftpumpe"}, {"Aps", "Paradiesvogel"}, {"Aqr", "Wassermann"},
    {"Aql", "Adler"}, {"Ara", "Altar"}, {"Ari", "Widder"}, {"Aur", "Fuhrmann"}, {"Boo", "Bärenhüter"},
    {"Cae", "Grabstichel"}, {"Cam", "Giraffe"}, {"Cnc", "Krebs"}, {"CVn", "Jagdhunde"}, {"CMa", "Großer Hund"},
    {"CMi", "Kleiner Hund"}, {"Cap", "Steinbock"}, {"Car", "Kiel des Schiffs"}, {"Cas", "Kassiopeia"},
    {"Cen", "Zentaur"}, {"Cep", "Kepheus"}, {"Cet", "Walfisch"}, {"Cha", "Chamäleon"}, {"Cir", "Zirkel"},
    {"Col", "Taube"}, {"Com", "Haar der Berenike"}, {"CrA", "Südliche Krone"}, {"CrB", "Nördliche Krone"},
    {"Crv", "Rabe"}, {"Crt", "Becher"}, {"Cru", "Kreuz des Südens"}, {"Cyg", "Schwan"}, {"Del", "Delphin"},
    {"Dor", "Schwertfisch"}, {"Dra", "Drache"}, {"Equ", "Füllen"}, {"Eri", "Eridanus"},
    {"For", "Chemischer Ofen"}, {"Gem", "Zwillinge"}, {"Gru", "Kranich"}, {"Her", "Herkules"},
    {"Hor", "Pendeluhr"}, {"Hya", "Wasserschlange"}, {"Hyi", "Kleine Wasserschlange"}, {"Ind", "Inder"},
    {"Lac", "Eidechse"}, {"Leo", "Löwe"}, {"LMi", "Kleiner Löwe"}, {"Lep", "Hase"}, {"Lib", "Waage"},
    {"Lup", "Wolf"}, {"Lyn", "Luchs"}, {"Lyr", "Leier"}, {"Men", "Tafelberg"}, {"Mic", "Mikroskop"},
    {"Mon", "Einhorn"}, {"Mus", "Fliege"}, {"Nor", "Winkelmaß"}, {"Oct", "Oktant"},
    {"Oph", "Schlangenträger"}, {"Ori", "Orion"}, {"Pav", "Pfau"}, {"Peg", "Pegasus"}, {"Per", "Perseus"},
    {"Phe", "Phönix"}, {"Pic", "Maler"}, {"Psc", "Fische"}, {"PsA", "Südlicher Fisch"},
    {"Pup", "Achterdeck des Schiffs"}, {"Pyx", "Schiffskompass"}, {"Ret", "Netz"}, {"Sge", "Pfeil"},
    {"Sgr", "Schütze"}, {"Sco", "Skorpion"}, {"Scl", "Bildhauer"}, {"Sct", "Schild"}, {"Ser", "Schlange"},
    {"Sex", "Sextant"}, {"Tau", "Stier"}, {"Tel", "Fernrohr"}, {"Tri", "Dreieck"},
    {"TrA", "Südliches Dreieck"}, {"Tuc", "Tukan"}, {"UMa", "Großer Bär"}, {"UMi", "Kleiner Bär"},
    {"Vel", "Segel des Schiffs"}, {"Vir", "Jungfrau"}, {"Vol", "Fliegender Fisch"}, {"Vul", "Fuchs"}};

// The published list misspells three of the IAU's names.
const std::map<std::string, std::string> corrected = {
    {"Chamaleon", "Chamaeleon"}, {"Ophiucus", "Ophiuchus"}, {"Pisces Austrinus", "Piscis Austrinus"}};

// UTF-8 text as a C string literal of ISO 8859-1, the bytes above 127 as octal escapes.
std::string latin1_literal(const std::string& utf8, const std::string& where)
{
    std::string out = "\"";
    for (std::size_t i = 0; i < utf8.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(utf8[i]);
        unsigned code = c;
        if (c >= 0x80) {
            if ((c & 0xE0) != 0xC0 || i + 1 >= utf8.size()) fail(where, "not ISO 8859-1 text: " + utf8);
            code = ((c & 0x1Fu) << 6) | (static_cast<unsigned char>(utf8[++i]) & 0x3Fu);
            if (code > 0xFF) fail(where, "not ISO 8859-1 text: " + utf8);
            char escape[8];
            std::snprintf(escape, sizeof escape, "\\%03o", code);
            out += escape;
        } else {
            if (c == '"' || c == '\\') fail(where, "a quote or backslash in a name");
            out += static_cast<char>(c);
        }
    }
    return out + "\"";
}

std::string trimmed(const std::string& s)
{
    const auto first = s.find_first_not_of(" \t\r"), last = s.find_last_not_of(" \t\r");
    return first == std::string::npos ? std::string() : s.substr(first, last - first + 1);
}

struct Name {
    std::string abbreviation, english;
};

std::vector<Name> read_names(const std::string& path)
{
    std::ifstream file(path);
    if (!file) fail(path, "cannot open");
    std::vector<Name> names;
    std::string line;
    for (int n = 1; std::getline(file, line); ++n) {
        if (line.empty() || line[0] == '#') continue;
        const std::string where = path + ":" + std::to_string(n);
        const auto space = line.find(' ');
        if (space == std::string::npos) fail(where, "expected an abbreviation and a name");
        Name name{line.substr(0, space), trimmed(line.substr(space + 1))};
        if (corrected.count(name.english)) name.english = corrected.at(name.english);
        if (!german.count(name.abbreviation)) fail(where, "no German name for " + name.abbreviation);
        names.push_back(name);
    }
    if (names.size() != 88) fail(path, "expected 88 constellations");
    return names;
}

struct Row {
    std::string lower_ra, upper_ra, lower_dec;
    int index;
};

std::vector<Row> read_rows(const std::string& path, const std::vector<Name>& names)
{
    std::ifstream file(path);
    if (!file) fail(path, "cannot open");
    std::vector<Row> rows;
    std::vector<bool> reached(names.size());
    std::string line;
    for (int n = 1; std::getline(file, line); ++n) {
        if (line.empty() || line[0] == '#') continue;
        const std::string where = path + ":" + std::to_string(n);
        std::istringstream in(line);
        std::string f[4], extra;
        if (!(in >> f[0] >> f[1] >> f[2] >> f[3]) || (in >> extra)) fail(where, "expected 4 fields");
        for (int i = 0; i < 3; ++i) {
            char* end = nullptr;
            const double v = std::strtod(f[i].c_str(), &end);
            if (*end != '\0' || !std::isfinite(v)) fail(where, "\"" + f[i] + "\" is not a number");
        }
        int index = -1;
        for (std::size_t i = 0; i < names.size(); ++i)
            if (names[i].abbreviation == f[3]) index = static_cast<int>(i);
        if (index < 0) fail(where, f[3] + " is no constellation of the list");
        reached[index] = true;
        // The lookup skips the rows above a declination by a binary search.
        if (!rows.empty() && std::strtod(f[2].c_str(), nullptr) > std::strtod(rows.back().lower_dec.c_str(), nullptr))
            fail(where, "a lower declination above the previous row's");
        rows.push_back({f[0], f[1], f[2], index});
    }
    for (std::size_t i = 0; i < names.size(); ++i)
        if (!reached[i]) fail(path, "no row for " + names[i].abbreviation);
    if (rows.empty() || std::strtod(rows.back().lower_ra.c_str(), nullptr) != 0 ||
        std::strtod(rows.back().upper_ra.c_str(), nullptr) != 24 ||
        std::strtod(rows.back().lower_dec.c_str(), nullptr) != -90)
        fail(path, "the last row does not take the whole sphere");
    return rows;
}

void write(const std::string& path, const std::vector<Name>& names, const std::vector<Row>& rows)
{
    std::ostringstream s;
    s << "// Constellation tables, generated by tools/constellation_tables from the published files\n"
         "// roman1987.dat and names.dat. Do not edit.\n"
         "#include <sky/constellation_detail.h>\n\n"
         "namespace Astro {\nnamespace constellation_detail {\n\n"
         "const boundary_row boundaries[] = {\n";
    for (const Row& r : rows)
        s << "    {" << r.lower_ra << ", " << r.upper_ra << ", " << r.lower_dec << ", " << r.index << "}, // "
          << names[r.index].abbreviation << "\n";
    s << "};\nconst std::size_t boundary_count = sizeof boundaries / sizeof boundaries[0];\n\n"
         "const constellation constellations[constellation_count] = {\n";
    for (const Name& n : names)
        s << "    {\"" << n.abbreviation << "\", {" << latin1_literal(n.english, path) << ", "
          << latin1_literal(german.at(n.abbreviation), path) << ", nullptr}},\n";
    s << "};\n\n} // namespace constellation_detail\n} // namespace Astro\n";
    std::ofstream out(path, std::ios::binary);
    out << s.str();
    if (!out.flush()) fail(path, "cannot write");
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::cerr << "usage: constellation_tables <directory of roman1987.dat and names.dat> <output directory>\n";
        return 2;
    }
    const std::string in = argv[1], out = argv[2];
    const std::vector<Name> names = read_names(in + "/names.dat");
    write(out + "/constellations.cpp", names, read_rows(in + "/roman1987.dat", names));
    return 0;
}
