#include <python/ephemeris.h>

#include <skyview/fields.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <system_error>
#include <thread>

namespace Astro::python {

namespace {

// Instants handed out at a time: large enough that the counter is rarely touched, small
// enough that the threads end together.
constexpr std::size_t chunk = 512;

// Lowers `first` to i unless it already holds an earlier index.
void note_failure(std::atomic<std::size_t>& first, std::size_t i)
{
    std::size_t seen = first.load();
    while (i < seen && !first.compare_exchange_weak(seen, i)) {
    }
}

void work(const ephemeris_job& job, std::atomic<std::size_t>& next, std::atomic<std::size_t>& first_bad)
{
    for (;;) {
        const std::size_t start = next.fetch_add(chunk);
        if (start >= job.count || start > first_bad.load()) return;
        const std::size_t end = std::min(job.count, start + chunk);
        for (std::size_t i = start; i < end; ++i) {
            const std::optional<Date> utc = datetime64_date(job.values[i], job.unit);
            const instant when = utc ? utc_instant(*utc, job.times) : instant{};
            if (!utc || std::isnan(when.tt)) {
                note_failure(first_bad, i);
                return;
            }
            place p = places_of(job.what, make_epoch(when, job.series), job.seen_from);
            if (job.no_distance) p.distance = p.topocentric_distance = NAN;
            for (std::size_t f = 0; f < place_field_count; ++f)
                if (job.columns[f]) job.columns[f][i] = place_fields[f].value(p);
        }
    }
}

} // namespace

place places_of(const target& t, const epoch& e, const observer* o)
{
    if (o) return target_place(t, e, *o);
    place p{};
    static_cast<geocentric_place&>(p) = geocentric_stage(t, e);
    return p;
}

std::size_t run_ephemeris(const ephemeris_job& job, unsigned threads)
{
    std::atomic<std::size_t> next{0}, first_bad{job.count};
    const std::size_t chunks = (job.count + chunk - 1) / chunk;
    const unsigned helpers = static_cast<unsigned>(std::min<std::size_t>(std::max(threads, 1u), chunks)) - (chunks > 0);
    std::vector<std::thread> pool;
    pool.reserve(helpers);
    // The chunks are handed out as threads ask, so where the system gives fewer threads
    // than asked for, those there are do the work.
    try {
        for (unsigned k = 0; k < helpers; ++k) pool.emplace_back(work, std::cref(job), std::ref(next), std::ref(first_bad));
    } catch (const std::system_error&) {
    }
    work(job, next, first_bad);   // the calling thread takes its share
    for (std::thread& t : pool) t.join();
    return first_bad.load();
}

} // namespace Astro::python
