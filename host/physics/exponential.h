// exponential.h - e^x without a library call, for the models that need it
// every step (the air's density).
//
// Equations
//   x = k ln2 / 64 + r,  k = round(64 x / ln2),  |r| <= ln2 / 128
//   e^x = 2^(k div 64) 2^((k mod 64) / 64) e^r
//   e^r = 1 + r + r^2/2 + r^3/6 + r^4/24 + r^5/120   (the rest below 3.4e-17)
//   ln2 / 64 is split into a head of 32 bits, whose products with k are
//   exact, and the tail; 2^(j/64) comes from a table of the 64 values, each
//   rounded to the nearest double, with a second table of what the rounding
//   left (relative), added to e^r - 1.
//
// Assumptions and limitations
//   - For |x| <= 700 only (no overflow, underflow, infinity or NaN
//     handling): the caller keeps x there.
//   - Within 0.82 units in the last place of e^x over the whole range, the
//     correctly rounded value for 97 % of x (exponential_test); so it
//     differs from the library's exp in the last bit now and then (for 3 %
//     of x against this machine's).  Exact at 0 (1).
//   - Assumes double arithmetic rounded to double (SSE2, as every build
//     here), which the rounding to a whole number k relies on.
//   - Allocates nothing, touches no state; inline, a few dozen instructions.
#ifndef VHOST_PHYS_EXPONENTIAL_H
#define VHOST_PHYS_EXPONENTIAL_H

#include <cstdint>
#include <cstring>

