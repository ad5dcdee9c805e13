// Text records of the imports: a header record followed by continuation
// records of the same kind that carry the characters, 28 per record as seven
// 4-byte parts (X, Y, Bulge, Correction, Inclination, Aux, Z).
//
// A part travels as the 32-bit float its bytes spell. The three float fields
// hold it bit for bit. The four 6-byte fields hold its value whenever the
// value fits a 6-byte real exactly (every normal float below 2^127, zero, and
// the larger subnormals); any other bit pattern (small subnormals such as the
// zero fill of the last group, -0, the top binade, infinities, NaNs) is kept
// as a tagged 6-byte pattern: exponent byte 1, byte 1 = 0xA5, bytes 2..5 the
// float's bytes. No value conversion produces exponent byte 1 for a float,
// so the two forms never mix.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

#include "kvd/element.h"
#include "kvd/real48.h"

namespace kvd::dxf {

// Position of the removed "}" of the last text (0 when none); written into
// the next header record.
extern std::int64_t BracePosition;

// Appends a text: the header record (AddElement with kind, v1, v2, the
// number of characters, v3, v4, v5, BracePosition) and its continuation
// records. With the inch flag v1..v4 are multiplied by 25.4.
void AddText(std::string_view text, std::uint16_t kind, long double v1, long double v2, long double v3,
             long double v4, long double v5);

// The 6-byte form of one part, and back.
Real48 EncodeTextPart(std::uint32_t bits);
std::uint32_t DecodeTextPart(const Real48& field);
std::uint32_t FloatBits(float f);

// The characters of the text whose header record is `header` (its Bulge
// rounded is the count), read from the continuation records that follow.
// `next` receives the record after the last one used (nullptr at the end).
std::string ReadTextRecords(const TTempElement* header, const TTempElement** next = nullptr);

}  // namespace kvd::dxf
