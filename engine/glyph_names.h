// Names of compiled glyphs: the file name of a glyph in the glyph cache and
// its key in memory.
#pragma once
#include <cstdint>
#include <string>

namespace kvd::fonts {

// The character part of a glyph name. With 16-bit names the code as six
// upper-case hexadecimal digits; otherwise "C" and the code as three decimal
// digits, where a code above 255 is logged ("Error on char: ...") and
// character 255 is named instead.
std::string GlyphCharName(std::uint32_t code, bool sixteenBitNames);

// The glyph name: the character part, then with 16-bit names the variant
// number (two hexadecimal digits) and the name character, otherwise the
// font's short name (a fixed suffix for fonts of type 0).
std::string GlyphName(std::uint32_t code, std::uint8_t number, char nameCharacter, const std::string& fontShortName,
                      std::uint8_t fontType, bool sixteenBitNames);

// The font's eight-character name for glyph names: upper case letters and
// digits of the font name (anything else becomes "_"), padded with "_".
std::string FontShortName(const std::string& fontName);

}  // namespace kvd::fonts
