#include "kvd/real48.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <numbers>
#include <random>
#include <vector>

using kvd::Real48;

namespace {
std::vector<int> Bytes(const Real48& r) { return {r.bytes, r.bytes + 6}; }
}  // namespace

TEST(Real48, KnownByteImages) {
    struct Case {
        long double value;
        std::vector<int> bytes;
    } cases[] = {
        {1.0L, {0x81, 0, 0, 0, 0, 0}},
        {-1.0L, {0x81, 0, 0, 0, 0, 0x80}},
        {std::numbers::pi_v<long double>, {0x82, 0x21, 0xA2, 0xDA, 0x0F, 0x49}},
        {std::numbers::pi_v<long double> / 2, {0x81, 0x21, 0xA2, 0xDA, 0x0F, 0x49}},
        {3 * std::numbers::pi_v<long double> / 2, {0x83, 0x99, 0xF9, 0xE3, 0xCB, 0x16}},
        {0.0L, {0, 0, 0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Bytes(Real48(c.value)), c.bytes) << static_cast<double>(c.value);
    }
}

TEST(Real48, RoundTripsValuesItCanHold) {
    // Any value with at most 40 significant bits survives exactly.
    for (long double v : {1.0L, -2.5L, 1000.125L, 0.001953125L, 123456789.0L, -0.75L, 65535.0L}) {
        EXPECT_EQ(Real48(v).ToLongDouble(), v);
    }
    // Others are rounded to the nearest 40-bit value: relative error below 2^-40.
    for (long double v : {0.1L, 1.0L / 3, -std::sqrt(2.0L), 1e30L, 1e-30L}) {
        long double back = Real48(v).ToLongDouble();
        EXPECT_LE(std::fabs(back - v) / std::fabs(v), 0x1p-40L) << static_cast<double>(v);
    }
}

TEST(Real48, BelowSmallestNormalStoresZeroAndHugeSaturates) {
    EXPECT_TRUE(Real48(0x1p-129L).IsZero());
    EXPECT_TRUE(Real48(-0x1p-130L).IsZero());
    EXPECT_FALSE(Real48(0x1p-128L).IsZero());
    EXPECT_EQ(Real48(0x1p-128L).ToLongDouble(), 0x1p-128L);
    EXPECT_EQ(Real48(1e300L).ToLongDouble(), kvd::kReal48Max);
    EXPECT_EQ(Real48(-1e300L).ToLongDouble(), -kvd::kReal48Max);
    EXPECT_TRUE(Real48(std::nanl("")).IsZero());
}

TEST(Real48, RoundingCarriesIntoTheExponent) {
    // Just below 2: the fraction rounds up to 2^39 and the exponent grows.
    long double v = 2.0L - 0x1p-45L;
    EXPECT_EQ(Real48(v).ToLongDouble(), 2.0L);
    EXPECT_EQ(Bytes(Real48(v)), (std::vector<int>{0x82, 0, 0, 0, 0, 0}));
}

TEST(Real48, InfinitySaturatesAndTiesRoundToEven) {
    EXPECT_EQ(Real48(std::numeric_limits<long double>::infinity()).ToLongDouble(), kvd::kReal48Max);
    EXPECT_EQ(Real48(-std::numeric_limits<long double>::infinity()).ToLongDouble(), -kvd::kReal48Max);
    // 1 + 2^-40 lies halfway between 1 and 1 + 2^-39: ties go to the even fraction (1).
    EXPECT_EQ(Real48(1.0L + 0x1p-40L).ToLongDouble(), 1.0L);
    // 1 + 3 * 2^-40 lies halfway between odd and even fractions: rounds up to 1 + 2^-38.
    EXPECT_EQ(Real48(1.0L + 3 * 0x1p-40L).ToLongDouble(), 1.0L + 0x1p-38L);
}

namespace {

// The conversion worked out with long double arithmetic: frexp, then the
// fraction scaled to 39 bits and rounded to nearest, ties to even.
kvd::Real48 ReferenceReal48(long double v) {
    kvd::Real48 r;
    if (std::isnan(v)) return r;
    const bool negative = std::signbit(v);
    const long double a = std::fabs(v);
    if (a < 0x1p-128L) return r;
    if (std::isinf(v)) {  // saturates to the largest value
        r.bytes[0] = 255;
        for (int i = 1; i <= 5; ++i) r.bytes[i] = 0xFF;
        if (!negative) r.bytes[5] = 0x7F;
        return r;
    }
    int e = 0;
    const long double m = std::frexp(a, &e);
    int exponent = e + 128;
    auto fraction = static_cast<std::uint64_t>(std::nearbyint((2.0L * m - 1.0L) * 0x1p39L));
    if (fraction >= (std::uint64_t{1} << 39)) {
        fraction = 0;
        ++exponent;
    }
    if (exponent > 255) {
        exponent = 255;
        fraction = (std::uint64_t{1} << 39) - 1;
    }
    r.bytes[0] = static_cast<std::uint8_t>(exponent);
    for (int i = 1; i <= 5; ++i, fraction >>= 8) r.bytes[i] = static_cast<std::uint8_t>(fraction);
    if (negative) r.bytes[5] |= 0x80;
    return r;
}

}  // namespace

// Doubles of every kind (random bit patterns, ties and carries at the 39th
// fraction bit, the ends of the range) convert as the reference does, and
// back to exactly the stored value.
TEST(Real48, DoublesConvertAsTheReferenceDoes) {
    std::mt19937_64 rng(7);
    std::vector<double> values = {0.0, -0.0, 1.0, -1.0, 0x1p-128, 0x1p-129, 0x1.fffffffffffffp-129, 0x1p126,
                                  0x1.ffffffffffp126, 0x1p127, 1e300, -1e300, 1e-300,
                                  std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity(),
                                  std::numeric_limits<double>::denorm_min()};
    for (int i = 0; i < 200000; ++i) {
        const std::uint64_t bits = rng();
        double d;
        std::memcpy(&d, &bits, 8);
        if (!std::isnan(d)) values.push_back(d);
        // A fraction ending exactly half-way at the 39th bit, or just around it.
        const std::uint64_t tie = (bits & ~std::uint64_t{0x1FFF}) | 0x1000;
        for (std::uint64_t b : {tie, tie - 1, tie + 1, bits | 0x000FFFFFFFFFE000u}) {
            std::memcpy(&d, &b, 8);
            if (!std::isnan(d)) values.push_back(d);
        }
    }
    for (double v : values) {
        const kvd::Real48 got = kvd::Real48::FromDouble(v);
        const kvd::Real48 want = ReferenceReal48(v);
        ASSERT_EQ(std::memcmp(got.bytes, want.bytes, 6), 0) << std::hexfloat << v;
        ASSERT_EQ(std::memcmp(kvd::Real48(static_cast<long double>(v)).bytes, want.bytes, 6), 0) << std::hexfloat << v;
        if (!got.IsZero()) {
            ASSERT_EQ(static_cast<double>(got.ToLongDouble()), got.ToDouble());
            ASSERT_EQ(kvd::Real48::FromDouble(got.ToDouble()).bytes[5], got.bytes[5]);
        }
    }
}
