// The published ELP/MPP02 lunar theory as read from its 14 series files, and its constants
// worked out in double-double from their decimal texts: the table generator builds on it,
// and the accuracy test sums every term with it.
#pragma once

#include <planets/double_double_detail.h>

#include <cctype>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace elpmpp02 {

using Astro::dd::Real;

struct Series_file {
    const char* name;
    int terms;       // expected number of terms
    bool main;       // main problem (four multipliers, A and B1..B6) or perturbation (13, A and phi0)
    int coordinate;  // 0 longitude, 1 latitude, 2 distance
    int power;       // the power of T multiplying the series
};

// In the summing order of the evaluator.
const Series_file series_files[14] = {
    {"elp_main.long", 1023, true, 0, 0},     {"elp_main.lat", 918, true, 1, 0},
    {"elp_main.dist", 704, true, 2, 0},      {"elp_pert.longT0", 11314, false, 0, 0},
    {"elp_pert.longT1", 1199, false, 0, 1},  {"elp_pert.longT2", 219, false, 0, 2},
    {"elp_pert.longT3", 2, false, 0, 3},     {"elp_pert.latT0", 6462, false, 1, 0},
    {"elp_pert.latT1", 516, false, 1, 1},    {"elp_pert.latT2", 52, false, 1, 2},
    {"elp_pert.distT0", 12115, false, 2, 0}, {"elp_pert.distT1", 1165, false, 2, 1},
    {"elp_pert.distT2", 210, false, 2, 2},   {"elp_pert.distT3", 2, false, 2, 3},
};
constexpr int total_terms = 35901;

// One term as published: the multipliers of D, F, l, l', Me, Ve, EM, Ma, Ju, Sa, Ur, Ne,
// zeta (the main problem has the first four), and the number texts.
struct Term {
    int m[13] = {};
    std::string A;        // amplitude [rad or km per century^power]
    std::string phase;    // perturbations: phi0 [rad]
    std::string B[5];     // main problem: B1 ... B5 (B6 is not used)
};

struct Error : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// A decimal number: an optional sign, digits with an optional fraction, an optional
// exponent.
inline bool is_decimal(const std::string& s)
{
    std::size_t i = 0, n = s.size();
    auto digits = [&] {
        std::size_t from = i;
        while (i < n && std::isdigit(static_cast<unsigned char>(s[i]))) ++i;
        return i - from;
    };
    if (i < n && (s[i] == '-' || s[i] == '+')) ++i;
    std::size_t mantissa = digits();
    if (i < n && s[i] == '.') {
        ++i;
        mantissa += digits();
    }
    if (mantissa == 0) return false;
    if (i < n && (s[i] == 'e' || s[i] == 'E')) {
        ++i;
        if (i < n && (s[i] == '-' || s[i] == '+')) ++i;
        if (digits() == 0) return false;
    }
    return i == n;
}

inline bool is_integer(const std::string& s)
{
    std::size_t i = s.size() > 1 && s[0] == '-' ? 1 : 0;
    if (i == s.size() || s.size() - i > 3) return false;
    for (; i < s.size(); ++i)
        if (!std::isdigit(static_cast<unsigned char>(s[i]))) return false;
    return true;
}

// The value of a decimal text, good to about 1e-31 relative.
inline Real decimal(const std::string& s)
{
    if (!is_decimal(s)) throw Error("\"" + s + "\" is not a decimal number");
    Real v;
    int scale = 0;
    std::size_t i = s[0] == '-' || s[0] == '+' ? 1 : 0;
    bool fraction = false;
    for (; i < s.size() && s[i] != 'e' && s[i] != 'E'; ++i) {
        if (s[i] == '.') {
            fraction = true;
            continue;
        }
        v = v * 10.0 + Real{double(s[i] - '0'), 0};
        if (fraction) --scale;
    }
    if (i < s.size()) scale += std::stoi(s.substr(i + 1));
    Real power = {1, 0};
    for (int k = 0; k < (scale < 0 ? -scale : scale); ++k) power = power * 10.0;
    v = scale < 0 ? v / power : v * power;
    return s[0] == '-' ? -v : v;
}

