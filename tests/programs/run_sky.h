// Runs astro-sky (the path ASTRO_SKY) as a process, for the tests of the program: its
// output and messages, its exit status or signal, and its peak memory.
#pragma once

#include <csignal>
#include <fcntl.h>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

struct run_result {
    std::string out, err;
    int status = -1;    // exit status, or -1 when ended by a signal
    int signal = 0;     // the signal that ended it
    long max_rss_kb = 0;
};

inline std::string read_all(int fd)
{
    std::string text;
    char buf[65536];
    ssize_t n;
    while ((n = ::read(fd, buf, sizeof buf)) > 0) text.append(buf, static_cast<std::size_t>(n));
    return text;
}

// How the child's standard output is connected.
enum class out_to { pipe, dev_full, closed_pipe };

// Runs astro-sky with the arguments (no shell) and the environment of the test plus
// extra; standard output and standard error are read separately. With stop_with, the
// program gets that signal once 128 kB of its output have been read.
inline run_result run_sky(const std::vector<std::string>& args, out_to where = out_to::pipe, bool ignore_sigpipe = false,
                   const std::vector<std::string>& env = {}, int stop_with = 0)
{
    int out_pipe[2], err_pipe[2];
    if (::pipe(out_pipe) != 0 || ::pipe(err_pipe) != 0) return {};
    const pid_t pid = ::fork();
    if (pid == 0) {
        if (where == out_to::dev_full) {
            const int full = ::open("/dev/full", O_WRONLY);
            ::dup2(full, 1);
        } else {
            ::dup2(out_pipe[1], 1);
        }
        ::dup2(err_pipe[1], 2);
        ::close(out_pipe[0]);
        ::close(out_pipe[1]);
        ::close(err_pipe[0]);
        ::close(err_pipe[1]);
        std::signal(SIGPIPE, ignore_sigpipe ? SIG_IGN : SIG_DFL);
        for (const std::string& e : env) ::putenv(const_cast<char*>(e.c_str()));
        std::vector<char*> argv{const_cast<char*>(ASTRO_SKY)};
        for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        ::execv(ASTRO_SKY, argv.data());
        ::_exit(127);
    }
    ::close(out_pipe[1]);
    ::close(err_pipe[1]);
    run_result r;
    if (where == out_to::closed_pipe) {
        // Read a little, as head does, then go away.
        char buf[4096];
        if (::read(out_pipe[0], buf, sizeof buf) > 0) r.out.assign(buf, 10);
        ::close(out_pipe[0]);
    } else {
        char buf[65536];
        while (stop_with && r.out.size() < (1u << 17)) {
            const ssize_t n = ::read(out_pipe[0], buf, sizeof buf);
            if (n <= 0) break;
            r.out.append(buf, static_cast<std::size_t>(n));
        }
        if (stop_with) ::kill(pid, stop_with);
        r.out += read_all(out_pipe[0]);
        ::close(out_pipe[0]);
    }
    r.err = read_all(err_pipe[0]);
    ::close(err_pipe[0]);
    int status = 0;
    rusage usage{};
    ::wait4(pid, &status, 0, &usage);
    r.max_rss_kb = usage.ru_maxrss;
    if (WIFEXITED(status)) r.status = WEXITSTATUS(status);
    if (WIFSIGNALED(status)) r.signal = WTERMSIG(status);
    return r;
}
