// One 4-byte part of the characters of a text record. The three float fields
// of a record hold a part bit for bit; the four 6-byte fields hold its value
// when the value fits a 6-byte real exactly (every normal float below 2^127,
// zero, the larger subnormals), and any other bit pattern (the zero fill of
// the last group, -0, the top binade, infinities, NaNs) as a tagged pattern:
// exponent byte 1, byte 1 = 0xA5, bytes 2..5 the float's bytes. No value
// conversion produces exponent byte 1 for a float, so the two never mix.
// Every library that writes or reads text records uses these two functions.
#pragma once
#include <cstdint>
#include <string>

#include "kvd/element.h"
#include "kvd/real48.h"

namespace kvd {

Real48 EncodeTextPart(std::uint32_t bits);
std::uint32_t DecodeTextPart(const Real48& field);
std::uint32_t FloatBits(float f);

// A text record carries this many characters after its header record.
inline constexpr unsigned kTextBytesPerRecord = 28;

// Appends the 28 bytes of one continuation record: its seven parts in the
// order the text appender stored them (X, Y, Bulge, Correction, Inclination,
// Aux, Z), each decoded as above.
void AppendTextRecordBytes(const TTempElement& record, std::string& out);

}  // namespace kvd
