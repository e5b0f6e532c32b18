#include <sky/principal_places.h>

#include <sky/closest.h>

#include <astro/koord.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cstdio>
#include <optional>

namespace Astro {

namespace {

constexpr double earth_mean_radius = 6371.0; // [km] IUGG mean radius R1
constexpr std::size_t suggestions = 3;        // closest names offered for an unknown one

// [deg] the ISO 6709 angle of sign, degree digits and minutes (and seconds) digits at the
// start of text, or none; the digits taken are removed from text.
std::optional<double> iso6709_angle(std::string_view& text, std::size_t degree_digits, bool with_seconds, double limit)
{
    const std::size_t length = 1 + degree_digits + (with_seconds ? 4 : 2);
    if (text.size() < length || (text[0] != '+' && text[0] != '-')) return std::nullopt;
    for (std::size_t i = 1; i < length; ++i)
        if (!std::isdigit(static_cast<unsigned char>(text[i]))) return std::nullopt;
    // Read in place: the tables have hundreds of rows, read at every start of a program.
    const auto digits = [&](std::size_t from, std::size_t count) {
        int value = 0;
        for (std::size_t i = from; i < from + count; ++i) value = 10 * value + (text[i] - '0');
        return static_cast<double>(value);
    };
    const double degrees = digits(1, degree_digits), minutes = digits(1 + degree_digits, 2),
                 seconds = with_seconds ? digits(3 + degree_digits, 2) : 0;
    if (minutes >= 60 || seconds >= 60) return std::nullopt;
    const double angle = degrees + minutes / 60 + seconds / 3600;
    if (angle > limit) return std::nullopt;
    const bool negative = text[0] == '-';
    text.remove_prefix(length);
    return negative ? -angle : angle;
}

// Latitude and longitude [deg] of +-DDMM+-DDDMM or +-DDMMSS+-DDDMMSS, nothing after.
std::optional<std::pair<double, double>> iso6709_point(std::string_view text)
{
    const bool with_seconds = text.size() == 15;
    if (!with_seconds && text.size() != 11) return std::nullopt;
    const std::optional<double> lat = iso6709_angle(text, 2, with_seconds, 90);
    if (!lat) return std::nullopt;
    const std::optional<double> lon = iso6709_angle(text, 3, with_seconds, 180);
    if (!lon || !text.empty()) return std::nullopt;
    return std::make_pair(*lat, *lon);
}

// The first `count` tab-separated fields of a line into fields; how many it has, up to count.
std::size_t fields_of(std::string_view line, std::string_view* fields, std::size_t count)
{
    for (std::size_t n = 0; n < count; ++n) {
        const std::size_t tab = line.find('\t');
        fields[n] = line.substr(0, tab);
        if (tab == std::string_view::npos) return n + 1;
        line.remove_prefix(tab + 1);
    }
    return count;
}

// "America/Argentina/Buenos_Aires" -> "Buenos Aires".
std::string city_of(std::string_view zone)
{
    std::string city(zone.substr(zone.rfind('/') + 1));
    std::replace(city.begin(), city.end(), '_', ' ');
    return city;
}

// A name as compared: lower case, underscores as spaces, runs of blanks as one, no blanks
// at the ends.
std::string comparable(std::string_view name)
{
    std::string out;
    for (char c : name) {
        const bool blank = c == '_' || std::isspace(static_cast<unsigned char>(c));
        if (blank) {
            if (!out.empty() && out.back() != ' ') out += ' ';
        } else {
            out += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        }
    }
    if (!out.empty() && out.back() == ' ') out.pop_back();
    // Blanks next to a slash are slips: "America / New York".
    for (std::size_t at = out.find(" /"); at != std::string::npos; at = out.find(" /")) out.erase(at, 1);
    for (std::size_t at = out.find("/ "); at != std::string::npos; at = out.find("/ ")) out.erase(at + 1, 1);
    return out;
}

// Whether wanted is the zone's whole name or its end after a slash.
bool names_zone(const std::string& wanted, const std::string& zone)
{
    if (wanted == zone) return true;
    return zone.size() > wanted.size() && zone.compare(zone.size() - wanted.size(), wanted.size(), wanted) == 0 &&
           zone[zone.size() - wanted.size() - 1] == '/';
}

std::string read_file(const std::string& path, bool& ok)
{
    // The C library's stream: no locale or stream buffers to set up for one read.
    std::string text;
    std::FILE* in = std::fopen(path.c_str(), "rb");
    ok = in != nullptr;
    if (!in) return text;
    char chunk[16384];
    for (std::size_t got; (got = std::fread(chunk, 1, sizeof chunk, in)) > 0;) text.append(chunk, got);
    ok = !std::ferror(in);
    std::fclose(in);
    return ok ? text : std::string();
}

} // namespace

std::vector<principal_place> read_principal_places(std::string_view text)
{
    std::vector<principal_place> places;
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        if (line.empty() || line[0] == '#') continue;
        std::string_view fields[3];
        if (fields_of(line, fields, 3) < 3 || fields[2].empty() || fields[2].find(' ') != std::string_view::npos) continue;
        const auto point = iso6709_point(fields[1]);
        if (!point) continue;
        places.push_back({city_of(fields[2]), std::string(fields[2]), point->first, point->second});
    }
    return places;
}

