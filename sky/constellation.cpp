#include <sky/constellation.h>

#include <sky/constellation_detail.h>

#include <algorithm>
#include <cmath>

#include <erfa.h>

namespace Astro {

namespace {

using constellation_detail::boundaries;
using constellation_detail::boundary_count;
using constellation_detail::constellations;

// [yr] the Julian epoch of B1875.0 (JD 2405889.25855).
double b1875_julian_epoch()
{
    double djm0, djm;
    eraEpb2jd(1875.0, &djm0, &djm);
    return eraEpj(djm0, djm);
}

// The bias-precession matrix from ICRS to the mean equator and equinox of the Julian epoch.
void icrs_to_mean(double julian_epoch, double m[3][3]) { eraLtpb(julian_epoch, m); }

} // namespace

const constellation& constellation_at(int i) { return constellations[i]; }

const constellation* constellation_from_abbreviation(std::string_view abbreviation)
{
    for (const constellation& c : constellations)
        if (abbreviation == c.abbreviation) return &c;
    return nullptr;
}

constellation_frame constellation_frame_icrs()
{
    constellation_frame f;
    icrs_to_mean(b1875_julian_epoch(), f.to_b1875);
    return f;
}

constellation_frame constellation_frame_of_date(double tt)
{
    // Of date -> ICRS -> B1875.0.
    double to_date[3][3], from_date[3][3], to_b1875[3][3];
    icrs_to_mean(eraEpj(tt, 0), to_date);
    eraTr(to_date, from_date);
    icrs_to_mean(b1875_julian_epoch(), to_b1875);
    constellation_frame f;
    eraRxr(to_b1875, from_date, f.to_b1875);
    return f;
}

const constellation* constellation_of(const double v[3], const constellation_frame& f)
{
    double b[3];
    for (int i = 0; i < 3; ++i) b[i] = f.to_b1875[i][0] * v[0] + f.to_b1875[i][1] * v[1] + f.to_b1875[i][2] * v[2];
    const double rho = std::hypot(b[0], b[1]);
    if (!std::isfinite(rho) || !std::isfinite(b[2]) || (rho == 0 && b[2] == 0)) return nullptr;
    double ra = std::atan2(b[1], b[0]) * (12 / 3.141592653589793); // [h]
    if (ra < 0) ra += 24;
    if (ra >= 24) ra = 0; // -0 and the least negative angles round up to 24
    const double dec = std::atan2(b[2], rho) * (180 / 3.141592653589793); // [deg]
    // The rows above dec cannot take it: start at the first at or below it.
    const auto* const end = boundaries + boundary_count;
    const auto* row = std::partition_point(boundaries, end, [dec](const auto& r) { return r.lower_dec > dec; });
    for (; row != end; ++row)
        if (ra >= row->lower_ra && ra < row->upper_ra) return &constellations[row->index];
    return nullptr;
}

const constellation* constellation_of(const radec& icrs)
{
    const double v[3] = {std::cos(icrs.dec()) * std::cos(icrs.ra()), std::cos(icrs.dec()) * std::sin(icrs.ra()),
                         std::sin(icrs.dec())};
    static const constellation_frame frame = constellation_frame_icrs();
    return constellation_of(v, frame);
}

const constellation* constellation_of(const geocentric_place& p) { return constellation_of(p.astrometric); }

} // namespace Astro
