// Printing arbitrary doubles, NaN and infinities included: every angle, time and date
// text is whole (never cut short by its buffer) and within its bounds, angles read
// back to within the printed tenth of a second, and dates show a real day and month.
#include "fuzz_input.h"

#include <astro/astro.h>

#include <fuzzer/FuzzedDataProvider.h>

#include <cctype>
#include <cmath>
#include <sstream>

namespace {

// The eight bytes are used as the bit pattern itself, so NaNs and infinities turn up, which
// ConsumeFloatingPoint would not give. An exhausted input yields 0.0.
double any_double(FuzzedDataProvider& in)
{
    const std::uint64_t bits = in.ConsumeIntegral<std::uint64_t>();
    double d;
    std::memcpy(&d, &bits, sizeof d);
    return d;
}

template <class Print> std::string printed(Print print)
{
    std::ostringstream s;
    print(s);
    return s.str();
}

bool is_digit(char c) { return std::isdigit(static_cast<unsigned char>(c)) != 0; }

// A digit run, after blanks and a sign when allowed; returns the end or null.
const char* digit_run(const char* p, bool blanks_and_sign)
{
    // Blanks come before the sign: " -5" passes, but "- 5" does not, since a digit must follow the
    // sign directly.
    if (blanks_and_sign) {
        while (*p == ' ') ++p;
        if (*p == '-') ++p;
    }
    if (!is_digit(*p)) return nullptr;
    while (is_digit(*p)) ++p;
    return p;
}

void check_angle(const std::string& text, double rad, char last, double unit_rad)
{
    fuzz::require(text.size() <= 31, "an angle fits 31 characters", text);
    // The comparison rad < 0 is false for NaN and for -0.0, so both must be printed with '+'.
    fuzz::require(!text.empty() && text[0] == (rad < 0 ? '-' : '+'), "an angle starts with its sign", text);
    fuzz::require(text.back() == last, "an angle text is whole", text);
    // Written as a negation so that NaN returns here too; it could never pass the comparison with
    // the value read back.
    if (!(std::fabs(rad) < 1e3)) return;
    double back = 0;
    const char* end = Astro::scan_koord(text.c_str(), back);
    fuzz::require(end == text.c_str() + text.size(), "an angle text reads back whole", text);
    // Half of the printed step, the most that rounding to a tenth of a second can shift an angle:
    // about 2.4e-7 rad when the unit is a degree, 15 times that for an hour. The factor 1.001 and
    // the 1e-12 below leave room for floating-point error.
    const double tenth_second = unit_rad / 3600 * 0.05;
    fuzz::require(std::fabs(back - rad) <= tenth_second * 1.001 + 1e-12, "an angle text reads back", text);
}

void check_time(const std::string& text, double hours)
{
    fuzz::require(text.size() <= 31, "a time fits 31 characters", text);
    const char* p = text.c_str();
    // The minus is required even when the hour field is 0, as for -0.25 h.
    if (hours < 0) fuzz::require(*p++ == '-', "a negative time starts with a minus sign", text);
    p = digit_run(p, true);
    // The tests stop at the first mismatch, so none reads past the terminator, and p + 4 is at
    // most the terminator itself.
    fuzz::require(p && p[0] == ':' && is_digit(p[1]) && is_digit(p[2]) && p[3] == ':', "hours and minutes", text);
    const std::string seconds(p + 4);
    // Exactly four characters: "07.5" passes, "7.5" and "07.50" do not.
    const bool number = seconds.size() == 4 && is_digit(seconds[0]) && is_digit(seconds[1]) && seconds[2] == '.'
                     && is_digit(seconds[3]);
    fuzz::require(number || (std::isnan(hours) && seconds == "nan"), "seconds with one decimal", text);
}

void check_date(const std::string& text, double mjd)
{
    fuzz::require(text.size() <= 31, "a date fits 31 characters", text);
    const char* day = text.c_str();
    // In "17. 3.2001" the three runs end at the first dot, the second dot and the terminator.
    const char* month = digit_run(day, true);
    fuzz::require(month && *month == '.', "a day", text);
    const char* year = digit_run(month + 1, true);
    fuzz::require(year && *year == '.', "a month", text);
    const char* end = digit_run(year + 1, true);
    fuzz::require(end && *end == '\0', "a year", text);
    // False for NaN, infinities and huge day counts, for which only the shape of the text is
    // checked.
    if (std::fabs(mjd) < 1e9) {
        const int d = std::atoi(day), m = std::atoi(month + 1);
        fuzz::require(d >= 1 && d <= 31 && m >= 1 && m <= 12, "a real day and month", text);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    FuzzedDataProvider in(data, size);
    const double a = any_double(in);
    const double b = any_double(in);
    const bool names = in.ConsumeBool();
    lang::id = in.ConsumeIntegralInRange<int>(0, 1);

    check_angle(printed([&](std::ostream& s) { Astro::degminsec(s, a); }), a, '"', Astro::deg_to_rad(1));
    check_angle(printed([&](std::ostream& s) { Astro::hrminsec(s, a); }), a, 's', Astro::hour_to_rad(1));

    Astro::Time t;
    t.hours = a;
    check_time(printed([&](std::ostream& s) { s << t; }), a);

    // Any valid date will do here, since its day count is overwritten directly and reaches the
    // printing code unchanged.
    Astro::Date d(1900, Astro::Jan, 0.5);
    d.mjd = a;
    check_date(printed([&](std::ostream& s) { s << d; }), a);

    // A frame with hours first and one with degrees first, with and without labels.
    Astro::koord::print_names = names;
    const Astro::radec equatorial(a, b);
    const Astro::galactic galactic(a, b);
    for (const Astro::koord* k : {static_cast<const Astro::koord*>(&equatorial), static_cast<const Astro::koord*>(&galactic)}) {
        const std::string text = printed([&](std::ostream& s) { s << *k; });
        // The expected first angle: hours for the equatorial frame, degrees for the galactic one.
        const std::string phi = printed([&](std::ostream& s) {
            k == &equatorial ? Astro::hrminsec(s, a) : Astro::degminsec(s, a);
        });
        const std::string theta = printed([&](std::ostream& s) { Astro::degminsec(s, b); });
        fuzz::require(text.find(phi) != std::string::npos, "a position shows its first angle", text);
        // The size is compared first because the unsigned subtraction would wrap around for a text
        // shorter than theta.
        fuzz::require(text.size() >= theta.size() && text.compare(text.size() - theta.size(), theta.size(), theta) == 0,
                      "a position ends with its second angle", text);
        fuzz::require(text.size() <= 31 + 31 + (names ? 64 : 0), "a position is bounded", text);
    }
    return 0;
}
