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

// Appends the 28 bytes of one continuation record (each part decoded as
// base/text_part.h describes).
void AppendTextRecordBytes(const TTempElement& record, std::string& out);

}  // namespace kvd::dxf
