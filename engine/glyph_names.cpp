/*
 * Builds the names that compiled glyphs are stored and looked up under. The character part comes
 * first, followed by either the variant number and name character (16-bit names) or the font's
 * short name. Compiling and lookup must call GlyphName with the same settings, or the names will
 * not match.
 */
#include "engine/glyph_names.h"

#include <cctype>
#include <cstdio>

#include "base/log.h"

namespace kvd::fonts {

namespace {
constexpr const char* kOlderFontSuffix = "_OLDER";  // six characters
constexpr std::size_t kShortNameLength = 8;
}  // namespace

std::string GlyphCharName(std::uint32_t code, bool sixteenBitNames) {
    char buf[16];
    if (sixteenBitNames) {
        // The code is masked to 24 bits so that six digits are enough. For example, code 0x41
        // gives "000041".
        std::snprintf(buf, sizeof buf, "%06X", static_cast<unsigned>(code & 0xFFFFFFu));
        return buf;
    }
    if (code > 255) {
        std::snprintf(buf, sizeof buf, "%08X", static_cast<unsigned>(code));
        WriteLog("Error on char: " + std::to_string(code) + "/$" + buf + " > 255(unicode only)");
        code = 255;
    }
    // Code 65 gives "C065". A code clamped to 255 gives "C255", so every such code shares the name
    // of character 255.
    std::snprintf(buf, sizeof buf, "C%03u", static_cast<unsigned>(code));
    return buf;
}

std::string GlyphName(std::uint32_t code, std::uint8_t number, char nameCharacter, const std::string& fontShortName,
                      std::uint8_t fontType, bool sixteenBitNames) {
    std::string name = GlyphCharName(code, sixteenBitNames);
    if (sixteenBitNames) {
        char buf[4];
        // A uint8_t number needs at most two hex digits, which leaves room for the terminator in
        // the four-byte buffer.
        std::snprintf(buf, sizeof buf, "%02X", number);
        name += buf;
        name += std::isalnum(static_cast<unsigned char>(nameCharacter)) ? nameCharacter : '_';
    } else {
        name += fontType == 0 ? std::string(kOlderFontSuffix) : fontShortName;
    }
    return name;
}

std::string FontShortName(const std::string& fontName) {
    std::string s;
    for (char c : fontName) {
        // The limit is checked before each character, and skipped spaces do not count toward it.
        // For example, "Roman Simplex" gives "ROMANSIM", and "Arial-B" gives "ARIAL_B_". Each byte
        // of a non-ASCII character becomes its own '_'.
        if (s.size() == kShortNameLength) break;
        const unsigned char u = static_cast<unsigned char>(c);
        if (c == ' ') continue;
        s += std::isalnum(u) && u < 128 ? static_cast<char>(std::toupper(u)) : '_';
    }
    while (s.size() < kShortNameLength) s += '_';
    return s;
}

}  // namespace kvd::fonts
