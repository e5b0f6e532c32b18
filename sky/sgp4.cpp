/*
 * Propagates a satellite's mean orbital elements to a position [km] and velocity [km/s] at a given
 * number of minutes from their epoch. The constructor does the work that does not depend on time:
 * it recovers the mean motion, derives the drag and gravity coefficients and, for periods of 225
 * min or more, the lunar, solar and resonance terms. at() then only reads those fields: it applies
 * the secular changes, then the periodic ones, solves Kepler's equation and turns the result into
 * vectors. Inside it, deep_secular() runs before the drag is applied to the orbit's size and
 * deep_periodic() after. Failures come back as an error code with NaN vectors.
 */
#include <sky/sgp4.h>

#include <nuk/math.h>

#include <cmath>

namespace Astro {

namespace {

using nuk::pi;
constexpr double twopi = 2 * pi;
constexpr double deg = nuk::degree; // [rad]
constexpr double x2o3 = 2.0 / 3.0;

// WGS-72, as the element sets are fitted with.
constexpr double mu = 398600.8;             // [km3/s2]
constexpr double earth_radius = 6378.135;   // [km]
constexpr double j2 = 0.001082616;
constexpr double j3 = -0.00000253881;
constexpr double j4 = -0.00000165597;
constexpr double j3oj2 = j3 / j2;
// [earth radii^1.5 / min] sqrt(mu) in the model's units.
const double xke = 60.0 / std::sqrt(earth_radius * earth_radius * earth_radius / mu);
// [km/s] one earth radius per minute of the model's time unit.
const double km_per_s = earth_radius * xke / 60.0;

// Below this, 1 + cos i counts as zero (retrograde equatorial orbits).
constexpr double small_cos = 1.5e-12;

// The lunar and solar rates [rad/min] and eccentricities of the deep-space periodics.
constexpr double zns = 1.19459e-5, zes = 0.01675;
constexpr double znl = 1.5835218e-4, zel = 0.05490;
// [rad/min] the Earth's rotation rate the resonance terms use.
constexpr double rptim = 4.37526908801129966e-3;

double nan_value() { return std::nan(""); }

} // namespace

const char* sgp4_error_text(sgp4_error e)
{
    switch (e) {
    case sgp4_error::none: return "";
    case sgp4_error::eccentricity: return "mean eccentricity out of range";
    case sgp4_error::mean_motion: return "mean motion not positive";
    case sgp4_error::perturbed_eccentricity: return "perturbed eccentricity out of range";
    case sgp4_error::semi_latus_rectum: return "semi-latus rectum negative";
    case sgp4_error::decayed: return "satellite decayed";
    }
    // Reached by a value that none of the cases names, so the caller gets an empty string and
    // never a null pointer.
    return "";
}

// Evaluates a cubic in Julian centuries from J2000 that gives seconds of sidereal time, then
// reduces it to an angle in [0, 2pi). At t = 0 the sum is 67310.54841 s, which is 280.4606 deg.
double gmst1982(double jd_ut1)
{
    double t = (jd_ut1 - 2451545.0) / 36525.0;
    // [s] of sidereal time
    double s = -6.2e-6 * t * t * t + 0.093104 * t * t + (876600.0 * 3600 + 8640184.812866) * t + 67310.54841;
    // 240 s of sidereal time make one degree (86400 / 360). std::fmod keeps the sign of its
    // argument, so dates well before 2000 give a negative angle that the next line lifts by one
    // turn.
    double g = std::fmod(s * deg / 240.0, twopi);
    return g < 0 ? g + twopi : g;
}

// Turns the elements into radians and minutes and fills the coefficients that at() reads. The
// order matters: the mean motion is corrected before anything is derived from it, the secular
// rates exist before init_deep_space() uses them, and the trial run at epoch comes last.
sgp4_model::sgp4_model(const sgp4_elements& el) : epoch_jd_(el.epoch)
{
    bstar = el.bstar;
    ecco = el.eccentricity;
    argpo = el.argument_of_perigee * deg;
    inclo = el.inclination * deg;
    mo = el.mean_anomaly * deg;
    nodeo = el.ascending_node * deg;
    // Revolutions per day become radians per minute: 15.5 rev/day gives 0.0676 rad/min. This is
    // still the Kozai value; the steps below overwrite it.
    no = el.mean_motion * twopi / 1440.0;   // [rad/min]

    // Recover the Brouwer mean motion and semi-major axis from the Kozai mean motion.
    double eccsq = ecco * ecco;
    double omeosq = 1 - eccsq;
    double rteosq = std::sqrt(omeosq);
    double cosio = std::cos(inclo);
    double cosio2 = cosio * cosio;
    // A first semi-major axis, in earth radii, follows from Kepler's third law with the
    // uncorrected mean motion. Its J2 correction is then formed twice, the second time with the
    // improved axis, before it is applied to no.
    double ak = std::pow(xke / no, x2o3);
    double d1 = 0.75 * j2 * (3 * cosio2 - 1) / (rteosq * omeosq);
    double del = d1 / (ak * ak);
    double adel = ak * (1 - del * del - del * (1.0 / 3.0 + 134 * del * del / 81.0));
    del = d1 / (adel * adel);
    // From here on no is the Brouwer mean motion. The rates, the drag terms, period() and the
    // choice of the deep-space branch all use this value, not the one given in the elements.
    no = no / (1 + del);
    double ao = std::pow(xke / no, x2o3);
    double sinio = std::sin(inclo);
    double po = ao * omeosq;
    double con42 = 1 - 5 * cosio2;
    // Works out to 3 cos2 i - 1, the same expression that at() recomputes as con41_t once the
    // inclination has been perturbed.
    con41 = -con42 - cosio2 - cosio2;
    // po is the semi-latus rectum and rp the perigee distance, both in earth radii from the
    // Earth's centre. Heights therefore need 1 added or subtracted, as in the tests below.
    double posq = po * po;
    double rp = ao * (1 - ecco);
    double epoch_1950 = el.epoch - 2433281.5; // [d] from 1950 January 0.0
    gsto = gmst1982(epoch_1950 + 2433281.5);

    // Perigees below 220 km take the simplified drag terms.
    simple_ = rp < 220.0 / earth_radius + 1;
    // The atmosphere's density parameters s and (q0 - s)^4, lowered for low perigees.
    double sfour = 78.0 / earth_radius + 1;
    double qzms24 = std::pow((120.0 - 78.0) / earth_radius, 4);
    double perigee = (rp - 1) * earth_radius;   // [km]
    // Inside this block sfour is a height in km until the last line turns it back into earth radii
    // from the centre, so qzms24 has to be computed before that line. A perigee of 150 km gives
    // sfour = 72 km, qzms24 = (48 / 6378.135)^4 and finally sfour = 1.01129; below 98 km the
    // height stays at 20 km.
    if (perigee < 156) {
        sfour = perigee < 98 ? 20 : perigee - 78;
        qzms24 = std::pow((120 - sfour) / earth_radius, 4);
        sfour = sfour / earth_radius + 1;
    }
    double pinvsq = 1 / posq;
    double tsi = 1 / (ao - sfour);
    eta = ao * ecco * tsi;
    double etasq = eta * eta;
    double eeta = ecco * eta;
    // The absolute value keeps the base of the power 3.5 below from going negative, which would
    // give NaN when eta exceeds 1.
    double psisq = std::fabs(1 - etasq);
    double coef = qzms24 * std::pow(tsi, 4);
    double coef1 = coef / std::pow(psisq, 3.5);
    double cc2 = coef1 * no * (ao * (1 + 1.5 * etasq + eeta * (4 + etasq)) +
                               0.375 * j2 * tsi / psisq * con41 * (8 + 3 * etasq * (8 + etasq)));
    cc1 = bstar * cc2;
    // cc3 and, further down, xmcof divide by the eccentricity. For nearly circular orbits, at or
    // below 1e-4, they are set to zero instead of growing without bound.
    double cc3 = ecco > 1e-4 ? -2 * coef * tsi * j3oj2 * no * sinio / ecco : 0;
    x1mth2 = 1 - cosio2;
    cc4 = 2 * no * coef1 * ao * omeosq *
          (eta * (2 + 0.5 * etasq) + ecco * (0.5 + 2 * etasq) -
           j2 * tsi / (ao * psisq) *
               (-3 * con41 * (1 - 2 * eeta + etasq * (1.5 - 0.5 * eeta)) +
                0.75 * x1mth2 * (2 * etasq - eeta * (1 + etasq)) * std::cos(2 * argpo)));
    cc5 = 2 * coef1 * ao * omeosq * (1 + 2.75 * (etasq + eeta) + eeta * etasq);
    double cosio4 = cosio2 * cosio2;
    double temp1 = 1.5 * j2 * pinvsq * no;
    double temp2 = 0.5 * temp1 * j2 * pinvsq;
    double temp3 = -0.46875 * j4 * pinvsq * pinvsq * no;
    mdot = no + 0.5 * temp1 * rteosq * con41 + 0.0625 * temp2 * rteosq * (13 - 78 * cosio2 + 137 * cosio4);
    argpdot = -0.5 * temp1 * con42 + 0.0625 * temp2 * (7 - 114 * cosio2 + 395 * cosio4) +
              temp3 * (3 - 36 * cosio2 + 49 * cosio4);
    double xhdot1 = -temp1 * cosio;
    nodedot = xhdot1 + (0.5 * temp2 * (4 - 19 * cosio2) + 2 * temp3 * (3 - 7 * cosio2)) * cosio;
    omgcof = bstar * cc3 * std::cos(argpo);
    xmcof = ecco > 1e-4 ? -x2o3 * coef * bstar / eeta : 0;
    nodecf = 3.5 * omeosq * xhdot1 * cc1;
    t2cof = 1.5 * cc1;
    // The divisor of xlcof vanishes as the inclination nears 180 deg, so it is held at small_cos
    // there. at() repeats the same guard for the perturbed inclination.
    double one_plus_cos = std::fabs(cosio + 1) > small_cos ? 1 + cosio : small_cos;
    xlcof = -0.25 * j3oj2 * sinio * (3 + 5 * cosio) / one_plus_cos;
    aycof = -0.5 * j3oj2 * sinio;
    // delmo and sinmao hold the epoch values of quantities that at() evaluates again at time t.
    // Subtracting them makes these drag corrections exactly zero at t = 0.
    delmo = std::pow(1 + eta * std::cos(mo), 3);
    sinmao = std::sin(mo);
    x7thm1 = 7 * cosio2 - 1;

    // The period is taken from the corrected mean motion; 225 min is 6.4 revolutions a day.
    // Setting simple_ as well keeps the higher drag terms out of deep-space orbits, whatever their
    // perigee.
    if (twopi / no >= 225.0) {
        deep_ = true;
        simple_ = true;
        init_deep_space(epoch_1950);
    }
    if (!simple_) {
        // Coefficients of the higher powers of time in the drag series: d2 to d4 act on the
        // semi-major axis and t3cof to t5cof on the mean longitude. at() reads them only under the
        // same !simple_ test.
        double cc1sq = cc1 * cc1;
        d2 = 4 * ao * tsi * cc1sq;
        double temp = d2 * tsi * cc1 / 3;
        d3 = (17 * ao + sfour) * temp;
        d4 = 0.5 * temp * ao * tsi * (221 * ao + 31 * sfour) * cc1;
        t3cof = d2 + 2 * cc1sq;
        t4cof = 0.25 * (3 * d3 + cc1 * (12 * d2 + 10 * cc1sq));
        t5cof = 0.2 * (3 * d4 + 12 * cc1 * d3 + 6 * d2 * d2 + 15 * cc1sq * (2 * d2 + cc1sq));
    }
    // A run at epoch records whether the elements can be propagated at all. It must stay the last
    // step, as at() reads nearly every field set above.
    error_ = at(0).error;
}

double sgp4_model::period() const { return twopi / no; }

// Computes the Sun's and the Moon's effects in one loop of two rounds, then stores periodic
// coefficients for deep_periodic() and secular rates and resonance terms for deep_secular(). It
// reads no, gsto, mdot, argpdot and nodedot, so the constructor must have set them already.
void sgp4_model::init_deep_space(double epoch_1950)
{
    // The lunar and solar terms (the paper's dscom).
    constexpr double c1ss = 2.9864797e-6, c1l = 4.7968065e-7;
    constexpr double zsinis = 0.39785416, zcosis = 0.91744867;
    constexpr double zcosgs = 0.1945905, zsings = -0.98088458;

    double nm = no, em = ecco;
    double snodm = std::sin(nodeo), cnodm = std::cos(nodeo);
    double sinomm = std::sin(argpo), cosomm = std::cos(argpo);
    double sinim = std::sin(inclo), cosim = std::cos(inclo);
    double emsq = em * em;
    double betasq = 1 - emsq;
    double rtemsq = std::sqrt(betasq);

    // epoch_1950 is the Julian date less 2433281.5, so this sum equals the Julian date less
    // 2415020.0. The linear expressions for the Moon's and the Sun's angles below count from that
    // instant.
    double day = epoch_1950 + 18261.5;   // [d] from 2000 January 1.5 less 18261.5
    double xnodce = std::fmod(4.5236020 - 9.2422029e-4 * day, twopi);
    double stem = std::sin(xnodce), ctem = std::cos(xnodce);
    // The Moon's orbit is referred to the equator, and its inclination swings as its node moves
    // round the ecliptic. The cosine stays between about 0.878 and 0.949, so zsinil stays above
    // 0.31 and the divisions by it keep a nonzero divisor.
    double zcosil = 0.91375164 - 0.03568096 * ctem;
    double zsinil = std::sqrt(1 - zcosil * zcosil);
    double zsinhl = 0.089683511 * stem / zsinil;
    double zcoshl = std::sqrt(1 - zsinhl * zsinhl);
    double gam = 5.8351514 + 0.0019443680 * day;
    double zx = 0.39785416 * stem / zsinil;
    double zy = zcoshl * ctem + 0.91744867 * zsinhl * stem;
    zx = gam + std::atan2(zx, zy) - xnodce;
    double zcosgl = std::cos(zx), zsingl = std::sin(zx);

    // Index 0 for the Sun, 1 for the Moon.
    double s[2][8], z[2][4][4];
    // The first round uses the Sun's fixed orientation, with the satellite's own node as the node
    // angle. The end of the loop body swaps in the Moon's values, so those assignments must stay
    // after the results are stored in s and z.
    double zcosg = zcosgs, zsing = zsings, zcosi = zcosis, zsini = zsinis;
    double zcosh = cnodm, zsinh = snodm, cc = c1ss, xnoi = 1 / nm;
    for (int k = 0; k < 2; ++k) {
        double a1 = zcosg * zcosh + zsing * zcosi * zsinh;
        double a3 = -zsing * zcosh + zcosg * zcosi * zsinh;
        double a7 = -zcosg * zsinh + zsing * zcosi * zcosh;
        double a8 = zsing * zsini;
        double a9 = zsing * zsinh + zcosg * zcosi * zcosh;
        double a10 = zcosg * zsini;
        double a2 = cosim * a7 + sinim * a8;
        double a4 = cosim * a9 + sinim * a10;
        double a5 = -sinim * a7 + cosim * a8;
        double a6 = -sinim * a9 + cosim * a10;
        double x1 = a1 * cosomm + a2 * sinomm;
        double x2 = a3 * cosomm + a4 * sinomm;
        double x3 = -a1 * sinomm + a2 * cosomm;
        double x4 = -a3 * sinomm + a4 * cosomm;
        double x5 = a5 * sinomm;
        double x6 = a6 * sinomm;
        double x7 = a5 * cosomm;
        double x8 = a6 * cosomm;
        double z31 = 12 * x1 * x1 - 3 * x3 * x3;
        double z32 = 24 * x1 * x2 - 6 * x3 * x4;
        double z33 = 12 * x2 * x2 - 3 * x4 * x4;
        double z1 = 3 * (a1 * a1 + a2 * a2) + z31 * emsq;
        double z2 = 6 * (a1 * a3 + a2 * a4) + z32 * emsq;
        double z3 = 3 * (a3 * a3 + a4 * a4) + z33 * emsq;
        double z11 = -6 * a1 * a5 + emsq * (-24 * x1 * x7 - 6 * x3 * x5);
        double z12 = -6 * (a1 * a6 + a3 * a5) + emsq * (-24 * (x2 * x7 + x1 * x8) - 6 * (x3 * x6 + x4 * x5));
        double z13 = -6 * a3 * a6 + emsq * (-24 * x2 * x8 - 6 * x4 * x6);
        double z21 = 6 * a2 * a5 + emsq * (24 * x1 * x5 - 6 * x3 * x7);
        double z22 = 6 * (a4 * a5 + a2 * a6) + emsq * (24 * (x2 * x5 + x1 * x6) - 6 * (x4 * x7 + x3 * x8));
        double z23 = 6 * a4 * a6 + emsq * (24 * x2 * x6 - 6 * x4 * x8);
        // These three lines finish z1 to z3 by doubling the sums formed above and adding the z31
        // to z33 parts. They overwrite their own inputs, so each must run once per round.
        z1 = z1 + z1 + betasq * z31;
        z2 = z2 + z2 + betasq * z32;
        z3 = z3 + z3 + betasq * z33;
        double s3 = cc * xnoi;
        double s2 = -0.5 * s3 / rtemsq;
        double s4 = s3 * rtemsq;
        double s1 = -15 * em * s4;
        double s5 = x1 * x3 + x2 * x4;
        double s6 = x2 * x3 + x1 * x4;
        double s7 = x2 * x4 - x1 * x3;
        double sk[8] = {0, s1, s2, s3, s4, s5, s6, s7};
        for (int i = 0; i < 8; ++i) s[k][i] = sk[i];
        double zk[4][4] = {{0, z1, z2, z3}, {0, z11, z12, z13}, {0, z21, z22, z23}, {0, z31, z32, z33}};
        for (int i = 0; i < 4; ++i)
            for (int j = 0; j < 4; ++j) z[k][i][j] = zk[i][j];
        // The Moon's orbit for the second round.
        zcosg = zcosgl;
        zsing = zsingl;
        zcosi = zcosil;
        zsini = zsinil;
        // The cosine and, on the next line, the sine of the satellite's node less the Moon's node,
        // both by the angle-difference formulas.
        zcosh = zcoshl * cnodm + zsinhl * snodm;
        zsinh = snodm * zcoshl - cnodm * zsinhl;
        cc = c1l;
    }
    // Mean anomalies of the Moon and the Sun at epoch, which deep_periodic() carries forward with
    // znl and zns. The rates agree: 0.22997150 less the 0.0019443680 in gam is 0.2280271 rad/day,
    // which is znl times 1440.
    zmol = std::fmod(4.7199672 + 0.22997150 * day - gam, twopi);
    zmos = std::fmod(6.2565837 + 0.017201977 * day, twopi);

    const double* ss = s[0];
    const double* sl = s[1];
    // z[k][0][j] holds z1..z3, z[k][1][j] z11..z13, z[k][2][j] z21..z23, z[k][3][j] z31..z33.
    auto sz = [&](int i, int j) { return z[0][i][j]; };
    auto zl = [&](int i, int j) { return z[1][i][j]; };
    // The suffix tells which factor of deep_periodic() a coefficient belongs to: 2 goes with f2, 3
    // with f3 and 4 with sinzf. The names beginning with s up to sh3 are solar, the ones from ee2
    // on are lunar.
    se2 = 2 * ss[1] * ss[6];
    se3 = 2 * ss[1] * ss[7];
    si2 = 2 * ss[2] * sz(1, 2);
    si3 = 2 * ss[2] * (sz(1, 3) - sz(1, 1));
    sl2 = -2 * ss[3] * sz(0, 2);
    sl3 = -2 * ss[3] * (sz(0, 3) - sz(0, 1));
    sl4 = -2 * ss[3] * (-21 - 9 * emsq) * zes;
    sgh2 = 2 * ss[4] * sz(3, 2);
    sgh3 = 2 * ss[4] * (sz(3, 3) - sz(3, 1));
    sgh4 = -18 * ss[4] * zes;
    sh2 = -2 * ss[2] * sz(2, 2);
    sh3 = -2 * ss[2] * (sz(2, 3) - sz(2, 1));
    ee2 = 2 * sl[1] * sl[6];
    e3 = 2 * sl[1] * sl[7];
    xi2 = 2 * sl[2] * zl(1, 2);
    xi3 = 2 * sl[2] * (zl(1, 3) - zl(1, 1));
    xl2 = -2 * sl[3] * zl(0, 2);
    xl3 = -2 * sl[3] * (zl(0, 3) - zl(0, 1));
    xl4 = -2 * sl[3] * (-21 - 9 * emsq) * zel;
    xgh2 = 2 * sl[4] * zl(3, 2);
    xgh3 = 2 * sl[4] * (zl(3, 3) - zl(3, 1));
    xgh4 = -18 * sl[4] * zel;
    xh2 = -2 * sl[2] * zl(2, 2);
    xh3 = -2 * sl[2] * (zl(2, 3) - zl(2, 1));

    // The secular rates and the resonances (the paper's dsinit).
    constexpr double q22 = 1.7891679e-6, q31 = 2.1460748e-6, q33 = 2.2123015e-7;
    constexpr double root22 = 1.7891679e-6, root44 = 7.3636953e-9, root54 = 2.1765803e-9;
    constexpr double root32 = 3.7393792e-7, root52 = 1.1428639e-7;

    irez = 0;
    // In minutes of period these limits are 1200 to 1800 for the first case and about 680 to 761
    // for the second, which also needs an eccentricity of at least 0.5. The ranges do not overlap,
    // so at most one case applies.
    if (nm < 0.0052359877 && nm > 0.0034906585) irez = 1;           // 24 h, geosynchronous
    if (nm >= 8.26e-3 && nm <= 9.24e-3 && em >= 0.5) irez = 2;      // 12 h, Molniya

    double ses = ss[1] * zns * ss[5];
    double sis = ss[2] * zns * (sz(1, 1) + sz(1, 3));
    double sls = -zns * ss[3] * (sz(0, 1) + sz(0, 3) - 14 - 6 * emsq);
    double sghs = ss[4] * zns * (sz(3, 1) + sz(3, 3) - 6);
    double shs = -zns * ss[2] * (sz(2, 1) + sz(2, 3));
    // Within 3 deg of the equatorial plane the node is poorly defined and dividing by sin i would
    // magnify its rate. The node terms of both bodies are therefore dropped there.
    bool near_equatorial = inclo < 5.2359877e-2 || inclo > pi - 5.2359877e-2;
    if (near_equatorial) shs = 0;
    if (sinim != 0) shs = shs / sinim;
    // shs has already been divided by sin i here, while shll has not. That is why the lunar part
    // divides explicitly below.
    double sgs = sghs - cosim * shs;

    dedt = ses + sl[1] * znl * sl[5];
    didt = sis + sl[2] * znl * (zl(1, 1) + zl(1, 3));
    dmdt = sls - znl * sl[3] * (zl(0, 1) + zl(0, 3) - 14 - 6 * emsq);
    double sghl = sl[4] * znl * (zl(3, 1) + zl(3, 3) - 6);
    double shll = -znl * sl[2] * (zl(2, 1) + zl(2, 3));
    if (near_equatorial) shll = 0;
    domdt = sgs + sghl;
    dnodt = shs;
    if (sinim != 0) {
        domdt = domdt - cosim / sinim * shll;
        dnodt = dnodt + shll / sinim;
    }

    double theta = std::fmod(gsto, twopi);
    // Orbits without resonance need only the secular rates. xlamo, xfact and the resonance
    // coefficients are not computed for them, and deep_secular() leaves on the same test before
    // reading any.
    if (irez == 0) return;
    // The inverse of the semi-major axis in earth radii, by Kepler's third law.
    double aonv = std::pow(nm / xke, x2o3);
    if (irez == 2) {
        double cosisq = cosim * cosim;
        double e = ecco, esq = e * e, eoc = e * esq;
        // The g values are polynomial fits in the eccentricity, split at 0.65, 0.7 and 0.715. At e
        // = 0.7 exactly, g211 to g422 take the upper fit, g520 its quadratic form (about 43.6),
        // and g533, g521 and g532 the second branch, since e < 0.7 fails.
        double g201 = -0.306 - (e - 0.64) * 0.440;
        double g211, g310, g322, g410, g422, g520, g533, g521, g532;
        if (e <= 0.65) {
            g211 = 3.616 - 13.2470 * e + 16.2900 * esq;
            g310 = -19.302 + 117.3900 * e - 228.4190 * esq + 156.5910 * eoc;
            g322 = -18.9068 + 109.7927 * e - 214.6334 * esq + 146.5816 * eoc;
            g410 = -41.122 + 242.6940 * e - 471.0940 * esq + 313.9530 * eoc;
            g422 = -146.407 + 841.8800 * e - 1629.014 * esq + 1083.4350 * eoc;
            g520 = -532.114 + 3017.977 * e - 5740.032 * esq + 3708.2760 * eoc;
        } else {
            g211 = -72.099 + 331.819 * e - 508.738 * esq + 266.724 * eoc;
            g310 = -346.844 + 1582.851 * e - 2415.925 * esq + 1246.113 * eoc;
            g322 = -342.585 + 1554.908 * e - 2366.899 * esq + 1215.972 * eoc;
            g410 = -1052.797 + 4758.686 * e - 7193.992 * esq + 3651.957 * eoc;
            g422 = -3581.690 + 16178.110 * e - 24462.770 * esq + 12422.520 * eoc;
            g520 = e > 0.715 ? -5149.66 + 29936.92 * e - 54087.36 * esq + 31324.56 * eoc
                             : 1464.74 - 4664.75 * e + 3763.64 * esq;
        }
        if (e < 0.7) {
            g533 = -919.22770 + 4988.6100 * e - 9064.7700 * esq + 5542.21 * eoc;
            g521 = -822.71072 + 4568.6173 * e - 8491.4146 * esq + 5337.524 * eoc;
            g532 = -853.66600 + 4690.2500 * e - 8624.7700 * esq + 5341.4 * eoc;
        } else {
            g533 = -37995.780 + 161616.52 * e - 229838.20 * esq + 109377.94 * eoc;
            g521 = -51752.104 + 218913.95 * e - 309468.16 * esq + 146349.42 * eoc;
            g532 = -40023.880 + 170470.89 * e - 242699.48 * esq + 115605.82 * eoc;
        }
        double sini2 = sinim * sinim;
        double f220 = 0.75 * (1 + 2 * cosim + cosisq);
        double f221 = 1.5 * sini2;
        double f321 = 1.875 * sinim * (1 - 2 * cosim - 3 * cosisq);
        double f322 = -1.875 * sinim * (1 + 2 * cosim - 3 * cosisq);
        double f441 = 35 * sini2 * f220;
        double f442 = 39.3750 * sini2 * sini2;
        double f522 = 9.84375 * sinim * (sini2 * (1 - 2 * cosim - 5 * cosisq) + 0.33333333 * (-2 + 4 * cosim + 6 * cosisq));
        double f523 = sinim * (4.92187512 * sini2 * (-2 - 4 * cosim + 10 * cosisq) + 6.56250012 * (1 + 2 * cosim - 3 * cosisq));
        double f542 = 29.53125 * sinim * (2 - 8 * cosim + cosisq * (-12 + 8 * cosim + 10 * cosisq));
        double f543 = 29.53125 * sinim * (-2 - 8 * cosim + cosisq * (12 + 8 * cosim - 10 * cosisq));
        double xno2 = nm * nm;
        double ainv2 = aonv * aonv;
        // temp1 starts as 3 n2 / a2 and gains one more factor 1/a at each multiplication by aonv.
        // The d22 terms thus carry a^-2, the d32 terms a^-3, the d44 terms a^-4, and the d52 and
        // d54 terms a^-5; moving a line between groups changes its power.
        double temp1 = 3 * xno2 * ainv2;
        double temp = temp1 * root22;
        d2201 = temp * f220 * g201;
        d2211 = temp * f221 * g211;
        temp1 = temp1 * aonv;
        temp = temp1 * root32;
        d3210 = temp * f321 * g310;
        d3222 = temp * f322 * g322;
        temp1 = temp1 * aonv;
        temp = 2 * temp1 * root44;
        d4410 = temp * f441 * g410;
        d4422 = temp * f442 * g422;
        temp1 = temp1 * aonv;
        temp = temp1 * root52;
        d5220 = temp * f522 * g520;
        d5232 = temp * f523 * g532;
        temp = 2 * temp1 * root54;
        d5421 = temp * f542 * g521;
        d5433 = temp * f543 * g533;
        // The resonance angle is the mean anomaly plus twice the node less twice the sidereal
        // time. xfact is the rate of that angle without the mean motion, which the integrator adds
        // back as xni.
        xlamo = std::fmod(mo + nodeo + nodeo - theta - theta, twopi);
        xfact = mdot + dmdt + 2 * (nodedot + dnodt - rptim) - no;
    } else {
        double g200 = 1 + emsq * (-2.5 + 0.8125 * emsq);
        double g310 = 1 + 2 * emsq;
        double g300 = 1 + emsq * (-6 + 6.60937 * emsq);
        double f220 = 0.75 * (1 + cosim) * (1 + cosim);
        double f311 = 0.9375 * sinim * sinim * (1 + 3 * cosim) - 0.75 * (1 + cosim);
        double f330 = 1 + cosim;
        f330 = 1.875 * f330 * f330 * f330;
        // del1 first serves as the common factor 3 n2 / a2 and takes its own value last. del2 and
        // del3 must be computed before that final assignment.
        del1 = 3 * nm * nm * aonv * aonv;
        del2 = 2 * del1 * f220 * g200 * q22;
        del3 = 3 * del1 * f330 * g300 * q33 * aonv;
        del1 = del1 * f311 * g310 * q31 * aonv;
        // For the 24 h case the angle is mean anomaly plus node plus perigee less sidereal time,
        // and xfact again leaves out the mean motion.
        xlamo = std::fmod(mo + nodeo + argpo - theta, twopi);
        xfact = mdot + (argpdot + nodedot) - rptim + dmdt + domdt + dnodt - no;
    }
}

// The paper's dspace: secular lunar-solar rates and, for resonant orbits, the integration
// of the resonance from epoch in steps of 720 min. It always starts at epoch, so an instant
// gives the same whatever was asked before.
void sgp4_model::deep_secular(double t, double& em, double& argpm, double& inclm, double& mm,
                              double& nodem, double& nm) const
{
    constexpr double fasx2 = 0.13130908, fasx4 = 2.8843198, fasx6 = 0.37448087;
    constexpr double g22 = 5.7686396, g32 = 0.95240898, g44 = 1.8014998, g52 = 1.0508330, g54 = 4.4108898;
    constexpr double stepp = 720.0, step2 = 259200.0;

    double theta = std::fmod(gsto + t * rptim, twopi);
    em += dedt * t;
    inclm += didt * t;
    argpm += domdt * t;
    nodem += dnodt * t;
    mm += dmdt * t;
    if (irez == 0) return;

    double atime = 0, xni = no, xli = xlamo;
    // The step carries the sign of t, so times before epoch are integrated backwards. step2 is 720
    // squared over 2, the same in both directions.
    double delt = t > 0 ? stepp : -stepp;
    double ft = 0, xndt, xldot, xnddt;
    for (;;) {
        if (irez != 2) {
            xndt = del1 * std::sin(xli - fasx2) + del2 * std::sin(2 * (xli - fasx4)) + del3 * std::sin(3 * (xli - fasx6));
            xldot = xni + xfact;
            xnddt = del1 * std::cos(xli - fasx2) + 2 * del2 * std::cos(2 * (xli - fasx4)) +
                    3 * del3 * std::cos(3 * (xli - fasx6));
            xnddt *= xldot;
        } else {
            double xomi = argpo + argpdot * atime;
            double x2omi = xomi + xomi;
            double x2li = xli + xli;
            xndt = d2201 * std::sin(x2omi + xli - g22) + d2211 * std::sin(xli - g22) +
                   d3210 * std::sin(xomi + xli - g32) + d3222 * std::sin(-xomi + xli - g32) +
                   d4410 * std::sin(x2omi + x2li - g44) + d4422 * std::sin(x2li - g44) +
                   d5220 * std::sin(xomi + xli - g52) + d5232 * std::sin(-xomi + xli - g52) +
                   d5421 * std::sin(xomi + x2li - g54) + d5433 * std::sin(-xomi + x2li - g54);
            xldot = xni + xfact;
            xnddt = d2201 * std::cos(x2omi + xli - g22) + d2211 * std::cos(xli - g22) +
                    d3210 * std::cos(xomi + xli - g32) + d3222 * std::cos(-xomi + xli - g32) +
                    d5220 * std::cos(xomi + xli - g52) + d5232 * std::cos(-xomi + xli - g52) +
                    2 * (d4410 * std::cos(x2omi + x2li - g44) + d4422 * std::cos(x2li - g44) +
                         d5421 * std::cos(xomi + x2li - g54) + d5433 * std::cos(-xomi + x2li - g54));
            xnddt *= xldot;
        }
        // The derivatives above belong to the current atime, so the remainder can be covered by a
        // Taylor step from them. For t = 1500 the loop makes two full steps to 1440 and leaves ft
        // = 60; for t = -1000 it stops at -720 with ft = -280. A remainder of exactly 720 takes
        // another full step.
        if (std::fabs(t - atime) < stepp) {
            ft = t - atime;
            break;
        }
        xli = xli + xldot * delt + xndt * step2;
        xni = xni + xndt * delt + xnddt * step2;
        atime += delt;
    }
    nm = xni + xndt * ft + xnddt * ft * ft * 0.5;
    double xl = xli + xldot * ft + xndt * ft * ft * 0.5;
    // Undoes the definition of xlamo to get the mean anomaly back from the resonance angle. It
    // uses the node, perigee and sidereal time at t, so the secular updates above must come first,
    // and it replaces the value of mm they gave.
    mm = irez != 1 ? xl - 2 * nodem + 2 * theta : xl - nodem - argpm + theta;
}

// The paper's dpper: the lunar-solar periodics, with Lyddane's form below 0.2 rad inclination.
void sgp4_model::deep_periodic(double t, double& ep, double& inclp, double& nodep, double& argpp, double& mp) const
{
    double zm = zmos + zns * t;
    // The body's true anomaly to first order in its orbit's eccentricity. With it, f2 equals
    // -cos(2 zf) / 4 and f3 equals -sin(2 zf) / 4.
    double zf = zm + 2 * zes * std::sin(zm);
    double sinzf = std::sin(zf);
    double f2 = 0.5 * sinzf * sinzf - 0.25;
    double f3 = -0.5 * sinzf * std::cos(zf);
    double ses = se2 * f2 + se3 * f3;
    double sis = si2 * f2 + si3 * f3;
    double sls = sl2 * f2 + sl3 * f3 + sl4 * sinzf;
    double sghs = sgh2 * f2 + sgh3 * f3 + sgh4 * sinzf;
    double shs = sh2 * f2 + sh3 * f3;
    zm = zmol + znl * t;
    zf = zm + 2 * zel * std::sin(zm);
    sinzf = std::sin(zf);
    f2 = 0.5 * sinzf * sinzf - 0.25;
    f3 = -0.5 * sinzf * std::cos(zf);
    double sel = ee2 * f2 + e3 * f3;
    double sil = xi2 * f2 + xi3 * f3;
    double sll = xl2 * f2 + xl3 * f3 + xl4 * sinzf;
    double sghl = xgh2 * f2 + xgh3 * f3 + xgh4 * sinzf;
    double shll = xh2 * f2 + xh3 * f3;
    double pe = ses + sel;
    double pinc = sis + sil;
    double pl = sls + sll;
    double pgh = sghs + sghl;
    double ph = shs + shll;

    // The inclination is perturbed before the branch is chosen, so the 0.2 rad test (11.46 deg)
    // applies to the new value. A negative result takes the second branch, and at() folds it back
    // afterwards.
    inclp += pinc;
    ep += pe;
    double sinip = std::sin(inclp), cosip = std::cos(inclp);
    if (inclp >= 0.2) {
        // ph still carries a factor sin i, which is divided out to give the change of the node.
        // The perigee term below needs the divided value.
        ph /= sinip;
        pgh -= cosip * ph;
        argpp += pgh;
        nodep += ph;
        mp += pl;
    } else {
        double sinop = std::sin(nodep), cosop = std::cos(nodep);
        // alfdp and betdp are sin i times the sine and cosine of the node, with the perturbations
        // added. std::atan2 then yields the new node without a division by sin i, which is small
        // here.
        double alfdp = sinip * sinop + (ph * cosop + pinc * cosip * sinop);
        double betdp = sinip * cosop + (-ph * sinop + pinc * cosip * cosop);
        nodep = std::fmod(nodep, twopi);
        double xls = mp + argpp + cosip * nodep;
        double dls = pl + pgh - pinc * nodep * sinip;
        xls += dls;
        double xnoh = nodep;
        nodep = std::atan2(alfdp, betdp);
        // std::atan2 returns an angle within half a turn of zero, so the node is moved back to the
        // turn it was on. With xnoh = 6.2 and a result of -0.05 the difference is 6.25, and one
        // turn is added to give 6.233. Without this the perigee below would jump, because the node
        // enters it multiplied by cos i.
        if (std::fabs(xnoh - nodep) > pi) nodep += nodep < xnoh ? twopi : -twopi;
        mp += pl;
        argpp = xls - mp - cosip * nodep;
    }
}

// Takes minutes from epoch, negative before it. All working values are local and the fields are
// only read, so the result does not depend on earlier calls.
sgp4_state sgp4_model::at(double t) const
{
    sgp4_state out;
    auto fail = [&](sgp4_error e) {
        for (int i = 0; i < 3; ++i) out.position[i] = out.velocity[i] = nan_value();
        out.error = e;
        return out;
    };
    // An infinite or NaN time would never meet the exit test of the loop in deep_secular(), so it
    // is refused before any work is done.
    if (!std::isfinite(t)) return fail(sgp4_error::mean_motion);

    // Secular gravity and drag.
    double xmdf = mo + mdot * t;
    double argpdf = argpo + argpdot * t;
    double nodedf = nodeo + nodedot * t;
    double argpm = argpdf, mm = xmdf;
    double t2 = t * t;
    double nodem = nodedf + nodecf * t2;
    // tempa scales the square root of the semi-major axis, tempe is taken off the eccentricity,
    // and templ times the mean motion is added to the mean anomaly.
    double tempa = 1 - cc1 * t;
    double tempe = bstar * cc4 * t;
    double templ = t2cof * t2;
    if (!simple_) {
        double delomg = omgcof * t;
        double delmtemp = 1 + eta * std::cos(xmdf);
        double delm = xmcof * (delmtemp * delmtemp * delmtemp - delmo);
        // The same amount is added to the mean anomaly and taken from the perigee, which leaves
        // their sum, the position along the orbit, unchanged.
        double temp = delomg + delm;
        mm = xmdf + temp;
        argpm = argpdf - temp;
        double t3 = t2 * t, t4 = t3 * t;
        tempa = tempa - d2 * t2 - d3 * t3 - d4 * t4;
        tempe = tempe + bstar * cc5 * (std::sin(mm) - sinmao);
        templ = templ + t3cof * t3 + t4 * (t4cof + t * t5cof);
    }
    double nm = no, em = ecco, inclm = inclo;
    if (deep_) deep_secular(t, em, argpm, inclm, mm, nodem, nm);
    if (nm <= 0) return fail(sgp4_error::mean_motion);
    double am = std::pow(xke / nm, x2o3) * tempa * tempa;
    // Drag has changed the axis, so the mean motion is computed anew to stay consistent with it by
    // Kepler's third law.
    nm = xke / std::pow(am, 1.5);
    em = em - tempe;
    // Values slightly below zero, down to -0.001, are accepted and then raised to 1e-6 along with
    // other tiny ones, so only a clear departure from the valid range fails.
    if (em >= 1 || em < -0.001) return fail(sgp4_error::eccentricity);
    if (em < 1e-6) em = 1e-6;
    mm = mm + no * templ;
    double xlm = mm + argpm + nodem;
    nodem = std::fmod(nodem, twopi);
    argpm = std::fmod(argpm, twopi);
    xlm = std::fmod(xlm, twopi);
    // The mean anomaly is rebuilt from the reduced longitude, so the three reduced angles still
    // add up to xlm apart from whole turns.
    mm = std::fmod(xlm - argpm - nodem, twopi);

    // Lunar-solar periodics.
    double ep = em, xincp = inclm, argpp = argpm, nodep = nodem, mp = mm;
    double sinip = std::sin(inclm), cosip = std::cos(inclm);
    // The inclination functions start from the constructor's values, which suffice for near-Earth
    // orbits. Deep-space orbits replace these local copies, as the periodics change the
    // inclination.
    double aycof_t = aycof, xlcof_t = xlcof, con41_t = con41, x1mth2_t = x1mth2, x7thm1_t = x7thm1;
    if (deep_) {
        deep_periodic(t, ep, xincp, nodep, argpp, mp);
        // A negative inclination describes the same plane as a positive one with the node half a
        // turn away. Taking pi from the perigee keeps perigee plus node, and so xl below,
        // unchanged.
        if (xincp < 0) {
            xincp = -xincp;
            nodep += pi;
            argpp -= pi;
        }
        if (ep < 0 || ep > 1) return fail(sgp4_error::perturbed_eccentricity);
        sinip = std::sin(xincp);
        cosip = std::cos(xincp);
        aycof_t = -0.5 * j3oj2 * sinip;
        double one_plus_cos = std::fabs(cosip + 1) > small_cos ? 1 + cosip : small_cos;
        xlcof_t = -0.25 * j3oj2 * sinip * (3 + 5 * cosip) / one_plus_cos;
        double cosisq = cosip * cosip;
        con41_t = 3 * cosisq - 1;
        x1mth2_t = 1 - cosisq;
        x7thm1_t = 7 * cosisq - 1;
    }

    // Long-period periodics.
    double axnl = ep * std::cos(argpp);
    double temp = 1 / (am * (1 - ep * ep));
    double aynl = ep * std::sin(argpp) + temp * aycof_t;
    double xl = mp + argpp + nodep + temp * xlcof_t * axnl;

    // Kepler's equation in the equinoctial form.
    double u = std::fmod(xl - nodep, twopi);
    double eo1 = u, tem5 = 9999.9, sineo1 = 0, coseo1 = 0;
    // Newton's method for the eccentric longitude. The starting tem5 only forces the first pass,
    // and at most ten passes are made. Each correction is held to 0.95 rad so that a very
    // eccentric orbit cannot throw the iterate far away. On convergence sineo1 and coseo1 lag eo1
    // by a last correction below 1e-12.
    for (int k = 1; std::fabs(tem5) >= 1e-12 && k <= 10; ++k) {
        sineo1 = std::sin(eo1);
        coseo1 = std::cos(eo1);
        tem5 = 1 - coseo1 * axnl - sineo1 * aynl;
        tem5 = (u - aynl * coseo1 + axnl * sineo1 - eo1) / tem5;
        if (std::fabs(tem5) >= 0.95) tem5 = tem5 > 0 ? 0.95 : -0.95;
        eo1 += tem5;
    }

    // Short-period periodics.
    double ecose = axnl * coseo1 + aynl * sineo1;
    double esine = axnl * sineo1 - aynl * coseo1;
    double el2 = axnl * axnl + aynl * aynl;
    double pl = am * (1 - el2);
    // Periodic terms can push el2 above 1. The test has to come before the square roots of pl and
    // 1 - el2.
    if (pl < 0) return fail(sgp4_error::semi_latus_rectum);
    double rl = am * (1 - ecose);
    double rdotl = std::sqrt(am) * esine / rl;
    double rvdotl = std::sqrt(pl) / rl;
    double betal = std::sqrt(1 - el2);
    temp = esine / (1 + betal);
    double sinu = am / rl * (sineo1 - aynl - axnl * temp);
    double cosu = am / rl * (coseo1 - axnl + aynl * temp);
    double su = std::atan2(sinu, cosu);
    double sin2u = (cosu + cosu) * sinu;
    double cos2u = 1 - 2 * sinu * sinu;
    temp = 1 / pl;
    double temp1 = 0.5 * j2 * temp;
    double temp2 = temp1 * temp;

    double mrt = rl * (1 - 1.5 * temp2 * betal * con41_t) + 0.5 * temp1 * x1mth2_t * cos2u;
    su = su - 0.25 * temp2 * x7thm1_t * sin2u;
    double xnode = nodep + 1.5 * temp2 * cosip * sin2u;
    double xinc = xincp + 1.5 * temp2 * cosip * sinip * cos2u;
    double mvt = rdotl - nm * temp1 * x1mth2_t * sin2u / xke;
    double rvdot = rvdotl + nm * temp1 * (x1mth2_t * cos2u + 1.5 * con41_t) / xke;
    // mrt is in earth radii from the centre, so a value under 1 puts the satellite below 6378.135
    // km, which is reported as decay.
    if (mrt < 1) return fail(sgp4_error::decayed);

    // Orientation vectors.
    double sinsu = std::sin(su), cossu = std::cos(su);
    double snod = std::sin(xnode), cnod = std::cos(xnode);
    double sini = std::sin(xinc), cosi = std::cos(xinc);
    double xmx = -snod * cosi, xmy = cnod * cosi;
    // uv points from the Earth's centre to the satellite and vv is perpendicular to it in the
    // orbit plane, along the motion. Both have unit length, so the radius, radial rate and
    // transverse rate simply scale them.
    double uv[3] = {xmx * sinsu + cnod * cossu, xmy * sinsu + snod * cossu, sini * sinsu};
    double vv[3] = {xmx * cossu - cnod * sinsu, xmy * cossu - snod * sinsu, sini * cossu};
    for (int i = 0; i < 3; ++i) {
        out.position[i] = mrt * uv[i] * earth_radius;
        out.velocity[i] = (mvt * uv[i] + rvdot * vv[i]) * km_per_s;
    }
    // Comparisons with NaN are false, so a NaN from earlier steps passes every range test above.
    // This last check catches it and reports it as an eccentricity error.
    if (!std::isfinite(out.position[0]) || !std::isfinite(out.velocity[0])) return fail(sgp4_error::eccentricity);
    return out;
}

} // namespace Astro
