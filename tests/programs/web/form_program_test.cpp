// astro-form run as a CGI program, as a server runs it: the request in its environment
// and on its standard input. What it answers, and what the hostile requests cost it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <ctime>
#include <csignal>
#include <cstring>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

struct Request {
    const char* method;
    std::string query;
    const char* type; // null for no CONTENT_TYPE
    std::string body;
    // Variables that replace those set by default ("NAME=value"), or unset them ("NAME").
    std::vector<std::string> env = {};
};

// Whether text is well-formed UTF-8 (no overlong forms, surrogates or code points beyond
// U+10FFFF), as a page that declares charset=utf-8 must be.
bool valid_utf8(const std::string& text)
{
    for (std::size_t i = 0; i < text.size();) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        const std::size_t n = c < 0x80 ? 1 : c >= 0xC2 && c <= 0xDF ? 2 : c >= 0xE0 && c <= 0xEF ? 3 : c >= 0xF0 && c <= 0xF4 ? 4 : 0;
        if (n == 0 || i + n > text.size()) return false;
        unsigned long code = n == 1 ? c : n == 2 ? c & 0x1F : n == 3 ? c & 0x0F : c & 0x07;
        for (std::size_t k = 1; k < n; ++k) {
            const unsigned char b = static_cast<unsigned char>(text[i + k]);
            if ((b & 0xC0) != 0x80) return false;
            code = code << 6 | (b & 0x3F);
        }
        const unsigned long least[] = {0, 0, 0x80, 0x800, 0x10000};
        if (code < least[n] || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return false;
        i += n;
    }
    return true;
}

struct Answer {
    std::string output;
    long max_rss_kb = -1; // [kB] the program's peak resident size
};

// Runs the program with only the CGI variables set, and those of extra_env ("TZ=..."):
// writes the body, then reads the answer. A page is far smaller than a pipe's buffer, so the program never waits on us.
// A program that stops reading its input early ends our writing with EPIPE.
Answer run(const Request& r, const std::vector<std::string>& extra_env = {})
{
    signal(SIGPIPE, SIG_IGN);
    std::vector<std::string> env = {"REQUEST_METHOD=" + std::string(r.method), "QUERY_STRING=" + r.query,
                                    "SCRIPT_NAME=/form.cgi", "CONTENT_LENGTH=" + std::to_string(r.body.size())};
    if (r.type) env.push_back("CONTENT_TYPE=" + std::string(r.type));
    env.insert(env.end(), extra_env.begin(), extra_env.end());
    for (const std::string& e : r.env) {
        const std::string name = e.substr(0, e.find('=')) + "=";
        env.erase(std::remove_if(env.begin(), env.end(), [&](const std::string& v) { return v.rfind(name, 0) == 0; }),
                  env.end());
        if (e.find('=') != std::string::npos) env.push_back(e);
    }
    std::vector<char*> envp;
    for (std::string& e : env) envp.push_back(&e[0]);
    envp.push_back(nullptr);

    int in[2], out[2];
    if (pipe(in) != 0 || pipe(out) != 0) return {};
    const pid_t child = fork();
    if (child == 0) {
        dup2(in[0], 0);
        dup2(out[1], 1);
        close(in[0]), close(in[1]), close(out[0]), close(out[1]);
        char program[] = ASTRO_FORM;
        char* argv[] = {program, nullptr};
        execve(program, argv, envp.data());
        _exit(127);
    }
    close(in[0]);
    close(out[1]);
    Answer a;
    std::size_t sent = 0;
    char buf[65536];
    bool reading = true;
    while (sent < r.body.size()) {
        const ssize_t n = write(in[1], r.body.data() + sent, r.body.size() - sent);
        if (n < 0 && errno != EINTR) break; // the program has stopped reading
        if (n > 0) sent += static_cast<std::size_t>(n);
    }
    close(in[1]);
    while (reading) {
        const ssize_t n = read(out[0], buf, sizeof buf);
        if (n > 0) a.output.append(buf, static_cast<std::size_t>(n));
        reading = n > 0 || (n < 0 && errno == EINTR);
    }
    close(out[0]);
    int status = 0;
    rusage usage{};
    if (wait4(child, &status, 0, &usage) == child && WIFEXITED(status) && WEXITSTATUS(status) == 0)
        a.max_rss_kb = usage.ru_maxrss;
    return a;
}

