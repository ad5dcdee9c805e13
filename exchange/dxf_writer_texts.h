// The characters of a text carried by kind-9 records, as the export reads
// them: a header record (number of characters in Bulge, position in X and Y,
// height in Correction, rotation in Aux) followed by records of 28
// characters each, cut into seven 4-byte parts stored as X, Y, Bulge,
// Correction, Inclination, Aux and Z.
#pragma once
#include <cstdint>
#include <string>

#include "kvd/element.h"

namespace kvd::dxf {

inline constexpr unsigned kTextBytesPerRecord = 28;

// The 4 bytes of a part kept in a 6-byte field: the single float of the
// field's value, or, for the tagged form (exponent byte 1, byte 1 = 0xA5),
// bytes 2 to 5 verbatim. The DXF import stores a part whose bit pattern is no
// value a 6-byte real holds exactly (the zero fill of the last group, the
// top binade, infinities, NaNs) in the tagged form; no value has exponent
// byte 1 with that byte after it.
std::uint32_t TextPartOf(const Real48& field);

// Appends the 28 bytes of one continuation record.
void AppendTextRecordBytes(const TTempElement& record, std::string& out);

}  // namespace kvd::dxf
