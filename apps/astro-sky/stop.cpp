/*
 * Stores SIGINT or SIGTERM in a flag for the job to poll, then restores the default action and
 * raises the signal again.
 */
#include "apps/astro-sky/stop.h"

#include <csignal>
#include <cstdlib>
#include <initializer_list>

namespace Astro {

namespace {

volatile std::sig_atomic_t noted = 0;

extern "C" void note(int signal) { noted = signal; }

} // namespace

void note_stop_signals()
{
    struct sigaction action = {};
    action.sa_handler = note;
    sigemptyset(&action.sa_mask);
    for (int signal : {SIGINT, SIGTERM}) sigaction(signal, &action, nullptr);
}

int stop_signal() { return noted; }

void end_by_signal(int signal)
{
    // Without the default action back, raise would merely call note again.
    std::signal(signal, SIG_DFL);
    std::raise(signal);
    std::_Exit(128 + signal); // where the signal is blocked
}

} // namespace Astro
