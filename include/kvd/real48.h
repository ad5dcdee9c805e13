// The 6-byte real of the host's records.
//
// Byte 0 is the exponent biased by 129 (0 means the value 0.0), bytes 1..5
// hold a 39-bit fraction, least significant byte first, and the top bit of
// byte 5 is the sign: value = (-1)^s * (1 + f / 2^39) * 2^(e - 129).
#pragma once
#include <bit>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstring>

namespace kvd {

// The records are little-endian byte images.
static_assert(std::endian::native == std::endian::little);

#pragma pack(push, 1)
struct Real48 {
    std::uint8_t bytes[6] = {0, 0, 0, 0, 0, 0};

    Real48() = default;
    Real48(long double v) { SetPacked(PackLongDouble(v)); }  // NOLINT: fields convert on assignment

    static Real48 FromLongDouble(long double v) {
        Real48 r;
        r.SetPacked(PackLongDouble(v));
        return r;
    }
    // The same rounding (nearest, ties to even; saturation; 0 for NaN and
    // values below the smallest normal) from a double, on its bits alone.
    static Real48 FromDouble(double v) {
        Real48 r;
        r.SetPacked(PackDouble(v));
        return r;
    }
    // The six bytes of a value as the low 48 bits of a word: exponent byte,
    // then the fraction and the sign, least significant byte first.
    static std::uint64_t PackLongDouble(long double v);
    static std::uint64_t PackDouble(double v) {
        std::uint64_t bits;
        std::memcpy(&bits, &v, 8);
        const unsigned e = static_cast<unsigned>(bits >> 52) & 0x7FFu;
        std::uint64_t frac = bits & ((std::uint64_t{1} << 52) - 1);
        int exponent;
        std::uint64_t q;
        if (e == 0x7FF) {
            if (frac != 0) return 0;  // NaN stores as 0
            exponent = 256;           // infinity saturates below
            q = 0;
        } else {
            exponent = static_cast<int>(e) - 1023 + 129;
            if (e == 0 || exponent < 1) return 0;  // zero, subnormals, below the smallest normal
            q = frac >> 13;
            const std::uint64_t rem = frac & 0x1FFFu;
            if (rem > 0x1000u || (rem == 0x1000u && (q & 1))) ++q;  // nearest, ties to even
            if (q >> 39) {
                q = 0;
                ++exponent;
            }
        }
        if (exponent > 255) {  // beyond the format: saturate rather than wrap
            exponent = 255;
            q = (std::uint64_t{1} << 39) - 1;
        }
        return static_cast<std::uint64_t>(exponent) | (q << 8) | ((bits >> 63) << 47);
    }
    long double ToLongDouble() const;
    // Exact: every 6-byte value is a normal double.
    double ToDouble() const {
        if (bytes[0] == 0) return 0.0;
        const std::uint64_t packed = Packed();
        const std::uint64_t frac = (packed >> 8) & ((std::uint64_t{1} << 39) - 1);
        const std::uint64_t bits = ((packed >> 47) << 63) | (static_cast<std::uint64_t>(bytes[0] - 129 + 1023) << 52) |
                                   (frac << 13);
        double d;
        std::memcpy(&d, &bits, 8);
        return d;
    }
    operator long double() const { return ToLongDouble(); }  // NOLINT
    bool IsZero() const { return bytes[0] == 0; }

private:
    // The bytes are read and written as a 4-byte and a 2-byte word: a read
    // the processor can forward straight from the last write (bytes stored
    // one by one and read back as a word stall the pipeline).
    void SetPacked(std::uint64_t packed) {
        const auto low = static_cast<std::uint32_t>(packed);
        const auto high = static_cast<std::uint16_t>(packed >> 32);
        std::memcpy(bytes, &low, 4);
        std::memcpy(bytes + 4, &high, 2);
    }
    std::uint64_t Packed() const {
        std::uint32_t low;
        std::uint16_t high;
        std::memcpy(&low, bytes, 4);
        std::memcpy(&high, bytes + 4, 2);
        return low | (static_cast<std::uint64_t>(high) << 32);
    }
};
#pragma pack(pop)
static_assert(sizeof(Real48) == 6);

// Largest magnitude a 6-byte real holds; larger values saturate to it.
inline constexpr long double kReal48Max = 0x1p127L - 0x1p87L;  // (2 - 2^-39) * 2^126

namespace real48_detail {
inline constexpr std::uint64_t kFractionOne = std::uint64_t{1} << 39;
inline constexpr long double kSmallestNormal = 0x1p-128L;  // exponent byte 1, fraction 0
}  // namespace real48_detail

#if defined(__x86_64__) && LDBL_MANT_DIG == 64
// x87 extended format: a 64-bit mantissa with an explicit leading bit, then a
// 16-bit word holding the sign and a 15-bit exponent biased by 16383. The
// conversions work on those bits directly: they run in every record field
// access, so they must be cheap.
inline std::uint64_t Real48::PackLongDouble(long double v) {
    // Most values come from doubles: their bits give the result without a
    // trip through memory.
    const double d = static_cast<double>(v);
    if (static_cast<long double>(d) == v) return PackDouble(d);
    unsigned char raw[16] = {};
    std::memcpy(raw, &v, 10);
    std::uint64_t mant;
    std::uint16_t se;
    std::memcpy(&mant, raw, 8);
    std::memcpy(&se, raw + 8, 2);
    const bool negative = (se & 0x8000u) != 0;
    const int e = se & 0x7FFF;
    if (e == 0x7FFF) {
        if ((mant << 1) != 0) return 0;  // NaN stores as 0
        mant = ~std::uint64_t{0};        // infinity saturates below
    } else if (e == 0 || !(mant >> 63)) {
        return 0;  // zero, denormals (far below the smallest normal) and unnormals
    }
    int exponent = (e == 0x7FFF) ? 256 : e - 16383 + 129;
    if (exponent < 1) return 0;  // below the smallest normal
    std::uint64_t frac = mant & ~(std::uint64_t{1} << 63);
    std::uint64_t q = frac >> 24;
    const std::uint64_t rem = frac & 0xFFFFFFu;
    if (rem > 0x800000u || (rem == 0x800000u && (q & 1))) ++q;  // nearest, ties to even
    if (q >= real48_detail::kFractionOne) {
        q = 0;
        ++exponent;
    }
    if (exponent > 255) {  // beyond the format: saturate rather than wrap
        exponent = 255;
        q = real48_detail::kFractionOne - 1;
    }
    return static_cast<std::uint64_t>(exponent) | (q << 8) | (static_cast<std::uint64_t>(negative) << 47);
}

// Every 6-byte value is exactly a double, and a double exactly a long double.
inline long double Real48::ToLongDouble() const { return static_cast<long double>(ToDouble()); }
#else
inline std::uint64_t Real48::PackLongDouble(long double v) {
    if (std::isnan(v)) return 0;
    const bool negative = std::signbit(v);
    long double a = std::fabs(v);
    if (a < real48_detail::kSmallestNormal) return 0;
    int e = 0;
    long double m = std::frexp(a, &e);  // a = m * 2^e, 0.5 <= m < 1
    int exponent = e + 128;             // a = (2m) * 2^(exponent - 129)
    long double scaled = (2.0L * m - 1.0L) * static_cast<long double>(real48_detail::kFractionOne);
    auto fraction = static_cast<std::uint64_t>(std::nearbyint(scaled));  // ties to even
    if (fraction >= real48_detail::kFractionOne) {
        fraction = 0;
        ++exponent;
    }
    if (exponent > 255) {
        exponent = 255;
        fraction = real48_detail::kFractionOne - 1;
    }
    return static_cast<std::uint64_t>(exponent) | (fraction << 8) | (static_cast<std::uint64_t>(negative) << 47);
}

inline long double Real48::ToLongDouble() const {
    if (bytes[0] == 0) return 0.0L;
    std::uint64_t fraction = 0;
    for (int i = 5; i >= 1; --i) fraction = (fraction << 8) | bytes[i];
    fraction &= real48_detail::kFractionOne - 1;
    long double m = 1.0L + static_cast<long double>(fraction) / static_cast<long double>(real48_detail::kFractionOne);
    long double v = std::ldexp(m, static_cast<int>(bytes[0]) - 129);
    return (bytes[5] & 0x80) ? -v : v;
}
#endif

}  // namespace kvd
