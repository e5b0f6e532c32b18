#include <astro/astro.h>

#include <cmath>
#include <limits>

namespace Astro {

// The date caches below belong to their thread, so conversions running on several
// threads at once neither race nor read another thread's date. NaN as the empty key
// never equals a day count, so the first call always computes.

double Obliquity(const Date& Datum)
{
    thread_local double lastmjd = std::numeric_limits<double>::quiet_NaN();
    thread_local double lasteps = 0.0;
    const double d = Datum.J1900();
    if (d == lastmjd) return lasteps;
    const double t = d / 36525;
    const double arcsec = ((-0.00181 * t + 0.0059) * t + 46.845) * t;
    lasteps = deg_to_rad(23.45229444 - arcsec / 3600);
    lastmjd = d;
    return lasteps;
}

namespace {

// [deg] the fraction of a revolution covered in t centuries at rate [rev/century],
// truncated toward zero (negative before 1900).
double revolutions_deg(double rate, double t)
{
    const double a = rate * t;
    return 360 * (a - std::trunc(a));
}

} // namespace

koord Nutation(const Date& Datum)
{
    thread_local double lastmjd = std::numeric_limits<double>::quiet_NaN();
    thread_local double lastdpsi = 0.0;
    thread_local double lastdeps = 0.0;
    const double d = Datum.J1900();
    if (d == lastmjd) return koord(lastdpsi, lastdeps);
    const double t = d / 36525;
    const double t2 = t * t;

    // Mean elements of Sun and Moon [deg]; the node regresses.
    const double ls = 279.697 + 0.000303 * t2 + revolutions_deg(100.0021358, t);
    const double ld = 270.434 - 0.001133 * t2 + revolutions_deg(1336.855231, t);
    const double ms_deg = 358.476 - 0.00015 * t2 + revolutions_deg(99.99736056000026, t);
    const double md_deg = 296.105 + 0.009192 * t2 + revolutions_deg(1325.552359, t);
    const double nm_deg = 259.183 + 0.002078 * t2 - revolutions_deg(5.372616667, t);

    const double tls = 2 * deg_to_rad(ls);
    const double tld = 2 * deg_to_rad(ld);
    const double ms = deg_to_rad(ms_deg);
    const double md = deg_to_rad(md_deg);
    const double nm = deg_to_rad(nm_deg);
    const double tnm = 2 * nm;

    // [arcsec]
    const double dpsi = (-17.2327 - 0.01737 * t) * std::sin(nm)
                      + (-1.2729 - 0.00013 * t) * std::sin(tls)
                      + 0.2088 * std::sin(tnm)
                      - 0.2037 * std::sin(tld)
                      + (0.1261 - 0.00031 * t) * std::sin(ms)
                      + 0.0675 * std::sin(md)
                      - (0.0497 - 0.00012 * t) * std::sin(tls + ms)
                      - 0.0342 * std::sin(tld - nm)
                      - 0.0261 * std::sin(tld + md)
                      + 0.0214 * std::sin(tls - ms)
                      - 0.0149 * std::sin(tls - tld + md)
                      + 0.0124 * std::sin(tls - nm)
                      + 0.0114 * std::sin(tld - md);
    const double deps = (9.21 + 0.00091 * t) * std::cos(nm)
                      + (0.5522 - 0.00029 * t) * std::cos(tls)
                      - 0.0904 * std::cos(tnm)
                      + 0.0884 * std::cos(tld)
                      + 0.0216 * std::cos(tls + ms)
                      + 0.0183 * std::cos(tld - nm)
                      + 0.0113 * std::cos(tld + md)
                      - 0.0093 * std::cos(tls - ms)
                      - 0.0066 * std::cos(tls - nm);

    lastdpsi = deg_to_rad(dpsi / 3600);
    lastdeps = deg_to_rad(deps / 3600);
    lastmjd = d;
    return koord(lastdpsi, lastdeps);
}

} // namespace Astro
