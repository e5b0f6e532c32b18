// Directions on the sky and places on the Earth as typed spherical frames that
// convert into each other through constructors. Every stored angle is in radians.
#pragma once

#include <nuk/export.h>

#include <atomic>
#include <ostream>
#include <astro/time.h>
#include <nuk/lang.h>
#include <nuk/math.h>
#include <nuk/polar3.h>
#include <nuk/vector3.h>

namespace Astro {

using nuk::Azpolar3;
using nuk::vector3;
using nuk::zpolar3;

constexpr double sidrate = 0.9972695677;                 // sidereal day in mean solar days
constexpr double AU_km = 149600000.0;                    // [km] astronomical unit
constexpr double Erdradius_km = 6378.16;                 // [km] equatorial radius of the Earth
constexpr double Earthradius_km = 6378.16;               // [km] the same, by its English name
constexpr double Erdabplattung = 0.0033528131778969143;  // flattening of the ellipsoid, 1/298.257
constexpr double gpr = 3.355395;   // [rad] right ascension of the north galactic pole (192.25 deg, B1950)
constexpr double gpd = 0.4782202;  // [rad] declination of the north galactic pole (27.4 deg, B1950)
constexpr double an = 0.5759587;   // [rad] galactic longitude of the ascending node (33 deg)

// Each conversion is one multiplication by the stored factor.
constexpr double deg_to_rad(const double& degree) { return degree * nuk::degree; }
constexpr double rad_to_deg(const double& radiant) { return radiant * (180 / nuk::pi); }
constexpr double hour_to_rad(const double& degree) { return degree * (nuk::pi / 12); } // [h] -> [rad]
constexpr double rad_to_hour(const double& degree) { return degree * (12 / nuk::pi); }  // [rad] -> [h]

class geo_ecliptic;
class helio_ecliptic;
class radec;
class hadec;
class altazimuth;
class galactic;
class geodesic;
class geocentric;
class geoastronomic;
template <class T> class spherical;
class geo_spherical;

// A direction: phi is the longitude-like angle, theta the latitude-like one [rad].
// The frame classes below add no data; their class names the reference system.
class ASTRO_API koord {
public:
    double phi;
    double theta;

    // When set, operator<< prints the frame name and coordinate labels.
    static std::atomic<bool> print_names;

    koord() : phi(0), theta(0) {}
    koord(double P, double T) : phi(P), theta(T) {}
    koord(const koord& k) = default;
    koord(const Azpolar3& P) : phi(P.phi), theta(P.theta) {}
    koord(const zpolar3& P) : phi(P.phi), theta(P.theta) {}
    koord& operator=(const koord& k) = default;

    // fmod(v, r), plus r when the remainder is negative.
    static double range(double v, double r);

    const double& Longitude() const { return phi; }
    double& Longitude() { return phi; }
    const double& Latitude() const { return theta; }
    double& Latitude() { return theta; }

    void construct(const Azpolar3& P) { phi = P.phi; theta = P.theta; }
    void construct(const zpolar3& P) { phi = P.phi; theta = P.theta; }
    Azpolar3 Azpolar(double R) const { return Azpolar3(R, phi, theta); }
    zpolar3 zpolar(double R) const { return zpolar3(R, phi, theta); }

    // Of a separation P - Q: the great-circle distance [rad] and the position angle [rad].
    double dangle() const { return phi; }
    double posangle() const { return theta; }

    // The frame's four labels: frame name, name of phi, name of theta, format key
    // ("g" degrees, any other letter hours, for phi then theta).
    virtual lang* names() const;

