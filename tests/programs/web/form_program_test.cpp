// astro-form run as a CGI program, as a server runs it: the request in its environment
// and on its standard input. What it answers, and what the hostile requests cost it.
#include <skyview/records.h>

#include <sky/events.h>
#include <sky/place.h>
#include <sky/star.h>
#include <sky/target.h>

#include <nuk/math.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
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
        {"31 February says why", {"GET", "t.day=31.&t.mon=2.&t.year=2023&t.hour=18h&t.min=5m&t.sec=30s", nullptr, ""},
         "Content-Type: text/html", "2023-02-31; February 2023 has 28 days", "<figure>"},
        {"31 April in German", {"GET", "t.day=31.&t.mon=4.&t.year=2024&t.hour=18h&t.min=5m&t.sec=30s&lang=de", nullptr, ""},
         "Content-Type: text/html", "2024-04-31; der April 2024 hat 30 Tage", "<figure>"},
        {"31 February keeps the fields as typed",
         {"GET", "t.day=31.&t.mon=2.&t.year=2023&t.hour=18h&t.min=5m&t.sec=30s", nullptr, ""},
         "Content-Type: text/html", "NAME=\"t.mon\" VALUE=\"2.\"", "VALUE=\"3.\""},
        {"30 February keeps its fields", {"GET", "t.day=30.&t.mon=Feb&t.year=2024&t.hour=18h&t.min=5m&t.sec=30s", nullptr, ""},
         "Content-Type: text/html", "NAME=\"t.day\" VALUE=\"30.\"", "NAME=\"t.mon\" VALUE=\"3.\""},
        {"a day left out in 1582", {"GET", "t.day=10.&t.mon=10.&t.year=1582&t.hour=0h&t.min=0m&t.sec=0s&lang=de", nullptr, ""},
         "Content-Type: text/html", "Datum ist kein Tag des Kalenders (julianisch bis 4. Oktober 1582, gregorianisch ab 15. "
         "Oktober 1582): 1582-10-10; der 5. bis 14. Oktober 1582 fielen durch die Kalenderreform aus", "<figure>"},
        {"the last day of February in a leap year", {"GET", "t.day=29.&t.mon=2.&t.year=2024&t.hour=18h&t.min=5m&t.sec=30s", nullptr, ""},
         "Content-Type: text/html", "<figure>", "no day of the calendar"},
        {"markup in a value", {"GET", instant + "&lat=%22%3E%3Cscript%3Ex%3C/script%3E&lang=%22%3E", nullptr, ""},
         "Content-Type: text/html", "value=\"&quot;&gt;&lt;script&gt;x&lt;/script&gt;\"", "<script"},
        {"a declination of 95 deg", {"GET", instant + "&" + dec_95, nullptr, ""}, "Content-Type: text/html",
         "Declination must lie between -90 and 90; got 95", "The position typed"},
        // The year is read as a whole number: "1e3" would be the year 1, not 1000.
        {"a year in exponent form", {"GET", "t.day=24.&t.mon=12.&t.year=1e3&t.hour=18h&t.min=5m&t.sec=30s", nullptr, ""},
         "Content-Type: text/html", "Date (year) is not a whole number: &#39;1e3&#39;", "<figure>"},
        {"a German message names the part in German",
         {"GET", "t.day=24.&t.mon=12.&t.year=1999&t.hour=99h&t.min=5m&t.sec=30s&lang=de", nullptr, ""},
         "Content-Type: text/html", "Datum (Stunde) muss zwischen 0 und 23 liegen; erhalten: 99", "<figure>"},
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
        {"a clock time shown twice, in German",
         {"GET", "t.day=27.&t.mon=10.&t.year=2024&t.hour=2h&t.min=30m&t.sec=0s&tz=Europe/Vienna&lang=de", nullptr, ""},
         "Content-Type: text/html",
         "kommt in Europe/Vienna zweimal vor; gelesen als die erste, +02:00 CEST (die zweite ist +01:00 CET)", nullptr},
        {"a clock time the zone skips, in German",
         {"GET", "t.day=31.&t.mon=3.&t.year=2024&t.hour=2h&t.min=30m&t.sec=0s&tz=Europe/Vienna&lang=de", nullptr, ""},
         "Content-Type: text/html",
         "gibt es in Europe/Vienna nicht: die Uhren springen von 02:00 auf 03:00 (+01:00 auf +02:00)", "<figure>"},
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

// [deg] the angle of the page's text "+115&deg; 06&#39; 15.8&quot;" (escaped as written).
double page_degrees(const std::string& text)
{
    int d = 0, m = 0;
    double sec = 0;
    char sign = '+';
    if (std::sscanf(text.c_str(), "%c%d\xC2\xB0 %d&#39; %lf&quot;", &sign, &d, &m, &sec) != 4) return NAN;
    const double v = d + m / 60.0 + sec / 3600;
    return sign == '-' ? -v : v;
}

