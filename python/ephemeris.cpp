#include <python/ephemeris.h>

#include <skyview/fields.h>

#include <sky/dense.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <optional>
#include <system_error>
#include <thread>

namespace Astro::python {

namespace {

// Instants handed out at a time: large enough that the counter is rarely touched, small
// enough that the threads end together. Through fits more, so that the fits of a chunk,
// each thread's own, pay for themselves.
constexpr std::size_t exact_chunk = 512;
constexpr std::size_t fitted_chunk = 4096;
// [ms] between two questions whether to stop: Ctrl-C takes effect at once, for one
// lock of the interpreter each time, however long an instant takes.
constexpr std::chrono::milliseconds ask_every{5};

// The shared state of one run: the next chunk, the first bad index, and whether to stop.
struct progress {
    std::atomic<std::size_t> next{0}, first_bad;
    std::atomic<bool> stopped{false};
};

// Lowers `first` to i unless it already holds an earlier index.
void note_failure(std::atomic<std::size_t>& first, std::size_t i)
{
    std::size_t seen = first.load();
    while (i < seen && !first.compare_exchange_weak(seen, i)) {
    }
}

// The fits over the span of the instants [start, end), or none where they are few or sparse.
std::optional<dense_window> window_of(const ephemeris_job& job, std::size_t start, std::size_t end)
{
    const double count = static_cast<double>(end - start);
    if (job.exact || !fits_pay(count, 0)) return std::nullopt;
    std::optional<std::int64_t> lowest, highest;
    for (std::size_t i = start; i < end; ++i)
        if (datetime64_date(job.values[i], job.unit)) {
            if (!lowest || job.values[i] < *lowest) lowest = job.values[i];
            if (!highest || job.values[i] > *highest) highest = job.values[i];
        }
    if (!lowest) return std::nullopt;
    const instant first = utc_instant(*datetime64_date(*lowest, job.unit), job.times);
    const instant last = utc_instant(*datetime64_date(*highest, job.unit), job.times);
    const double span = last.tt - first.tt;
    if (!fits_pay(count, span)) return std::nullopt;
    // A day's margin: TT - UTC of the instants between may differ from the ends' by seconds.
    return dense_window(first.tt - 1, last.tt + 1, job.series);
}

// Takes chunks until none is left; the calling thread (asking) also asks whether to stop,
// every ask_every, and the others stop within one instant of its answer.
void work(const ephemeris_job& job, progress& run, bool asking)
{
    const std::size_t chunk = job.exact ? exact_chunk : fitted_chunk;
    auto asked = std::chrono::steady_clock::now();
    for (;;) {
        const std::size_t start = run.next.fetch_add(chunk);
        if (start >= job.count || start > run.first_bad.load()) return;
        const std::size_t end = std::min(job.count, start + chunk);
        const std::optional<dense_window> fits = window_of(job, start, end);
        // The nine bodies' series fitted too; other targets' models at each instant.
        const bool body = fits && job.what.which && !job.what.model;
        const target what = body ? fits->body_target(*job.what.which) : job.what;
        for (std::size_t i = start; i < end; ++i) {
            if (asking && job.interrupted) {
                const auto now = std::chrono::steady_clock::now();
                if (now - asked >= ask_every) {
                    asked = now;
                    if (job.interrupted()) run.stopped = true;
                }
            }
            if (run.stopped.load(std::memory_order_relaxed)) return;
            const std::optional<Date> utc = datetime64_date(job.values[i], job.unit);
            const instant when = !utc ? instant{} : fits ? fits->utc_instant(*utc, job.times) : utc_instant(*utc, job.times);
            if (!utc || std::isnan(when.tt)) {
                note_failure(run.first_bad, i);
                return;
            }
            place p = places_of(what, fits ? fits->at(when) : make_epoch(when, job.series), job.seen_from);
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
    progress run;
    run.first_bad = job.count;
    const std::size_t chunk = job.exact ? exact_chunk : fitted_chunk;
    const std::size_t chunks = (job.count + chunk - 1) / chunk;
    const unsigned helpers = static_cast<unsigned>(std::min<std::size_t>(std::max(threads, 1u), chunks)) - (chunks > 0);
    std::vector<std::thread> pool;
    pool.reserve(helpers);
    // The chunks are handed out as threads ask, so where the system gives fewer threads
    // than asked for, those there are do the work.
    try {
        for (unsigned k = 0; k < helpers; ++k) pool.emplace_back(work, std::cref(job), std::ref(run), false);
    } catch (const std::system_error&) {
    }
    work(job, run, true);   // the calling thread takes its share
    for (std::thread& t : pool) t.join();
    return run.first_bad.load();
}

} // namespace Astro::python