const char* const form_type = "application/x-www-form-urlencoded";
const std::string instant = "t.day=24.&t.mon=12.&t.year=1999&t.hour=18h&t.min=5m&t.sec=30s";
const std::string north_80 = "p.phi.deg=0&p.phi.min=0&p.phi.sec=0&p.theta.deg=80&p.theta.min=0&p.theta.sec=0";
const std::string dec_95 = "p.phi.deg=0&p.phi.min=0&p.phi.sec=0&p.theta.deg=95&p.theta.min=0&p.theta.sec=0";
const std::string south_80 = "p.phi.deg=0&p.phi.min=0&p.phi.sec=0&p.theta.deg=-80&p.theta.min=0&p.theta.sec=0";

TEST(FormProgram, AnswersEachRequestWithACompletePage)
{
    struct Case {
        const char* name;
        Request request;
        const char* head;     // the start of the answer
        const char* contains; // a piece of the page
        const char* absent;   // what must not be in it, or null
    } const cases[] = {
        {"a plain GET", {"GET", "", nullptr, ""}, "Content-Type: text/html; charset=utf-8\r\n\r\n<!DOCTYPE html>",
         "<html lang=\"en\">", nullptr},
        {"the form posts to its own path without the query", {"GET", instant, nullptr, ""}, "Content-Type: text/html",
         "<form method=\"post\" action=\"/form.cgi\">", nullptr},
        {"a body over 4 kB", {"POST", "lang=de", form_type, "x=" + std::string(4095, 'x')},
         "Status: 413 Payload Too Large\r\n", "<html lang=\"de\">", "<form"},
        {"a body of 4 kB", {"POST", "", form_type, "x=" + std::string(4094, 'x')}, "Content-Type: text/html",
         "<form", nullptr},
        {"the posted values win over the query", {"POST", instant + "&" + north_80, form_type, south_80},
         "Content-Type: text/html", "always down", "always up"},
        {"the query alone on a GET", {"GET", instant + "&" + north_80, nullptr, south_80}, "Content-Type: text/html",
         "always up", "always down"},
        {"a form type in capitals with a charset",
         {"POST", "", "APPLICATION/X-WWW-FORM-URLENCODED; charset=UTF-8", "lang=de"}, "Content-Type: text/html",
         "<html lang=\"de\">", nullptr},
        {"another content type is refused", {"POST", "", "text/plain", "lang=de"},
         "Status: 415 Unsupported Media Type\r\n", "<html lang=\"en\">", "<form"},
        {"a multipart body", {"POST", "", "multipart/form-data; boundary=x", "--x\r\n\r\nlang=de\r\n--x--"},
         "Status: 415 Unsupported Media Type\r\n", "form data", "<form"},
        {"PUT", {"PUT", "", form_type, "lang=de"}, "Status: 405 Method Not Allowed\r\nAllow: GET, POST, HEAD\r\n",
         "GET, POST and HEAD", "<form"},
        {"DELETE", {"DELETE", "", nullptr, ""}, "Status: 405 Method Not Allowed\r\nAllow: GET, POST, HEAD\r\n",
         "GET, POST and HEAD", "<form"},
        {"TRACE in German", {"TRACE", "lang=de", nullptr, ""}, "Status: 405 Method Not Allowed\r\nAllow:",
         "<html lang=\"de\">", "<form"},
        {"a negative length", {"POST", "", form_type, "", {"CONTENT_LENGTH=-1"}}, "Status: 400 Bad Request\r\n",
         "malformed length", "<form"},
        {"a length that is no number", {"POST", "", form_type, "lang=de", {"CONTENT_LENGTH=7x"}},
         "Status: 400 Bad Request\r\n", "malformed length", "<form"},
        {"no SCRIPT_NAME and a path naming another host",
         {"GET", "", nullptr, "", {"SCRIPT_NAME", "REQUEST_URI=//evil.example/x?a=b"}}, "Content-Type: text/html",
         "<form method=\"post\" action=\"./x\">", "evil.example"},
        {"a SCRIPT_NAME naming another host", {"GET", "", nullptr, "", {"SCRIPT_NAME=//evil.example/x"}},
         "Content-Type: text/html", "<form method=\"post\" action=\"./\">", "evil.example"},
        {"a SCRIPT_NAME with a backslash", {"GET", "", nullptr, "", {"SCRIPT_NAME=/\\evil.example/x", "REQUEST_URI=/f.cgi"}},
         "Content-Type: text/html", "<form method=\"post\" action=\"./f.cgi\">", "evil.example"},
        {"bytes that are not UTF-8 in the echoed fields", {"GET", "lat=%B7&lon=1%FF&tz=%C0%AFx", nullptr, ""},
         "Content-Type: text/html", "name=\"lat\" value=\"\xEF\xBF\xBD\"", "\xB7"},
        {"30 February", {"GET", "t.day=30.&t.mon=2.&t.year=2024&t.hour=18h&t.min=5m&t.sec=30s", nullptr, ""},
         "Content-Type: text/html", "Date is no day of the calendar", "<figure>"},
        {"30 February keeps its fields", {"GET", "t.day=30.&t.mon=Feb&t.year=2024&t.hour=18h&t.min=5m&t.sec=30s", nullptr, ""},
         "Content-Type: text/html", "NAME=\"t.day\" VALUE=\"30.\"", "NAME=\"t.mon\" VALUE=\"3.\""},
        {"a day left out in 1582", {"GET", "t.day=10.&t.mon=10.&t.year=1582&t.hour=0h&t.min=0m&t.sec=0s&lang=de", nullptr, ""},
         "Content-Type: text/html", "Datum ist kein Tag des Kalenders (julianisch bis 4. Oktober 1582, gregorianisch ab 15. "
         "Oktober 1582): 1582-10-10", "<figure>"},
        {"the last day of February in a leap year", {"GET", "t.day=29.&t.mon=2.&t.year=2024&t.hour=18h&t.min=5m&t.sec=30s", nullptr, ""},
         "Content-Type: text/html", "<figure>", "no day of the calendar"},
        {"markup in a value", {"GET", instant + "&lat=%22%3E%3Cscript%3Ex%3C/script%3E&lang=%22%3E", nullptr, ""},
         "Content-Type: text/html", "value=\"&quot;&gt;&lt;script&gt;x&lt;/script&gt;\"", "<script"},
        {"a declination of 95 deg", {"GET", instant + "&" + dec_95, nullptr, ""}, "Content-Type: text/html",
         "Declination must lie between -90 and 90; got 95", "The position typed"},
        // The year is read as a whole number: "1e3" would be the year 1, not 1000.
        {"a year in exponent form", {"GET", "t.day=24.&t.mon=12.&t.year=1e3&t.hour=18h&t.min=5m&t.sec=30s", nullptr, ""},
         "Content-Type: text/html", "Date (year) is not a whole number: &#39;1e3&#39;", "<figure>"},
        {"an hour with a fraction", {"GET", "t.day=24.&t.mon=12.&t.year=1999&t.hour=18.5&t.min=5m&t.sec=30s", nullptr, ""},
         "Content-Type: text/html", "Date (hour) is not a whole number: &#39;18.5&#39;", "<figure>"},
        {"the instant's legend names the zone", {"GET", instant + "&tz=Australia/Sydney", nullptr, ""},
         "Content-Type: text/html", "<legend>Instant (Australia/Sydney)</legend>", nullptr},
        {"a clock time the zone skips",
         {"GET", "t.day=31.&t.mon=3.&t.year=2024&t.hour=2h&t.min=30m&t.sec=0s&tz=Europe/Vienna", nullptr, ""},
         "Content-Type: text/html",
         "&#39;2024-03-31 02:30:00&#39; does not exist in Europe/Vienna: the clocks go from 02:00 to 03:00", "<figure>"},
        {"a clock time the zone shows twice",
         {"GET", "t.day=27.&t.mon=10.&t.year=2024&t.hour=2h&t.min=30m&t.sec=0s&tz=Europe/Vienna", nullptr, ""},
         "Content-Type: text/html", "occurs twice in Europe/Vienna; read as the first, +02:00 CEST", nullptr},
    };
    for (const Case& c : cases) {
        const Answer a = run(c.request);
        ASSERT_GE(a.max_rss_kb, 0) << c.name << ": the program failed";
        EXPECT_EQ(a.output.rfind(c.head, 0), 0u) << c.name << "\n" << a.output.substr(0, 200);
        EXPECT_NE(a.output.find(c.contains), std::string::npos) << c.name;
        if (c.absent) {
            EXPECT_EQ(a.output.find(c.absent), std::string::npos) << c.name;
        }
        EXPECT_TRUE(valid_utf8(a.output)) << c.name << ": the page is not UTF-8";
        const std::string end = "</html>\n";
        EXPECT_TRUE(a.output.size() >= end.size() && a.output.compare(a.output.size() - end.size(), end.size(), end) == 0)
            << c.name << ": the page is cut short";
    }
}

