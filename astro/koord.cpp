#include <astro/koord.h>

#include <astro/intfield.h>
#include <astro/parallaxe.h>
#include <astro/solar.h>
#include <nuk/decimal.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace Astro {

namespace {
using nuk::two_pi;
constexpr double half_pi = 1.5707963267948966;
} // namespace

std::atomic<bool> koord::print_names{true};

double koord::range(double v, double r)
{
    v = std::fmod(v, r);
    if (v < 0) v += r;
    return v;
}

// The poles themselves are kept: a remainder by pi/2 would turn +-pi/2 into 0.
koord::koord(const double& P, const double& T, int)
    : phi(range(P, two_pi)), theta(std::fabs(T) <= half_pi ? T : std::fmod(T, half_pi))
{
}

// Angle text.

namespace {

// value [deg or h] as the sign character, the whole degrees or hours, the minutes and
// the seconds rounded to tenths; the two formats differ in writing a '0' before seconds
// below ten. The sign is that of value, so -0 prints with '+'.
std::ostream& write_sexagesimal(std::ostream& s, double value, const char* format,
                                const char* format_below_ten)
{
    // A non-finite angle has no parts: its whole and minutes fields print as -2147483648
    // (see int_field) and its seconds as nan or inf, which just fits the buffer.
    double whole = NAN, minutes = NAN, seconds = std::fabs(value);
    if (std::isfinite(value)) minsec(value, whole, minutes, seconds);
    whole = std::fabs(whole);
    double tenths = std::trunc(seconds * 10 + 0.5) / 10;
    // Seconds that round up to 60.0 carry on, as the split carries those within 0.001 s.
    if (tenths >= 60) {
        tenths -= 60;
        if (++minutes >= 60) {
            minutes -= 60;
            ++whole;
        }
    }
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, tenths < 10 ? format_below_ten : format, value < 0 ? '-' : '+',
                  int_field(whole), int_field(minutes), tenths);
    return s << buffer;
}

bool is_hour_mark(unsigned char c) { return c == 'H' || c == 'h'; }
bool is_time_minutes_mark(unsigned char c) { return c == 'M' || c == 'm'; }
bool is_time_seconds_mark(unsigned char c) { return c == 'S' || c == 's'; }
bool is_degree_mark(unsigned char c)
{
    return c == 0xB0 || c == 0xF8 || c == 'D' || c == 'd' || c == 'G' || c == 'g';
}
bool is_arc_minutes_mark(unsigned char c) { return c == '\''; }
bool is_arc_seconds_mark(unsigned char c) { return c == '"'; }

// The unit marks of one kind of angle, time (h m s) or arc (degrees ' "), and its unit.
struct marks {
    bool (*whole)(unsigned char);
    bool (*minutes)(unsigned char);
    bool (*seconds)(unsigned char);
    double (*to_rad)(const double&);

    bool any(unsigned char c) const { return whole(c) || minutes(c) || seconds(c); }
};

const marks time_marks{is_hour_mark, is_time_minutes_mark, is_time_seconds_mark, hour_to_rad};
const marks arc_marks{is_degree_mark, is_arc_minutes_mark, is_arc_seconds_mark, deg_to_rad};

struct sexagesimal {
    double whole = 0;
    double minutes = 0;
    double seconds = 0;
};

// After the minutes mark at mark: the seconds, if their mark follows the next number.
// Returns where reading ends: after the seconds mark, else right after the minutes mark.
const char* read_seconds(const marks& kind, const char* mark, sexagesimal& parts)
{
    char* after;
    const double number = nuk::strtod_decimal(mark + 1, &after);
    if (!kind.seconds(static_cast<unsigned char>(*after))) return mark + 1;
    parts.seconds = number;
    return after + 1;
}

