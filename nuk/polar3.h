// Polar triples: a distance and two angles [rad].
#pragma once

#include <cmath>
#include <nuk/vector3.h>

namespace nuk {

// phi from +y towards +x (an azimuth with +y north, +x east), theta above the x-y plane.
struct Azpolar3 {
    double r, phi, theta;

    Azpolar3(double R, double Phi, double Theta) : r(R), phi(Phi), theta(Theta) {}

    // Polar form of v; v's status is not looked at.
    explicit Azpolar3(const vector3& v)
    {
        phi = std::atan2(v.x, v.y);
        if (phi < 0) phi += 6.283185307179586;
        const double x2_y2 = v.x * v.x + v.y * v.y;
        theta = std::atan2(v.z, std::sqrt(x2_y2));
        r = std::sqrt(v.z * v.z + x2_y2);
    }

    operator vector3() const
    {
        const double rxy = std::cos(theta) * r;
        return vector3(rxy * std::sin(phi), rxy * std::cos(phi), r * std::sin(theta));
    }
};

// Carrier of (distance, longitude-like angle, latitude-like angle).
struct zpolar3 {
    double r, phi, theta;
    zpolar3(double R, double Phi, double Theta) : r(R), phi(Phi), theta(Theta) {}
};

// Declared for completeness; note the field order.
struct polar3 {
    double r, theta, phi;
    polar3(double R, double Theta, double Phi) : r(R), theta(Theta), phi(Phi) {}
};

} // namespace nuk
