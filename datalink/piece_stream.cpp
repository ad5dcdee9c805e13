/*
 * Converts a piece record to and from a stream of tagged records, each a little-endian 16-bit tag
 * and 32-bit length followed by its payload, with a list record's elements following outside its
 * length. PreparePiece checks the record, counts its lists, encodes its texture and works out the
 * stream size; WritePiece then emits the records through ChunkWriter in a fixed order and trusts
 * those counts, so it must be given the result for the same unchanged record. LoadPiece lets
 * loaded_lists free the lists it handed out to that record, clears the record except its
 * display-object link, and runs a PieceReader that sends each record by tag into a field, the
 * name, the texture or a new list that it registers with AdoptLoadedList.
 */
#include "datalink/piece_stream.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "base/element_list.h"
#include "base/log.h"
#include "base/streams.h"
#include "datalink/bitmap_codec.h"
#include "datalink/display_texture.h"
#include "datalink/loaded_lists.h"
#include "kvd/error.h"

namespace kvd::datalink {

// A compact element is the kind word followed by the four reals, which lie
// next to each other in the element record.
static_assert(offsetof(TTempElement, Y) == offsetof(TTempElement, X) + 6);
static_assert(offsetof(TTempElement, Z) == offsetof(TTempElement, X) + 12);
static_assert(offsetof(TTempElement, Bulge) == offsetof(TTempElement, X) + 18);
// The reals are copied as one 24-byte block starting at X; with the assert below, a compact
// element is 2 + 24 = 26 bytes.
constexpr std::size_t kRealsSize = 24;
static_assert(kCompactElementSize == sizeof(std::uint16_t) + kRealsSize);

namespace {

// A field of the record that a tag fills as plain bytes.
struct FieldSlot {
    // The tag names the record; offset and width locate the bytes of TPieceRecord that its payload
    // overwrites.
    std::uint16_t tag;
    std::size_t offset;
    std::size_t width;
};

// Offset and width come from the member itself, so the table follows any change to the record's
// layout.
#define KVD_FIELD(tag, member) \
    FieldSlot { tag, offsetof(TPieceRecord, member), sizeof(TPieceRecord::member) }
// Tags listed here are copied raw by Record; every other tag goes through its switch.
const FieldSlot kFields[] = {
    KVD_FIELD(kTagHeader, PieceHeader),        KVD_FIELD(kTagPieceData0, PieceData0),
    KVD_FIELD(kTagPieceData32, PieceData32),   KVD_FIELD(kTagPieceData112, PieceData112),
    KVD_FIELD(kTagPieceData136, PieceData136), KVD_FIELD(kTagPieceData160, PieceData160),
    KVD_FIELD(kTagPieceData12, PieceData12),   KVD_FIELD(kTagPieceData16, PieceData16),
    KVD_FIELD(kTagPieceData20, PieceData20),   KVD_FIELD(kTagPieceData24, PieceData24),
    KVD_FIELD(kTagPieceData28, PieceData28),   KVD_FIELD(kTagPieceData8, PieceData8),
};
#undef KVD_FIELD

// Linear search over the twelve entries; nullptr means the tag is not a plain field.
const FieldSlot* FieldFor(std::uint16_t tag) {
    for (const FieldSlot& f : kFields)
        if (f.tag == tag) return &f;
    return nullptr;
}

// Any index above 2 selects List3.
Ptr32<TTempElement>& ListSlot(TPieceRecord& piece, int i) {
    switch (i) {
        case 0: return piece.List0;
        case 1: return piece.List1;
        case 2: return piece.List2;
        default: return piece.List3;
    }
}
// The const_cast only shares the switch; the reference handed back is const.
const Ptr32<TTempElement>& ListSlot(const TPieceRecord& piece, int i) {
    return ListSlot(const_cast<TPieceRecord&>(piece), i);
}

// ---- writing ----------------------------------------------------------------

// Collects the stream in 64 KiB pieces, so that an element costs two small
// copies instead of a call through the stream's table.
class ChunkWriter {
public:
    explicit ChunkWriter(KvdStream* s) : stream_(s), buffer_(kSize) {}

