// The characters of a text carried by kind-9 records: a header record (number
// of characters in Bulge, position in X and Y, height in Correction, rotation
// in Aux) followed by records of 28 characters each, cut into seven 4-byte
// parts stored as X, Y, Bulge, Correction, Inclination, Aux and Z.
#pragma once
#include <string>

#include "kvd/element.h"

namespace kvd::dxf {

inline constexpr unsigned kTextBytesPerRecord = 28;

// Appends the 28 bytes of one continuation record. A part in a 4-byte field
// is its bytes; a part in a 6-byte field is the single float of its value,
// or, when the field's exponent byte is 0, the four bytes kept verbatim in
// the field's bytes 1 to 4 (how a part that is no ordinary float, such as a
// part padded with zero bytes, is carried through a 6-byte field).
void AppendTextRecordBytes(const TTempElement& record, std::string& out);

}  // namespace kvd::dxf