// The parts of an angle whose first number has been read and is followed by the mark
// at mark. Returns where reading ends, which is never beyond the last mark consumed.
const char* read_parts(const marks& kind, double number, const char* mark, sexagesimal& parts)
{
    const unsigned char u = static_cast<unsigned char>(*mark);
    if (kind.seconds(u)) {
        parts.seconds = number;
        return mark + 1;
    }
    if (kind.minutes(u)) {
        parts.minutes = std::trunc(number); // a fraction of a minute is dropped
        return read_seconds(kind, mark, parts);
    }
    parts.whole = number;
    if (std::fmod(number, 1) != 0) return mark + 1; // fractional hours or degrees end it
    char* after;
    const double next = nuk::strtod_decimal(mark + 1, &after);
    const unsigned char v = static_cast<unsigned char>(*after);
    if (kind.minutes(v)) {
        parts.minutes = std::trunc(next);
        return read_seconds(kind, after, parts);
    }
    if (!kind.seconds(v)) return mark + 1; // the whole part alone
    parts.seconds = next;
    return after + 1;
}

} // namespace

std::ostream& degminsec(std::ostream& s, double d)
{
    return write_sexagesimal(s, rad_to_deg(d), "%c%02d\xB0 %02d' %2.1lf\"", "%c%02d\xB0 %02d' 0%2.1lf\"");
}

std::ostream& hrminsec(std::ostream& s, double d)
{
    return write_sexagesimal(s, rad_to_hour(d), "%c%02dh %02dm %2.1lfs", "%c%02dh %02dm 0%1.1lfs");
}

std::ostream& operator<<(std::ostream& s, const koord& K)
{
    const lang* n = K.names();
    const char* key = n[3];
    const bool phi_in_degrees = key[0] == 'g';
    const bool theta_in_degrees = key[0] != '\0' && key[1] == 'g';
    const bool labelled = koord::print_names;
    if (labelled) {
        const char* frame = n[0];
        if (frame && *frame) s << frame << ": ";
        s << n[1].Text() << "  ";
    }
    phi_in_degrees ? degminsec(s, K.phi) : hrminsec(s, K.phi);
    if (labelled) s << "  " << n[2].Text() << "  ";
    return theta_in_degrees ? degminsec(s, K.theta) : hrminsec(s, K.theta);
}

// Every step past a mark follows a test that the mark is there, so reading never passes
// the terminating NUL.
const char* scan_koord(const char* s, double& d)
{
    if (!s) return nullptr;
    const bool negative = *s == '-';
    const char* text = *s == '+' || *s == '-' ? s + 1 : s;
    char* after;
    const double number = nuk::strtod_decimal(text, &after);
    if (after == text) {
        d = 0;
        return text;
    }
    const unsigned char u = static_cast<unsigned char>(*after);
    const marks* kind = time_marks.any(u) ? &time_marks : arc_marks.any(u) ? &arc_marks : nullptr;
    if (!kind) { // no unit: radians as read
        d = negative ? -number : number;
        return after;
    }
    sexagesimal parts;
    const char* end = read_parts(*kind, number, after, parts);
    d = kind->to_rad(minsec(parts.whole, parts.minutes, parts.seconds));
    if (negative) d = -d;
    return end;
}

koord operator-(const koord& P, const koord& Q)
{
    const double cos_d = std::cos(P.theta), sin_d = std::sin(P.theta);
    const double cos_D = std::cos(Q.theta), sin_D = std::sin(Q.theta);
    const double da = P.phi - Q.phi;
    const double cos_da = std::cos(da), sin_da = std::sin(da);
    const double x = cos_d * sin_D - sin_d * cos_D * cos_da;
    const double y = -cos_D * sin_da;
    const double z = sin_d * sin_D + cos_d * cos_D * cos_da;
    const double xy = std::sqrt(x * x + y * y);
    return koord(std::atan2(xy, z), std::atan2(y, x));
}

// The place's distance from the axis and height above the equator plane, both in
// equatorial radii; their common factor N cancels in the arctangent.
geocentric::geocentric(const geodesic& pos) : koord(pos.phi, 0)
{
    constexpr double E2 = 0.00669438499958795;      // first eccentricity squared
    constexpr double one_minus_E2 = 0.993305615000412;
    const double stheta = std::sin(pos.theta);
    const double N = 1 / std::sqrt(1 - E2 * stheta * stheta);
    const double costheta = std::cos(pos.theta) * N;
    const double sintheta = N * one_minus_E2 * stheta;
    theta = std::atan2(sintheta, costheta);
}