// The terms of one file, checked against the count on its first line and the expected one.
inline std::vector<Term> read_series(const std::string& dir, const Series_file& f)
{
    const std::string path = dir + "/" + f.name;
    std::ifstream in(path);
    if (!in) throw Error(path + ": cannot open");
    std::string line;
    int declared = -1;
    if (!std::getline(in, line) || !(std::istringstream(line) >> declared))
        throw Error(path + ": no term count on the first line");
    if (declared != f.terms)
        throw Error(path + ": the first line says " + std::to_string(declared) + " terms, expected " +
                    std::to_string(f.terms));
    const std::size_t multipliers = f.main ? 4 : 13, fields = f.main ? 11 : 15;
    std::vector<Term> terms;
    for (int lineno = 2; std::getline(in, line); ++lineno) {
        const std::string where = path + ":" + std::to_string(lineno) + ": ";
        std::istringstream words(line);
        std::vector<std::string> t;
        for (std::string w; words >> w;) t.push_back(w);
        if (t.empty()) continue;
        if (t.size() != fields)
            throw Error(where + std::to_string(t.size()) + " fields, expected " + std::to_string(fields));
        Term term;
        for (std::size_t k = 0; k < multipliers; ++k) {
            if (!is_integer(t[k])) throw Error(where + "\"" + t[k] + "\" is not a small integer");
            term.m[k] = std::stoi(t[k]);
        }
        for (std::size_t k = multipliers; k < fields; ++k)
            if (!is_decimal(t[k])) throw Error(where + "\"" + t[k] + "\" is not a decimal number");
        term.A = t[multipliers];
        if (f.main)
            for (int k = 0; k < 5; ++k) term.B[k] = t[5 + k];
        else
            term.phase = t[14];
        terms.push_back(term);
    }
    if (static_cast<int>(terms.size()) != declared)
        throw Error(path + ": " + std::to_string(terms.size()) + " terms, the first line says " +
                    std::to_string(declared));
    return terms;
}

// The fitted constants [arcsec per century^n] of the two fits, in the published order.
enum Fit_constant {
    dW1_0, dW2_0, dW3_0, dW1_1, dW2_1, dW3_1, dW1_2, dGamma, dE, dT_0, dT_1, dvarpi_0, de, dW1_3, dW1_4, dW2_2,
    dW2_3, dW3_2, dW3_3, fit_constants
};
const char* const fit_text[2][fit_constants] = {
    // DE405/DE406
    {"-0.07008", "0.20794", "-0.07215", "-0.35106", "0.08017", "-0.04317", "-0.03743", "0.00085", "-0.00006",
     "-0.00033", "0.00732", "-0.00749", "0.00224", "-0.00018865", "-0.00001024", "0.00470602", "-0.00025213",
     "-0.00261070", "-0.00010712"},
    // LLR
    {"-0.10525", "0.16826", "-0.10760", "-0.32311", "0.08017", "-0.04317", "-0.03794", "0.00069", "0.00005",
     "-0.04012", "0.01442", "-0.04854", "0.00226", "0", "0", "0", "0", "0", "0"},
};

// The rotation from the ecliptic of date to that of J2000: coefficients of T^0 ... T^5.
const char* const P_text[6] = {"0", "0.10180391e-4", "0.47020439e-6", "-0.5417367e-9", "-0.2507948e-11",
                               "0.463486e-14"};
const char* const Q_text[6] = {"0", "-0.113469002e-3", "0.12372674e-6", "0.1265417e-8", "-0.1371808e-11",
                               "-0.320334e-14"};
const char* const ra0_numerator = "384747.961370173";
const char* const ra0_denominator = "384747.980674318";

using Polynomial = Real[5]; // coefficients of T^0 ... T^4

// The constants of one fit (0 DE405/DE406, 1 LLR) in radians.
struct Constants {
    Polynomial argument[14]; // D, F, l, l', Me, Ve, EM, Ma, Ju, Sa, Ur, Ne, zeta, and W1 [rad per century^k]
    Real fA;                 // the factor of A in the distance
    Real fB[5];              // the factors of B1 ... B5
};

