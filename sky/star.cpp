#include <sky/star.h>

#include <sky/closest.h>

#include <sky/hipparcos_detail.h>
#include <sky/place.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdio>

#include <erfa.h>
#include <erfam.h>

namespace Astro {

namespace {

namespace h = hipparcos_detail;

std::string lower(std::string_view s)
{
    std::string out(s);
    for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

// A whole number as text (snprintf: std::to_string would export a standard library
// table from the shared library).
std::string number_text(long n)
{
    char buf[24];
    std::snprintf(buf, sizeof buf, "%ld", n);
    return buf;
}

// The star carried from J1991.25 to the epoch along its straight path in space.
class star_motion : public target_model {
public:
    explicit star_motion(const star& s) : s_(s) {}
    target_state state(const epoch& e) const override
    {
        const double dec = s_.dec * ERFA_DD2R;
        const double mas = ERFA_DAS2R / 1000; // [rad]
        double ra2, dec2, pmr2, pmd2, px2, rv2;
        // Proper motion in right ascension as the rate of the angle itself [rad/yr]; the
        // status only warns of a parallax raised to keep the space motion below c/100.
        eraPmsafe(s_.ra * ERFA_DD2R, dec, s_.pm_ra * mas / std::cos(dec), s_.pm_dec * mas, s_.parallax / 1000, 0,
                  hipparcos_epoch, 0, e.tdb, 0, &ra2, &dec2, &pmr2, &pmd2, &px2, &rv2);
        target_state out;
        out.origin = target_origin::barycentre;
        if (!(s_.parallax > 0)) {
            double u[3];
            eraS2c(ra2, dec2, u);
            for (int i = 0; i < 3; ++i) out.position[i] = star_far_away * u[i];
            return out;
        }
        double pv[2][3];
        eraStarpv(ra2, dec2, pmr2, pmd2, px2, rv2, pv);
        for (int i = 0; i < 3; ++i) {
            out.position[i] = pv[0][i];
            out.velocity[i] = pv[1][i];
        }
        return out;
    }

private:
    star s_;
};

// The catalogue as stars, made once on first use and only read after.
const std::vector<star>& stars()
{
    static const std::vector<star> all = [] {
        std::vector<star> out;
        out.reserve(h::row_count);
        for (std::size_t i = 0; i < h::row_count; ++i) {
            const h::row& r = h::rows[i];
            out.push_back({r.hip, r.ra, r.dec, r.parallax, r.pm_ra, r.pm_dec, r.magnitude, r.colour,
                           r.name ? h::names[r.name - 1].name : ""});
        }
        return out;
    }();
    return all;
}

} // namespace

star_list star_catalogue() { return {stars().data(), stars().size()}; }

star_lookup star_by_hip(long hip)
{
    star_lookup out;
    const star* end = stars().data() + stars().size();
    const star* s = std::lower_bound(stars().data(), end, hip, [](const star& a, long n) { return a.hip < n; });
    if (s != end && s->hip == hip) {
        out.found = s;
        return out;
    }
    const long* none = h::without_astrometry + h::without_astrometry_count;
    if (std::find(h::without_astrometry, none, hip) != none)
        out.error = "HIP " + number_text(hip) + " has no astrometric solution in the Hipparcos catalogue";
    else
        out.error = "HIP " + number_text(hip) + " is not in the catalogue of bright stars";
    return out;
}

star_lookup star_by_name(std::string_view name)
{
    const std::string wanted = lower(name);
    for (std::size_t i = 0; i < h::name_count; ++i)
        if (lower(h::names[i].name) == wanted) return star_by_hip(h::names[i].hip);
    // The message leaves the name out: the caller has it, and may show it escaped.
    star_lookup out;
    out.error = "no star of that name";
    const std::vector<std::string> near = closest_star_names(name);
    for (std::size_t i = 0; i < near.size(); ++i) out.error += (i ? ", " : "; the closest names: ") + near[i];
    return out;
}

star_lookup star_by_key(std::string_view key)
{
    const std::string prefix = "hip:";
    if (lower(key.substr(0, prefix.size())) != prefix) return star_by_name(key);
    const std::string number(key.substr(prefix.size()));
    const bool digits = !number.empty() && std::all_of(number.begin(), number.end(), [](char c) {
        return std::isdigit(static_cast<unsigned char>(c));
    });
    errno = 0;
    const long hip = digits ? std::strtol(number.c_str(), nullptr, 10) : 0;
    if (!digits || errno == ERANGE) {
        star_lookup out;
        out.error = "not hip: and a HIP number";
        return out;
    }
    return star_by_hip(hip);
}

std::vector<std::string> closest_star_names(std::string_view name, std::size_t count)
{
    std::vector<std::string_view> names;
    for (std::size_t i = 0; i < h::name_count; ++i) names.emplace_back(h::names[i].name);
    return closest_names(name, names, count);
}

target star_target(const star& s)
{
    target t;
    t.kind = target_kind::star;
    t.key = *s.name ? lower(s.name) : "hip:" + number_text(s.hip);
    t.name = *s.name ? s.name : "HIP " + number_text(s.hip);
    t.light = light_path::none;
    t.deflected = true;
    t.model = std::make_shared<star_motion>(s);
    return t;
}

} // namespace Astro