geoastronomic::geoastronomic(const geodesic& k) : koord(k.phi, k.theta) {}

geoastronomic::geoastronomic(const geodesic& k, const koord& Differenz)
    : koord(k.phi + Differenz.phi, k.theta + Differenz.theta)
{
}

geodesic::geodesic(const geoastronomic& ga) : koord(ga.phi, ga.theta) {}

// Label tables: frame name, name of phi, name of theta, format key. Each is built on
// its first use; a function-local static makes that safe from several threads.

lang* koord::names() const
{
    static lang n[4] = {{"", "", nullptr}, {"phi", "", nullptr}, {"theta", "", nullptr}, {"gg", nullptr, nullptr}};
    return n;
}

lang* geo_ecliptic::names() const
{
    static lang n[4] = {{"Geoecliptic", "Geoekliptisch", nullptr},
                        {"Longitude", nullptr, nullptr},
                        {"Latitude", nullptr, nullptr},
                        {"gg", nullptr, nullptr}};
    return n;
}

lang* helio_ecliptic::names() const
{
    static lang n[4] = {{"Helioecliptic", "Helioekliptisch", nullptr},
                        {"Longitude", nullptr, nullptr},
                        {"Latitude", nullptr, nullptr},
                        {"gg", nullptr, nullptr}};
    return n;
}

lang* radec::names() const
{
    static lang n[4] = {{"", nullptr, nullptr},
                        {"Rectascension", "Rektaszension", nullptr},
                        {"Declination", "Deklination", nullptr},
                        {"hg", nullptr, nullptr}};
    return n;
}

lang* hadec::names() const
{
    static lang n[4] = {{"", nullptr, nullptr},
                        {"Hour angle", "Stundenwinkel", nullptr},
                        {"Declination", "Deklination", nullptr},
                        {"hg", nullptr, nullptr}};
    return n;
}

lang* altazimuth::names() const
{
    static lang n[4] = {{"", nullptr, nullptr},
                        {"Azimuth", nullptr, nullptr},
                        {"Altitude", nullptr, nullptr},
                        {"gg", nullptr, nullptr}};
    return n;
}

lang* galactic::names() const
{
    static lang n[4] = {{"galactic", "Galaktisch", nullptr},
                        {"Longitude", nullptr, nullptr},
                        {"Latitude", nullptr, nullptr},
                        {"gg", nullptr, nullptr}};
    return n;
}

lang* geocentric::names() const
{
    static lang n[4] = {{"geocentric", "geozentrisch", nullptr},
                        {"length", "L\xE4nge", nullptr},
                        {"width", "Breite", nullptr},
                        {"gg", nullptr, nullptr}};
    return n;
}

lang* geodesic::names() const
{
    static lang n[4] = {{"Geodesic", "Geod\xE4tisch", nullptr},
                        {"length", "L\xE4nge", nullptr},
                        {"width", "Breite", nullptr},
                        {"gg", nullptr, nullptr}};
    return n;
}

lang* geoastronomic::names() const
{
    static lang n[4] = {{"Geoastronomic", "Geoastronomisch", nullptr},
                        {"length", "L\xE4nge", nullptr},
                        {"width", "Breite", nullptr},
                        {"gg", nullptr, nullptr}};
    return n;
}

namespace {

// asin of an argument that rounding may have pushed just past +-1 for a direction
// at a pole of the target frame; NaN still passes through.
double asin_clamped(double x)
{
    if (x > 1.0) return half_pi;
    if (x < -1.0) return -half_pi;
    return std::asin(x);
}

} // namespace

// Hour angle and horizon.