// The cell of the typed position's table under the column, or empty.
std::string typed_cell(const std::string& page, const std::string& column)
{
    const std::size_t row = page.find("<th scope=\"row\">position</th>");
    if (row == std::string::npos) return {};
    const std::string start = "<td data-label=\"" + column + "\">";
    const std::size_t at = page.find(start, row);
    if (at == std::string::npos) return {};
    const std::size_t from = at + start.size();
    return page.substr(from, page.find("</td>", from) - from);
}

// The six fields of an angle in hours or degrees, minutes and seconds.
std::string angle_query(const char* key, double value)
{
    const double a = std::fabs(value);
    const int whole = static_cast<int>(a), minutes = static_cast<int>((a - whole) * 60);
    const double seconds = (a - whole - minutes / 60.0) * 3600;
    char buf[160];
    std::snprintf(buf, sizeof buf, "p.%s.deg=%s%d&p.%s.min=%d&p.%s.sec=%.4f", key, value < 0 ? "-" : "", whole, key,
                  minutes, key, seconds);
    return buf;
}

// A star's catalogue place typed as the position: read as ICRS (J2000) it stands where the
// library puts the star itself, to the 0.1" the page shows; read as of date it lands
// precession's 20' away (24 years from J2000).
TEST(FormProgram, ATypedCataloguePlaceIsTheStarsPlace)
{
    using namespace Astro;
    // Rigel moves 2 mas a year, and its parallax is 4 mas: J1991.25 is J2000 within 0.02".
    const star* rigel = nullptr;
    for (const star& s : star_catalogue())
        if (std::string(s.name) == "Rigel") rigel = &s;
    ASSERT_NE(rigel, nullptr);
    const std::string query = "t.day=25.&t.mon=12.&t.year=2024&t.hour=21h&t.min=0m&t.sec=0s&" +
                              angle_query("phi", rigel->ra / 15) + "&" + angle_query("theta", rigel->dec);
    const Date utc(2024, 12, 25, 21, 0, 0.0);
    const sky_instant t = at_utc(utc, time_overrides{});
    const place seen = target_place(star_target(*rigel), t.frame, default_observer());
    const double azimuth = seen.horizon.azimuth() / nuk::degree, altitude = seen.refracted_altitude / nuk::degree;
    struct Case {
        const char* name;
        const char* frame;
        bool same; // within 0.1" + rounding, else more than 10' away
    } const cases[] = {{"catalogue coordinates by default", "", true},
                       {"ICRS asked for", "&p.frame=icrs", true},
                       {"of date", "&p.frame=date", false}};
    for (const Case& c : cases) {
        const std::string page = run({"GET", query + c.frame, nullptr, ""}).output;
        const double az = page_degrees(typed_cell(page, "Azimuth")), alt = page_degrees(typed_cell(page, "Altitude"));
        ASSERT_FALSE(std::isnan(az) || std::isnan(alt)) << c.name << ": " << typed_cell(page, "Azimuth");
        const double off = std::hypot((az - azimuth) * std::cos(altitude * nuk::degree), alt - altitude) * 3600;
        if (c.same)
            EXPECT_LT(off, 0.15) << c.name << ": " << off << "\"";
        else
            EXPECT_GT(off, 600) << c.name << ": " << off << "\"";
        EXPECT_NE(page.find(std::string("<option value=\"") + (c.same ? "icrs" : "date") + "\" selected>"),
                  std::string::npos)
            << c.name << ": the choice is kept";
    }
}

// The horizon field is the altitude of the local horizon, as astro-sky's --horizon: rise and
// set at the standard -34' below it; a ridge 10 deg high makes the rise later.
TEST(FormProgram, TheHorizonMovesRiseAndSetAsTheLibrarys)
{
    using namespace Astro;
    const std::string query = "t.day=25.&t.mon=12.&t.year=2024&t.hour=12h&t.min=0m&t.sec=0s&" +
                              angle_query("phi", 5.5) + "&" + angle_query("theta", 10);
    const target typed = fixed_target(5.5 * 15 * nuk::degree, 10 * nuk::degree);
    struct Case {
        const char* name;
        const char* field;
        double horizon; // [deg] of the local horizon
    } const cases[] = {{"no field", "", 0},
                       {"an empty field", "&hz=", 0},
                       {"a ridge", "&hz=10", 10},
                       {"a sea horizon seen from a height", "&hz=-1.5", -1.5}};
    std::string standard_rise;
    for (const Case& c : cases) {
        const std::string page = run({"GET", query + c.field, nullptr, ""}).output;
        event_options options;
        options.horizon = (c.horizon - 34.0 / 60) * nuk::degree;
        options.transit = false;
        const event_list found = find_events({typed}, default_observer(), utc_instant(Date(2024, 12, 25, 0, 0, 0.0)),
                                             utc_instant(Date(2024, 12, 26, 0, 0, 0.0)), options);
        std::string rise = "-", set = "-";
        for (const event& e : found.events) {
            const Date when = jd_date(e.jd_utc + 30.0 / 86400); // to the nearest minute
            long y;
            unsigned mo;
            double d;
            when.Caldat(y, mo, d);
            const double minutes = std::floor((d - std::floor(d)) * 1440 + 1e-9);
            char hhmm[16];
            std::snprintf(hhmm, sizeof hhmm, "%02d:%02d", static_cast<int>(minutes) / 60, static_cast<int>(minutes) % 60);
            (e.kind == event_kind::rise ? rise : set) = hhmm;
        }
        EXPECT_EQ(typed_cell(page, "Rise"), rise) << c.name;
        EXPECT_EQ(typed_cell(page, "Set"), set) << c.name;
        if (c.field[0] == '\0') standard_rise = rise;
        if (c.horizon > 0) {
            EXPECT_GT(rise, standard_rise) << c.name << ": a higher horizon, a later rise";
        }
    }
    const std::string refused = run({"GET", query + "&hz=31", nullptr, ""}).output;
    EXPECT_NE(refused.find("Horizon altitude [\xC2\xB0] must lie between -5 and 30; got 31"), std::string::npos);
    EXPECT_EQ(refused.find("<figure>"), std::string::npos) << "a refused horizon computes nothing";
    EXPECT_NE(refused.find("name=\"hz\" value=\"31\""), std::string::npos) << "the field keeps what was typed";
}