std::string zone_database_directory()
{
    const char* dir = std::getenv("TZDIR");
    return dir && *dir ? dir : "/usr/share/zoneinfo";
}

principal_place_table read_principal_place_table(const std::string& directory)
{
    principal_place_table table;
    table.directory = directory;
    const std::string main_file = directory + "/zone1970.tab";
    bool ok = false;
    table.places = read_principal_places(read_file(main_file, ok));
    if (table.places.empty()) {
        table.error = (ok ? "no principal locations in " : "cannot read ") + main_file;
        return table;
    }
    std::vector<principal_place> more = read_principal_places(read_file(directory + "/zone.tab", ok));
    // Room for all first, so that the names seen below stay where they are.
    table.places.reserve(table.places.size() + more.size());
    std::vector<std::string_view> zones;
    for (const principal_place& p : table.places) zones.push_back(p.zone);
    std::sort(zones.begin(), zones.end());
    // The rows of zone.tab for the zones still missing, each zone once (its first row).
    const std::ptrdiff_t main_rows = static_cast<std::ptrdiff_t>(table.places.size());
    for (principal_place& p : more) {
        const auto same_zone = [&p](const principal_place& q) { return q.zone == p.zone; };
        if (!std::binary_search(zones.begin(), zones.end(), std::string_view(p.zone)) &&
            std::none_of(table.places.begin() + main_rows, table.places.end(), same_zone))
            table.places.push_back(std::move(p));
    }
    return table;
}

const principal_place_table& system_principal_places()
{
    static const principal_place_table table = read_principal_place_table(zone_database_directory());
    return table;
}

place_lookup find_principal_place(std::string_view name, const std::vector<principal_place>& places)
{
    place_lookup result;
    const std::string wanted = comparable(name);
    std::vector<const principal_place*> fits;
    if (!wanted.empty())
        for (const principal_place& p : places)
            if (comparable(p.name) == wanted || names_zone(wanted, comparable(p.zone))) fits.push_back(&p);
    if (fits.size() == 1) {
        result.found = fits.front();
        return result;
    }
    if (fits.empty()) {
        // Ranked as typed, against the cities as they read and the zones as they are written.
        const bool zone_like = wanted.find('/') != std::string::npos;
        std::string typed(name);
        std::replace(typed.begin(), typed.end(), zone_like ? ' ' : '_', zone_like ? '_' : ' ');
        std::vector<std::string_view> names;
        for (const principal_place& p : places) names.emplace_back(zone_like ? p.zone : p.name);
        result.closest = closest_names(typed, names, suggestions);
        result.error = "unknown place";
    } else {
        for (const principal_place* p : fits) result.closest.push_back(p->zone);
        result.error = "several places of that name";
    }
    if (places.empty()) result.error += " (no list of principal locations)";
    for (std::size_t i = 0; i < result.closest.size(); ++i)
        result.error += (i ? ", " : fits.empty() ? "; the closest names: " : ": ") + result.closest[i];
    return result;
}

nearest_place nearest_principal_place(double latitude, double longitude, const std::vector<principal_place>& places)
{
    nearest_place nearest;
    if (!std::isfinite(latitude) || !std::isfinite(longitude)) return nearest;
    const double phi = deg_to_rad(latitude), lambda = deg_to_rad(longitude);
    double least = INFINITY; // the haversine of the central angle, which grows with it
    for (const principal_place& p : places) {
        const double phi_p = deg_to_rad(p.latitude);
        const double s_phi = std::sin((phi_p - phi) / 2), s_lambda = std::sin((deg_to_rad(p.longitude) - lambda) / 2);
        const double h = s_phi * s_phi + std::cos(phi) * std::cos(phi_p) * s_lambda * s_lambda;
        if (h < least) {
            least = h;
            nearest.found = &p;
        }
    }
    if (nearest.found) nearest.distance_km = 2 * earth_mean_radius * std::asin(std::min(1.0, std::sqrt(least)));
    return nearest;
}

} // namespace Astro