void koord::aux_cvt(const koord& k, const koord& position, koord* retval)
{
    // One cache per thread, so concurrent conversions for different observers are
    // safe. The key compares the sign of zero too: at the zenith of the equator the
    // azimuth follows the sign of a zero latitude, and a hit must equal a fresh
    // computation.
    thread_local double lastlat = -1000.0;
    thread_local double sinlastlat = 0.0;
    thread_local double coslastlat = 0.0;
    const double lat = position.theta;
    if (!(lat == lastlat && std::signbit(lat) == std::signbit(lastlat))) {
        lastlat = lat;
        ::sincos(lat, &sinlastlat, &coslastlat);
    }
    double sy, cy, sx, cx;
    ::sincos(k.theta, &sy, &cy);
    ::sincos(k.phi, &sx, &cx);
    double p = std::atan2(-cy * sx, sy * coslastlat - cy * cx * sinlastlat);
    if (p < 0) p += two_pi;
    retval->theta = asin_clamped(cy * cx * coslastlat + sy * sinlastlat);
    retval->phi = p;
}

hadec::hadec(const radec& pos, const double& LST) : koord(LST - pos.ra(), pos.dec(), 0) {}

radec::radec(const hadec& pos, const double& LST) : koord(LST - pos.ha(), pos.dec(), 0) {}

hadec::hadec(const radec& pos, const Time& LST)
    : koord(hour_to_rad(LST.Hours()) - pos.ra(), pos.dec(), 0)
{
}

radec::radec(const hadec& pos, const Time& LST)
    : koord(hour_to_rad(LST.Hours()) - pos.ha(), pos.dec(), 0)
{
}

hadec::hadec(const radec& pos, const Date& wann, const geoastronomic& wo)
    : koord(hour_to_rad(LST(wann, wo).Stunde()) - pos.ra(), pos.dec(), 0)
{
}

radec::radec(const hadec& pos, const Date& wann, const geoastronomic& wo)
    : koord(hour_to_rad(LST(wann, wo).Stunde()) - pos.ha(), pos.dec(), 0)
{
}

altazimuth::altazimuth(const hadec& hadec, const geoastronomic& pos) { aux_cvt(hadec, pos, this); }

hadec::hadec(const altazimuth& aa, const geoastronomic& pos) { aux_cvt(aa, pos, this); }

altazimuth::altazimuth(const radec& pos, const double& LST, const geoastronomic& wo)
    : altazimuth(hadec(pos, LST), wo)
{
}

altazimuth::altazimuth(const radec& pos, const Date& wann, const geoastronomic& wo)
    : altazimuth(hadec(pos, wann, wo), wo)
{
}

hadec::hadec(const geo_ecliptic& pos, const Date& wann, const geoastronomic& wo)
    : hadec(radec(pos, wann), wann, wo)
{
}

altazimuth::altazimuth(const geo_ecliptic& pos, const Date& wann, const geoastronomic& wo)
    : altazimuth(hadec(pos, wann, wo), wo)
{
}

radec::radec(const altazimuth& pos, const Date& wann, const geoastronomic& wo)
    : radec(hadec(pos, wo), wann, wo)
{
}

// Ecliptic and equator of date.

namespace {

// Rotation about the equinox by the obliquity whose sine and cosine are seps and ceps:
// sw = +1 equator to ecliptic, sw = -1 back.
void ecleq_rotate(int sw, const koord& pos, double seps, double ceps, koord* retval)
{
    double sy, cy, sx, cx;
    ::sincos(pos.theta, &sy, &cy);
    if (std::fabs(cy) < 1e-20) cy = 1e-20; // keeps tan finite at the poles
    const double ty = sy / cy;
    ::sincos(pos.phi, &sx, &cx);
    const double q = asin_clamped(sy * ceps - cy * seps * sx * sw);
    const double p = std::atan2(sx * ceps + sw * ty * seps, cx);
    retval->theta = q;
    retval->phi = koord::range(p, two_pi);
}

// The same by the true obliquity of date. The nutation in longitude is not applied.
void ecleq_aux(int sw, const koord& pos, const Date& Datum, koord* retval)
{
    // One cache per thread; NaN as the empty key never equals a day count.
    thread_local double lastmjd = std::nan("");
    thread_local double seps = 0.0;
    thread_local double ceps = 0.0;
    const double mjd = Datum.J1900();
    if (mjd != lastmjd) {
        const double eps = Obliquity(Datum) + Nutation(Datum).theta;
        ::sincos(eps, &seps, &ceps);
        lastmjd = mjd;
    }
    ecleq_rotate(sw, pos, seps, ceps, retval);
}

// The mean obliquity of J2000 (no nutation).
const double seps2000 = std::sin(eps0);
const double ceps2000 = std::cos(eps0);

} // namespace

