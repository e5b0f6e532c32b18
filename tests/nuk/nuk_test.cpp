// The base layer: labels, vectors and polar triples, prefix lookups of request values.
#include <nuk/html.h>
#include <nuk/lang.h>
#include <nuk/math.h>
#include <nuk/namespace.h>
#include <nuk/polar3.h>

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <fstream>
#include <pthread.h>
#include <sys/wait.h>
#include <unistd.h>
#include <sstream>
#include <string>

namespace {

using nuk::pi;

struct LanguageGuard {
    ~LanguageGuard() { lang::id = 0; }
};

TEST(Lang, TextFollowsTheSelectorOnEveryRead)
{
    LanguageGuard guard;
    const lang dec("Declination", "Deklination", nullptr);
    const lang empty_de("phi", "", nullptr);
    const lang no_de("Azimuth", nullptr, nullptr);
    const lang with_it("Earth", "Erde", "Terra");
    struct Case {
        int id;
        const lang& label;
        const char* expected;
    } cases[] = {
        {0, dec, "Declination"},   {1, dec, "Deklination"},   {2, dec, "Declination"},
        {7, dec, "Declination"},   {-1, dec, "Declination"},  {1, empty_de, ""},
        {1, no_de, "Azimuth"},     {2, with_it, "Terra"},     {1, with_it, "Erde"},
    };
    for (const Case& c : cases) {
        lang::id = c.id;
        EXPECT_STREQ(c.label.Text(), c.expected) << "id " << c.id << " label " << c.label.en;
        EXPECT_STREQ(static_cast<const char*>(c.label), c.expected);
    }
}

// Read before any test runs (lang::id is constant-initialised), so the order in which the
// tests run cannot change it.
const int language_at_start = lang::id;

TEST(Lang, SelectorStartsAtEnglish) { EXPECT_EQ(language_at_start, 0); }

TEST(Math, NormKeepsSignOfZeroAndNaN)
{
    EXPECT_EQ(nuk::norm(-2.5), 2.5);
    EXPECT_EQ(nuk::norm(2.5), 2.5);
    EXPECT_FALSE(std::signbit(nuk::norm(0.0)));
    EXPECT_TRUE(std::signbit(nuk::norm(-0.0)));
    EXPECT_TRUE(std::isnan(nuk::norm(std::nan(""))));
}

TEST(Math, SincosStoresSineThenCosine)
{
    double s = -1, c = -1;
    sincos(0.0, &s, &c);
    EXPECT_EQ(s, 0.0);
    EXPECT_EQ(c, 1.0);
    sincos(0.5, &s, &c);
    EXPECT_DOUBLE_EQ(s, std::sin(0.5));
    EXPECT_DOUBLE_EQ(c, std::cos(0.5));
}

TEST(Polar, FromVector)
{
    struct Case {
        double x, y, z;
        double r, phi, theta;
    } cases[] = {
        {1, 0, 0, 1, pi / 2, 0},       {0, 1, 0, 1, 0, 0},  {-1, 0, 0, 1, 3 * pi / 2, 0},
        {0, -1, 0, 1, pi, 0},          {0, 0, 0, 0, 0, 0},  {0, 0, 2, 2, 0, pi / 2},
        {1, 1, std::sqrt(2.0), 2, pi / 4, pi / 4},
    };
    for (const Case& c : cases) {
        const nuk::Azpolar3 p(nuk::vector3(c.x, c.y, c.z));
        SCOPED_TRACE(::testing::Message() << "(" << c.x << ", " << c.y << ", " << c.z << ")");
        EXPECT_NEAR(p.r, c.r, 1e-15);
        EXPECT_NEAR(p.phi, c.phi, 1e-15);
        EXPECT_NEAR(p.theta, c.theta, 1e-15);
        EXPECT_GE(p.phi, 0.0);
    }
}

TEST(Polar, ToVectorAndBack)
{
    const nuk::vector3 v = nuk::Azpolar3(2, pi / 2, 0);
    EXPECT_NEAR(v.x, 2, 1e-15);
    EXPECT_NEAR(v.y, 0, 1e-15);
    EXPECT_EQ(v.z, 0);
    EXPECT_EQ(v.status_word(), 0u);

    const nuk::Azpolar3 p(3.5, 4.0, -0.7);
    const nuk::Azpolar3 back{nuk::vector3(p)};
    EXPECT_NEAR(back.r, 3.5, 1e-14);
    EXPECT_NEAR(back.phi, 4.0, 1e-14);
    EXPECT_NEAR(back.theta, -0.7, 1e-14);
}

TEST(Vector, SumsMergeOnlyTheStatusMarks)
{
    nuk::vector3 a(1, 2, 3), b(0.5, 0.5, 0.5);
    a.set_status(nuk::vectorbase::VEC_INF);
    b.set_status(nuk::vectorbase::VEC_NAN);
    a += b;
    EXPECT_EQ(a.status_word(), 3u);
    EXPECT_EQ(a.x, 1.5);
    EXPECT_EQ(a.z, 3.5);

    nuk::vector3 c(1, 1, 1), d(1, 1, 1);
    c.set_status(0xF0u | nuk::vectorbase::VEC_INF);
    c -= d;
    EXPECT_EQ(c.status_word(), 1u);
    EXPECT_EQ(c.x, 0.0);
}

// A request as a form would send it, read through prefix chapters.
class Request : public ::testing::Test {
protected:
    std::ostringstream out;
    nuk::html page{out};
    nuk::Namespace::Chapter chapter(const char* prefix) const { return nuk::Namespace::Chapter(page[prefix]); }
};

TEST_F(Request, PrefixChapterFindsFullNames)
{
    page.add_form("t.day=24.&t.mon=Dez&t.year=1999&p.phi.deg=5&x=1");
    const auto t = chapter("t.");
    EXPECT_STREQ(t("day"), "24.");
    EXPECT_STREQ(t("mon"), "Dez");
    EXPECT_STREQ(t("year"), "1999");
    EXPECT_EQ(t("hour"), nullptr);
    EXPECT_STREQ(chapter("p.")("phi.deg"), "5");
    EXPECT_STREQ(chapter("p.phi.")("deg"), "5");
    EXPECT_EQ(page["q."], nullptr);
    EXPECT_EQ(chapter("q.")("day"), nullptr);
    EXPECT_EQ(nuk::Namespace::Chapter(nullptr)("day"), nullptr);
}

TEST_F(Request, DecodesFormEncoding)
{
    struct Case {
        const char* form;
        const char* name;
        const char* value;
    } cases[] = {
        {"a=x+y", "a", "x y"},
        {"a=%41%62%2b", "a", "Ab+"},
        {"a=M%E4rz", "a", "M\xE4rz"},
        {"a=100%", "a", "100%"},
        {"a=%4", "a", "%4"},
        {"a=%zz1", "a", "%zz1"},
        {"a%20b=1", "a b", "1"},
        {"a=", "a", ""},
        {"a", "a", ""},
        {"&&a=1&&", "a", "1"},
        {"a=1;b=2", "b", "2"},
        {"a=b=c", "a", "b=c"},
    };
    for (const Case& c : cases) {
        std::ostringstream sink;
        nuk::html req(sink);
        req.add_form(c.form);
        const char* got = nuk::Namespace::Chapter(req[""])(c.name);
        ASSERT_NE(got, nullptr) << c.form;
        EXPECT_STREQ(got, c.value) << c.form;
    }
}

TEST_F(Request, FirstValueOfARepeatedNameWins)
{
    page.add_form("a=1&a=2");
    page.add_form("a=3");
    EXPECT_STREQ(chapter("")("a"), "1");
}

TEST_F(Request, NullAndEmptyFormsAddNothing)
{
    page.add_form(nullptr);
    page.add_form("");
    page.add_form("=5");
    EXPECT_EQ(chapter("")(""), nullptr);
    EXPECT_EQ(chapter("")("a"), nullptr);
}

TEST_F(Request, NumberLookupsReadTheLeadingNumber)
{
    page.add_form("v.a=24.&v.b=5m&v.c=+7h&v.d=-3&v.e=abc&v.f=&v.g=%2012&v.h=99999999999"
                  "&v.i=-99999999999&v.j=.5&v.k=1e3x&v.l=inf&v.m=nan&v.n=0x1p3&v.o=1e999&v.p=-"
                  "&v.q=15.5");
    const auto v = chapter("v.");
    struct IntCase {
        const char* key;
        int expected;
    } ints[] = {
        {"a", 24},         {"b", 5},           {"c", 7},  {"d", -3}, {"e", -1}, {"f", -1},
        {"g", 12},         {"h", 2147483647},  {"i", -2147483647 - 1},   {"j", -1},
        {"n", 0},          {"p", -1},          {"missing", -1},
    };
    for (const IntCase& c : ints) EXPECT_EQ(v(c.key, -1), c.expected) << c.key;

    struct DoubleCase {
        const char* key;
        double expected;
    } doubles[] = {
        {"a", 24},   {"b", 5},    {"d", -3},  {"e", -1}, {"f", -1}, {"g", 12}, {"j", 0.5},
        {"k", 1000}, {"l", -1},   {"m", -1},  {"n", 0},  {"o", -1}, {"p", -1}, {"q", 15.5},
        {"missing", -1},
    };
    for (const DoubleCase& c : doubles) EXPECT_EQ(v(c.key, -1.0, nullptr), c.expected) << c.key;
}

TEST_F(Request, ValueTextMayHoldNulBytesSafely)
{
    page.add_form("a=x%00y");
    const char* got = chapter("")("a");
    ASSERT_NE(got, nullptr);
    EXPECT_EQ(std::strlen(got), 1u);
}

// Names are stored one node per letter. A request caps their length, but the lexicon
// itself takes any: adding, finding and releasing a chain of 100,000 letters must not take
// a stack frame per letter. Done here on a 256 kB stack, where 100,000 frames cannot fit.
struct Unbounded : nuk::Lexikon<char*> {
    using nuk::Letter_base::store;
};

TEST(LongName, IsStoredFoundAndReleasedOnASmallStack)
{
    struct Result {
        bool found = false;
    } result;
    auto work = [](void* arg) -> void* {
        const std::string name(100000, 'n');
        {
            Unbounded values;
            values.store(name, "1");
            const nuk::Letter_base* node = values[name.c_str()];
            static_cast<Result*>(arg)->found = node && node->value() && std::strcmp(node->value(), "1") == 0;
        }
        return nullptr;
    };
    pthread_attr_t attr;
    pthread_attr_init(&attr);
    pthread_attr_setstacksize(&attr, 256 * 1024);
    pthread_t thread;
    ASSERT_EQ(pthread_create(&thread, &attr, work, &result), 0);
    pthread_join(thread, nullptr);
    pthread_attr_destroy(&attr);
    EXPECT_TRUE(result.found);
}

} // namespace