    // Data that does not fit flushes first; data larger than the whole buffer then goes straight
    // to the stream, so byte order is kept. Example: used_ 65,000 and n 1,000 flushes, then copies
    // at offset 0.
    void Put(const void* data, std::size_t n) {
        if (n > kSize - used_) {
            Flush();
            if (n > kSize) {
                WriteAll(stream_, data, static_cast<std::int64_t>(n));
                return;
            }
        }
        std::memcpy(buffer_.data() + used_, data, n);
        used_ += n;
    }
    // Six bytes: tag low byte first, then the length low byte first.
    void PutHeader(std::uint16_t tag, std::uint32_t length) {
        std::uint8_t h[kRecordHeaderSize] = {
            static_cast<std::uint8_t>(tag),           static_cast<std::uint8_t>(tag >> 8),
            static_cast<std::uint8_t>(length),        static_cast<std::uint8_t>(length >> 8),
            static_cast<std::uint8_t>(length >> 16),  static_cast<std::uint8_t>(length >> 24)};
        Put(h, sizeof h);
    }
    void PutU16(std::uint16_t v) {
        std::uint8_t b[2] = {static_cast<std::uint8_t>(v), static_cast<std::uint8_t>(v >> 8)};
        Put(b, 2);
    }
    // The length is cut to 32 bits; PreparePiece refuses a texture too large for that.
    void PutRecord(std::uint16_t tag, const void* payload, std::size_t n) {
        PutHeader(tag, static_cast<std::uint32_t>(n));
        Put(payload, n);
    }
    // Writes straight into the buffer, flushing first when fewer than 26 bytes are free.
    void PutElement(const TTempElement& e) {
        if (kSize - used_ < kCompactElementSize) Flush();
        std::uint8_t* p = buffer_.data() + used_;
        std::memcpy(p, &e.Kind, 2);
        std::memcpy(p + 2, &e.X, kRealsSize);
        used_ += kCompactElementSize;
    }
    // Nothing flushes on destruction: the caller must call this last or the buffered tail is lost.
    void Flush() {
        WriteAll(stream_, buffer_.data(), static_cast<std::int64_t>(used_));
        used_ = 0;
    }

private:
    static constexpr std::size_t kSize = 64 * 1024;
    KvdStream* stream_;
    std::vector<std::uint8_t> buffer_;
    std::size_t used_ = 0;
};

// ---- reading ----------------------------------------------------------------

class PieceReader {
public:
    // pos_ counts bytes consumed since the stream start, which LoadPiece seeks to, so Left() is
    // exact.
    PieceReader(KvdStream* s, std::int64_t size, TPieceRecord& piece) : s_(s), size_(size), piece_(piece) {}

    // The start marker comes first, then records until the end tag or, with headerOnly, until the
    // header record. A stream that runs out on a record boundary throws, while a payload longer
    // than the rest only logs and returns, keeping what was read.
    void Run(bool headerOnly) {
        StartMarker();
        for (;;) {
            if (Left() == 0)
                throw Error("LoadPieceByVar: the piece stream ends at byte " + std::to_string(pos_) +
                            " without its end marker");
            if (Left() < static_cast<std::int64_t>(kRecordHeaderSize))
                throw Error("LoadPieceByVar: the piece stream is cut inside a record header at byte " +
                            std::to_string(pos_));
            // The record's own start, kept for the log line.
            const std::int64_t at = pos_;
            std::uint16_t tag;
            std::uint32_t length;
            Header(tag, length);
            // A payload that runs past the end is not processed. Every byte
            // after its header belongs to it, so no whole record follows:
            // reading on from the header would take its bytes for records.
            if (length > Left()) {
                WriteLog("LoadPieceByVar: record " + std::to_string(tag) + " at byte " + std::to_string(at) +
                         " cut short: " + std::to_string(length) + " bytes announced, " + std::to_string(Left()) +
                         " left");
                return;
            }
            Record(tag, length);
            if (tag == kTagEnd) return;
            if (tag == kTagHeader && headerOnly) return;
        }
    }

private:
    std::int64_t Left() const { return size_ - pos_; }

    // Both numbers are little-endian, matching ChunkWriter::PutHeader.
    void Header(std::uint16_t& tag, std::uint32_t& length) {
        std::uint8_t h[kRecordHeaderSize];
        Read(h, sizeof h);
        tag = static_cast<std::uint16_t>(h[0] | (h[1] << 8));
        length = static_cast<std::uint32_t>(h[2]) | (static_cast<std::uint32_t>(h[3]) << 8) |
                 (static_cast<std::uint32_t>(h[4]) << 16) | (static_cast<std::uint32_t>(h[5]) << 24);
    }