// The UTC hour [0, 24) at the moment.
int utc_hour()
{
    const std::time_t now = std::time(nullptr);
    std::tm fields{};
    gmtime_r(&now, &fields);
    return fields.tm_hour;
}

// Without an instant in the request the form shows now in UTC, as its legend says, in
// whatever zone the server runs: the zones 25 hours apart show the same hour.
TEST(FormProgram, ShowsNowInUtcWhateverTheServersZone)
{
    for (const char* zone : {"TZ=Pacific/Kiritimati", "TZ=Pacific/Pago_Pago", "TZ=UTC", "TZ="}) {
        const int before = utc_hour();
        const Answer a = run({"GET", "", nullptr, ""}, {zone});
        const int after = utc_hour();
        ASSERT_GE(a.max_rss_kb, 0) << zone << ": the program failed";
        const std::string field = "NAME=\"t.hour\" VALUE=\"";
        const std::size_t at = a.output.find(field);
        ASSERT_NE(at, std::string::npos) << zone << ": no hour field";
        const int shown = std::atoi(a.output.c_str() + at + field.size());
        EXPECT_TRUE(shown == before || shown == after) << zone << ": shows " << shown << " h, UTC is " << before << " h";
    }
}

// The instant's fields are the clock of the chosen zone: 21:00 in Sydney (+11:00) is the
// sky of 10:00 UTC, the same chart.
TEST(FormProgram, TheInstantIsTheZonesClockTime)
{
    auto chart = [](const std::string& query) {
        const std::string page = run({"GET", query, nullptr, ""}).output;
        const std::size_t from = page.find("<figure>"), to = page.find("</figure>");
        return from == std::string::npos || to == std::string::npos ? std::string() : page.substr(from, to - from);
    };
    const std::string sydney = chart("t.day=25.&t.mon=12.&t.year=2024&t.hour=21h&t.min=0m&t.sec=0s&tz=Australia/Sydney");
    ASSERT_NE(sydney, "");
    EXPECT_EQ(sydney, chart("t.day=25.&t.mon=12.&t.year=2024&t.hour=10h&t.min=0m&t.sec=0s&tz=UTC"));
    EXPECT_NE(sydney, chart("t.day=25.&t.mon=12.&t.year=2024&t.hour=21h&t.min=0m&t.sec=0s&tz=UTC"));
}