// The CGI variables of one request, unset again afterwards.
class CgiRequest : public Request {
protected:
    ~CgiRequest() override
    {
        for (const char* name : {"QUERY_STRING", "REQUEST_METHOD", "CONTENT_TYPE", "CONTENT_LENGTH"}) unsetenv(name);
    }
    void post(const char* length, const char* type = "application/x-www-form-urlencoded")
    {
        setenv("QUERY_STRING", "q=1", 1);
        setenv("REQUEST_METHOD", "POST", 1);
        setenv("CONTENT_TYPE", type, 1);
        setenv("CONTENT_LENGTH", length, 1);
    }
};

// A body is read only when its length is well formed and within the limit; a longer one
// is refused whole (the CGI answers 413), a missing or malformed length reads no body, and
// the query string always counts.
TEST_F(CgiRequest, BodyLengthAndLimit)
{
    const char* form = "application/x-www-form-urlencoded";
    struct Case {
        const char* name;
        const char* length;
        const char* type;
        std::size_t max_body;
        bool fits;
        const char* a; // the value of a, or null when no body was read
    } const cases[] = {
        {"whole body", "7", form, 100, true, "123"},
        {"length beyond the body", "99", form, 100, true, "123"},
        {"length at the limit", "7", form, 7, true, "123"},
        {"length over the limit", "8", form, 7, false, nullptr},
        {"cut by the length", "4", form, 100, true, "12"},
        {"negative length", "-7", form, 100, true, nullptr},
        {"length after a blank", " 7", form, 100, true, nullptr},
        {"length with text after it", "7x", form, 100, true, nullptr},
        {"empty length", "", form, 100, true, nullptr},
        {"length beyond 64 bits", "99999999999999999999999", form, 100, false, nullptr},
        {"type in capitals", "7", "APPLICATION/X-WWW-FORM-URLENCODED", 100, true, "123"},
        {"type with a charset", "7", "application/x-www-form-urlencoded; charset=UTF-8", 100, true, "123"},
        {"type with blanks", "7", " application/x-www-form-urlencoded ;charset=utf-8", 100, true, "123"},
        {"type with a longer name", "7", "application/x-www-form-urlencodedx", 100, true, nullptr},
        {"other content type", "7", "multipart/form-data", 100, true, nullptr},
        {"other type over the limit", "8", "text/plain", 7, true, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::ostringstream sink;
        nuk::html request(sink);
        post(c.length, c.type);
        std::istringstream body("a=123&b=x");
        EXPECT_EQ(request.read_cgi(body, c.max_body), c.fits);
        const nuk::Namespace::Chapter values(&request);
        EXPECT_STREQ(values("q"), "1");
        if (c.a) {
            EXPECT_STREQ(values("a"), c.a);
        } else {
            EXPECT_EQ(values("a"), nullptr);
        }
    }
}

// A form posted from a page whose address still holds older values: what was submitted
// counts, and values only in the address are kept; within one source the first wins.
TEST_F(CgiRequest, PostedValuesWinOverTheQuery)
{
    post("13");
    setenv("QUERY_STRING", "a=old&q=1&a=older", 1);
    std::istringstream body("a=new&a=newer");
    ASSERT_TRUE(page.read_cgi(body, 100));
    EXPECT_STREQ(chapter("")("a"), "new");
    EXPECT_STREQ(chapter("")("q"), "1");

    // A GET has no body to read: the query counts alone.
    setenv("REQUEST_METHOD", "GET", 1);
    std::ostringstream sink;
    nuk::html get(sink);
    std::istringstream unused("a=new");
    ASSERT_TRUE(get.read_cgi(unused, 100));
    EXPECT_STREQ(nuk::Namespace::Chapter(&get)("a"), "old");
}

// Names up to the cap are kept and longer ones dropped; values after the first
// max_fields are dropped, repeats counted, so a flood of short pairs stops too.
TEST(RequestCaps, LongNamesAndExtraFieldsAreDropped)
{
    const std::string longest(nuk::Namespace::max_name, 'n');
    const std::string too_long(nuk::Namespace::max_name + 1, 'n');
    const std::string escaped_longest = [&] {
        std::string s;
        for (std::size_t i = 0; i < nuk::Namespace::max_name; ++i) s += "%6E";
        return s;
    }();
    struct Case {
        const char* name;
        std::string form;
        std::string key;
        bool found;
    } const cases[] = {
        {"name at the cap", longest + "=1", longest, true},
        {"name over the cap", too_long + "=1", too_long, false},
        {"escaped name at the cap", escaped_longest + "=1", longest, true},
        {"escaped name over the cap", escaped_longest + "%6E=1", too_long, false},
    };
    for (const Case& c : cases) {
        nuk::Namespace values;
        values.add_form(c.form.c_str());
        EXPECT_EQ(nuk::Namespace::Chapter(&values)(c.key.c_str()) != nullptr, c.found) << c.name;
    }

    std::string flood;
    for (std::size_t i = 0; i < nuk::Namespace::max_fields; ++i) flood += "f" + std::to_string(i % 10) + "=1&";
    nuk::Namespace values;
    values.add_form((flood + "last=1").c_str());
    const nuk::Namespace::Chapter root(&values);
    EXPECT_STREQ(root("f9"), "1");
    EXPECT_EQ(root("last"), nullptr);
}

// [kB] the peak resident size of this process, as the kernel counts it.
long peak_kb()
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmHWM:", 0) == 0) return std::stol(line.substr(6));
    return -1;
}