    // A piece stream opens with the start marker; anything else is some
    // other file, and reading it as records would fill the piece with noise.
    void StartMarker() {
        const std::string refused = "LoadPieceByVar: not a piece stream: it does not begin with the start marker";
        // Six header bytes plus the two marker bytes must be present.
        if (Left() < static_cast<std::int64_t>(kRecordHeaderSize + 2)) throw Error(refused);
        std::uint16_t tag;
        std::uint32_t length;
        Header(tag, length);
        // Left() is now measured after the header, so the payload must lie within the stream.
        if (tag != kTagStart || length < 2 || length > Left()) throw Error(refused);
        std::uint8_t marker[2];
        // A longer start payload is skipped past its first two bytes.
        ReadInto(marker, sizeof marker, tag, length);
        if ((marker[0] | (marker[1] << 8)) != kStartMarker) throw Error(refused);
    }

    void Read(void* buffer, std::size_t n) {
        ReadExact(s_, buffer, static_cast<std::int64_t>(n));
        pos_ += static_cast<std::int64_t>(n);
    }
    // A zero or negative count reads nothing.
    void Skip(std::int64_t n, const std::string& message) {
        if (n <= 0) return;
        TailFromStream(s_, n, message);
        pos_ += n;
    }

    // Reads at most `width` bytes of the payload into the field and skips the rest.
    std::size_t ReadInto(void* field, std::size_t width, std::uint16_t tag, std::uint32_t length) {
        // Example: length 10 into a 4-byte field reads 4, skips 6 and returns 4.
        std::size_t n = std::min<std::size_t>(length, width);
        Read(field, n);
        if (length > n)
            Skip(static_cast<std::int64_t>(length - n), "LoadPieceByVar: record " + std::to_string(tag) + " longer than its field: " +
                                                             std::to_string(length) + " bytes, " + std::to_string(width) + " used");
        return n;
    }

    // Handles one record whose payload lies within the stream.
    void Record(std::uint16_t tag, std::uint32_t length) {
        // Field offsets from kFields are applied to the raw bytes of the record.
        auto* bytes = reinterpret_cast<std::uint8_t*>(&piece_);
        if (const FieldSlot* f = FieldFor(tag)) {
            ReadInto(bytes + f->offset, f->width, tag, length);
            return;
        }
        switch (tag) {
            case kTagStart:
            case kTagEnd: {
                std::uint8_t marker[2];
                ReadInto(marker, sizeof marker, tag, length);
                return;
            }
            // The reserved payload is read and discarded; nothing of it reaches the record.
            case kTagReserved: {
                std::uint8_t reserved[kReservedSize];
                ReadInto(reserved, sizeof reserved, tag, length);
                return;
            }
            case kTagName:
                Name(length);
                return;
            case kTagTexture:
                Texture(length);
                return;
            case kTagList0:
            case kTagList0 + 1:
            case kTagList0 + 2:
            case kTagList3:
                List(tag - kTagList0, length);
                return;
            default:
                // A record of an unknown tag is skipped whole, and reading continues at the next
                // header.
                Skip(length, "LoadPieceByVar extra :" + std::to_string(tag) + " " + std::to_string(length));
                return;
        }
    }

    void Name(std::uint32_t length) {
        std::uint8_t* name = piece_.PieceName;
        std::size_t n = ReadInto(name, sizeof piece_.PieceName, kTagName, length);
        // The length byte may not claim more characters than arrived or fit.
        std::size_t chars = n == 0 ? 0 : std::min<std::size_t>({name[0], n - 1, kMaxNameLength});
        if (n > 0 && chars != name[0])
            WriteLog("LoadPieceByVar: name length " + std::to_string(name[0]) + " cut to " + std::to_string(chars));
        name[0] = static_cast<std::uint8_t>(chars);
    }

    void Texture(std::uint32_t length) {
        // Without a material the texture has nowhere to go, so its bytes are skipped to keep the
        // stream in step.
        KvdLightMaterial* material = LightMaterialOf(piece_.DisplayObject.get());
        if (!material) {
            Skip(length, "LoadPieceByVar: texture of " + std::to_string(length) + " bytes skipped: the piece has no display object");
            return;
        }
        // The whole payload is read before decoding, so a failed decode still leaves the stream at
        // the next record.
        std::vector<std::uint8_t> encoded(length);
        Read(encoded.data(), length);
        try {
            BitmapPtr picture = DecodeBitmap(encoded.data(), encoded.size(), "the texture of the piece");
            SetTexture(*material, *picture);
        } catch (const Error& e) {
            // A damaged picture costs the texture, not the piece.
            WriteLog(std::string("LoadPieceByVar: texture not loaded: ") + e.what());
        }
    }

