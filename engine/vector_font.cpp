/*
 * Compiles vector font files into glyph element lists and lays text out with them. LoadVectorFont
 * reads the font, derives its name, short name, metrics and type, and compiles each glyph through
 * FilterGlyphElements, adding a closing record that holds the advance. In memory mode the lists
 * are kept in g_memoryFonts, keyed by path. Otherwise they are written as glyph files, with a
 * property file and an index file, into a cache folder that is cleared first. TextToContours loads
 * the font when the current one belongs to another path, checks that it is usable, and runs LayOut
 * twice: once to measure line widths, then to place the elements.
 */
#include "engine/vector_font.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "base/element_list.h"
#include "base/host_settings.h"
#include "base/log.h"
#include "engine/glyph_filter.h"
#include "engine/glyph_names.h"
#include "platform/host_folder.h"
#include "ui/dialogs.h"
#include "ui/localisation.h"

namespace kvd::fonts {

namespace fs = std::filesystem;

namespace {

// A compiled glyph ends with a closing record of this kind. LayOut reads that record's X as the
// advance in character heights.
constexpr std::uint16_t kGlyphClosingKind = 10;
// Only the first 20 bytes are filled (kind 2, X 6, Y 6, bulge 6); the rest stay zero.
constexpr std::size_t kCompactGlyphRecordSize = 40;
// At most this many of a font's read warnings are logged per load.
constexpr std::size_t kWarningsLogged = 10;
constexpr const char* kDefaultNewerFolderName = "FONTS";

// Shared engine state. g_current points into either g_memoryFonts or g_fileModeFont, and
// ForgetCompiledFonts resets all three together.
TextEngineParameters g_engine;
std::map<std::string, std::unique_ptr<CompiledFont>> g_memoryFonts;
std::unique_ptr<CompiledFont> g_fileModeFont;
const CompiledFont* g_current = nullptr;

std::string Upper(std::string s) {
    for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

// An empty host setting uses the fallback, and a missing dot is added, so "gl7" becomes ".gl7".
// Case is kept; ClearGlyphCache compares extensions in upper case.
std::string WithDot(std::string_view ext, const char* fallback) {
    std::string e(ext);
    if (e.empty()) e = fallback;
    if (e.front() != '.') e.insert(e.begin(), '.');
    return e;
}

std::string GlyphExtension(FontKind kind) {
    return kind == FontKind::Newer ? WithDot(Host.NewerGlyphExtension(), ".GL7")
                                   : WithDot(Host.OlderGlyphExtension(), ".GLY");
}
std::string PropertyExtension(FontKind kind) { return kind == FontKind::Newer ? ".NM7" : ".NAM"; }
std::string IndexExtension(FontKind kind) { return kind == FontKind::Newer ? ".RF7" : ".RIF"; }

std::vector<std::uint8_t> ReadAll(const std::string& path, bool& ok) {
    std::vector<std::uint8_t> bytes;
    ok = ReadFileBytes(path, bytes);
    return bytes;
}

// The file is truncated as soon as it opens. The result is false if opening or writing fails.
bool WriteAll(const std::string& path, const std::vector<std::uint8_t>& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    if (!out) return false;
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return static_cast<bool>(out);
}

std::string FileStem(const std::string& path) { return fs::path(path).stem().string(); }

std::vector<TTempElement> CompileGlyph(const FontGlyph& glyph, double minimumDistance) {
    std::vector<TTempElement> out;
    // Bulge is copied only for arc codes; every other element keeps the zero from
    // value-initialisation.
    for (const GlyphElement& g : FilterGlyphElements(glyph.elements, minimumDistance)) {
        TTempElement e{};
        e.Kind = g.kind;
        e.X = static_cast<long double>(g.x);
        e.Y = static_cast<long double>(g.y);
        if (IsArcCode(KindCode(g.kind))) e.Bulge = static_cast<long double>(g.bulge);
        out.push_back(e);
    }
    // The closing record is appended even when the filter leaves no elements. A compiled glyph
    // therefore always has at least one record, and an empty result from FindGlyph means the glyph
    // was not found.
    TTempElement closing{};
    closing.Kind = kGlyphClosingKind;
    closing.X = static_cast<long double>(glyph.header.advance);
    out.push_back(closing);
    return out;
}

// The property records the font record keeps: the file's own, with a
// metrics record made from the glyph headers for older fonts without one.
std::vector<FontRecord> PropertyRecordsOf(const FontFileContents& font) {
    std::vector<FontRecord> records = font.propertyRecords;
    if (!font.metrics.present && font.kind == FontKind::Older && !font.glyphs.empty()) {
        FontRecord m;
        m.bytes[0] = frProperty;
        m.bytes[1] = fpMetrics;
        m.bytes[2] = font.glyphs.front().header.fontType;
        float cell = 0;
        // The cell advance is the largest glyph advance. For example, advances of 0.6, 0.9 and 0.5
        // give 0.9, stored as a float in bytes 4 to 7.
        for (const FontGlyph& g : font.glyphs) cell = std::max(cell, g.header.advance);
        std::memcpy(m.bytes + 4, &cell, 4);
        records.push_back(m);
    }
    return records;
}

bool UsableMetrics(const FontMetrics& m) {
    // The metrics must be present, have a font type from 0 to 2, and have a finite, non-negative
    // cell advance below 1e6. Otherwise the layout refuses the font.
    return m.present && m.fontType <= kFontTypeOutline && std::isfinite(m.cellAdvance) && m.cellAdvance >= 0 &&
           m.cellAdvance < 1e6f;
}

// Reads back what the layout needs to trust the font; in file mode from the
// property file in the cache.
bool FontIsUsable(const CompiledFont& font, std::size_t glyphCount) {
    // In file mode, the property file is read back as written and decoded again. The loop below
    // ignores a trailing partial record.
    if (glyphCount == 0) return false;
    if (g_engine.MemoryMode) return UsableMetrics(font.metrics);
    bool ok = false;
    const std::string path = GlyphCacheFolder() + "/" + font.shortName + PropertyExtension(font.kind);
    const std::vector<std::uint8_t> bytes = ReadAll(path, ok);
    if (!ok) return false;
    const std::size_t size = FontRecordSize(font.kind);
    std::vector<FontRecord> records;
    for (std::size_t at = 0; at + size <= bytes.size(); at += size) {
        FontRecord r;
        std::memcpy(r.bytes, bytes.data() + at, size);
        records.push_back(r);
    }
    std::string name;
    FontMetrics metrics;
    DecodeProperties(records, name, metrics);
    return UsableMetrics(metrics);
}

// Counts the glyph files that were written successfully at the last file-mode load.
std::size_t g_fileModeGlyphCount = 0;

// The glyph of a code in the current font; empty when it has none.
std::vector<TTempElement> FindGlyph(const CompiledFont& font, std::uint32_t code) {
    // Lookups always use variant 0 and name character '0', so with 16-bit names only those glyphs
    // are found.
    const std::string name =
        GlyphName(code, 0, '0', font.shortName, font.fontType, g_engine.SixteenBitNames);
    if (g_engine.MemoryMode) {
        auto it = font.glyphs.find(name);
        return it == font.glyphs.end() ? std::vector<TTempElement>{} : it->second;
    }
    bool ok = false;
    const std::vector<std::uint8_t> bytes =
        ReadAll(GlyphCacheFolder() + "/" + name + GlyphExtension(font.kind), ok);
    if (!ok) return {};
    return DecodeGlyphFile(bytes.data(), bytes.size(), font.kind);
}

// Code points of a UTF-16 line; an unpaired surrogate stands for itself.
std::vector<std::uint32_t> CodePoints(const std::u16string& line) {
    std::vector<std::uint32_t> out;
    for (std::size_t i = 0; i < line.size(); ++i) {
        std::uint32_t c = line[i];
        // A high surrogate followed by a low one is combined. For example, D83D DE00 gives 0x10000
        // + (0x3D << 10) + 0x200 = 0x1F600.
        if (c >= 0xD800 && c < 0xDC00 && i + 1 < line.size() && line[i + 1] >= 0xDC00 && line[i + 1] < 0xE000) {
            c = 0x10000 + ((c - 0xD800) << 10) + (line[i + 1] - 0xDC00);
            ++i;
        }
        out.push_back(c);
    }
    return out;
}

struct LineLayout {
    long double width = 0;
};

// One pass over the text: every glyph element moved into place and
// appended; returns each line's width (from its first pen position to the
// end of its last character's advance).
std::vector<LineLayout> LayOut(const CompiledFont& font, const std::vector<LineLayout>* measured,
                               TTempElement*& head, TTempElement*& tail) {
    const TextEngineParameters& p = g_engine;
    const long double s = p.CharacterHeight;
    const long double cell = font.metrics.cellAdvance;
    // Each code is looked up at most once per pass, including codes without a glyph.
    std::map<std::uint32_t, std::vector<TTempElement>> glyphs;  // read once per pass
    std::vector<LineLayout> lines;
    for (std::size_t i = 0; i < p.Lines.size(); ++i) {
        const long double baseline = p.OriginY - static_cast<long double>(i) * (s + p.LineDistance);
        long double x0 = p.OriginX;
        // The first pass has no widths and starts every line at OriginX. The second pass moves a
        // right-justified line left by its full width and a centred line by half its width. Left
        // (1) and the unused value 3 stay in place.
        if (measured) {
            const long double w = (*measured)[i].width;
            switch (p.Justification & 3u) {
                case kJustifyRight: x0 -= w; break;
                case kJustifyCentre: x0 -= w / 2; break;
                default: break;
            }
        }
        long double pen = 0;
        bool any = false;
        for (std::uint32_t code : CodePoints(p.Lines[i])) {
            auto it = glyphs.find(code);
            if (it == glyphs.end()) it = glyphs.emplace(code, FindGlyph(font, code)).first;
            const std::vector<TTempElement>& glyph = it->second;
            // A missing glyph sets the status bit and adds no CharacterDistance. A missing space
            // still moves the pen by WordDistance.
            if (glyph.empty()) {
                g_engine.TextStatus |= kTextGlyphMissing;
                if (code == ' ') pen += p.WordDistance;
                continue;
            }
            long double advance = 0;
            for (const TTempElement& g : glyph) {
                // Reading stops at the first record whose code is above 6. Only the closing kind
                // supplies an advance; any other such record leaves it at 0.
                if (KindCode(g.Kind) > 6) {
                    if (g.Kind == kGlyphClosingKind) advance = g.X;
                    break;
                }
                TTempElement e = g;
                // For example, with x0 5, pen 12, height 10 and a glyph X of 0.4, the element
                // lands at X 21.
                e.X = x0 + pen + s * static_cast<long double>(g.X);
                e.Y = -(baseline + s * static_cast<long double>(g.Y));
                if (IsArcCode(KindCode(g.Kind))) MirrorArc(e);
                AppendElement(head, tail, e);
            }
            // The fixed cell is used only for non-proportional text with a positive cell. A cell
            // of zero falls back to each glyph's own advance.
            if (p.Proportional || !(cell > 0)) {
                pen += s * advance;
            } else {
                pen += s * cell;
            }
            if (code == ' ') pen += p.WordDistance;
            pen += p.CharacterDistance;
            any = true;
        }
        // The CharacterDistance added after the last character is taken back off. For example,
        // advances of 0.5 and 0.6 at height 10 with CharacterDistance 1 give a pen of 13 and a
        // width of 12. A WordDistance added by a trailing space stays in the width. A line with no
        // glyph found has a width of 0.
        lines.push_back({any ? pen - p.CharacterDistance : 0});
    }
    return lines;
}

}  // namespace

TextEngineParameters& TextEngine() { return g_engine; }
const CompiledFont* CurrentFont() { return g_current; }

FontKind FontKindOfPath(const std::string& path) {
    std::string folder(Host.NewerFontFolderName());
    if (folder.empty()) folder = kDefaultNewerFolderName;
    // The folder name may appear anywhere in the path, ignoring case. For example,
    // ".../fonts/x.zf7" is read as a newer font.
    return Upper(path).find(Upper(folder)) != std::string::npos ? FontKind::Newer : FontKind::Older;
}

std::string GlyphCacheFolder() {
    if (!g_engine.GlyphCacheFolder.empty()) return g_engine.GlyphCacheFolder;
    return platform::HostFolder() + "/GLYPHS";
}

void ClearGlyphCache(const std::string& folder) {
    std::vector<std::string> endings = {".NAM", ".RIF", ".NM7", ".RF7", GlyphExtension(FontKind::Older),
                                        GlyphExtension(FontKind::Newer)};
    for (std::string& e : endings) e = Upper(e);
    std::error_code ec;
    // Iteration stops at the first directory error. Files that cannot be removed are skipped.
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        if (!it->is_regular_file(ec)) continue;
        const std::string ext = Upper(it->path().extension().string());
        // Only regular files with a glyph, property or index extension are deleted.
        if (std::find(endings.begin(), endings.end(), ext) == endings.end()) continue;
        std::error_code rm;
        fs::remove(it->path(), rm);
    }
}

void ForgetCompiledFonts() {
    g_memoryFonts.clear();
    g_fileModeFont.reset();
    g_current = nullptr;
}

std::vector<std::uint8_t> EncodeGlyphFile(const std::vector<TTempElement>& elements, FontKind kind) {
    std::vector<std::uint8_t> out;
    for (const TTempElement& e : elements) {
        if (kind == FontKind::Newer) {
            TTempElement copy = e;
            // The link pointers are cleared so that no addresses are written to the file.
            copy.Next = nullptr;
            copy.Prev = nullptr;
            const auto* b = reinterpret_cast<const std::uint8_t*>(&copy);
            out.insert(out.end(), b, b + sizeof copy);
        } else {
            std::uint8_t r[kCompactGlyphRecordSize] = {};
            std::memcpy(r, &e.Kind, 2);
            std::memcpy(r + 2, &e.X, 6);
            std::memcpy(r + 8, &e.Y, 6);
            std::memcpy(r + 14, &e.Bulge, 6);
            out.insert(out.end(), r, r + sizeof r);
        }
    }
    return out;
}

std::vector<TTempElement> DecodeGlyphFile(const std::uint8_t* data, std::size_t size, FontKind kind) {
    std::vector<TTempElement> out;
    // A trailing partial record is ignored. Newer records are raw element bytes, and their links
    // are cleared after the copy.
    const std::size_t recordSize = kind == FontKind::Newer ? sizeof(TTempElement) : kCompactGlyphRecordSize;
    for (std::size_t at = 0; at + recordSize <= size; at += recordSize) {
        TTempElement e{};
        if (kind == FontKind::Newer) {
            std::memcpy(&e, data + at, sizeof e);
            e.Next = nullptr;
            e.Prev = nullptr;
        } else {
            std::memcpy(&e.Kind, data + at, 2);
            std::memcpy(&e.X, data + at + 2, 6);
            std::memcpy(&e.Y, data + at + 8, 6);
            std::memcpy(&e.Bulge, data + at + 14, 6);
        }
        out.push_back(e);
    }
    return out;
}

bool LoadVectorFont() {
    TextEngineParameters& p = g_engine;
    // The status and current font are reset first, so every failure below leaves no current font.
    p.TextStatus = 0;
    g_current = nullptr;
    const std::string& path = p.FontFileName;
    std::error_code ec;
    if (path.empty() || !fs::is_regular_file(path, ec)) {
        p.TextStatus |= kTextFontMissing;
        WriteLog("LoadVectorFont: font file missing: " + path);
        return false;
    }
    if (p.MemoryMode) {
        // In memory mode, a path compiled earlier is reused without reading the file again.
        // Changes to the file, SixteenBitNames or MinimumDistance take effect only after
        // ForgetCompiledFonts.
        auto it = g_memoryFonts.find(path);
        if (it != g_memoryFonts.end()) {
            g_current = it->second.get();
            return true;
        }
    }
    const FontKind kind = FontKindOfPath(path);
    FontFileContents contents;
    if (!ReadFontFile(path, kind, contents)) {
        p.TextStatus |= kTextFontMissing;
        WriteLog("LoadVectorFont: cannot open " + path);
        return false;
    }
    for (std::size_t i = 0; i < contents.warnings.size() && i < kWarningsLogged; ++i) {
        WriteLog("LoadVectorFont: " + path + ": " + contents.warnings[i]);
    }
    auto font = std::make_unique<CompiledFont>();
    font->fileName = path;
    font->kind = kind;
    // When the font has no name property, the file stem is used, cut to 32 characters.
    font->name = contents.name.empty() ? FileStem(path).substr(0, kFontNameLimit) : contents.name;
    font->shortName = FontShortName(font->name);
    font->propertyRecords = PropertyRecordsOf(contents);
    {
        std::string ignored;
        DecodeProperties(font->propertyRecords, ignored, font->metrics);
    }
    // Without a metrics record, FontTypeOf decides the type, giving 255 when nothing says.
    font->fontType = font->metrics.present ? font->metrics.fontType : FontTypeOf(contents);

    const std::string folder = GlyphCacheFolder();
    if (!p.MemoryMode) {
        fs::create_directories(folder, ec);
        // The cache is cleared of every font's files before writing, so the folder holds the
        // glyphs of one font at a time.
        ClearGlyphCache(folder);
        std::vector<std::uint8_t> props;
        const std::size_t size = FontRecordSize(kind);
        // Records are written at the kind's record size, so newer property files drop bytes 20 to
        // 23.
        for (const FontRecord& r : font->propertyRecords) props.insert(props.end(), r.bytes, r.bytes + size);
        if (!WriteAll(folder + "/" + font->shortName + PropertyExtension(kind), props)) {
            WriteLog("LoadVectorFont: cannot write the glyph cache in " + folder);
        }
    }
    std::string index;
    std::size_t compiled = 0;
    for (const FontGlyph& g : contents.glyphs) {
        const std::string name = GlyphName(g.header.code, g.header.number, static_cast<char>(g.header.nameCharacter),
                                           font->shortName, font->fontType, p.SixteenBitNames);
        std::vector<TTempElement> elements = CompileGlyph(g, p.MinimumDistance);
        if (p.MemoryMode) {
            // Of glyphs that share a name, only the first is kept and counted. In file mode, a
            // later duplicate overwrites the file and is listed again.
            if (font->glyphs.emplace(name, std::move(elements)).second) ++compiled;
        } else {
            if (WriteAll(folder + "/" + name + GlyphExtension(kind), EncodeGlyphFile(elements, kind))) ++compiled;
            // The name is indexed whether or not its file was written.
            index += name + "\n";
        }
    }
    if (!p.MemoryMode) {
        WriteAll(folder + "/" + font->shortName + IndexExtension(kind), std::vector<std::uint8_t>(index.begin(), index.end()));
        // FontIsUsable reads this count in file mode.
        g_fileModeGlyphCount = compiled;
        g_fileModeFont = std::move(font);
        g_current = g_fileModeFont.get();
    } else {
        // g_current is set before the move; it stays valid because moving the unique_ptr does not
        // move the font.
        g_current = font.get();
        g_memoryFonts[path] = std::move(font);
    }
    return true;
}

void TextToContours(TTempElement*& head, TTempElement*& tail) {
    TextEngineParameters& p = g_engine;
    // The font is reloaded only when the current font belongs to another path.
    if (!g_current || g_current->fileName != p.FontFileName) {
        if (!LoadVectorFont()) return;
    }
    const CompiledFont& font = *g_current;
    const std::size_t glyphCount = p.MemoryMode ? font.glyphs.size() : g_fileModeGlyphCount;
    if (!FontIsUsable(font, glyphCount)) {
        WriteLog("TextToContours: unusable font " + font.fileName);
        // The message is shown only in file mode; memory mode just logs.
        if (!p.MemoryMode) ui::ShowMessage(ui::TranslateMessageText(95, "Font non Corretto"));
        return;
    }
    TTempElement* scratchHead = nullptr;
    TTempElement* scratchTail = nullptr;
    // Justification needs each line's width before anything is placed. The first pass therefore
    // lays out into a scratch list that is thrown away, and the second pass uses its widths to
    // append to the caller's list.
    const std::vector<LineLayout> measured = LayOut(font, nullptr, scratchHead, scratchTail);
    DisposeElementList(scratchHead);
    LayOut(font, &measured, head, tail);
}

}  // namespace kvd::fonts
