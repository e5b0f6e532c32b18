// Conversions, reductions and planet positions on several threads at once, each with
// its own dates and observers, give bit for bit what one thread gives alone. Run under
// ThreadSanitizer (the tsan preset) this also shows that no call races on shared state.
#include <astro/astro.h>
#include <planets/planets.h>
#include <sky/zone.h>

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace Astro;

struct Case {
    Date when;
    double latitude;  // [rad]
    double longitude; // [rad] positive west
};

// Every number one case gives, and the text of its positions.
struct Result {
    std::vector<double> numbers;
    std::string text;
};

void add(Result& r, const koord& k)
{
    r.numbers.push_back(k.phi);
    r.numbers.push_back(k.theta);
}

void add(Result& r, const spherical<helio_ecliptic>& p)
{
    add(r, static_cast<const koord&>(p));
    r.numbers.push_back(p.r);
}

Result compute(const Case& c)
{
    Result r;
    const geoastronomic wo(c.longitude, c.latitude);
    const geocentric topo(c.longitude, c.latitude);
    const radec star(1.2 + c.latitude, 0.3 - c.latitude / 3);

    const geo_ecliptic ecl(star, c.when);
    const radec back(ecl, c.when);
    const altazimuth horizon(star, c.when, wo);
    const hadec local(horizon, wo);
    const radec from_horizon(horizon, c.when, wo);
    for (const koord* k : {static_cast<const koord*>(&ecl), static_cast<const koord*>(&back),
                           static_cast<const koord*>(&horizon), static_cast<const koord*>(&local),
                           static_cast<const koord*>(&from_horizon)})
        add(r, *k);
    add(r, altazimuth(geo_ecliptic(2.0, 0.1), c.when, wo));

    const double ehp = deg_to_rad(57.0 / 60);
    const hadec apparent = parallaxe(local, topo, 250, ehp);
    add(r, apparent);
    add(r, unparallaxe(apparent, topo, 250, ehp));
    add(r, parallaxe(spherical<hadec>(local, 384400), topo, 250));

    add(r, Nutation(c.when));
    r.numbers.push_back(Obliquity(c.when));
    r.numbers.push_back(obliquity(c.when));
    add(r, precess(c.when, star, Date(2000, Jan, 1.5)));
    r.numbers.push_back(LST(c.when, wo).hours);

    const Riset riset(star, 0, wo);
    r.numbers.push_back(riset.rise.hours);
    r.numbers.push_back(riset.set.hours);

    for (planet_function planet : PLANETS2000) add(r, planet(c.when, 1e-7));
    add(r, EARTH2000(c.when, 0));
    add(r, Sun2000(c.when, 1e-7));
    add(r, geo_ecliptic(MARS2000(c.when, 1e-7), EARTH2000(c.when, 1e-7)));

    // The label tables are built on first use, which may well be on these threads.
    std::ostringstream s;
    s << horizon << ' ' << star << ' ' << galactic(star) << ' ' << c.when << ' ' << LST(c.when, wo);
    r.text = s.str();
    return r;
}

bool same_bits(const Result& a, const Result& b)
{
    return a.text == b.text && a.numbers.size() == b.numbers.size()
        && std::memcmp(a.numbers.data(), b.numbers.data(), a.numbers.size() * sizeof(double)) == 0;
}

