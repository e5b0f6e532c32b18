// Rising and setting of a fixed position.
#pragma once

#include <astro/koord.h>
#include <nuk/export.h>

// The local sidereal times at which pos crosses the horizon shifted by altitude [rad]
// for an observer at latitude wo.Latitude(). A positive shift makes the body rise earlier
// and set later, as refraction does (34' for planets, 50' for the Sun's upper limb). At
// most one flag is set; then both times stay 0.
//
// The position is held fixed all day and the horizon shift is split approximately, so
// the times are good to a few minutes for the Sun and planets and worse for the Moon.
// sky/events.h finds exact times on the moving topocentric place.
class Riset {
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

    // True when no flag is set, so that the times are valid: the same as the null test
    // of the message.
    ASTRO_API bool operator!() const;

    // [h] local sidereal time of upper transit, in [0, 24): midway between rise and set,
    // which is the right ascension for a fixed position. 0 when a flag is set.
    ASTRO_API Astro::Time kulm() const;
    // [h] the UT of transit on the UT day of day, as UT_rise.
    ASTRO_API Astro::Time UT_kulm(const Astro::Date& day, const Astro::geoastronomic& wo) const;

    // [h] civil time in the process's time zone (the C library's local time, as now()
    // reads it, daylight saving included) of the first rise, set or transit on the local
    // calendar day of day (its date as getdate() gives it; the time of day is ignored),
    // in [0, 24). Where the sidereal day fits twice into the local day (the first and
    // last 4 min), the earlier one. Meaningless when a flag is set.
    ASTRO_API Astro::Time LT_TZ_rise(const Astro::Date& day, const Astro::geoastronomic& wo) const;
    ASTRO_API Astro::Time LT_TZ_set(const Astro::Date& day, const Astro::geoastronomic& wo) const;
    ASTRO_API Astro::Time LT_TZ_kulm(const Astro::Date& day, const Astro::geoastronomic& wo) const;
};
