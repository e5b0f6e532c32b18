#include <astro/riset.h>

#include <astro/astro.h>

#include <cmath>
#include <ctime>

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

constexpr double unix_epoch = 25567.5; // [d] 1970 January 1, 0:00 UTC as a day count

// [d] the offset of the process's local civil time from UTC at the instant ut.
double zone_offset(const Astro::Date& ut)
{
    const std::time_t reading = static_cast<std::time_t>(std::floor((ut.J1900() - unix_epoch) * 86400));
    std::tm fields{};
    if (!localtime_r(&reading, &fields)) return 0;
    return fields.tm_gmtoff / 86400.0;
}

// The local civil time of the first instant on the local day of day at which the local
// sidereal time of wo is lst.
Time local_time_of_lst(const Time& lst, const Astro::Date& day, const Astro::geoastronomic& wo)
{
    // The local midnight as UT; the offset read again there in case it changed.
    const Astro::Date local = Astro::Tag(day);
    Astro::Date midnight = local - zone_offset(local);
    midnight = local - zone_offset(midnight);
    Astro::Date at = Astro::Tag(midnight) + ut_of_lst(lst, midnight, wo);
    while (at < midnight) at += Astro::sidrate;
    return Time((at.J1900() - Astro::Tag(at).J1900() + zone_offset(at)) * 24);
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

bool Riset::operator!() const { return !static_cast<const char*>(*this); }

Time Riset::kulm() const
{
    if (!*this) return Time(rise.hours + (set - rise).hours / 2);
    return Time();
}

Time Riset::UT_kulm(const Astro::Date& day, const Astro::geoastronomic& wo) const
{
    return ut_of_lst(kulm(), day, wo);
}

Time Riset::LT_TZ_rise(const Astro::Date& day, const Astro::geoastronomic& wo) const
{
    return local_time_of_lst(rise, day, wo);
}

Time Riset::LT_TZ_set(const Astro::Date& day, const Astro::geoastronomic& wo) const
{
    return local_time_of_lst(set, day, wo);
}

Time Riset::LT_TZ_kulm(const Astro::Date& day, const Astro::geoastronomic& wo) const
{
    return local_time_of_lst(kulm(), day, wo);
}
