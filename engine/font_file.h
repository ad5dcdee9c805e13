// Vector font files (.ZF7): fixed-size records describing each character as
// a short element list. Two kinds exist: the older one with 24-byte records
// and the newer one with 20-byte records; the newer records are read into the
// older layout (the first 20 bytes are the same, the last four are zero).
// The layout is described in docs/formats.md ("Vector fonts").
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace kvd::fonts {

enum class FontKind : std::uint8_t { Older = 0, Newer = 7 };

inline constexpr std::size_t kOlderFontRecordSize = 24;
inline constexpr std::size_t kNewerFontRecordSize = 20;
inline std::size_t FontRecordSize(FontKind kind) {
    return kind == FontKind::Newer ? kNewerFontRecordSize : kOlderFontRecordSize;
}

// Record types (byte 0).
enum FontRecordType : std::uint8_t { frGlyphElement = 0, frProperty = 1, frGlyphHeader = 2 };
// Property ids (byte 1 of a property record).
enum FontPropertyId : std::uint8_t { fpName = 1, fpMetrics = 2 };

// Font types: 0 older fonts (glyph names with a fixed suffix), 1 single-stroke
// fonts (open strokes for engraving), 2 outline fonts (closed contours).
inline constexpr std::uint8_t kFontTypeOlder = 0;
inline constexpr std::uint8_t kFontTypeStroke = 1;
inline constexpr std::uint8_t kFontTypeOutline = 2;

inline constexpr std::size_t kFontNameLimit = 32;
inline constexpr std::size_t kNamePartLimit = 16;

// One record in the older (24-byte) layout.
struct FontRecord {
    std::uint8_t bytes[kOlderFontRecordSize] = {};
};

// A glyph element: element code and class bits as in an element record's
// Kind, end point and bulge, in character heights with Y up and the
// baseline at 0.
struct GlyphElement {
    std::uint16_t kind = 0;
    float x = 0, y = 0, bulge = 0;
};

struct GlyphHeader {
    std::uint32_t code = 0;       // character code (16-bit in newer fonts)
    std::uint8_t character = 0;   // byte 2: the 8-bit character
    std::uint8_t number = 0;      // byte 3: variant number (0 is the one laid out)
    float advance = 0;            // bytes 4-7
    std::uint8_t nameCharacter = '0';  // byte 8
    std::uint8_t fontType = 0;    // byte 10 of older fonts
    std::uint8_t flag = 0;        // byte 11: 1 = drawn as single strokes
    float inkMinX = 0, inkMaxX = 0;  // bytes 12-19
};

struct FontGlyph {
    GlyphHeader header;
    std::vector<GlyphElement> elements;
};

struct FontMetrics {
    bool present = false;
    std::uint8_t fontType = 0;
    float cellAdvance = 0;  // advance of every character when not proportional
    float ascent = 0;       // highest point above the baseline
    float descent = 0;      // lowest point below the baseline, positive
};

// A font file as read: its property records as they were (for the property
// file), the decoded properties and the glyphs in file order.
struct FontFileContents {
    FontKind kind = FontKind::Newer;
    std::vector<FontRecord> propertyRecords;
    std::string name;
    FontMetrics metrics;
    std::vector<FontGlyph> glyphs;
    std::vector<std::string> warnings;  // records skipped and why
};

// Decodes a font file's bytes. Never throws: records that make no sense are
// skipped with a warning, a short last record is reported and left out.
FontFileContents ParseFontFile(const std::uint8_t* data, std::size_t size, FontKind kind);
// Reads a font file; false when it cannot be opened.
bool ReadFontFile(const std::string& path, FontKind kind, FontFileContents& out);
// The whole content of a file (a font or a compiled glyph), read in blocks;
// false when it cannot be opened or read.
bool ReadFileBytes(const std::string& path, std::vector<std::uint8_t>& out);

// Decodes the property records (name parts and metrics) into `out`.
void DecodeProperties(const std::vector<FontRecord>& records, std::string& name, FontMetrics& metrics);

// The font type of a font: its metrics record, or for older fonts without
// one byte 10 of the first glyph header; 255 when neither says.
std::uint8_t FontTypeOf(const FontFileContents& font);

// Encodes a font as a file of `kind`: name and metrics properties, then per
// glyph its header and elements.
std::vector<std::uint8_t> EncodeFontFile(const std::string& name, const FontMetrics& metrics,
                                         const std::vector<FontGlyph>& glyphs, FontKind kind);
// Writes the bytes to a temporary file next to `path` and renames it over
// `path`; false (the old file untouched) when that fails.
bool WriteFileReplacing(const std::string& path, const std::vector<std::uint8_t>& bytes);

}  // namespace kvd::fonts