// Now: the now button (t.now) and a cleared instant both show the clock of the zone now,
// whatever the fields held; the button sits among the instant's fields.
TEST(FormProgram, TheNowButtonAndAClearedInstantShowNow)
{
    const std::string cleared = "t.day=&t.mon=&t.year=&t.hour=&t.min=&t.sec=";
    const std::string button = "t.day=24.&t.mon=12.&t.year=1999&t.hour=18h&t.min=5m&t.sec=30s&t.now=1";
    for (const std::string& query : {button, cleared}) {
        const int before = utc_hour();
        const std::string page = run({"GET", query, nullptr, ""}).output;
        const int after = utc_hour();
        EXPECT_EQ(page.find("class=\"refused\""), std::string::npos) << query;
        const std::string field = "NAME=\"t.hour\" VALUE=\"";
        const std::size_t at = page.find(field);
        ASSERT_NE(at, std::string::npos) << query;
        const int shown = std::atoi(page.c_str() + at + field.size());
        EXPECT_TRUE(shown == before || shown == after) << query << ": shows " << shown << " h";
        EXPECT_EQ(page.find("VALUE=\"1999\""), std::string::npos) << query;
        EXPECT_NE(page.find("<button type=\"submit\" name=\"t.now\" value=\"1\" id=\"now\">Now</button>\n</fieldset>"),
                  std::string::npos)
            << query;
    }
}

// A place sent with the form fills the observer's fields and the zone where they held
// another place's values (or none); the same place again leaves them as typed.
TEST(FormProgram, APlaceFillsTheObserverAndTheZone)
{
    if (access("/usr/share/zoneinfo/zone1970.tab", R_OK) != 0) GTEST_SKIP() << "no zone1970.tab here";
    const std::string typed = instant + "&lat=48.2&lon=16.3&tz=UTC";
    struct Case {
        const char* name;
        std::string query;
        std::vector<const char*> contains;
        const char* absent;
    } const cases[] = {
        {"a place typed into the form",
         typed + "&place=sydney&place.from=",
         {"<legend>Instant (Australia/Sydney)</legend>", "name=\"lat\" value=\"-33.86666667\"",
          "name=\"lon\" value=\"151.2166667\"", "name=\"tz\" value=\"Australia/Sydney\"",
          "name=\"place\" list=\"places\" value=\"Sydney\"", "name=\"place.from\" value=\"Sydney\"",
          "<option value=\"Sydney\" label=\"Australia/Sydney\">", "<figure>"},
         nullptr},
        {"the same place again: the fields as typed",
         typed + "&place=Sydney&place.from=Sydney",
         {"<legend>Instant (UTC)</legend>", "name=\"lat\" value=\"48.2\"", "name=\"tz\" value=\"UTC\"", "<figure>"},
         nullptr},
        {"a link with the place alone", "place=New%20York",
         {"name=\"lat\" value=\"40.71416667\"", "name=\"tz\" value=\"America/New_York\""}, nullptr},
        {"an unknown place", typed + "&place=Sydny&place.from=",
         {"Place &#39;Sydny&#39; is no principal location of the time zones; the closest names: Sydney",
          "name=\"place\" list=\"places\" value=\"Sydny\""},
         "<figure>"},
        {"an unknown place, in German", typed + "&place=Sydny&lang=de",
         {"Ort &#39;Sydny&#39; ist kein Hauptort der Zeitzonen"}, "<figure>"},
    };
    for (const Case& c : cases) {
        const Answer a = run({"GET", c.query, nullptr, ""});
        ASSERT_GE(a.max_rss_kb, 0) << c.name << ": the program failed";
        for (const char* piece : c.contains) EXPECT_NE(a.output.find(piece), std::string::npos) << c.name << ": " << piece;
        if (c.absent) {
            EXPECT_EQ(a.output.find(c.absent), std::string::npos) << c.name;
        }
    }
}

} // namespace
