/*
 * Answers questions about civil time by handing the date library whole seconds since 1970 and
 * turning its answers back into Julian dates or clock fields. Calls by name pass through lookup,
 * which loads the database and turns the library's exception into a null handle. Calls by handle
 * test for null first and then return NaN fields, or an offset of 0. The one shared state is the
 * library's database, which load_zone_database must have read before anything else touches it.
 */
#include <sky/zone.h>

#include <sky/closest.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <exception>
#include <mutex>

#include <date/tz.h>

namespace Astro {

namespace {

using std::chrono::duration;
using std::chrono::seconds;

constexpr double jd_unix_epoch = 2440587.5; // [d] 1970 January 1, 0h UTC
constexpr double day_seconds = 86400;       // [s]

// The zone, or null where the database does not know it (or cannot be read).
const date::time_zone* lookup(std::string_view name, std::string* why = nullptr)
{
    load_zone_database();
    try {
        return date::locate_zone(name);
    } catch (const std::exception& e) {
        // The library's own message is kept for zone_error; the other callers pass no string and
        // see just the null.
        if (why) *why = e.what();
        return nullptr;
    }
}

// Half a day after the epoch, 43200 s, gives 2440587.5 + 0.5 = 2440588.0.
double jd_of(date::sys_seconds t) { return jd_unix_epoch + static_cast<double>(t.time_since_epoch().count()) / day_seconds; }

} // namespace

void load_zone_database()
{
    // The date library builds its database on first use without a lock of its own, so
    // two threads meeting it first would race; once loaded it is only read.
    static std::once_flag once;
    // The exception is caught inside the callable, so a failed load still counts as done. If it
    // escaped, call_once would pass it to the caller and run the load again on the next call.
    std::call_once(once, [] {
        try {
            date::get_tzdb();
        } catch (const std::exception&) {
            // No database: every lookup then fails and says why.
        }
    });
}

zone_handle find_zone(std::string_view name) { return name.empty() ? nullptr : lookup(name); }

zone_handle system_zone()
{
    if (const char* tz = std::getenv("TZ")) {
        std::string_view name(tz);
        // ":Europe/Vienna" is looked up as "Europe/Vienna". A lone ":" leaves an empty name, which
        // finds nothing and falls through to the system's setting.
        if (!name.empty() && name[0] == ':') name.remove_prefix(1);
        if (const zone_handle zone = find_zone(name)) return zone;
    }
    // With TZ unset or empty no lookup has run yet, so the database may still be unread here.
    load_zone_database();
    try {
        return date::current_zone();
    } catch (const std::exception&) {
        // This too is null when the database cannot be read, so callers still have to test the
        // handle.
        return find_zone("UTC");
    }
}

int zone_offset(zone_handle zone, long long unix_second)
{
    if (!zone) return 0;
    // A UTC second lies in exactly one period of the zone, so no choice is needed here, unlike for
    // a local reading.
    return static_cast<int>(zone->get_info(date::sys_seconds{seconds{unix_second}}).offset.count());
}

std::vector<std::string> closest_zone_names(std::string_view name, std::size_t count)
{
    load_zone_database();
    try {
        const date::tzdb& db = date::get_tzdb();
        std::vector<std::string_view> names;
        for (const date::time_zone& z : db.zones) names.emplace_back(z.name());
        return closest_names(name, names, count);
    } catch (const std::exception&) {
        return {};
    }
}

std::string zone_error(std::string_view name)
{
    std::string why;
    if (lookup(name, &why)) return {};
    return "unknown time zone '" + std::string(name) + "' (IANA names such as Europe/Vienna or UTC): " + why;
}

zone_day local_day_in_zone(std::string_view zone, long year, int month, int day)
{
    return local_day_in_zone(lookup(zone), year, month, day);
}

zone_day local_day_in_zone(zone_handle z, long year, int month, int day)
{
    zone_day span{NAN, NAN};
    // Checked before the date library narrows them (its day is one byte).
    if (!z || year < -32767 || year > 32767 || month < 1 || month > 12 || day < 1 || day > 31) return span;
    const date::year_month_day ymd{date::year{static_cast<int>(year)}, date::month{static_cast<unsigned>(month)},
                                   date::day{static_cast<unsigned>(day)}};
    // The range check above lets 31 April through; the calendar check stops it here.
    if (!ymd.ok()) return span;
    const date::local_days midnight{ymd};
    span.jd_utc_start = jd_of(z->to_sys(midnight, date::choose::earliest));
    // The day is added on the local calendar before the conversion, so the length follows the
    // clocks: on Vienna's spring change the day runs from 23:00 UTC to 22:00 UTC, 23 h. The same
    // rule at both ends makes one day's end the next day's start.
    span.jd_utc_end = jd_of(z->to_sys(midnight + date::days{1}, date::choose::earliest));
    return span;
}

local_instant utc_of_local(zone_handle z, double jd_local)
{
    local_instant found;
    // Written as a negated "less than" so that a NaN reading is refused as well; the result then
    // keeps its defaults, invalid with a NaN instant.
    if (!z || !(std::fabs(jd_local - jd_unix_epoch) < 1.1e7)) return found;
    const double unix_seconds = std::round((jd_local - jd_unix_epoch) * day_seconds * 1e4) / 1e4;
    const double whole = std::floor(unix_seconds);
    const date::local_seconds local{seconds{static_cast<long long>(whole)}};
    const date::local_info info = z->get_info(local);
    // Of a doubled reading, first is the period before the change and so the earlier instant:
    // 02:30 on Vienna's autumn change takes 7200 s and becomes 00:30 UTC, not 01:30.
    const date::sys_info& taken = info.result == date::local_info::nonexistent ? info.second : info.first;
    if (info.result != date::local_info::unique) {
        // The change is where the second period begins.
        found.change_jd_utc = jd_of(info.second.begin);
        found.offset_before = static_cast<double>(info.first.offset.count());
        found.offset_after = static_cast<double>(info.second.offset.count());
        found.abbreviation_before = info.first.abbrev;
        found.abbreviation_after = info.second.abbrev;
    }
    found.reading = info.result == date::local_info::unique      ? clock_reading::unique
                    : info.result == date::local_info::ambiguous ? clock_reading::doubled
                                                                 : clock_reading::skipped;
    // The change and both offsets are filled in before this return, so a skipped reading still
    // reports them while jd_utc stays NaN.
    if (found.reading == clock_reading::skipped) return found;
    found.utc_offset = static_cast<double>(taken.offset.count());
    found.abbreviation = taken.abbrev;
    // Taken from the unrounded reading; the rounded seconds serve just to pick the period.
    found.jd_utc = jd_local - found.utc_offset / day_seconds;
    return found;
}

zone_time local_time_in_zone(std::string_view zone, double jd_utc) { return local_time_in_zone(lookup(zone), jd_utc); }

zone_time local_time_in_zone(zone_handle z, double jd_utc)
{
    zone_time clock;
    // Set before the check, because NaN seconds are what tells a failure from a clock at midnight.
    clock.second = NAN;
    // The date library's day counts hold years within +-32767.
    if (!z || !(std::fabs(jd_utc - jd_unix_epoch) < 1.1e7)) return clock;
    // A Julian date resolves about 40 us: rounded to 0.1 ms, a whole second stays whole.
    const double unix_seconds = std::round((jd_utc - jd_unix_epoch) * day_seconds * 1e4) / 1e4;
    // Floor rather than truncation keeps the fraction positive before 1970: -0.5 s splits into -1
    // and 0.5.
    const double whole = std::floor(unix_seconds);
    const date::sys_seconds t{seconds{static_cast<long long>(whole)}};
    const date::sys_info info = z->get_info(t);
    const date::local_seconds local{t.time_since_epoch() + info.offset};
    const date::local_days day = date::floor<date::days>(local);
    const date::year_month_day ymd{day};
    const date::hh_mm_ss<seconds> hms{local - day};
    clock.year = static_cast<int>(ymd.year());
    clock.month = static_cast<int>(static_cast<unsigned>(ymd.month()));
    clock.day = static_cast<int>(static_cast<unsigned>(ymd.day()));
    clock.hour = static_cast<int>(hms.hours().count());
    clock.minute = static_cast<int>(hms.minutes().count());
    // Zone offsets are whole seconds, so the fraction carries over unchanged. As the rounding came
    // before the split, 59.99996 s moves on to the next minute and never shows as 60.
    clock.second = static_cast<double>(hms.seconds().count()) + (unix_seconds - whole);
    clock.utc_offset = static_cast<double>(info.offset.count());
    clock.daylight_saving = info.save != std::chrono::minutes{0};
    clock.abbreviation = info.abbrev;
    return clock;
}

} // namespace Astro
