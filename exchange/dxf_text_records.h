// Text records of the imports: a header record followed by continuation
// records of the same kind that carry the characters, 28 per record as seven
// 4-byte parts (X, Y, Bulge, Correction, Inclination, Aux, Z).
//
// How a part travels in the record's fields: base/text_part.h.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

#include "base/text_part.h"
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

using kvd::DecodeTextPart;
using kvd::EncodeTextPart;
using kvd::FloatBits;

// The characters of the text whose header record is `header` (its Bulge
// rounded is the count), read from the continuation records that follow.
// `next` receives the record after the last one used (nullptr at the end).
std::string ReadTextRecords(const TTempElement* header, const TTempElement** next = nullptr);

}  // namespace kvd::dxf