    void List(int index, std::uint32_t length) {
        // A list record needs two bytes for its count; a shorter one is skipped and the slot keeps
        // what it had.
        if (length < 2) {
            Skip(length, "LoadPieceByVar: list record " + std::to_string(kTagList0 + index) + " without a count");
            return;
        }
        std::uint8_t c[2];
        Read(c, 2);
        const std::size_t count = static_cast<std::size_t>(c[0] | (c[1] << 8));
        // Payload past the count is skipped; the elements start right after the payload.
        Skip(length - 2, "LoadPieceByVar: record " + std::to_string(kTagList0 + index) + " longer than its field: " +
                             std::to_string(length) + " bytes, 2 used");
        // The elements lie outside the record's length: a run cut short is a
        // damaged stream, not a record to skip, and the caller must know.
        const std::int64_t need = static_cast<std::int64_t>(count * kCompactElementSize);
        if (need > Left())
            throw Error("LoadPieceByVar: List" + std::to_string(index) + " is cut short at byte " + std::to_string(pos_) +
                        ": " + std::to_string(count) + " elements (" + std::to_string(need) + " bytes) announced, " +
                        std::to_string(Left()) + " bytes left");
        // When the release refuses because the slot holds a list this library did not put there,
        // that list is not freed; the slot is only set to nil.
        ReleaseLoadedList(piece_, index);  // a list read earlier under the same tag
        ListSlot(piece_, index) = nullptr;
        ReadElements(index, count);
    }

    void ReadElements(int index, std::size_t count) {
        Ptr32<TTempElement>& slot = ListSlot(piece_, index);
        // Elements are read 2,048 at a time, 53,248 bytes per read.
        constexpr std::size_t kChunk = 2048;
        TTempElement work;
        // work starts zeroed; only Kind and the reals are overwritten for each element.
        std::memset(static_cast<void*>(&work), 0, sizeof work);
        TTempElement* head = nullptr;
        TTempElement* tail = nullptr;
        // Puts the head into the slot and registers it, so even a partial list stays reachable and
        // is freed by the next load.
        auto handOver = [&] {
            slot = head;
            AdoptLoadedList(piece_, index, head);
        };
        try {
            chunk_.resize(std::min(count, kChunk) * kCompactElementSize);
            for (std::size_t done = 0; done < count;) {
                const std::size_t n = std::min(count - done, kChunk);
                Read(chunk_.data(), n * kCompactElementSize);
                const std::uint8_t* p = chunk_.data();
                for (std::size_t i = 0; i < n; ++i, p += kCompactElementSize) {
                    std::memcpy(&work.Kind, p, 2);
                    std::memcpy(&work.X, p + 2, kRealsSize);
                    TTempElement* e = AppendElement(head, tail, work);
                    // Link is cleared on every appended element.
                    e->Link = 0;
                }
                done += n;
            }
        } catch (...) {
            handOver();  // what was read stays in the record and is freed by the next load
            throw;
        }
        handOver();
    }

