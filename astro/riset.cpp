#include <astro/riset.h>

#include <cmath>

using Astro::Time;

Riset::Riset(const Astro::radec& pos, double altitude, const Astro::geoastronomic& wo)
    : rise(0), set(0), circumpolar(false), never_rises(false), no_computation(false)
{
    const double cphi = std::cos(wo.Latitude());
    const double sphi = std::sin(wo.Latitude());
    const double cy = std::cos(pos.dec());
    if (std::fabs(cphi * cy) < 1e-10) {
        no_computation = true;
        return;
    }
    // psi: the parallactic angle at the horizon; it splits the horizon shift into
    // declination and hour angle. Clamped by comparisons so that NaN stays NaN.
    double cpsi = sphi / cy;
    if (cpsi > 1) cpsi = 1;
    if (cpsi < -1) cpsi = -1;
    const double psi = std::acos(cpsi);
    const double dh = altitude * std::sin(psi);
    const double y1 = pos.dec() + altitude * cpsi;
    const double ch = -sphi * std::tan(y1) / cphi; // cosine of the hour angle at the horizon
    if (ch < -1) {
        circumpolar = true;
        return;
    }
    if (ch > 1) {
        never_rises = true;
        return;
    }
    const double h = std::acos(ch) + dh; // [rad] semi-diurnal arc
    rise.set24(Astro::rad_to_hour(pos.ra() - h) + 24);
    set.set24(Astro::rad_to_hour(pos.ra() + h));
}

Riset::operator const char*() const
{
    static const lang message[3] = {{"circumpolar", "zirkumpolar", nullptr},
                                    {"never rises", "nicht sichtbar", nullptr},
                                    {"can't compute", "nicht feststellbar", nullptr}};
    if (circumpolar) return message[0];
    if (never_rises) return message[1];
    if (no_computation) return message[2];
    return nullptr;
}

namespace {
// The UT on the day of day at which the local sidereal time of wo is lst.
Time ut_of_lst(const Time& lst, const Astro::Date& day, const Astro::geoastronomic& wo)
{
    const Time gmst(lst.hours + Astro::rad_to_hour(wo.Longitude()));
    return Astro::UT(Astro::Tag(day) + gmst);
}
} // namespace

Time Riset::UT_rise(const Astro::Date& day, const Astro::geoastronomic& wo) const
{
    return ut_of_lst(rise, day, wo);
}

Time Riset::UT_set(const Astro::Date& day, const Astro::geoastronomic& wo) const
{
    return ut_of_lst(set, day, wo);
}