// The page with the stars to V = 4.5 on the chart stays under 100 kB, at the pole too,
// where half the sky is always up.
TEST(FormProgram, PageWithTheStarsStaysUnder100kB)
{
    for (const std::string& where : {std::string(""), std::string("&lat=89.9")}) {
        const Answer a = run({"GET", instant + where, nullptr, ""});
        ASSERT_GE(a.max_rss_kb, 0) << where;
        EXPECT_NE(a.output.find("<g class=\"stars\""), std::string::npos) << where;
        EXPECT_GT(std::count(a.output.begin(), a.output.end(), '\n'), 300) << where << ": the stars each take a line";
        EXPECT_LT(a.output.size(), 100000u) << where;
    }
}

// Whether the tree is built with a sanitizer: g++ says so in a macro, clang++ through
// __has_feature.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define ASTRO_SANITIZED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
#define ASTRO_SANITIZED 1
#endif
#endif
#ifndef ASTRO_SANITIZED
#define ASTRO_SANITIZED 0
#endif

// The hostile requests of the last review: a 1 MiB body that is one name (refused), and
// within the limit, a long name, a flood of fields, and a query of one name as long as the
// kernel passes in one variable (128 kB; a server would cut it sooner, but the program
// must not rely on that).
TEST(FormProgram, HostileRequestsStayUnder20MB)
{
#if ASTRO_SANITIZED
    GTEST_SKIP() << "the sanitizers' own memory hides what the program uses";
#endif
    std::string flood;
    while (flood.size() < 4000) flood += "a&";
    struct Case {
        const char* name;
        Request request;
    } const cases[] = {
        {"1 MiB body of one name", {"POST", "", form_type, std::string(1 << 20, 'n')}},
        {"4 kB body of one name", {"POST", "", form_type, std::string(4096, 'n')}},
        {"4 kB body of 2,000 fields", {"POST", "", form_type, flood}},
        {"120 kB query of one name", {"GET", std::string(120 << 10, 'n'), nullptr, ""}},
    };
    for (const Case& c : cases) {
        const Answer a = run(c.request);
        ASSERT_GE(a.max_rss_kb, 0) << c.name << ": the program failed";
        RecordProperty(c.name, std::to_string(a.max_rss_kb) + " kB");
        EXPECT_LT(a.max_rss_kb, 20 * 1024) << c.name << ": kB at the peak";
        EXPECT_NE(a.output.find("</html>"), std::string::npos) << c.name;
    }
}

} // namespace
