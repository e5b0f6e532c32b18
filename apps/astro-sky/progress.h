// A progress line on standard error for long jobs: shown only when standard error is a
// terminal and the job has run for more than a second, and cleared at the end.
#pragma once

#include <chrono>

namespace Astro {

class progress {
public:
    // total units of work, named by unit ("rows", "days").
    progress(long long total, const char* unit);
    progress(const progress&) = delete;
    progress& operator=(const progress&) = delete;
    ~progress();

    // Called after each unit of work; cheap when standard error is no terminal.
    void done(long long count)
    {
        if (terminal_) update(count);
    }

private:
    void update(long long count);

    long long total_;
    const char* unit_;
    bool terminal_;
    bool shown_ = false;
    std::chrono::steady_clock::time_point start_, last_;
};

} // namespace Astro
