/*
 * Maps numbered tagged fields onto byte offsets inside WorkRecord, moves a record between a tagged
 * stream and memory, and converts among WorkRecord, WorkRecord6 and WorkRecord5. kWorkRuns lists
 * ranges of consecutive ids, and WorkFields expands them once into a table indexed by id.
 * WorkFieldOf, LoadWorkByVar and SaveWorkByVar all look fields up in that table. Loading copies
 * each known payload into its slot and notes in WorkPresenceFlags which header ids it met; saving
 * writes every mapped id in ascending order between a leading magic record and an end record.
 * LoadMachiningFile chooses by extension between a raw fixed-size WorkRecord6 or WorkRecord5 read
 * and the tagged reader.
 */
#include "base/work_record.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <vector>

#include "base/host_settings.h"
#include "base/log.h"
#include "base/streams.h"
#include "base/tagged_records.h"
#include "kvd/error.h"

namespace kvd {

// Reset to 0 by each LoadWorkByVar call. Bit 2 is set when an id-0 header is met and bit 4 when a
// kWorkMarkerId header is met, even with an empty payload, so it is meaningful only after a load.
std::uint8_t WorkPresenceFlags = 0;

namespace {

// Highest mapped id; the field table has kLastWorkId + 1 entries so it can be indexed directly by
// id.
constexpr std::uint16_t kLastWorkId = 236;

// A run of consecutive ids whose fields lie back to back from offset, each size bytes long; text
// marks a length-prefixed string whose first byte holds its current length.
struct WorkRun {
    std::uint16_t first, last;
    std::uint16_t offset, size;
    bool text;
};

// The tagged fields of WorkRecord, in id order; each id of a run follows the
// previous one back to back.
constexpr WorkRun kWorkRuns[] = {
    {1, 50, offsetof(WorkRecord, Values), 4, false},
    {51, 100, offsetof(WorkRecord, Values51), 4, false},
    {101, 140, offsetof(WorkRecord, Words), 2, false},
    {141, 168, offsetof(WorkRecord, Bytes141), 1, false},
    {169, 169, offsetof(WorkRecord, Name), sizeof(WorkRecord::Name), true},
    {170, 171, offsetof(WorkRecord, Values170), 4, false},
    {173, 184, offsetof(WorkRecord, Wide173), 8, false},
    {185, 185, offsetof(WorkRecord, Text185), sizeof(WorkRecord::Text185), true},
    {186, 200, offsetof(WorkRecord, Values186), 4, false},
    {201, 227, offsetof(WorkRecord, Bytes201), 1, false},
    {228, 228, offsetof(WorkRecord, Text228), sizeof(WorkRecord::Text228), true},
    {229, 233, offsetof(WorkRecord, Values229), 4, false},
    {235, 235, offsetof(WorkRecord, Wide235), 8, false},
    {236, 236, offsetof(WorkRecord, Text236), sizeof(WorkRecord::Text236), true},
};

// Checked at compile time: each run starts at or after the end of the previous one, and the last
// ends inside WorkRecord. For the first run, 50 ids of 4 bytes end 200 bytes after Values.
constexpr bool RunsFitTheRecord() {
    std::size_t end = 0;
    for (const WorkRun& r : kWorkRuns) {
        if (r.offset < end) return false;
        end = r.offset + std::size_t{r.size} * (r.last - r.first + 1);
    }
    return end <= sizeof(WorkRecord);
}
static_assert(RunsFitTheRecord());

// Built on the first call and kept. An id's offset is the run offset plus its index in the run
// times size, so id 53 lies 8 bytes past Values51. Ids in no run (0, 172, 234) stay zero-filled.
const std::array<WorkField, kLastWorkId + 1>& WorkFields() {
    static const auto table = [] {
        std::array<WorkField, kLastWorkId + 1> t{};
        for (const WorkRun& r : kWorkRuns)
            for (int id = r.first; id <= r.last; ++id)
                t[id] = {static_cast<std::uint16_t>(r.offset + (id - r.first) * r.size), r.size, r.text};
        return t;
    }();
    return table;
}

}  // namespace

const WorkField* WorkFieldOf(std::uint16_t id) {
    if (id > kLastWorkId) return nullptr;
    const WorkField& f = WorkFields()[id];
    // A zero size marks an unmapped id, so such an id reads as absent rather than as a field at
    // offset 0.
    return f.size ? &f : nullptr;
}

// The record is not cleared here. Fields whose ids do not appear keep what work held before, and a
// load that fails can leave some fields already overwritten.
bool LoadWorkByVar(KvdStream* stream, WorkRecord& work, bool mustBeFile) {
    if (mustBeFile && !IsFileStream(stream)) return false;
    WorkPresenceFlags = 0;
    auto* bytes = reinterpret_cast<std::uint8_t*>(&work);
    try {
        TaggedReader reader(stream, "LoadWorkByVar");
        TaggedHeader h;
        int lastId = -1;
        // Reading stops right after the end-id header has been handled, or when Next reports no
        // further header; reaching the stream end without the end id still returns true.
        while (lastId != kWorkEndId && reader.Next(h)) {
            lastId = h.id;
            // Headers whose payload does not fit are passed over before any flag or field is
            // touched.
            if (!reader.PayloadFits(h)) continue;
            if (h.id == 0) WorkPresenceFlags |= 2;
            if (h.id == kWorkMarkerId) WorkPresenceFlags |= 4;
            if (h.length == 0) continue;
            if (h.id == 0) {
                // The id-0 record must be exactly two bytes holding kTaggedMagic; anything else
                // rejects the whole stream.
                if (h.length != 2) return false;
                if (ReadValue<std::uint16_t>(stream) != kTaggedMagic) return false;
            } else if (const WorkField* f = WorkFieldOf(h.id)) {
                reader.CopyPayload(h, bytes + f->offset, f->size);
            } else if (h.id == kWorkEndId || h.id == kWorkObsoleteId || h.id == kTaggedLengthId) {
                reader.SkipPayload(h);
            } else {
                reader.SkipExtra(h);
            }
        }
    } catch (const Error& e) {
        WriteLog(std::string("LoadWorkByVar ERROR: ") + e.what());
        return false;
    }
    return true;
}

// The whole record is assembled in memory and written in one call. The Error thrown on a failed
// seek is not caught here and reaches the caller.
bool SaveWorkByVar(KvdStream* stream, const WorkRecord& work, bool mustBeFile) {
    if (mustBeFile && !IsFileStream(stream)) return false;
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(&work);
    TaggedRecordBuffer out;
    out.U16(0, kTaggedMagic);
    // Reserves the length slot of the id-0 record; it is filled in once the buffer's total size is
    // known.
    const std::size_t lengthAt = out.Length(0);
    // A length byte is at most 255, so a string of n bytes plus its length byte always fits in
    // these 256 bytes.
    std::uint8_t text[256];
    for (std::uint16_t id = 1; id <= kLastWorkId; ++id) {
        const WorkField* f = WorkFieldOf(id);
        if (!f) continue;
        const std::uint8_t* field = bytes + f->offset;
        if (f->text) {
            // Current length + 1; a length byte beyond the field is clamped.
            std::size_t n = std::min<std::size_t>(field[0], f->size - 1u);
            text[0] = static_cast<std::uint8_t>(n);
            std::memcpy(text + 1, field + 1, n);
            out.Record(id, static_cast<std::uint16_t>(n + 1), text);
        } else {
            // Numeric fields are written at their full size, whatever they hold.
            out.Record(id, f->size, field);
        }
    }
    // This end record is what makes LoadWorkByVar stop reading.
    out.U16(kWorkEndId, kTaggedEndMagic);
    // A stream that cannot tell its position keeps the length at 0, as it
    // always has.
    if (StreamPosition(stream) >= 0) out.SetLength(lengthAt, static_cast<std::int64_t>(out.size()));
    out.WriteTo(stream);
    // Leaves the stream positioned at its end after the write.
    if (stream->vtbl->seek(stream, 0, KvdSeekEnd) < 0) throw Error("stream seek error");
    return true;
}

namespace {
// Lets a name move between short strings of different capacities by way of their views.
template <std::size_t A, std::size_t B>
void CopyName(const ShortString<A>& from, ShortString<B>& to) {
    to.assign(from.view());
}
}  // namespace

// Clear runs first so that the fields version 6 lacks hold their cleared values. The version-6
// Flags word becomes Words[0] and its Words follow from Words[1], the layout that WorkToWork6
// undoes.
void Work6ToWork(const WorkRecord6& s, WorkRecord& d) {
    d.Clear();
    std::memcpy(d.Values, s.Values, sizeof s.Values);
    std::memcpy(d.Values51, s.Values51, sizeof s.Values51);
    d.Words[0] = s.Flags;
    std::memcpy(d.Words + 1, s.Words, sizeof s.Words);
    std::memcpy(d.Bytes141, s.Bytes141, sizeof s.Bytes141);
    CopyName(s.Name, d.Name);
}

void Work5ToWork6(const WorkRecord5& s, WorkRecord6& d) {
    std::memset(static_cast<void*>(&d), 0, sizeof d);
    std::memcpy(d.Values, s.Values, sizeof s.Values);
    std::memcpy(d.Values51, s.Values51, sizeof s.Values51);
    // The kWork6FromWork5 bit marks a converted record; Words and Bytes141 stay zero because
    // version 5 has neither.
    d.Flags = static_cast<std::uint16_t>(s.Flags | kWork6FromWork5);
    CopyName(s.Name, d.Name);
}

// Goes through version 6, so the result carries the kWork6FromWork5 bit in Words[0].
void Work5ToWork(const WorkRecord5& s, WorkRecord& d) {
    WorkRecord6 mid;
    Work5ToWork6(s, mid);
    Work6ToWork(mid, d);
}

// Zero-filled first so that everything not copied is defined; WorkRecord fields beyond Bytes141
// and Name are dropped.
void WorkToWork6(const WorkRecord& s, WorkRecord6& d) {
    std::memset(static_cast<void*>(&d), 0, sizeof d);
    std::memcpy(d.Values, s.Values, sizeof d.Values);
    std::memcpy(d.Values51, s.Values51, sizeof d.Values51);
    d.Flags = s.Words[0];
    std::memcpy(d.Words, s.Words + 1, sizeof d.Words);
    std::memcpy(d.Bytes141, s.Bytes141, sizeof d.Bytes141);
    CopyName(s.Name, d.Name);
}

// Words and Bytes141 have no place in version 5 and are lost; Flags is copied as it stands.
void Work6ToWork5(const WorkRecord6& s, WorkRecord5& d) {
    std::memset(static_cast<void*>(&d), 0, sizeof d);
    std::memcpy(d.Values, s.Values, sizeof d.Values);
    std::memcpy(d.Values51, s.Values51, sizeof d.Values51);
    d.Flags = s.Flags;
    CopyName(s.Name, d.Name);
}

void WorkToWork5(const WorkRecord& s, WorkRecord5& d) {
    WorkRecord6 mid;
    WorkToWork6(s, mid);
    Work6ToWork5(mid, d);
}

namespace {
std::string Upper(std::string s) {
    // The cast to unsigned char keeps bytes above 127 inside the range toupper accepts.
    for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

// Reads the first `size` bytes of a file; false (with a log line) when the
// file holds fewer.
bool ReadFirstRecord(const std::string& path, void* record, std::size_t size) {
    StreamPtr s(OpenFileStream(path, FileMode::Read));
    // Reads raw bytes straight into the struct, so the file layout must match the struct's layout
    // exactly.
    std::int64_t n = StreamRead(s.get(), record, static_cast<std::int64_t>(size));
    if (n == static_cast<std::int64_t>(size)) return true;
    WriteLog("LoadMachiningFile ERROR: \"" + path + "\" holds " + std::to_string(n) + " bytes, a record needs " +
             std::to_string(size));
    return false;
}
}  // namespace

// work is cleared before anything else, so an empty path or a failed load never leaves data from
// before the call.
bool LoadMachiningFile(const std::string& path, WorkRecord& work) {
    work.Clear();
    if (path.empty()) return false;
    const std::string upper = Upper(path);
    try {
        // The extension is searched for anywhere in the upper-cased path, not only at its end.
        // Type 7 is tried before type 4, so a path containing both reads as a version-6 record.
        if (upper.find(HostFileTypeExtension(7)) != std::string::npos) {
            WorkRecord6 w6;
            if (!ReadFirstRecord(path, &w6, sizeof w6)) return false;
            Work6ToWork(w6, work);
            return true;
        }
        if (upper.find(HostFileTypeExtension(4)) != std::string::npos) {
            WorkRecord5 w5;
            if (!ReadFirstRecord(path, &w5, sizeof w5)) return false;
            Work5ToWork(w5, work);
            return true;
        }
        // Any other name is read as a tagged stream, which must then be a file stream.
        StreamPtr s(OpenFileStream(path, FileMode::Read));
        return LoadWorkByVar(s.get(), work, true);
    } catch (const Error& e) {
        WriteLog(std::string("LoadMachiningFile ERROR: ") + e.what());
        return false;
    }
}

}  // namespace kvd
