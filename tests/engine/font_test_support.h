// Helpers of the font engine tests: a temporary folder, small fonts written
// on the spot, and the text engine reset between tests.
#pragma once
#include <filesystem>
#include <string>
#include <vector>

#include "base/element_list.h"
#include "base/host_settings.h"
#include "base/log.h"
#include "engine/font_file.h"
#include "engine/vector_font.h"

namespace kvd::enginetest {

struct TempFolder {
    std::filesystem::path path;
    explicit TempFolder(const std::string& tag) {
        path = std::filesystem::temp_directory_path() /
               ("kvd_engine_" + tag + "_" + std::to_string(::getpid()) + "_" + std::to_string(counter()++));
        std::filesystem::create_directories(path);
    }
    ~TempFolder() {
        std::error_code ec;
        std::filesystem::remove_all(path, ec);
    }
    static int& counter() {
        static int c = 0;
        return c;
    }
};

inline fonts::GlyphElement El(unsigned code, float x, float y, float bulge = 0) {
    return {static_cast<std::uint16_t>(code), x, y, bulge};
}

// Glyphs in character heights: "A" a 0.5 x 1 box (advance 0.6), "I" a
// stroke (advance 0.1), a space (advance 0.3, no elements), "O" two half
// circles of radius 0.5 (advance 1), character 255 one stroke (advance 0.4).
inline std::vector<fonts::FontGlyph> SmallFontGlyphs() {
    std::vector<fonts::FontGlyph> g(5);
    g[0].header.code = 'A';
    g[0].header.advance = 0.6f;
    g[0].elements = {El(0, 0, 0), El(1, 0.5f, 0), El(1, 0.5f, 1), El(1, 0, 1), El(1, 0, 0)};
    g[1].header.code = 'I';
    g[1].header.advance = 0.1f;
    g[1].elements = {El(0, 0.05f, 0), El(1, 0.05f, 1)};
    g[2].header.code = ' ';
    g[2].header.advance = 0.3f;
    g[3].header.code = 'O';
    g[3].header.advance = 1.0f;
    g[3].elements = {El(0, 1, 0.5f), El(2, 0, 0.5f, -1), El(2, 1, 0.5f, -1)};
    g[4].header.code = 255;
    g[4].header.advance = 0.4f;
    g[4].elements = {El(0, 0, 0), El(1, 0.3f, 0.7f)};
    return g;
}

inline fonts::FontMetrics SmallFontMetrics(std::uint8_t type = fonts::kFontTypeStroke) {
    fonts::FontMetrics m;
    m.present = true;
    m.fontType = type;
    m.cellAdvance = 1.0f;
    m.ascent = 1.0f;
    return m;
}

inline std::string WriteFont(const std::filesystem::path& file, const std::vector<fonts::FontGlyph>& glyphs,
                             const fonts::FontMetrics& metrics, fonts::FontKind kind, const std::string& name = "Small") {
    std::filesystem::create_directories(file.parent_path());
    fonts::WriteFileReplacing(file.string(), fonts::EncodeFontFile(name, metrics, glyphs, kind));
    return file.string();
}

// The text engine back to its defaults, no font compiled, the log empty.
inline void ResetTextEngine(const std::filesystem::path& cacheFolder) {
    SetHostDefaults();
    fonts::ForgetCompiledFonts();
    fonts::TextEngine() = {};
    fonts::TextEngine().GlyphCacheFolder = cacheFolder.string();
    ResetLogForTesting();
}

struct ElementList {
    TTempElement* head = nullptr;
    TTempElement* tail = nullptr;
    ~ElementList() { DisposeElementList(head); }
    std::vector<TTempElement> Elements() const {
        std::vector<TTempElement> v;
        for (TTempElement* e = head; e; e = e->Next) v.push_back(*e);
        return v;
    }
};

inline bool LogHas(const std::string& text) {
    for (const std::string& l : PendingLogLines()) {
        if (l.find(text) != std::string::npos) return true;
    }
    return false;
}

// The bounds of a list's end points.
struct Box {
    long double minX = 1e30L, minY = 1e30L, maxX = -1e30L, maxY = -1e30L;
};
inline Box EndPointBox(const std::vector<TTempElement>& v) {
    Box b;
    for (const TTempElement& e : v) {
        const long double x = e.X, y = e.Y;
        b.minX = std::min(b.minX, x);
        b.maxX = std::max(b.maxX, x);
        b.minY = std::min(b.minY, y);
        b.maxY = std::max(b.maxY, y);
    }
    return b;
}

}  // namespace kvd::enginetest