TEST(Threads, ConversionsMatchTheSerialResults)
{
    const std::vector<Case> cases = {
        {Date(1999, Dec, 24.75), deg_to_rad(48.2), deg_to_rad(-16.4)},
        {Date(2000, Jan, 1.5), deg_to_rad(-33.9), deg_to_rad(-18.4)},
        {Date(1850, Jul, 4.0), deg_to_rad(0.0), deg_to_rad(75.0)},
        {Date(2024, Mar, 20.1), deg_to_rad(64.1), deg_to_rad(21.9)},
        {Date(1582, Oct, 15.3), deg_to_rad(-78.5), deg_to_rad(-166.7)},
        {Date(2100, Feb, 28.9), deg_to_rad(19.8), deg_to_rad(155.5)},
    };
    constexpr int thread_count = 4;
    constexpr int rounds = 3;

    // Each thread walks the cases from its own start, so the threads' caches keep
    // seeing different dates and latitudes at the same time.
    std::vector<std::vector<Result>> seen(thread_count, std::vector<Result>(cases.size() * rounds));
    std::vector<std::thread> threads;
    for (int t = 0; t < thread_count; ++t)
        threads.emplace_back([&, t] {
            for (std::size_t i = 0; i < cases.size() * rounds; ++i)
                seen[t][i] = compute(cases[(i + t) % cases.size()]);
        });
    for (std::thread& t : threads) t.join();

    std::vector<Result> serial;
    for (const Case& c : cases) serial.push_back(compute(c));
    for (int t = 0; t < thread_count; ++t)
        for (std::size_t i = 0; i < cases.size() * rounds; ++i) {
            const std::size_t k = (i + t) % cases.size();
            EXPECT_TRUE(same_bits(seen[t][i], serial[k])) << "thread " << t << ", case " << k << ", round " << i / cases.size();
        }
}

// Two threads render labelled text, one in English and one in German. The selector is
// one for the whole process, so each thread may see the other's language, even within
// one page; what must hold is that every label read gives its English or its German
// text, and, under ThreadSanitizer, that setting the selector while the other thread
// reads labels is no race.
TEST(Threads, TwoLanguagesOnTwoThreads)
{
    koord::names_on();
    const radec star(1.2, 0.3);
    const lang* labels[] = {&Month_names[3], &Planet_names[7], &star.names()[1]};
    constexpr int pages = 500;
    bool whole[2] = {true, true};
    std::vector<std::thread> threads;
    for (int language : {0, 1})
        threads.emplace_back([&, language] {
            for (int i = 0; i < pages; ++i) {
                lang::id = language;
                std::ostringstream page;
                page << star << ' ' << Month_names[3] << ' ' << Planet_names[7];
                for (const lang* l : labels) {
                    const char* text = l->Text();
                    if (text != l->en && text != l->de) whole[language] = false;
                }
            }
        });
    for (std::thread& t : threads) t.join();
    lang::id = 0;
    EXPECT_TRUE(whole[0]) << "the English thread read a label in neither language";
    EXPECT_TRUE(whole[1]) << "the German thread read a label in neither language";
}

// Eight threads meet the zone database for the first time at once, each in its own zone
// (ctest runs every test in a process of its own, so no lookup has run before). Under
// ThreadSanitizer this shows that loading the database is no race; every thread's local
// clock and day are those one thread gives alone.
TEST(Threads, FirstZoneLookupsOnEightThreads)
{
    const char* const zones[] = {"Europe/Vienna", "America/New_York", "Asia/Kolkata", "Australia/Lord_Howe",
                                 "Pacific/Chatham", "America/St_Johns", "Africa/Casablanca", "UTC"};
    constexpr int thread_count = 8;
    const double jd_utc = 2460500.75; // [d] 2024 July 14, 6h UTC
    std::vector<zone_time> clocks(thread_count);
    std::vector<zone_day> days(thread_count);
    std::vector<std::thread> threads;
    for (int t = 0; t < thread_count; ++t)
        threads.emplace_back([&, t] {
            clocks[t] = local_time_in_zone(zones[t], jd_utc);
            days[t] = local_day_in_zone(zones[t], 2024, 3, 31);
        });
    for (std::thread& t : threads) t.join();

    for (int t = 0; t < thread_count; ++t) {
        const zone_time alone = local_time_in_zone(zones[t], jd_utc);
        const zone_day day = local_day_in_zone(zones[t], 2024, 3, 31);
        EXPECT_EQ(clocks[t].utc_offset, alone.utc_offset) << zones[t];
        EXPECT_EQ(clocks[t].hour, alone.hour) << zones[t];
        EXPECT_EQ(clocks[t].abbreviation, alone.abbreviation) << zones[t];
        EXPECT_EQ(days[t].jd_utc_start, day.jd_utc_start) << zones[t];
        EXPECT_EQ(days[t].jd_utc_end, day.jd_utc_end) << zones[t];
        EXPECT_FALSE(std::isnan(alone.second)) << zones[t];
    }
}

} // namespace