inline Constants constants(int fit)
{
    const Real arcsec = Astro::dd::pi / 648000.0;
    auto d = [&](Fit_constant k) { return decimal(fit_text[fit][k]); };
    auto D = [](const char* text) { return decimal(text); };
    // [arcsec] degrees, minutes and seconds
    auto dms = [](double deg, double min, const char* sec) { return Real{deg * 3600 + min * 60, 0} + decimal(sec); };

    const Real W1_1 = D("1732559343.73604") + d(dW1_1);
    const Real W2_1 = D("14643420.3171") + d(dW2_1);
    const Real W3_1 = D("-6967919.5383") + d(dW3_1);
    const Real m = D("0.074801329"), alpha = D("0.002571881");
    const char* const Bp[2][5] = {{"0.311079095", "-0.004482398", "-0.001102485", "0.001056062", "0.000050928"},
                                  {"-0.103837907", "0.000668287", "-0.001298072", "-0.000178028", "-0.000037342"}};
    const Real w1 = W1_1 * arcsec; // [rad/century]
    Real dW[2];                     // delta W2(1), delta W3(1) [arcsec/century]
    for (int j = 0; j < 2; ++j) {
        const Real x = (j == 0 ? W2_1 : W3_1) / W1_1;
        const Real y = m * D(Bp[j][0]) + alpha * 2.0 / 3.0 * D(Bp[j][4]);
        dW[j] = (x - y) * d(dW1_1) + y / m * d(dT_1) +
                w1 * (D(Bp[j][1]) * d(dGamma) + D(Bp[j][2]) * d(dE) + D(Bp[j][3]) * d(de));
    }

    // [arcsec per century^k]
    const Polynomial W1 = {dms(218, 18, "59.95571") + d(dW1_0), W1_1, D("-6.8084") + d(dW1_2),
                           D("0.006604") + d(dW1_3), D("-0.00003169") + d(dW1_4)};
    const Polynomial W2 = {dms(83, 21, "11.67475") + d(dW2_0), W2_1 + dW[0], D("-38.2631") + d(dW2_2),
                           D("-0.045047") + d(dW2_3), D("0.00021301")};
    const Polynomial W3 = {dms(125, 2, "40.39816") + d(dW3_0), W3_1 + dW[1], D("6.359") + d(dW3_2),
                           D("0.007625") + d(dW3_3), D("-0.00003586")};
    const Polynomial Ea = {dms(100, 27, "59.13885") + d(dT_0), D("129597742.293") + d(dT_1), D("-0.0202"),
                           D("9e-6"), D("1.5e-7")};
    const Polynomial varpi = {dms(102, 56, "14.45766") + d(dvarpi_0), D("1161.24342"), D("0.529265"),
                              D("-1.1814e-4"), D("1.1379e-5")};
    auto linear = [&](Real at0, const char* rate, Polynomial& p) {
        p[0] = at0;
        p[1] = D(rate);
    };

    Constants c;
    Polynomial* a = c.argument;
    for (int k = 0; k < 5; ++k) {
        a[0][k] = W1[k] - Ea[k];  // D
        a[1][k] = W1[k] - W3[k];  // F
        a[2][k] = W1[k] - W2[k];  // l
        a[3][k] = Ea[k] - varpi[k]; // l'
        a[12][k] = W1[k];         // zeta
        a[13][k] = W1[k];
    }
    a[0][0] = a[0][0] + Real{648000, 0}; // D = W1 - Ea + 180 degrees
    a[12][1] = a[12][1] + D("5028.79695");
    linear(dms(252, 15, "3.216919"), "538101628.66888", a[4]);
    linear(dms(181, 58, "44.758419"), "210664136.45777", a[5]);
    linear(dms(100, 27, "59.13885"), "129597742.293", a[6]);
    linear(dms(355, 26, "3.642778"), "68905077.65936", a[7]);
    linear(dms(34, 21, "5.379392"), "10925660.57335", a[8]);
    linear(dms(50, 4, "38.902495"), "4399609.33632", a[9]);
    linear(dms(314, 3, "4.354234"), "1542482.57845", a[10]);
    linear(dms(304, 20, "56.808371"), "786547.897", a[11]);
    for (Polynomial& p : c.argument)
        for (Real& coefficient : p) coefficient = coefficient * arcsec;

    const Real dnu = (D("0.55604") + d(dW1_1)) / W1_1;
    const Real dn = (D("-0.0642") + d(dT_1)) / W1_1;
    c.fA = Real{1, 0} - dnu * 2.0 / 3.0;
    c.fB[0] = dn - m * dnu;
    c.fB[1] = (D("-0.08066") + d(dGamma)) * arcsec;
    c.fB[2] = (D("0.01789") + d(dE)) * arcsec;
    c.fB[3] = (D("-0.12879") + d(de)) * arcsec;
    c.fB[4] = alpha * 2.0 / (m * 3.0) * c.fB[0];
    return c;
}

// The amplitude of a main-problem term in a fit: A + sum fB_j B_j, with fA A in the distance.
inline Real main_amplitude(const Term& t, int coordinate, const Constants& c)
{
    Real A = decimal(t.A);
    if (coordinate == 2) A = A * c.fA;
    for (int j = 0; j < 5; ++j) A = A + c.fB[j] * decimal(t.B[j]);
    return A;
}

} // namespace elpmpp02
