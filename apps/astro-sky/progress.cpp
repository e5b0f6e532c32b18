#include "apps/astro-sky/progress.h"

#include <cstdio>
#include <unistd.h>

namespace Astro {

namespace {

void put(const char* text, int n)
{
    // A progress line that cannot be written is simply not shown.
    if (n > 0 && ::write(2, text, static_cast<std::size_t>(n)) < 0) return;
}

} // namespace

progress::progress(long long total, const char* unit)
    : total_(total), unit_(unit), terminal_(::isatty(2) == 1), start_(std::chrono::steady_clock::now()), last_(start_)
{
}

progress::~progress()
{
    if (shown_) put("\r\033[K", 4);
}

void progress::update(long long count)
{
    const auto now = std::chrono::steady_clock::now();
    if (now - start_ < std::chrono::seconds(1) || now - last_ < std::chrono::milliseconds(200)) return;
    last_ = now;
    shown_ = true;
    char line[96];
    const int n = std::snprintf(line, sizeof line, "\rastro-sky: %lld of %lld %s (%.0f%%)", count, total_, unit_,
                                total_ > 0 ? 100.0 * static_cast<double>(count) / static_cast<double>(total_) : 0);
    // snprintf reports the length it wanted, which a longer unit could take past the buffer.
    put(line, n < static_cast<int>(sizeof line) ? n : static_cast<int>(sizeof line) - 1);
}

} // namespace Astro
