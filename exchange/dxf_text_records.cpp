/*
 * AddText writes one text as a header record followed by continuation records of the same kind,
 * each carrying up to kBytesPerRecord bytes as seven 4-byte parts. ReadTextRecords walks back from
 * a header, uses its rounded Bulge as the character count and joins the parts again. BracePosition
 * is shared state that callers set before AddText and clear afterwards.
 */
#include "exchange/dxf_text_records.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "base/appender.h"

namespace kvd::dxf {

std::int64_t BracePosition = 0;

namespace {
constexpr std::size_t kBytesPerRecord = kTextBytesPerRecord;
constexpr long double kMillimetresPerInch = 25.4L;
}  // namespace

void AddText(std::string_view text, std::uint16_t kind, long double v1, long double v2, long double v3,
             long double v4, long double v5) {
    // Only v1..v4 are scaled; v5 is passed on unchanged.
    if (InchUnits) {
        v1 *= kMillimetresPerInch;
        v2 *= kMillimetresPerInch;
        v3 *= kMillimetresPerInch;
        v4 *= kMillimetresPerInch;
    }
    // The appender scales only geometric kinds; texts were scaled above.
    AddElement(kind, v1, v2, static_cast<long double>(text.size()), v3, v4, v5,
               static_cast<long double>(BracePosition));
    const bool keepY = KeepY;
    // KeepY is forced on while the continuation records are appended, and the caller's setting is
    // restored after the loop.
    KeepY = true;
    // With 28 bytes per record, a 30-character text gives two continuation records: 28 bytes, then
    // 2 bytes followed by 26 zero bytes.
    for (std::size_t at = 0; at < text.size(); at += kBytesPerRecord) {
        // Zero-filled so that the last, shorter group is padded with zero bytes.
        unsigned char group[kBytesPerRecord] = {};
        std::memcpy(group, text.data() + at, std::min(kBytesPerRecord, text.size() - at));
        std::uint32_t part[7];
        std::memcpy(part, group, sizeof part);
        TTempElement* e = AddElement(kind, 0, 0, 0, 0, 0, 0, 0);
        // The appender would round or drop patterns that are not plain
        // values (and stamps kind 11's Correction): the parts go in directly.
        e->X = EncodeTextPart(part[0]);
        e->Y = EncodeTextPart(part[1]);
        e->Bulge = EncodeTextPart(part[2]);
        // These three fields take the raw bits of their part, not an encoded value.
        std::memcpy(&e->Correction, &part[3], 4);
        std::memcpy(&e->Inclination, &part[4], 4);
        std::memcpy(&e->Aux, &part[5], 4);
        e->Z = EncodeTextPart(part[6]);
    }
    KeepY = keepY;
}

std::string ReadTextRecords(const TTempElement* header, const TTempElement** next) {
    std::string text;
    const TTempElement* e = header ? static_cast<const TTempElement*>(header->Next) : nullptr;
    if (!header) {
        if (next) *next = nullptr;
        return text;
    }
    const long double count = header->Bulge.ToLongDouble();
    // A count that is zero or negative gives an empty text.
    const std::size_t n = count > 0 ? static_cast<std::size_t>(std::llround(count)) : 0;
    std::string record;
    // Reading stops at the count, at the end of the list, or at a record of another kind,
    // whichever comes first.
    while (text.size() < n && e && e->Kind == header->Kind) {
        record.clear();
        AppendTextRecordBytes(*e, record);
        // Taking only what is still missing drops the zero padding of the last record.
        text.append(record, 0, std::min(record.size(), n - text.size()));
        e = e->Next;
    }
    if (next) *next = e;
    return text;
}

}  // namespace kvd::dxf
