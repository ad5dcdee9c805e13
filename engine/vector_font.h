// Text to contours with the host's vector fonts. The caller sets the text
// engine's parameters, loads the font (LoadVectorFont) and lays the text out
// (TextToContours), which appends the contours to the caller's list. Fonts
// are compiled into glyph element lists kept either in memory or as files in
// a glyph cache folder.
//
// Coordinates: the origin is given with Y up (the composer passes (x, -y) of
// its item); the contours are emitted as element records, whose Y axis
// points the other way, so every Y is negated and every arc changes sense.
// The layout arithmetic is described in docs/formats.md ("Text layout").
#pragma once
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/font_file.h"
#include "kvd/element.h"

namespace kvd::fonts {

inline constexpr unsigned kJustifyRight = 0;
inline constexpr unsigned kJustifyLeft = 1;
inline constexpr unsigned kJustifyCentre = 2;

// Status bits of the last load or layout.
inline constexpr unsigned kTextFontMissing = 1u << 0;
inline constexpr unsigned kTextGlyphMissing = 1u << 1;  // a character had no glyph

struct TextEngineParameters {
    std::string FontFileName;  // UTF-8 path
    long double OriginX = 0, OriginY = 0;
    long double CharacterHeight = 10;
    long double LineDistance = 0;       // clear space between two lines
    long double WordDistance = 0;       // added at every space
    long double CharacterDistance = 0;  // added between two characters of a line
    unsigned Justification = kJustifyLeft;  // two bits: 0 right, 1 left, 2 centre
    bool Proportional = true;
    std::vector<std::u16string> Lines;
    unsigned TextStatus = 0;

    // Engine settings.
    bool MemoryMode = true;                // glyphs in memory, else files in GlyphCacheFolder
    std::string GlyphCacheFolder;          // empty: <host folder>/GLYPHS
    bool SixteenBitNames = false;
    double MinimumDistance = 0.0005;       // in character heights
};
TextEngineParameters& TextEngine();

// A compiled font in memory: its record and (memory mode) its glyphs.
struct CompiledFont {
    std::string fileName;
    std::string name;        // up to 32 characters
    std::string shortName;   // eight characters for glyph names
    std::uint8_t fontType = 255;
    FontKind kind = FontKind::Newer;
    FontMetrics metrics;
    std::vector<FontRecord> propertyRecords;
    std::map<std::string, std::vector<TTempElement>> glyphs;  // memory mode; closing record included
};

// The current font record: null when no font is loaded.
const CompiledFont* CurrentFont();

// Newer (kind 7) when the path contains the configured newer font folder
// name (host setting; "FONTS" when it is empty), ignoring case.
FontKind FontKindOfPath(const std::string& path);

// Compiles the font named by FontFileName and makes it the current font.
// False (and no current font) when the file is missing: status bit 0.
bool LoadVectorFont();

// Lays out every line of the text and appends the contours to the list.
// Nothing is produced without a usable font (in file mode message 95 says
// so) or without a font file (status bit 0).
void TextToContours(TTempElement*& head, TTempElement*& tail);

// Deletes the compiled glyphs and property files in the folder.
void ClearGlyphCache(const std::string& folder);
// The glyph cache folder in use.
std::string GlyphCacheFolder();
// Forgets every font compiled in memory, and the current font.
void ForgetCompiledFonts();

// Glyph files: one record per element (64-byte element records for newer
// fonts, 40-byte compact records for older ones), the closing record last.
std::vector<std::uint8_t> EncodeGlyphFile(const std::vector<TTempElement>& elements, FontKind kind);
std::vector<TTempElement> DecodeGlyphFile(const std::uint8_t* data, std::size_t size, FontKind kind);

}  // namespace kvd::fonts
