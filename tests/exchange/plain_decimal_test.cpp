/*
 * These tests cover ParsePlainDecimal, a shortcut for plain decimal text. The random test checks
 * that every string it accepts gives the same bits as std::from_chars. The table test lists the
 * forms it must decline, such as exponents, signs other than a leading minus, missing digits,
 * spaces, 16 or more significant digits and 23 decimals, and what it returns for those it takes.
 */
#include "exchange/plain_decimal.h"

#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <cstring>
#include <random>
#include <string>

namespace {

// Results are compared as bit patterns, so -0.0 and 0.0 differ and any rounding difference shows.
std::uint64_t Bits(double v) {
    std::uint64_t b;
    std::memcpy(&b, &v, 8);
    return b;
}

// Whatever the shortcut accepts must read exactly as the general reader reads it.
TEST(PlainDecimal, AgreesBitForBitWithTheGeneralReader) {
    std::mt19937_64 rng(12345);
    int taken = 0;
    for (int i = 0; i < 400000; ++i) {
        std::string s;
        if (rng() % 3 == 0) s += '-';
        // With up to 12 integer and 16 fraction digits, many strings exceed the shortcut's digit
        // limit and are skipped. More than 200000 must still be taken.
        const int intDigits = 1 + static_cast<int>(rng() % 12);
        for (int d = 0; d < intDigits; ++d) s += static_cast<char>('0' + rng() % 10);
        if (rng() % 4 != 0) {
            s += '.';
            const int fracDigits = 1 + static_cast<int>(rng() % 16);
            for (int d = 0; d < fracDigits; ++d) s += static_cast<char>('0' + rng() % 10);
        }
        double fast = 0.0;
        if (!kvd::dxf::ParsePlainDecimal(s.data(), s.data() + s.size(), fast)) continue;
        double general = 0.0;
        const auto r = std::from_chars(s.data(), s.data() + s.size(), general);
        ASSERT_EQ(r.ec, std::errc()) << s;
        ASSERT_EQ(Bits(fast), Bits(general)) << s;
        ++taken;
    }
    EXPECT_GT(taken, 200000);
}

TEST(PlainDecimal, LeavesEverythingElseToTheGeneralReader) {
    const struct {
        const char* text;
        bool taken;
        double value;
    } cases[] = {
        {"0", true, 0.0},
        {"-0.0", true, -0.0},
        {"1234.567890", true, 1234.56789},
        {"0.000000000000000000001", true, 1e-21},      // leading zeros are not significant
        {"123456789012345", true, 123456789012345.0},  // 15 digits
        {"1234567890123456", false, 0},                // 16 digits may need rounding
        {"1e5", false, 0},
        {"1.", false, 0},
        {".5", false, 0},
        {"+1", false, 0},
        {"1,5", false, 0},
        {" 1", false, 0},
        {"1 ", false, 0},
        {"-", false, 0},
        {"", false, 0},
        {"0.00000000000000000000001", false, 0},  // 23 decimals
    };
    for (const auto& c : cases) {
        // The value starts at 42.0 and is checked only when the text is taken.
        double v = 42.0;
        const std::string s = c.text;
        EXPECT_EQ(kvd::dxf::ParsePlainDecimal(s.data(), s.data() + s.size(), v), c.taken) << s;
        if (c.taken) {
            EXPECT_EQ(v, c.value) << s;
            // The sign is checked separately because -0.0 == 0.0 compares equal.
            EXPECT_EQ(std::signbit(v), std::signbit(c.value)) << s;
        }
    }
}

}  // namespace
