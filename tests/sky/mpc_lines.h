// Lines of the MPC's two formats as the tests read them: Ceres from MPCORB, and comets
// NEOWISE and Halley from CometEls.txt (../shared/minor-bodies, as published).
#pragma once

namespace mpc_lines {

constexpr char ceres[] =
    "00001    3.4   0.15 K205V 162.68631   73.73161   80.28698   10.58862  0.0775571  0.21406009   2.7676569  0 "
    "MPO492748  6751 115 1801-2019 0.60 M-v 30h Williams   0000      (1) Ceres              20190915";
constexpr char neowise[] =
    "    CK20F030  2020 07  3.6813  0.294707  0.999191   37.2744   61.0112  128.9373  20200723   7.5  5.2  "
    "C/2020 F3 (NEOWISE)                                      MPEC 2020-N31";
constexpr char halley[] =
    "0001P         1986 01 20.4321  0.604387  0.966180  111.2268   58.2875  162.3035  20200707   4.0  6.0  "
    "1P/Halley                                                 98, 1083";

} // namespace mpc_lines
