#include "base/text_part.h"

#include <cmath>
#include <cstring>

namespace kvd {

namespace {
constexpr std::uint8_t kRawTag = 0xA5;

float BitsToFloat(std::uint32_t bits) {
    float f;
    std::memcpy(&f, &bits, 4);
    return f;
}
}  // namespace

std::uint32_t FloatBits(float f) {
    std::uint32_t bits;
    std::memcpy(&bits, &f, 4);
    return bits;
}

Real48 EncodeTextPart(std::uint32_t bits) {
    const float f = BitsToFloat(bits);
    const unsigned exponent = (bits >> 23) & 0xFFu;
    // Values that a 6-byte real holds exactly go as values, so that a reader
    // converting the field to single precision gets the same bits.
    // A normal float below the top binade fits exactly (23 fraction bits of 39).
    if (exponent >= 1 && exponent <= 253) {
        // Straight from the bits: 2^(E-127) is 2^(e-129) with e = E + 2, and
        // the 23 fraction bits are the top of the 39.
        Real48 r;
        std::uint64_t q = static_cast<std::uint64_t>(bits & 0x7FFFFFu) << 16;
        if (bits & 0x80000000u) q |= std::uint64_t{1} << 39;
        r.bytes[0] = static_cast<std::uint8_t>(exponent + 2);
        for (int i = 1; i <= 5; ++i, q >>= 8) r.bytes[i] = static_cast<std::uint8_t>(q);
        return r;
    }
    if (bits == 0 || (exponent == 0 && std::fabs(f) >= 0x1p-128f)) {
        const Real48 r = Real48::FromLongDouble(static_cast<long double>(f));
        if (FloatBits(static_cast<float>(r.ToLongDouble())) == bits) return r;
    }
    Real48 r;
    r.bytes[0] = 1;
    r.bytes[1] = kRawTag;
    std::memcpy(&r.bytes[2], &bits, 4);
    return r;
}

std::uint32_t DecodeTextPart(const Real48& field) {
    if (field.bytes[0] == 1 && field.bytes[1] == kRawTag) {
        std::uint32_t bits;
        std::memcpy(&bits, &field.bytes[2], 4);
        return bits;
    }
    return FloatBits(static_cast<float>(field.ToLongDouble()));
}

void AppendTextRecordBytes(const TTempElement& record, std::string& out) {
    const std::uint32_t parts[7] = {DecodeTextPart(record.X),      DecodeTextPart(record.Y),
                                    DecodeTextPart(record.Bulge),  FloatBits(record.Correction),
                                    FloatBits(record.Inclination), FloatBits(record.Aux),
                                    DecodeTextPart(record.Z)};
    out.append(reinterpret_cast<const char*>(parts), sizeof parts);
}

}  // namespace kvd
