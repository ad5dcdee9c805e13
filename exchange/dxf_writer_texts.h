// The characters of a text carried by kind-9 records, as the export reads
// them: a header record (number of characters in Bulge, position in X and Y,
// height in Correction, rotation in Aux) followed by records of 28
// characters each, cut into seven 4-byte parts stored as X, Y, Bulge,
// Correction, Inclination, Aux and Z. The per-record decoding is shared with
// every other reader of text records (base/text_part.h).
#pragma once
#include "base/text_part.h"

namespace kvd::dxf {

using kvd::AppendTextRecordBytes;
using kvd::kTextBytesPerRecord;

}  // namespace kvd::dxf
