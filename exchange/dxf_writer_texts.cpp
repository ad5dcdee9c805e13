/*
 * Turns one text record back into its 28 characters and appends them to a string, for the export
 * of texts carried by kind-9 records.
 */
#include "exchange/dxf_writer_texts.h"

#include "base/text_part.h"

namespace kvd::dxf {

void AppendTextRecordBytes(const TTempElement& record, std::string& out) {
    // X, Y, Bulge and Z hold encoded parts and are decoded, while Correction, Inclination and Aux
    // give their raw float bits.
    const std::uint32_t parts[7] = {DecodeTextPart(record.X),        DecodeTextPart(record.Y),
                                    DecodeTextPart(record.Bulge),    FloatBits(record.Correction),
                                    FloatBits(record.Inclination),   FloatBits(record.Aux),
                                    DecodeTextPart(record.Z)};
    out.append(reinterpret_cast<const char*>(parts), sizeof parts);
}

}  // namespace kvd::dxf
