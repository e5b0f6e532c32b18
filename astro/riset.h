// Rising and setting of a fixed position.
#pragma once

#include <nuk/export.h>

#include <astro/koord.h>

// The local sidereal times at which pos crosses the horizon shifted by altitude [rad]
// for an observer at latitude wo.Latitude(). A positive shift makes the body rise earlier
// and set later, as refraction does (34' for planets, 50' for the Sun's upper limb). At
// most one flag is set; then both times stay 0.
// Model: a fixed position on the sphere. The geometric horizon is exact
// (cos H = -tan(latitude) tan(dec)); the shift is split to first order along the
// parallactic angle, so at the computed times the altitude is the shifted horizon within
// (1 - cos dec) |altitude|, worst at the equator: 4.6' of a 34' shift at dec 30 deg.
class ASTRO_API Riset {
public:
    Astro::Time rise;     // [h] local sidereal time of rising, [0, 24)
    Astro::Time set;      // [h] local sidereal time of setting, [0, 24)
    bool circumpolar;     // always above the shifted horizon
    bool never_rises;     // always below it
    bool no_computation;  // observer or position at a pole

    Riset(const Astro::radec& pos, double altitude, const Astro::geoastronomic& wo);

    // The message of the first set flag in the current language, or null.
    operator const char*() const;

    // [h] the UT of rising and setting on the UT day of day, for the observer wo
    // (its longitude, positive west, turns local into Greenwich sidereal time).
    Astro::Time UT_rise(const Astro::Date& day, const Astro::geoastronomic& wo) const;
    Astro::Time UT_set(const Astro::Date& day, const Astro::geoastronomic& wo) const;
};