geo_ecliptic::geo_ecliptic(const radec& pos, const Date& mjd) { ecleq_aux(+1, pos, mjd, this); }

radec::radec(const geo_ecliptic& pos, const Date& mjd) { ecleq_aux(-1, pos, mjd, this); }

radec mean_equator2000(const geo_ecliptic& ecliptic2000)
{
    radec r;
    ecleq_rotate(-1, ecliptic2000, seps2000, ceps2000, &r);
    return r;
}

geo_ecliptic mean_ecliptic2000(const radec& equator2000)
{
    geo_ecliptic e;
    ecleq_rotate(+1, equator2000, seps2000, ceps2000, &e);
    return e;
}

// Galactic frame of 1958, on the equator of B1950.

const double sgpd = std::sin(gpd);
const double cgpd = std::cos(gpd);

galactic::galactic(const radec& k)
{
    double sind, cosd, sina, cosa;
    ::sincos(k.dec(), &sind, &cosd);
    ::sincos(k.ra() - gpr, &sina, &cosa);
    const double sinq = cosd * cgpd * cosa + sind * sgpd;
    const double c = sind - sinq * sgpd;
    const double d = cosd * sina * cgpd;
    theta = std::asin(sinq);
    phi = range(std::atan2(c, d) + an, two_pi);
}

radec::radec(const galactic& g)
{
    double sind, cosd, sina, cosa;
    ::sincos(g.theta, &sind, &cosd);
    ::sincos(g.phi - an, &sina, &cosa);
    const double sinq = cosd * cgpd * sina + sind * sgpd;
    const double c = cosd * cosa;
    const double d = sind * cgpd - cosd * sgpd * sina;
    theta = std::asin(sinq);
    phi = range(std::atan2(c, d) + gpr, two_pi);
}

// Positions with distance.

namespace {

// Stores the polar form of the Earth-to-body vector v into g, which holds (0, 0, 0)
// already; coinciding positions (within 1e-10 in every component) leave it so, as
// their direction has no meaning.
void store_geocentric(const vector3& v, geo_spherical* g)
{
    if (std::fabs(v.x) < 1e-10 && std::fabs(v.y) < 1e-10 && std::fabs(v.z) < 1e-10) return;
    const Azpolar3 polar(v);
    g->r = polar.r;
    g->phi = polar.phi;
    g->theta = polar.theta;
}

} // namespace

geo_spherical::geo_spherical(const spherical<helio_ecliptic>& P, const geo_spherical& Sun)
    : spherical<geo_ecliptic>(0, 0, 0)
{
    vector3 Pxyz = P.Azpolar();
    Pxyz += Sun.Azpolar(); // the geocentric Sun is the negated heliocentric Earth
    store_geocentric(Pxyz, this);
}

geo_spherical::geo_spherical(const spherical<helio_ecliptic>& P, const spherical<helio_ecliptic>& EARTH)
    : spherical<geo_ecliptic>(0, 0, 0)
{
    vector3 Pxyz = P.Azpolar();
    Pxyz -= EARTH.Azpolar();
    store_geocentric(Pxyz, this);
}

geo_ecliptic::geo_ecliptic(const spherical<helio_ecliptic>& Planet, const spherical<helio_ecliptic>& Earth)
{
    const geo_spherical g(Planet, Earth);
    phi = g.phi;
    theta = g.theta;
}

geo_ecliptic::geo_ecliptic(const spherical<helio_ecliptic>& Planet, const geo_spherical& Sun)
{
    const geo_spherical g(Planet, Sun);
    phi = g.phi;
    theta = g.theta;
}

} // namespace Astro
