#include <python/ephemeris.h>

#include <python/fields.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <system_error>
#include <thread>

namespace Astro::python {

namespace {

// Instants handed out at a time: large enough that the counter is rarely touched, small
// enough that the threads end together.
constexpr std::size_t chunk = 512;
// [ms] between two questions whether to stop: Ctrl-C takes effect at once, for one
// lock of the interpreter each time, however long an instant takes.
constexpr std::chrono::milliseconds ask_every{5};

// Lowers `first` to i unless it already holds an earlier index.
void note_failure(std::atomic<std::size_t>& first, std::size_t i)
{
    std::size_t seen = first.load();
    while (i < seen && !first.compare_exchange_weak(seen, i)) {
    }
}

// The shared state of one run: the next chunk, the first bad index, and whether to stop.
struct progress {
    std::atomic<std::size_t> next{0}, first_bad;
    std::atomic<bool> stopped{false};
};

// Takes chunks until none is left; the calling thread (asking) also asks whether to stop,
// every ask_every, and the others stop within one instant of its answer.
void work(const ephemeris_job& job, progress& run, bool asking)
{
    const observer geocentre;   // its topocentric fields are not written
    const observer& o = job.seen_from ? *job.seen_from : geocentre;
    auto asked = std::chrono::steady_clock::now();
    for (;;) {
        const std::size_t start = run.next.fetch_add(chunk);
        if (start >= job.count || start > run.first_bad.load()) return;
        const std::size_t end = std::min(job.count, start + chunk);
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
            const instant t = utc ? utc_instant(*utc, job.times) : instant{};
            if (!utc || std::isnan(t.tt)) {
                note_failure(run.first_bad, i);
                return;
            }
            place p = target_place(job.what, make_epoch(t, job.series), o);
            if (job.no_distance) p.distance = p.topocentric_distance = NAN;
            for (std::size_t f = 0; f < place_field_count; ++f)
                if (job.columns[f]) job.columns[f][i] = place_fields[f].value(p);
        }
    }
}

} // namespace

std::size_t run_ephemeris(const ephemeris_job& job, unsigned threads)
{
    progress run;
    run.first_bad = job.count;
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
