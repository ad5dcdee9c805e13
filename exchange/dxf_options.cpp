/*
 * Loads and saves the exchange options, moving them between the global DxfOptions record and a
 * file in the host folder. Reading accepts two byte forms: a tagged stream whose records carry the
 * option bits and each string field by id, or a raw image of the packed record. Either way the
 * record starts zeroed and every string's length byte is clamped to its field afterwards. Writing
 * always produces the tagged form and patches its length record once the end position is known.
 * LoadDxfOptions also sets the appender's inch flag, so it must run before that flag is relied on.
 */
#include "exchange/dxf_options.h"

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "base/appender.h"
#include "base/log.h"
#include "base/streams.h"
#include "base/tagged_records.h"
#include "kvd/error.h"
#include "platform/host_folder.h"

namespace kvd::dxf {

// Shared by import, export and the dialog, and replaced as a whole by LoadDxfOptions.
TDxfOptions DxfOptions{};

namespace {

// Id of the closing record; ReadTagged stops after it.
constexpr std::uint16_t kEndMarkId = 0x7FFE;

// The tagged records of the string fields, in the order they are written.
struct StringRecord {
    std::uint16_t id;
    std::size_t offset;
    std::size_t maxLength;
};
// Maps ids 2 to 7 to field offsets. maxLength excludes the leading length byte, so each field
// spans maxLength + 1 bytes.
constexpr StringRecord kStringRecords[] = {
    {2, offsetof(TDxfOptions, UnworkableLayers), 255},  {3, offsetof(TDxfOptions, Language), 128},
    {4, offsetof(TDxfOptions, CorrectionLayer), 32},    {5, offsetof(TDxfOptions, InclinationLayer), 32},
    {6, offsetof(TDxfOptions, ForcedDepthLayer), 32},   {7, offsetof(TDxfOptions, SlabContourLayers), 255},
};

// Linear search; the nullptr it returns for an id outside the table sends ReadTagged to its
// unknown-record branch.
const StringRecord* FindStringRecord(std::uint16_t id) {
    for (const StringRecord& r : kStringRecords)
        if (r.id == id) return &r;
    return nullptr;
}

std::uint8_t* Bytes(TDxfOptions& o) { return reinterpret_cast<std::uint8_t*>(&o); }
const std::uint8_t* Bytes(const TDxfOptions& o) { return reinterpret_cast<const std::uint8_t*>(&o); }

// A length byte never claims more characters than its field holds.
void BoundLength(TDxfOptions& o, const StringRecord& r) {
    std::uint8_t& length = Bytes(o)[r.offset];
    if (length > r.maxLength) length = static_cast<std::uint8_t>(r.maxLength);
}

std::uint16_t U16At(const std::uint8_t* p) { return static_cast<std::uint16_t>(p[0] | (p[1] << 8)); }

// Reads records until the end mark or until reader.Next fails. Id 0 and the end mark are skipped,
// id 1 fills the option bits, and each string id overwrites its whole field. The total-length
// record is read and discarded.
void ReadTagged(KvdStream* s, TDxfOptions& o) {
    TaggedReader reader(s, "LoadByVar");
    TaggedHeader h;
    bool endMark = false;
    while (!endMark && reader.Next(h)) {
        if (!reader.PayloadFits(h)) continue;  // a truncated record is not read
        if (h.id == 0 || h.id == kEndMarkId) {
            reader.SkipPayload(h);
            endMark = h.id == kEndMarkId;
        } else if (h.id == 1) {
            reader.CopyPayload(h, &o.OptionBits, sizeof o.OptionBits);
        } else if (const StringRecord* r = FindStringRecord(h.id)) {
            // The field is cleared first, so bytes a shorter record does not reach cannot survive
            // from an earlier record with the same id.
            std::memset(Bytes(o) + r->offset, 0, r->maxLength + 1);
            const std::size_t copied = reader.CopyPayload(h, Bytes(o) + r->offset, r->maxLength + 1);
            // Characters the record did not carry are not part of the string.
            std::uint8_t& length = Bytes(o)[r->offset];
            // The stored length is cut to the characters actually copied. For example, a claimed
            // length of 10 in a 5-byte payload becomes 4, and a payload of only the length byte
            // gives 0.
            if (copied == 0) length = 0;
            else length = static_cast<std::uint8_t>(std::min<std::size_t>(length, copied - 1));
        } else if (h.id == kTaggedLengthId) {
            std::uint64_t total = 0;
            reader.CopyPayload(h, &total, sizeof total);
        } else {
            WriteLog("LoadByVar/NOT IDENTIFIED: " + std::to_string(h.id) + " " + std::to_string(h.length));
            reader.SkipPayload(h);
        }
    }
}

}  // namespace

std::string DxfOptionsPath() { return platform::JoinHostPath(platform::HostFolder(), "KvdDxf.DEF"); }

bool IsTaggedOptionsImage(const std::uint8_t* data, std::size_t size) {
    // The first record's id must be 0 and its 16-bit length nonzero, and the following 16-bit
    // value must be above 65519.
    return size > 4 && size >= 6 && U16At(data) == 0 && U16At(data + 2) != 0 && U16At(data + 4) > 65519;
}

void ReadDxfOptions(const std::uint8_t* data, std::size_t size, TDxfOptions& o) {
    o = TDxfOptions{};
    if (IsTaggedOptionsImage(data, size)) {
        StreamPtr s(NewMemoryStream(data, size));
        ReadTagged(s.get(), o);
    } else {
        // The older form: the record's bytes as they are (a shorter file
        // fills the first bytes, the rest stays zero).
        if (size) std::memcpy(Bytes(o), data, std::min(size, sizeof o));
    }
    // Applied after both forms, because a raw image can carry any length byte.
    for (const StringRecord& r : kStringRecords) BoundLength(o, r);
}

std::vector<std::uint8_t> WriteDxfOptions(const TDxfOptions& o) {
    StreamPtr s(NewMemoryStream());
    WriteTaggedU16(s.get(), 0, kTaggedMagic);
    // The length record is written as 0 here and rewritten with the end position later. The final
    // seek leaves the stream positioned after the end mark.
    const std::int64_t lengthRecord = StreamPosition(s.get());
    WriteTaggedLength(s.get(), 0);
    WriteTaggedRecord(s.get(), 1, sizeof o.OptionBits, &o.OptionBits);
    for (const StringRecord& r : kStringRecords) {
        const std::uint8_t* field = Bytes(o) + r.offset;
        std::uint8_t record[256];
        // Lengths beyond the field are clipped here too, so a record never needs more than the
        // 256-byte local buffer.
        const std::size_t n = std::min<std::size_t>(field[0], r.maxLength);
        record[0] = static_cast<std::uint8_t>(n);
        std::memcpy(record + 1, field + 1, n);
        WriteTaggedRecord(s.get(), r.id, static_cast<std::uint16_t>(n + 1), record);
    }
    WriteTaggedU16(s.get(), kEndMarkId, kTaggedEndMagic);
    const std::int64_t end = StreamPosition(s.get());
    StreamSeek(s.get(), lengthRecord);
    WriteTaggedLength(s.get(), end);
    StreamSeek(s.get(), end);
    return *MemoryStreamBytes(s.get());
}

void LoadDxfOptions() {
    DxfOptions = TDxfOptions{};
    const std::string path = DxfOptionsPath();
    std::error_code ec;
    if (std::filesystem::exists(path, ec)) {
        try {
            const std::vector<std::uint8_t> bytes = ReadWholeFile(path);
            ReadDxfOptions(bytes.data(), bytes.size(), DxfOptions);
        } catch (const std::exception& e) {
            // An options file that cannot be read counts as none: every option off.
            DxfOptions = TDxfOptions{};
            WriteLog(std::string("LoadDxfOptions: ") + e.what());
        }
    }
    // When the file is missing or failed to load, the options are zeroed, so the inch flag ends up
    // off.
    InchUnits = DxfOptions.Bit(obInchToMm);
}

void SaveDxfOptions() { WriteFileAtomically(DxfOptionsPath(), WriteDxfOptions(DxfOptions)); }

}  // namespace kvd::dxf