// [kB] how much the peak resident size grows while a fresh html reads the body as a CGI
// POST: measured in a child process whose peak is reset first (clear_refs 5); -1 when
// that cannot be done.
long peak_growth_kb(const std::string& form)
{
    int pipe_fds[2];
    if (pipe(pipe_fds) != 0) return -1;
    const pid_t child = fork();
    if (child < 0) return -1;
    if (child == 0) {
        close(pipe_fds[0]);
        setenv("REQUEST_METHOD", "POST", 1);
        setenv("CONTENT_TYPE", "application/x-www-form-urlencoded", 1);
        setenv("CONTENT_LENGTH", std::to_string(form.size()).c_str(), 1);
        std::istringstream body(form);
        long grown = -1;
        if (std::ofstream("/proc/self/clear_refs") << "5") {
            const long before = peak_kb();
            std::ostringstream sink;
            nuk::html request(sink);
            request.read_cgi(body);
            grown = peak_kb() - before;
        }
        const ssize_t written = write(pipe_fds[1], &grown, sizeof grown);
        _exit(written == sizeof grown ? 0 : 1);
    }
    close(pipe_fds[1]);
    long grown = -1;
    const ssize_t got = read(pipe_fds[0], &grown, sizeof grown);
    close(pipe_fds[0]);
    int status = 0;
    waitpid(child, &status, 0);
    return got == sizeof grown ? grown : -1;
}

