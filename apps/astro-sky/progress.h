// A progress line on standard error for long jobs: shown only when standard error is a
// terminal and the job has run for more than a second, and cleared at the end.
#pragma once

#include <chrono>

namespace Astro {

class progress {
public:
    explicit progress(long long total);
    progress(const progress&) = delete;
    progress& operator=(const progress&) = delete;
    ~progress();

    // Called after each unit of work; cheap when nothing is shown.
    void done(long long count)
    {
        if (terminal_ && (count & 255) == 0) update(count);
    }

private:
    void update(long long count);

    long long total_;
    bool terminal_;
    bool shown_ = false;
    std::chrono::steady_clock::time_point start_, last_;
};

} // namespace Astro
