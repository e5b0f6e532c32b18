/*
 * Turns computed places and day events into JSON records and a table for people. at_utc fixes the
 * instant in all time scales, sky_header describes it with the observer, and body_record,
 * ephemeris_record and body_table present the places. Records carry plain numbers, with angles in
 * degrees, UTC times and null for what is absent; the table carries rounded UTF-8 text, zone times
 * and dashes. The text helpers at the end also serve other sources.
 */
#include "apps/skyview/records.h"

#include "apps/skyview/instant_text.h"

#include <astro/koord.h>

#include <cmath>
#include <cstdio>
#include <sstream>

namespace Astro {

namespace {

double degrees(double rad) { return rad_to_deg(rad); }

// Right ascension goes out in degrees too, not in hours as in the table.
record radec_record(const radec& p) { return record{{"ra", degrees(p.ra())}, {"dec", degrees(p.dec())}}; }

record time_or_null(const std::optional<Date>& t)
{
    if (!t) return nullptr;
    return iso_utc(*t);
}

std::string clock_or_dash(const std::optional<Date>& t, const date::time_zone* zone)
{
    return t ? local_clock(*t, zone) : std::string("-");
}

// The labels of the columns, in the order of enum column.
const lang labels[] = {
    {"Body", "K\xF6rper", nullptr},      {"RA", "RA", nullptr},         {"Dec", "Dekl.", nullptr},
    {"Azimuth", "Azimut", nullptr},      {"Altitude", "H\xF6he", nullptr}, {"Distance", "Entfernung", nullptr},
    {"Elong.", "Elong.", nullptr},       {"Lit", "Hell", nullptr},      {"Rise", "Aufgang", nullptr},
    {"Transit", "Kulmination", nullptr}, {"Set", "Untergang", nullptr},
};
const lang always_up("always up", "immer oben", nullptr);
const lang always_down("always down", "immer unten", nullptr);

} // namespace

// Shared by body_record and ephemeris_record, so both write the position under the same keys. The
// altitude is given without and with refraction.
void add_places(record& r, const place& p)
{
    r["astrometric"] = radec_record(p.astrometric);
    r["apparent"] = radec_record(p.apparent);
    r["topocentric"] = radec_record(p.topocentric);
    r["azimuth"] = degrees(p.horizon.azimuth());
    r["altitude"] = degrees(p.horizon.altitude());
    r["altitude_refracted"] = degrees(p.refracted_altitude);
    r["distance_au"] = p.distance;
}

observer default_observer()
{
    observer o; // the library's standard air
    o.latitude = deg_to_rad(48.2317);
    o.longitude = deg_to_rad(16.3383);
    o.height = 0;
    return o;
}

// Converts the time scales once and keeps them beside the UTC date, so the header and the epoch
// rest on the same values.
sky_instant at_utc(const Date& utc, const time_overrides& given)
{
    const instant scales = utc_instant(utc, given);
    return sky_instant{utc, scales, make_epoch(scales.tt, scales.tdb, scales.ut1)};
}

record sky_header(const sky_instant& t, const observer& o)
{
    return record{{"utc", iso_utc(t.utc)},
                  // to 0.1 ms, the resolution of the two Julian dates it comes from
                  {"tt_minus_utc", std::round((t.scales.tt - t.scales.utc) * 864e6) / 1e4},
                  {"delta_t", t.scales.delta_t},
                  {"delta_t_uncertainty", t.scales.delta_t_uncertainty},
                  {"observer",
                   {{"latitude", degrees(o.latitude)}, {"longitude", degrees(o.longitude)}, {"height", o.height}}}};
}

record body_record(const body_row& b)
{
    const place& p = b.where;
    record r{{"body", body_key(p.which)}, {"name", utf8(body_name(p.which).Text())}};
    add_places(r, p);
    r["distance_km"] = p.distance_km();
    r["elongation"] = degrees(p.elongation);
    r["phase_angle"] = degrees(p.phase_angle);
    r["illuminated"] = p.illuminated;
    // Degrees times 3600: the semidiameter is in arc seconds, unlike the other angles of the
    // record.
    r["semidiameter"] = degrees(p.semidiameter) * 3600;
    r["rise"] = time_or_null(b.day.rise);
    r["transit"] = time_or_null(b.day.transit);
    r["set"] = time_or_null(b.day.set);
    // The state is a C string that is null on a day with no stay at the horizon, so it is tested
    // before a record is made of it.
    r["day"] = b.day.state ? record(b.day.state) : record(nullptr);
    return r;
}

record ephemeris_record(const Date& utc, const place& p)
{
    record r{{"utc", iso_utc(utc)}};
    add_places(r, p);
    return r;
}

// One row per body. Cells are pushed in the order of enum column, eight common ones and then three
// for the day, and must match the header and the alignment flags in number.
text_table body_table(const std::vector<body_row>& bodies, const date::time_zone* zone)
{
    text_table t;
    for (int c = 0; c <= static_cast<int>(column::set); ++c) t.header.push_back(column_label(static_cast<column>(c)));
    // One flag per column; distance, elongation and lit share are right-aligned.
    t.right = {false, false, false, false, false, true, true, true, false, false, false};
    for (const body_row& b : bodies) {
        const place& p = b.where;
        const bool moon = p.which == body::moon;
        std::vector<std::string> row = {
            utf8(body_name(p.which).Text()),
            hours_text(p.topocentric.ra()),
            degrees_text(p.topocentric.dec()),
            degrees_text(p.horizon.azimuth()),
            degrees_text(p.refracted_altitude),
            moon ? fixed_text(p.distance_km(), 0) + " km" : fixed_text(p.distance, 6) + " AU",
            fixed_text(degrees(p.elongation), 1) + "\xC2\xB0",
            fixed_text(100 * p.illuminated, 0) + "%",
        };
        // A body that stays up or down shows that in the rise column. Its transit is still given,
        // and an empty set cell keeps the row at eleven.
        if (b.day.state) {
            const bool up = std::string(b.day.state) == "always-up";
            row.push_back(utf8((up ? always_up : always_down).Text()));
            row.push_back(clock_or_dash(b.day.transit, zone));
            row.push_back("");
        } else {
            row.push_back(clock_or_dash(b.day.rise, zone));
            row.push_back(clock_or_dash(b.day.transit, zone));
            row.push_back(clock_or_dash(b.day.set, zone));
        }
        t.rows.push_back(row);
    }
    return t;
}

std::string column_label(column c) { return utf8(labels[static_cast<int>(c)].Text()); }

// Decimals are fixed and a non-finite value gives "-". snprintf cuts off what exceeds the buffer.
std::string fixed_text(double v, int decimals)
{
    if (!std::isfinite(v)) return "-";
    char buf[48];
    std::snprintf(buf, sizeof buf, "%.*f", decimals, v);
    return buf;
}

// Latin-1 bytes equal their code points, so each from 0x80 up becomes two bytes: 0xFC gives 0xC3
// 0xBC. Null gives empty text. Text already in UTF-8 must not come here, as it would be encoded
// twice.
std::string utf8(const char* latin1)
{
    std::string out;
    // Read as unsigned, since with a signed char 0xFC would be negative and pass as ASCII.
    for (const unsigned char* c = reinterpret_cast<const unsigned char*>(latin1); c && *c; ++c) {
        if (*c < 0x80) {
            out += static_cast<char>(*c);
        } else {
            out += static_cast<char>(0xC0 | (*c >> 6));
            out += static_cast<char>(0x80 | (*c & 0x3F));
        }
    }
    return out;
}

// Takes radians; 12.5 degrees give +12° 30' 00.0". degminsec writes the degree sign as the Latin-1
// byte 0xB0, hence the conversion.
std::string degrees_text(double angle)
{
    if (!std::isfinite(angle)) return "-";
    std::ostringstream s;
    degminsec(s, angle);
    return utf8(s.str().c_str());
}

// Takes radians and writes hours, 15 degrees to each: 187.5 degrees give +12h 30m 00.0s.
// Non-finite angles are caught first, as hrminsec would print -2147483648 for their hours.
std::string hours_text(double angle)
{
    if (!std::isfinite(angle)) return "-";
    std::ostringstream s;
    hrminsec(s, angle);
    return utf8(s.str().c_str());
}

} // namespace Astro