// Hostile 1 MiB bodies (the reader's default limit): one name; the most nodes the caps
// allow (256 names of 64 bytes with no common prefix); and a flood of short pairs. Before
// the caps the first cost 180 MB.
TEST_F(CgiRequest, HostileBodiesCostLittleMemory)
{
    std::ofstream reset("/proc/self/clear_refs");
    if (!reset || peak_kb() < 0) GTEST_SKIP() << "no /proc/self/clear_refs or VmHWM to measure the peak";
    reset.close();
    std::string most_nodes;
    for (int i = 0; i < 256; ++i) most_nodes += std::string(1, static_cast<char>('!' + i % 90)) + std::to_string(i) +
                                                std::string(60, 'n') + "=1&";
    most_nodes += std::string((1 << 20) - most_nodes.size(), 'v');
    std::string flood;
    while (flood.size() < (1u << 20)) flood += "a=1&";
    struct Case {
        const char* name;
        std::string body;
    } const cases[] = {
        {"one 1 MiB name", std::string(1 << 20, 'n')},
        {"256 names of 64 bytes", most_nodes},
        {"262,144 short pairs", flood},
    };
    for (const Case& c : cases) {
        const long grown = peak_growth_kb(c.body);
        ASSERT_GE(grown, 0) << c.name << ": the child could not measure its peak";
        RecordProperty(c.name, std::to_string(grown) + " kB");
        EXPECT_LT(grown, 20 * 1024) << c.name << ": kB of peak growth";
    }
}