namespace vhost::phys {

namespace exponential_detail {

// 2^(j / 64), j = 0 ... 63, each the nearest double, and what that
// rounding left: (2^(j / 64) - kTwoToTheJOver64[j]) / kTwoToTheJOver64[j].
inline constexpr double kTwoToTheJOver64[64] = {
    0x1.0000000000000p+0, 0x1.02c9a3e778061p+0, 0x1.059b0d3158574p+0, 0x1.0874518759bc8p+0, 0x1.0b5586cf9890fp+0,
    0x1.0e3ec32d3d1a2p+0, 0x1.11301d0125b51p+0, 0x1.1429aaea92de0p+0, 0x1.172b83c7d517bp+0, 0x1.1a35beb6fcb75p+0,
    0x1.1d4873168b9aap+0, 0x1.2063b88628cd6p+0, 0x1.2387a6e756238p+0, 0x1.26b4565e27cddp+0, 0x1.29e9df51fdee1p+0,
    0x1.2d285a6e4030bp+0, 0x1.306fe0a31b715p+0, 0x1.33c08b26416ffp+0, 0x1.371a7373aa9cbp+0, 0x1.3a7db34e59ff7p+0,
    0x1.3dea64c123422p+0, 0x1.4160a21f72e2ap+0, 0x1.44e086061892dp+0, 0x1.486a2b5c13cd0p+0, 0x1.4bfdad5362a27p+0,
    0x1.4f9b2769d2ca7p+0, 0x1.5342b569d4f82p+0, 0x1.56f4736b527dap+0, 0x1.5ab07dd485429p+0, 0x1.5e76f15ad2148p+0,
    0x1.6247eb03a5585p+0, 0x1.6623882552225p+0, 0x1.6a09e667f3bcdp+0, 0x1.6dfb23c651a2fp+0, 0x1.71f75e8ec5f74p+0,
    0x1.75feb564267c9p+0, 0x1.7a11473eb0187p+0, 0x1.7e2f336cf4e62p+0, 0x1.82589994cce13p+0, 0x1.868d99b4492edp+0,
    0x1.8ace5422aa0dbp+0, 0x1.8f1ae99157736p+0, 0x1.93737b0cdc5e5p+0, 0x1.97d829fde4e50p+0, 0x1.9c49182a3f090p+0,
    0x1.a0c667b5de565p+0, 0x1.a5503b23e255dp+0, 0x1.a9e6b5579fdbfp+0, 0x1.ae89f995ad3adp+0, 0x1.b33a2b84f15fbp+0,
    0x1.b7f76f2fb5e47p+0, 0x1.bcc1e904bc1d2p+0, 0x1.c199bdd85529cp+0, 0x1.c67f12e57d14bp+0, 0x1.cb720dcef9069p+0,
    0x1.d072d4a07897cp+0, 0x1.d5818dcfba487p+0, 0x1.da9e603db3285p+0, 0x1.dfc97337b9b5fp+0, 0x1.e502ee78b3ff6p+0,
    0x1.ea4afa2a490dap+0, 0x1.efa1bee615a27p+0, 0x1.f50765b6e4540p+0, 0x1.fa7c1819e90d8p+0,
};
inline constexpr double kTwoToTheJOver64Rest[64] = {
    0.0,
    -0x1.160139cd8dc5dp-56,
    0x1.cd2523567f613p-55,
    0x1.0f74e61e6c861p-57,
    0x1.79aa65d837b6dp-54,
    0x1.ebe3d702f9cd1p-60,
    -0x1.556522a2fbd0ep-54,
    -0x1.1c923b9d5f416p-54,
    -0x1.01b15eaa59348p-55,
    0x1.b898c3f1353bfp-55,
    0x1.aecf73e3a2f60p-54,
    0x1.a6f4144a6c38dp-55,
    0x1.68efde3a8a894p-54,
    0x1.0472b981fe7f2p-55,
    0x1.2f7e16d09ab31p-55,
    0x1.b3782720c0ab4p-55,
    0x1.34d754db0abb6p-55,
    0x1.fdd395dd3f84ap-55,
    -0x1.24aedcc4b5068p-54,
    -0x1.1d1e83e9436d2p-56,
    0x1.59f48a72a4c6dp-55,
    -0x1.8a78f4817895bp-58,
    0x1.363ed60c2ac11p-59,
    0x1.ecce1daa10379p-57,
    0x1.690cebb7aafb0p-56,
    -0x1.f94340071a38ep-55,
    -0x1.8dec6bd0f385fp-56,
    0x1.3350518fdd78ep-54,
    0x1.063e1e21c5409p-54,
    0x1.432e62b64c035p-54,
    -0x1.c33c53bef4da8p-55,
    -0x1.3cedd78565858p-54,
    -0x1.3b3efbf5e2228p-54,
    -0x1.367efb86da9eep-57,
    -0x1.81f647e5a3ecfp-56,
    -0x1.619321e55e68ap-55,
    -0x1.b32dcb94da51dp-56,
    0x1.5ebe1abd66c55p-57,
    -0x1.369b6f13b3734p-54,
    -0x1.4d450d872576ep-54,
    0x1.db72fc1f0eab4p-55,
    0x1.bf68359f35f44p-56,
    -0x1.da9b88b6c1e29p-58,
    -0x1.2434322f4f9aap-54,
    0x1.1affc2b91ce27p-56,
    -0x1.7c50422622263p-55,
    -0x1.1bbd1d3bcbb15p-54,
    0x1.469846e735ab3p-55,
    0x1.c1a7792cb3387p-55,
    -0x1.5c3d956dcaebap-58,
    -0x1.8d6f438ad9334p-57,
    0x1.4ffd70a5fddcdp-56,
    0x1.36eae30af0cb3p-56,
    0x1.4e08fd10959acp-55,
    0x1.76b2c6c921968p-57,
    -0x1.fad5d3ffffa6fp-55,
    0x1.4a385a63d07a7p-56,
    0x1.e5a50d5c192acp-55,
    -0x1.2d52107b43e1fp-55,
    0x1.4b604603a88d3p-56,
    -0x1.ff7128fd391f0p-55,
    0x1.ec3bc41aa2008p-55,
    0x1.a64a931d185eep-55,
    0x1.7893b4d91cd9dp-56,
};

}  // namespace exponential_detail

// e^x for |x| <= 700.
inline double Exp(double x)
{
    constexpr double k64OverLn2 = 0x1.71547652b82fep+6;
    constexpr double kLn2Over64Head = 0x1.62e42fee00000p-7;  // 32 bits: k times it is exact
    constexpr double kLn2Over64Tail = 0x1.a39ef35793c76p-39;
    constexpr double kShift = 0x1.8p52;  // adding it rounds to a whole number, kept in the low bits
    const double shifted = x * k64OverLn2 + kShift;
    const double kd = shifted - kShift;
    const double r = (x - kd * kLn2Over64Head) - kd * kLn2Over64Tail;
    std::uint64_t bits, shiftBits;
    std::memcpy(&bits, &shifted, sizeof bits);
    std::memcpy(&shiftBits, &kShift, sizeof shiftBits);
    const std::uint64_t k = bits - shiftBits;  // k modulo 2^64
    // 2^(k div 64) added to the table's exponent (k div 64 modulo 2^12 in
    // the exponent's place; the exponent stays in range for |x| <= 700).
    double scale;
    std::uint64_t scaleBits;
    std::memcpy(&scaleBits, &exponential_detail::kTwoToTheJOver64[k & 63], sizeof scaleBits);
    scaleBits += (k & ~std::uint64_t{63}) << 46;
    std::memcpy(&scale, &scaleBits, sizeof scale);
    // e^r - 1 and the table's rounding (both small), added to 1 last (as
    // scale + scale (...)) to round once.
    const double q = r * (1 + r * (0.5 + r * (1.0 / 6 + r * (1.0 / 24 + r * (1.0 / 120)))));
    return scale + scale * (q + exponential_detail::kTwoToTheJOver64Rest[k & 63]);
}

}  // namespace vhost::phys

#endif  // VHOST_PHYS_EXPONENTIAL_H
