// Ending on SIGINT or SIGTERM (Ctrl-C, kill) with whole output: the signal is noted, the
// job stops at the end of its row or day, closes what its format opens (JSON's array),
// writes what it holds, and the program then ends by the same signal, so that its parent
// sees how it ended.
#pragma once

namespace Astro {

// Notes SIGINT and SIGTERM from now on instead of ending at once.
void note_stop_signals();

// The signal noted, or 0.
int stop_signal();

// Ends the program by the signal, as if it had not been caught.
[[noreturn]] void end_by_signal(int signal);

} // namespace Astro
