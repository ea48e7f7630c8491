// arc_tangent.cpp - the two-argument arc tangent (equations in arc_tangent.h).
#include "arc_tangent.h"

#include <cmath>

namespace vhost::phys {

namespace {

// A point c = i / 64 of the table and atan c as the sum of two parts to
// 2^-106 (the nearest doubles to the value and to what is left).
struct TablePoint {
    double c, hi, lo;
};

// i = 8 ... 64.
constexpr TablePoint kAtanOf64ths[] = {
    {8.0 / 64, 0x1.fd5ba9aac2f6ep-4, -0x1.cd37686760c17p-59},
    {9.0 / 64, 0x1.1e1fafb043727p-3, -0x1.b485914dacf8cp-59},
    {10.0 / 64, 0x1.3d6eee8c6626cp-3, 0x1.61a3b0ce9281bp-57},
    {11.0 / 64, 0x1.5c9811e3ec26ap-3, -0x1.054ab2c010f3dp-58},
    {12.0 / 64, 0x1.7b97b4bce5b02p-3, 0x1.347b0b4f881cap-58},
    {13.0 / 64, 0x1.9a6a8e96c8626p-3, 0x1.cf601e7b4348ep-59},
    {14.0 / 64, 0x1.b90d7529260a2p-3, 0x1.17b10d2e0e5abp-61},
    {15.0 / 64, 0x1.d77d5df205736p-3, 0x1.c648d1534597ep-57},
    {16.0 / 64, 0x1.f5b75f92c80ddp-3, 0x1.8ab6e3cf7afbdp-57},
    {17.0 / 64, 0x1.09dc597d86362p-2, 0x1.62e47390cb865p-56},
    {18.0 / 64, 0x1.18bf5a30bf178p-2, 0x1.30ca4748b1bf9p-57},
    {19.0 / 64, 0x1.278372057ef46p-2, -0x1.077cdd36dfc81p-56},
    {20.0 / 64, 0x1.362773707ebccp-2, -0x1.963a544b672d8p-57},
    {21.0 / 64, 0x1.44aa436c2af0ap-2, -0x1.5d5e43c55b3bap-56},
    {22.0 / 64, 0x1.530ad9951cd4ap-2, -0x1.2566480884082p-57},
    {23.0 / 64, 0x1.614840309cfe2p-2, -0x1.a725715711f00p-56},
    {24.0 / 64, 0x1.6f61941e4def1p-2, -0x1.c63aae6f6e918p-56},
    {25.0 / 64, 0x1.7d5604b63b3f7p-2, 0x1.69c885c2b249ap-56},
    {26.0 / 64, 0x1.8b24d394a1b25p-2, 0x1.b6d0ba3748fa8p-56},
    {27.0 / 64, 0x1.98cd5454d6b18p-2, 0x1.9e6c988fd0a77p-56},
    {28.0 / 64, 0x1.a64eec3cc23fdp-2, -0x1.24dec1b50b7ffp-56},
    {29.0 / 64, 0x1.b3a911da65c6cp-2, 0x1.ae187b1ca5040p-56},
    {30.0 / 64, 0x1.c0db4c94ec9f0p-2, -0x1.cc1ce70934c34p-56},
    {31.0 / 64, 0x1.cde53432c1351p-2, -0x1.a2cfa4418f1adp-56},
    {32.0 / 64, 0x1.dac670561bb4fp-2, 0x1.a2b7f222f65e2p-56},
    {33.0 / 64, 0x1.e77eb7f175a34p-2, 0x1.0e53dc1bf3435p-56},
    {34.0 / 64, 0x1.f40dd0b541418p-2, -0x1.a3992dc382a23p-57},
    {35.0 / 64, 0x1.0039c73c1a40cp-1, -0x1.b32c949c9d593p-55},
    {36.0 / 64, 0x1.0657e94db30d0p-1, -0x1.d5b495f6349e6p-56},
    {37.0 / 64, 0x1.0c6145b5b43dap-1, 0x1.974fa13b5404fp-58},
    {38.0 / 64, 0x1.1255d9bfbd2a9p-1, -0x1.2bdaee1c0ee35p-58},
    {39.0 / 64, 0x1.1835a88be7c13p-1, 0x1.c621cec00c301p-55},
    {40.0 / 64, 0x1.1e00babdefeb4p-1, -0x1.928df287a668fp-58},
    {41.0 / 64, 0x1.23b71e2cc9e6ap-1, 0x1.c421c9f38224ep-57},
    {42.0 / 64, 0x1.2958e59308e31p-1, -0x1.09e73b0c6c087p-56},
    {43.0 / 64, 0x1.2ee628406cbcap-1, 0x1.c5d5e9ff0cf8dp-55},
    {44.0 / 64, 0x1.345f01cce37bbp-1, 0x1.1021137c71102p-55},
    {45.0 / 64, 0x1.39c391cd4171ap-1, -0x1.2304331d8bf46p-55},
    {46.0 / 64, 0x1.3f13fb89e96f4p-1, 0x1.ecf8b492644f0p-56},
    {47.0 / 64, 0x1.445065b795b56p-1, -0x1.f76d0163f79c8p-56},
    {48.0 / 64, 0x1.4978fa3269ee1p-1, 0x1.2419a87f2a458p-56},
    {49.0 / 64, 0x1.4e8de5bb6ec04p-1, 0x1.4a33dbeb3796cp-55},
    {50.0 / 64, 0x1.538f57b89061fp-1, -0x1.1bb74abda520cp-55},
    {51.0 / 64, 0x1.587d81f732fbbp-1, -0x1.5e5c9d8c5a950p-56},
    {52.0 / 64, 0x1.5d58987169b18p-1, 0x1.0028e4bc5e7cap-57},
    {53.0 / 64, 0x1.6220d115d7b8ep-1, -0x1.2b785350ee8c1p-57},
    {54.0 / 64, 0x1.66d663923e087p-1, -0x1.6ea6febe8bbbap-56},
    {55.0 / 64, 0x1.6b798920b3d99p-1, -0x1.a80386188c50ep-55},
    {56.0 / 64, 0x1.700a7c5784634p-1, -0x1.8c34d25aadef6p-56},
    {57.0 / 64, 0x1.748978fba8e0fp-1, 0x1.7b2a6165884a1p-59},
    {58.0 / 64, 0x1.78f6bbd5d315ep-1, 0x1.406a089803740p-55},
    {59.0 / 64, 0x1.7d528289fa093p-1, 0x1.560821e2f3aa9p-55},
    {60.0 / 64, 0x1.819d0b7158a4dp-1, -0x1.bf76229d3b917p-56},
    {61.0 / 64, 0x1.85d69576cc2c5p-1, 0x1.6b66e7fc8b8c3p-57},
    {62.0 / 64, 0x1.89ff5ff57f1f8p-1, -0x1.55b9a5e177a1bp-55},
    {63.0 / 64, 0x1.8e17aa99cc05ep-1, -0x1.ec182ab042f61p-56},
    {64.0 / 64, 0x1.921fb54442d18p-1, 0x1.1a62633145c07p-55},
};
constexpr int kFirstTabled = 8;

// pi/2 and pi, each the sum of two parts.
constexpr double kHalfPiHi = 0x1.921fb54442d18p+0, kHalfPiLo = 0x1.1a62633145c07p-54;
constexpr double kPiHi = 2 * kHalfPiHi, kPiLo = 2 * kHalfPiLo;

}  // namespace

double ArcTan2(double y, double x)
{
    const double ax = std::fabs(x), ay = std::fabs(y);
    const bool steep = ay > ax;
    const double t = steep ? ax / ay : ay / ax;
    // Zeros, infinities and NaNs make t 0 or not a number, and so does a
    // ratio below the smallest double: the library's.
    if (!(t > 0)) return std::atan2(y, x);

    // atan t = hi + lo, hi the table's first part (0 for a small t).
    double hi = 0, lo;
    const int i = static_cast<int>(t * 64 + 0.5);
    if (i < kFirstTabled) {
        const double z = t * t;
        lo = t + t * z *
                     (-1.0 / 3 +
                      z * (1.0 / 5 +
                           z * (-1.0 / 7 +
                                z * (1.0 / 9 + z * (-1.0 / 11 + z * (1.0 / 13 + z * (-1.0 / 15 + z * (1.0 / 17))))))));
    } else {
        const TablePoint& a = kAtanOf64ths[i - kFirstTabled];
        const double u = (t - a.c) / (1 + t * a.c);
        const double w = u * u;
        hi = a.hi;
        lo = a.lo + (u + u * w * (-1.0 / 3 + w * (1.0 / 5 + w * (-1.0 / 7))));
    }
    // k pi/2 +- (hi + lo): |k pi/2| > |hi|, so sum + err is the exact sum
    // of k pi/2 and hi.
    if (x > 0) {
        if (!steep) return std::copysign(hi + lo, y);
        const double sum = kHalfPiHi - hi;  // pi/2 - atan t
        const double err = (kHalfPiHi - sum) - hi;
        return std::copysign(sum + ((err + kHalfPiLo) - lo), y);
    }
    if (steep) {
        const double sum = kHalfPiHi + hi;  // pi/2 + atan t
        const double err = hi - (sum - kHalfPiHi);
        return std::copysign(sum + ((err + kHalfPiLo) + lo), y);
    }
    const double sum = kPiHi - hi;  // pi - atan t
    const double err = (kPiHi - sum) - hi;
    return std::copysign(sum + ((err + kPiLo) - lo), y);
}

}  // namespace vhost::phys
