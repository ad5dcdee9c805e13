#include "exchange/dxf_writer_texts.h"

#include <cstring>

namespace kvd::dxf {

namespace {

constexpr std::uint8_t kTaggedExponent = 1;
constexpr std::uint8_t kTaggedMark = 0xA5;

void AppendBits(std::uint32_t bits, std::string& out) {
    char b[4];
    std::memcpy(b, &bits, 4);
    out.append(b, 4);
}

void AppendFloatField(float f, std::string& out) {
    std::uint32_t bits;
    std::memcpy(&bits, &f, 4);
    AppendBits(bits, out);
}

}  // namespace

std::uint32_t TextPartOf(const Real48& field) {
    std::uint32_t bits;
    if (field.bytes[0] == kTaggedExponent && field.bytes[1] == kTaggedMark) {
        std::memcpy(&bits, field.bytes + 2, 4);
        return bits;
    }
    const float f = static_cast<float>(field.ToLongDouble());
    std::memcpy(&bits, &f, 4);
    return bits;
}

void AppendTextRecordBytes(const TTempElement& record, std::string& out) {
    AppendBits(TextPartOf(record.X), out);
    AppendBits(TextPartOf(record.Y), out);
    AppendBits(TextPartOf(record.Bulge), out);
    AppendFloatField(record.Correction, out);
    AppendFloatField(record.Inclination, out);
    AppendFloatField(record.Aux, out);
    AppendBits(TextPartOf(record.Z), out);
}

}  // namespace kvd::dxf
