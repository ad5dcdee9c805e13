// Reading of the plain decimals that make up almost every real of a DXF
// file ("-12.5", "1234.567890"): at most 15 significant digits, no exponent.
// Such a number is an integer below 2^53 divided by a power of ten up to
// 10^22, both exact as doubles, so one division gives the correctly rounded
// value, the same that std::from_chars gives. Anything else is left to it.
#pragma once
#include <cstddef>
#include <cstdint>

namespace kvd::dxf {

// True, with `out` set, when [first, last) is entirely a plain decimal:
// an optional '-', digits, and optionally '.' followed by digits.
inline bool ParsePlainDecimal(const char* first, const char* last, double& out) {
    static constexpr double kPowersOfTen[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                              1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                                              1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
    const char* c = first;
    const bool negative = c != last && *c == '-';
    if (negative) ++c;
    // The digits' value; its own decimal digits are the number's significant
    // digits, so "at most 15 of them" is "below 10^15". Up to 19 digits in
    // all cannot overflow it; longer numbers are looked at again below.
    std::uint64_t mantissa = 0;
    const char* intStart = c;
    for (; c != last && static_cast<unsigned>(*c - '0') <= 9; ++c)
        mantissa = mantissa * 10 + static_cast<unsigned>(*c - '0');
    std::ptrdiff_t digits = c - intStart;
    if (digits == 0) return false;  // no digit before the point
    int scale = 0;
    if (c != last) {
        if (*c != '.') return false;
        ++c;
        const char* fracStart = c;
        for (; c != last && static_cast<unsigned>(*c - '0') <= 9; ++c)
            mantissa = mantissa * 10 + static_cast<unsigned>(*c - '0');
        scale = static_cast<int>(c - fracStart);
        if (c != last || scale == 0) return false;
        digits += scale;
    }
    if (digits > 19) {
        // Long only through leading zeros ("0.000000000000000000001")? Then
        // the value is that of the digits after them.
        mantissa = 0;
        bool significant = false;
        int taken = 0;
        for (const char* d = intStart; d != last; ++d) {
            if (*d == '.') continue;
            significant |= *d != '0';
            if (!significant) continue;
            if (++taken > 15) return false;
            mantissa = mantissa * 10 + static_cast<unsigned>(*d - '0');
        }
    }
    if (mantissa >= 1000000000000000u || scale > 22) return false;
    const double v = static_cast<double>(mantissa) / kPowersOfTen[scale];
    out = negative ? -v : v;
    return true;
}

}  // namespace kvd::dxf
