/*
 * Reads and writes font files made of fixed-size records whose size depends on FontKind. There are
 * property records (name parts, metrics), glyph headers, and glyph element records that belong to
 * the last accepted header before them. ParseFontFile splits the records in file order, leaving
 * damaged ones out with a capped list of warnings. DecodeProperties then derives the name and
 * metrics from the property records it kept. EncodeFontFile writes in the same order: name parts,
 * one metrics record, then each glyph header followed by its elements.
 */
#include "engine/font_file.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <unistd.h>

namespace kvd::fonts {

namespace {

// Copies the four bytes with memcpy, which reads a float from any byte offset of the record.
float GetSingle(const FontRecord& r, std::size_t at) {
    float v;
    std::memcpy(&v, r.bytes + at, 4);
    return v;
}
void PutSingle(FontRecord& r, std::size_t at, float v) { std::memcpy(r.bytes + at, &v, 4); }
std::uint16_t GetU16(const FontRecord& r, std::size_t at) {
    // Little-endian: the low byte comes first, so bytes 0x34, 0x12 give 0x1234.
    return static_cast<std::uint16_t>(r.bytes[at] | (r.bytes[at + 1] << 8));
}
void PutU16(FontRecord& r, std::size_t at, std::uint16_t v) {
    r.bytes[at] = static_cast<std::uint8_t>(v & 0xFF);
    r.bytes[at + 1] = static_cast<std::uint8_t>(v >> 8);
}

// The header layout is: byte 2 character, byte 3 number, bytes 4-7 advance, byte 8 name character,
// byte 11 flag, bytes 12-19 ink extents.
GlyphHeader DecodeHeader(const FontRecord& r, FontKind kind) {
    GlyphHeader h;
    h.character = r.bytes[2];
    h.number = r.bytes[3];
    h.advance = GetSingle(r, 4);
    h.nameCharacter = r.bytes[8];
    // Bytes 9-10 hold the 16-bit code in newer fonts; older fonts have 8-bit
    // codes (byte 2) and keep their font type in byte 10.
    if (kind == FontKind::Newer) {
        h.code = GetU16(r, 9);
    } else {
        h.code = r.bytes[2];
        h.fontType = r.bytes[10];
    }
    h.flag = r.bytes[11];
    h.inkMinX = GetSingle(r, 12);
    h.inkMaxX = GetSingle(r, 16);
    return h;
}

std::string RecordPlace(std::size_t index) { return "record " + std::to_string(index); }

}  // namespace

// Both outputs are reset first. The name is joined from every name record in file order, each part
// stopping at its count or at a NUL, with the whole capped at kFontNameLimit. A later metrics
// record overwrites an earlier one.
void DecodeProperties(const std::vector<FontRecord>& records, std::string& name, FontMetrics& metrics) {
    name.clear();
    metrics = {};
    for (const FontRecord& r : records) {
        if (r.bytes[1] == fpName) {
            // The count in byte 2 is capped at kNamePartLimit.
            std::size_t n = std::min<std::size_t>(r.bytes[2], kNamePartLimit);
            for (std::size_t i = 0; i < n && name.size() < kFontNameLimit; ++i) {
                const char c = static_cast<char>(r.bytes[3 + i]);
                if (c == '\0') break;
                name += c;
            }
        } else if (r.bytes[1] == fpMetrics) {
            metrics.present = true;
            metrics.fontType = r.bytes[2];
            metrics.cellAdvance = GetSingle(r, 4);
            metrics.ascent = GetSingle(r, 8);
            metrics.descent = GetSingle(r, 12);
        }
    }
}

FontFileContents ParseFontFile(const std::uint8_t* data, std::size_t size, FontKind kind) {
    FontFileContents font;
    font.kind = kind;
    const std::size_t recordSize = FontRecordSize(kind);
    // Only whole records are used. With a record size of 20, 105 bytes give 5 records and a
    // warning about 5 bytes.
    const std::size_t count = size / recordSize;
    if (size % recordSize != 0) {
        font.warnings.push_back("the last " + std::to_string(size % recordSize) +
                                " bytes do not make a whole record and are left out");
    }
    // A damaged file can hold a bad record in every slot: the first warnings
    // say what is wrong, the rest are only counted, so that the list stays
    // small whatever the file's size.
    constexpr std::size_t kMaxWarnings = 100;
    // Counts warnings dropped after the cap. The partial-record warning counts toward the cap, so
    // at most kMaxWarnings entries plus one summary line result.
    std::size_t unreported = 0;
    // True when one more warning goes on the list; the text is made only then.
    auto keepWarning = [&] {
        if (font.warnings.size() < kMaxWarnings) return true;
        ++unreported;
        return false;
    };
    // Points at the last accepted glyph and is taken right after each push_back, since push_back
    // may move the vector's elements. It is reset when a header is refused, so that header's
    // elements are dropped with warnings rather than added to the glyph before it.
    FontGlyph* glyph = nullptr;
    for (std::size_t i = 0; i < count; ++i) {
        FontRecord r;
        std::memcpy(r.bytes, data + i * recordSize, recordSize);
        switch (r.bytes[0]) {
            case frProperty:
                font.propertyRecords.push_back(r);
                break;
            case frGlyphHeader: {
                GlyphHeader h = DecodeHeader(r, kind);
                // The advance must be finite and at most 1e6 in size, or the whole glyph is
                // refused.
                if (!std::isfinite(h.advance) || std::fabs(h.advance) > 1e6f) {
                    if (keepWarning())
                        font.warnings.push_back(RecordPlace(i) +
                                                ": glyph width is not a usable number; glyph left out");
                    glyph = nullptr;
                    break;
                }
                // Ink extents that are not finite are zeroed, and the glyph is kept.
                if (!std::isfinite(h.inkMinX) || !std::isfinite(h.inkMaxX)) h.inkMinX = h.inkMaxX = 0;
                font.glyphs.push_back({h, {}});
                glyph = &font.glyphs.back();
                break;
            }
            case frGlyphElement: {
                // Reached for elements before the first header and after a refused header.
                if (!glyph) {
                    if (keepWarning())
                        font.warnings.push_back(RecordPlace(i) + ": element before any glyph header, left out");
                    break;
                }
                GlyphElement e;
                e.kind = GetU16(r, 2);
                e.x = GetSingle(r, 4);
                e.y = GetSingle(r, 8);
                e.bulge = GetSingle(r, 12);
                // Character heights beyond a million are as wrong as NaN: the
                // layout would scale them into numbers no record can hold.
                const bool usable = std::isfinite(e.x) && std::isfinite(e.y) && std::isfinite(e.bulge) &&
                                    std::fabs(e.x) < 1e6f && std::fabs(e.y) < 1e6f && std::fabs(e.bulge) < 1e6f;
                if (!usable) {
                    if (keepWarning())
                        font.warnings.push_back(RecordPlace(i) + ": element with an unusable number, left out");
                    break;
                }
                glyph->elements.push_back(e);
                break;
            }
            default:
                if (keepWarning())
                    font.warnings.push_back(RecordPlace(i) + ": unknown record type " + std::to_string(r.bytes[0]));
                break;
        }
    }
    // One line stands for every warning that was not listed.
    if (unreported) font.warnings.push_back("and " + std::to_string(unreported) + " more records left out");
    // Properties are decoded after the whole file, from the records kept in propertyRecords.
    DecodeProperties(font.propertyRecords, font.name, font.metrics);
    return font;
}

// Returns false when the file cannot be opened or a read fails. Reaching the end of file is the
// normal stop.
bool ReadFileBytes(const std::string& path, std::vector<std::uint8_t>& out) {
    out.clear();
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    // Blocks, not characters: a character iterator costs a call per byte.
    char block[16384];
    // A short final block sets failbit, but its bytes still count through gcount, so the loop
    // takes them before it ends.
    while (in.read(block, sizeof block) || in.gcount() > 0) {
        const auto* b = reinterpret_cast<const std::uint8_t*>(block);
        out.insert(out.end(), b, b + in.gcount());
    }
    return !in.bad();
}

// On failure out is left as it was.
bool ReadFontFile(const std::string& path, FontKind kind, FontFileContents& out) {
    std::vector<std::uint8_t> bytes;
    if (!ReadFileBytes(path, bytes)) return false;
    out = ParseFontFile(bytes.data(), bytes.size(), kind);
    return true;
}

// The metrics record decides first. For older fonts the first glyph's byte 10 decides next. 255
// results when neither is present.
std::uint8_t FontTypeOf(const FontFileContents& font) {
    if (font.metrics.present) return font.metrics.fontType;
    if (font.kind == FontKind::Older && !font.glyphs.empty()) return font.glyphs.front().header.fontType;
    return 255;
}

std::vector<std::uint8_t> EncodeFontFile(const std::string& name, const FontMetrics& metrics,
                                         const std::vector<FontGlyph>& glyphs, FontKind kind) {
    const std::size_t recordSize = FontRecordSize(kind);
    std::vector<std::uint8_t> out;
    auto emit = [&](const FontRecord& r) { out.insert(out.end(), r.bytes, r.bytes + recordSize); };
    // The name is cut to kFontNameLimit and then split into parts of at most kNamePartLimit. With
    // a part limit of 16, 40 characters give parts of 16, 16 and 8; an empty name writes no name
    // record.
    const std::string cut = name.substr(0, kFontNameLimit);
    for (std::size_t at = 0; at < cut.size(); at += kNamePartLimit) {
        FontRecord r;
        r.bytes[0] = frProperty;
        r.bytes[1] = fpName;
        const std::size_t n = std::min(kNamePartLimit, cut.size() - at);
        r.bytes[2] = static_cast<std::uint8_t>(n);
        std::memcpy(r.bytes + 3, cut.data() + at, n);
        emit(r);
    }
    FontRecord m;
    m.bytes[0] = frProperty;
    m.bytes[1] = fpMetrics;
    m.bytes[2] = metrics.fontType;
    PutSingle(m, 4, metrics.cellAdvance);
    PutSingle(m, 8, metrics.ascent);
    PutSingle(m, 12, metrics.descent);
    emit(m);
    for (const FontGlyph& g : glyphs) {
        FontRecord h;
        h.bytes[0] = frGlyphHeader;
        // Byte 2 holds the code clipped to 255. Newer fonts also store the 16-bit code in bytes
        // 9-10, which DecodeHeader reads back.
        h.bytes[2] = static_cast<std::uint8_t>(g.header.code > 255 ? 255 : g.header.code);
        h.bytes[3] = g.header.number;
        PutSingle(h, 4, g.header.advance);
        // When the font type is kFontTypeOutline, byte 8 is written as the character '0' instead
        // of the glyph's name character.
        h.bytes[8] = metrics.fontType == kFontTypeOutline ? '0' : g.header.nameCharacter;
        if (kind == FontKind::Newer) {
            PutU16(h, 9, static_cast<std::uint16_t>(g.header.code));
        } else {
            // Older fonts store the font type in every header, which FontTypeOf reads back from
            // the first glyph.
            h.bytes[10] = metrics.fontType;
        }
        h.bytes[11] = g.header.flag;
        PutSingle(h, 12, g.header.inkMinX);
        PutSingle(h, 16, g.header.inkMaxX);
        emit(h);
        for (const GlyphElement& e : g.elements) {
            FontRecord r;
            r.bytes[0] = frGlyphElement;
            PutU16(r, 2, e.kind);
            PutSingle(r, 4, e.x);
            PutSingle(r, 8, e.y);
            PutSingle(r, 12, e.bulge);
            emit(r);
        }
    }
    return out;
}

bool WriteFileReplacing(const std::string& path, const std::vector<std::uint8_t>& bytes) {
    // The process id in the temporary name keeps two processes from writing the same temporary
    // file.
    const std::string temp = path + ".tmp" + std::to_string(::getpid());
    {
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        if (!out) return false;
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        // Closing flushes the stream, so the check below also catches errors from that last write.
        out.close();
        if (!out) {
            std::remove(temp.c_str());
            return false;
        }
    }
    // rename replaces path in one step on POSIX. On failure the temporary file is removed and the
    // old file stays as it was.
    if (std::rename(temp.c_str(), path.c_str()) != 0) {
        std::remove(temp.c_str());
        return false;
    }
    return true;
}

}  // namespace kvd::fonts
