#include "exchange/dxf_number_format.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "base/number_format.h"

namespace kvd::dxf {

namespace {

constexpr long double kPow10[] = {1.0L, 10.0L, 100.0L, 1e3L, 1e4L, 1e5L, 1e6L, 1e7L, 1e8L, 1e9L};
constexpr std::uint64_t kPow10Int[] = {1, 10, 100, 1000, 10000, 100000, 1000000, 10000000, 100000000, 1000000000};

char* WriteZero(char* out) {
    std::memcpy(out, "0.0", 3);
    return out + 3;
}

// Digits of v, most significant first.
char* WriteUnsigned(char* out, std::uint64_t v) {
    char tmp[24];
    char* p = tmp + sizeof tmp;
    do {
        *--p = static_cast<char>('0' + v % 10);
        v /= 10;
    } while (v != 0);
    const std::size_t n = static_cast<std::size_t>(tmp + sizeof tmp - p);
    std::memcpy(out, p, n);
    return out + n;
}

// Values too large for the scaled integer path: the general label formatter,
// whose rules are the same apart from the zero and sign options it reads.
char* WriteLarge(char* out, double x, int decimals) {
    std::string s = FormatReal(decimals, false, x);
    if (s == "0" || s == "0.0" || s == "+0" || s == "+0.0") return WriteZero(out);
    if (!s.empty() && s.front() == '+') s.erase(s.begin());
    if (s.size() > 1 && s.back() == '.') s.pop_back();
    std::memcpy(out, s.data(), s.size());
    return out + s.size();
}

}  // namespace

char* FormatDxfReal(char* out, double x, int decimals) {
    if (decimals < 0) decimals = 0;
    if (decimals > 9) decimals = 9;
    if (!std::isfinite(x)) return WriteZero(out);  // no element field holds one; never write "nan"
    // A value of a 6-byte field has at most 40 significant bits, so x times a
    // power of ten up to 1e9 is exact in the 64-bit mantissa of long double
    // and the rounding below is the exact decimal rounding.
    const long double scaled = static_cast<long double>(x) * kPow10[decimals];
    if (std::fabs(scaled) >= 9.0e18L) return WriteLarge(out, x, decimals);
    const long double rounded = std::roundl(scaled);  // halves away from zero
    const bool negative = rounded < 0;
    std::uint64_t units = static_cast<std::uint64_t>(negative ? -rounded : rounded);
    if (units == 0) return WriteZero(out);  // also "-0" and every value that rounds to it
    if (negative) *out++ = '-';
    const std::uint64_t scale = kPow10Int[decimals];
    out = WriteUnsigned(out, units / scale);
    std::uint64_t fraction = units % scale;
    if (fraction == 0) return out;
    int digits = decimals;
    while (fraction % 10 == 0) {
        fraction /= 10;
        --digits;
    }
    *out++ = '.';
    char* end = out + digits;
    for (char* p = end; p != out;) {
        *--p = static_cast<char>('0' + fraction % 10);
        fraction /= 10;
    }
    return end;
}

std::string DxfReal(double x, int decimals) {
    char buf[kDxfRealMaxChars];
    return std::string(buf, FormatDxfReal(buf, x, decimals));
}

}  // namespace kvd::dxf