    static void names_on() { print_names = true; }
    static void names_off() { print_names = false; }

protected:
    // phi brought into [0, 2pi); theta kept as it is within [-pi/2, pi/2], and beyond
    // that folded by the remainder of pi/2.
    koord(const double& P, const double& T, int);
    // The hour-angle/horizon rotation for the latitude position.theta.
    static void aux_cvt(const koord& k, const koord& position, koord* retval);
};

inline Azpolar3 Azpolar(const koord& K, double R) { return K.Azpolar(R); }
inline zpolar3 zpolar(const koord& K, double R) { return K.zpolar(R); }

// Separation of Q from P (phi, [0, pi]) and position angle of Q seen from P
// (theta, [-pi, pi], from north towards increasing longitude).
ASTRO_API koord operator-(const koord& P, const koord& Q);

// Geocentric ecliptic longitude and latitude.
class ASTRO_API geo_ecliptic : public koord {
public:
    geo_ecliptic() {}
    geo_ecliptic(double a, double b) : koord(a, b) {}
    // Of date, through the true obliquity of date (Obliquity plus the nutation in
    // obliquity, astro/parallaxe.h); the nutation in longitude is not applied.
    geo_ecliptic(const radec& pos, const Date& mjd);
    // Direction from the Earth to a planet, both heliocentric [AU] / with the geocentric Sun.
    geo_ecliptic(const spherical<helio_ecliptic>& Planet, const spherical<helio_ecliptic>& Earth);
    geo_ecliptic(const spherical<helio_ecliptic>& Planet, const geo_spherical& Sun);
    lang* names() const override;
};

// Heliocentric ecliptic longitude and latitude.
class ASTRO_API helio_ecliptic : public koord {
public:
    helio_ecliptic() {}
    helio_ecliptic(double a, double b) : koord(a, b) {}
    lang* names() const override;
};

// Right ascension and declination.
class ASTRO_API radec : public koord {
public:
    radec() {}
    radec(double a, double b) : koord(a, b) {}
    radec(const hadec& pos, const double& LST);  // LST [rad]
    radec(const hadec& pos, const Time& LST);    // LST [h]
    radec(const hadec& pos, const Date& wann, const geoastronomic& wo);
    radec(const altazimuth& pos, const Date& wann, const geoastronomic& wo);
    radec(const geo_ecliptic& pos, const Date& mjd); // equator of date
    radec(const galactic& g);                        // equator of B1950
    const double& ra() const { return phi; }
    double& ra() { return phi; }
    const double& dec() const { return theta; }
    double& dec() { return theta; }
    lang* names() const override;
};

// Hour angle (positive west of the meridian) and declination.
class ASTRO_API hadec : public koord {
public:
    hadec() {}
    hadec(double a, double b) : koord(a, b) {}
    hadec(const altazimuth& aa, const geoastronomic& pos);
    hadec(const radec& pos, const double& LST);  // LST [rad]
    hadec(const radec& pos, const Time& LST);    // LST [h]
    hadec(const radec& pos, const Date& wann, const geoastronomic& wo);
    hadec(const geo_ecliptic& pos, const Date& wann, const geoastronomic& wo);
    const double& ha() const { return phi; }
    double& ha() { return phi; }
    const double& dec() const { return theta; }
    double& dec() { return theta; }
    lang* names() const override;
};

// Azimuth (from north through east) and altitude above the horizon.
class ASTRO_API altazimuth : public koord {
public:
    altazimuth() {}
    altazimuth(double azim, double altit) : koord(azim, altit) {}
    altazimuth(const Azpolar3& P) : koord(P) {}
    altazimuth(const hadec& hadec, const geoastronomic& pos);
    altazimuth(const radec& pos, const double& LST, const geoastronomic& wo);
    altazimuth(const radec& pos, const Date& wann, const geoastronomic& wo);
    altazimuth(const geo_ecliptic& pos, const Date& wann, const geoastronomic& wo);
    const double& azimuth() const { return phi; }
    double& azimuth() { return phi; }
    const double& altitude() const { return theta; }
    double& altitude() { return theta; }
    lang* names() const override;
};

// Galactic longitude and latitude. Model: the IAU 1958 system (Blaauw et al. 1960):
// pole at 192.25, +27.4 deg and node at 33 deg on the B1950 (FK4) equator, the constants
// gpr, gpd, an rounded to 6 or 7 decimals [rad], so good to about 0.1"; no FK4 to
// FK5 step.
class ASTRO_API galactic : public koord {
public:
    galactic() {}
    galactic(double a, double b) : koord(a, b) {}
    galactic(const radec& k);
    lang* names() const override;
};

// Geodetic place: longitude positive west, latitude of the ellipsoid normal. The
// ellipsoid has flattening Erdabplattung (1/298.257) and radius Erdradius_km.
class ASTRO_API geodesic : public koord {
public:
    geodesic() {}
    geodesic(double a, double b) : koord(a, b) {}
    geodesic(const geoastronomic& ga); // deflection of the vertical taken as zero
    lang* names() const override;
};

// Geocentric place: longitude positive west, latitude seen from the Earth's centre.
class ASTRO_API geocentric : public koord {
public:
    geocentric() {}
    geocentric(double a, double b) : koord(a, b) {}
    geocentric(const geodesic& pos);
    lang* names() const override;
};

// Astronomical place (plumb line): longitude positive west. The observer of the
// horizon conversions, sidereal time and rise and set.
class ASTRO_API geoastronomic : public koord {
public:
    geoastronomic() {}
    geoastronomic(double a, double b) : koord(a, b) {}
    geoastronomic(const geodesic& k);
    // Differenz: deflection of the vertical (phi in longitude, theta in latitude) [rad].
    geoastronomic(const geodesic& k, const koord& Differenz);
    lang* names() const override;
};

// A frame T with a distance r (AU for planets, km for the parallax).
template <class T> class ASTRO_API spherical : public T {
public:
    double r;

    spherical(double R, double phi, double theta) : T(phi, theta), r(R) {}
    spherical(const T& k, double R) : T(k), r(R) {}

    using T::Azpolar;
    Azpolar3 Azpolar() const { return Azpolar3(r, this->phi, this->theta); }
    using T::zpolar;
    zpolar3 zpolar() const { return zpolar3(r, this->phi, this->theta); }
};

// Geocentric ecliptic position with distance.
class ASTRO_API geo_spherical : public spherical<geo_ecliptic> {
public:
    geo_spherical(double R, double phi, double theta) : spherical<geo_ecliptic>(R, phi, theta) {}
    geo_spherical(const geo_ecliptic& k, double R) : spherical<geo_ecliptic>(k, R) {}
    // The body at heliocentric P seen from the Earth, given the geocentric Sun or the
    // heliocentric Earth. Coinciding positions (within 1e-10) give (0, 0, 0).
    geo_spherical(const spherical<helio_ecliptic>& P, const geo_spherical& Sun);
    geo_spherical(const spherical<helio_ecliptic>& P, const spherical<helio_ecliptic>& EARTH);
};

// The time GMT moved to the observer's longitude (positive west), in [0, 24).
inline Time LT(const Time& GMT, const geoastronomic& wo)
{
    return GMT - Time(rad_to_hour(wo.Longitude()));
}
// Local mean sidereal time of wo at the instant UT, in [0, 24).
inline Time LST(const Date& UT, const geoastronomic& wo) { return LT(GMST(UT), wo); }

// Galactic pole: sine and cosine of gpd.
extern ASTRO_API const double sgpd;
extern ASTRO_API const double cgpd;

// Angle text from radians: signed degrees, arc minutes, arc seconds (+28\xB0 38' 52.4")
// and signed hours, minutes, seconds (+01h 54m 35.5s).
ASTRO_API std::ostream& degminsec(std::ostream& s, double d);
ASTRO_API std::ostream& hrminsec(std::ostream& s, double d);
// The two angles in the frame's units, with its labels when koord::print_names is set.
ASTRO_API std::ostream& operator<<(std::ostream& s, const koord& K);
// Reads one angle with unit marks (h m s, degree sign ' ", d g); d in radians. Returns the
// position after what was read, never past the terminator; null for a null s.
// Numbers are decimal: inf, nan and hexadecimal text read as no number.
ASTRO_API const char* scan_koord(const char* s, double& d);

} // namespace Astro