    KvdStream* s_;
    std::int64_t size_;
    std::int64_t pos_ = 0;
    TPieceRecord& piece_;
    std::vector<std::uint8_t> chunk_;
};

}  // namespace

// Refuses a name longer than kMaxNameLength or a list over 65,535 elements, before anything is
// written.
PreparedPiece PreparePiece(const TPieceRecord& piece) {
    PreparedPiece p;
    p.piece = &piece;
    if (piece.PieceName[0] > kMaxNameLength)
        throw Error("the piece name has " + std::to_string(piece.PieceName[0]) + " characters; a piece name holds at most " +
                    std::to_string(kMaxNameLength));
    for (int i = 0; i < 4; ++i) {
        std::size_t n = 0;
        // The walk stops past the limit, so a list that runs in a circle is refused too.
        for (const TTempElement* e = ListSlot(piece, i); e && n <= kMaxListElements; e = e->Next) ++n;
        if (n > kMaxListElements)
            throw Error("list " + std::to_string(i) + " of the piece holds more than 65,535 elements; "
                        "a piece stream counts at most 65,535 per list");
        p.counts[i] = static_cast<std::uint16_t>(n);
    }
    if (const KvdBitmap* texture = TextureToSave(piece.DisplayObject.get())) {
        p.texture = EncodeBitmap(*texture, "BMP");
        // A record length holds 32 bits, so a larger encoded texture cannot be written.
        if (p.texture.size() > 0xFFFFFFFFu) throw Error("Saving bitmap failed.");
        p.hasTexture = true;
    }
    // Records 1-14, the texture, four list records, PieceData8 and the end marker.
    constexpr std::size_t kFixedPayloads = 2 + kReservedSize + 8 + 8 + 4 + 24 + 24 + 2 + 5 * 4 + 4 * 2 + 4 + 2;
    // Fourteen records, four list records, PieceData8 and the end marker make 20 headers; the
    // texture header is added only when it is written.
    constexpr std::size_t kFixedRecords = 14 + 4 + 2;
    p.streamSize = kFixedRecords * kRecordHeaderSize + kFixedPayloads + (std::size_t{piece.PieceName[0]} + 1);
    if (p.hasTexture) p.streamSize += kRecordHeaderSize + p.texture.size();
    // Each element adds 26 bytes outside its list record.
    for (std::uint16_t n : p.counts) p.streamSize += n * kCompactElementSize;
    return p;
}

// The size is used only to reserve memory; the records are written in the order the reader
// accepts.
void WritePiece(KvdStream* stream, const PreparedPiece& prepared) {
    const TPieceRecord& piece = *prepared.piece;
    // A negative position skips the reservation.
    const std::int64_t at = StreamPosition(stream);
    if (at >= 0) ReserveMemoryStream(stream, static_cast<std::size_t>(at) + prepared.streamSize);
    ChunkWriter w(stream);

    // The start marker record must come first; the reader refuses a stream without it.
    w.PutHeader(kTagStart, 2);
    w.PutU16(kStartMarker);
    const std::uint8_t reserved[kReservedSize] = {};
    w.PutRecord(kTagReserved, reserved, sizeof reserved);
    w.PutRecord(kTagHeader, piece.PieceHeader, sizeof piece.PieceHeader);
    w.PutRecord(kTagPieceData0, piece.PieceData0, sizeof piece.PieceData0);
    w.PutRecord(kTagName, piece.PieceName, std::size_t{piece.PieceName[0]} + 1);
    w.PutRecord(kTagPieceData32, &piece.PieceData32, sizeof piece.PieceData32);
    w.PutRecord(kTagPieceData112, piece.PieceData112, sizeof piece.PieceData112);
    w.PutRecord(kTagPieceData136, piece.PieceData136, sizeof piece.PieceData136);
    w.PutRecord(kTagPieceData160, &piece.PieceData160, sizeof piece.PieceData160);
    w.PutRecord(kTagPieceData12, &piece.PieceData12, sizeof piece.PieceData12);
    w.PutRecord(kTagPieceData16, &piece.PieceData16, sizeof piece.PieceData16);
    w.PutRecord(kTagPieceData20, &piece.PieceData20, sizeof piece.PieceData20);
    w.PutRecord(kTagPieceData24, &piece.PieceData24, sizeof piece.PieceData24);
    w.PutRecord(kTagPieceData28, &piece.PieceData28, sizeof piece.PieceData28);
    if (prepared.hasTexture) w.PutRecord(kTagTexture, prepared.texture.data(), prepared.texture.size());
    // A list record's length is 2, just its count; its elements follow outside it, as
    // PieceReader::List expects.
    for (int i = 0; i < 4; ++i) {
        w.PutHeader(static_cast<std::uint16_t>(kTagList0 + i), 2);
        w.PutU16(prepared.counts[i]);
        const TTempElement* e = ListSlot(piece, i);
        // Exactly counts[i] elements are walked, the number PreparePiece counted, so the record
        // must not change between the two calls.
        for (std::uint16_t k = 0; k < prepared.counts[i]; ++k, e = e->Next) w.PutElement(*e);
    }
    w.PutRecord(kTagPieceData8, &piece.PieceData8, sizeof piece.PieceData8);
    w.PutHeader(kTagEnd, 2);
    w.PutU16(kEndMarker);
    // Pushes the buffered tail to the stream.
    w.Flush();
}

void LoadPiece(KvdStream* stream, TPieceRecord& piece, bool headerOnly) {
    // Reading always starts at byte 0, which pos_ in PieceReader assumes.
    StreamSeek(stream, 0);
    const std::int64_t size = StreamSize(stream);
    if (size < 0) throw Error("LoadPieceByVar: the size of the stream is unknown");

    // The release must come before the memset, which drops the list heads it compares against.
    for (int i = 0; i < 4; ++i) ReleaseLoadedList(piece, i);
    // The display-object link survives the clear: it is where the texture goes.
    const Ptr32<KvdDisplayObject> display = piece.DisplayObject;
    // Every field, including the list slots, is zeroed, so tags missing from the stream leave
    // zeros.
    std::memset(static_cast<void*>(&piece), 0, sizeof piece);
    piece.DisplayObject = display;

    // An empty stream is how a host gives its lists back.
    if (size == 0) return;
    PieceReader(stream, size, piece).Run(headerOnly);
}

}  // namespace kvd::datalink
