// Byte 0 chooses the font kind (bit 0) and the glyph cache mode (bit 1); the
// rest is the font file. The file is read, compiled and a text laid out.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <unistd.h>

#include "base/element_list.h"
#include "base/host_settings.h"
#include "engine/font_file.h"
#include "engine/glyph_filter.h"
#include "engine/vector_font.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace kvd;
    if (size < 1) return 0;
    const bool newer = (data[0] & 1) != 0;
    const bool memory = (data[0] & 2) != 0;
    const auto kind = newer ? fonts::FontKind::Newer : fonts::FontKind::Older;
    const auto font = fonts::ParseFontFile(data + 1, size - 1, kind);
    for (const auto& g : font.glyphs) fonts::FilterGlyphElements(g.elements, 0.0005);
    fonts::DecodeGlyphFile(data + 1, size - 1, kind);

    static const std::string folder = "/tmp/kvd_fuzz_font_" + std::to_string(::getpid());
    static const bool made = [] {
        SetHostDefaults();
        std::string cmd = "mkdir -p " + folder + "/FONTS " + folder + "/OLD " + folder + "/GLYPHS";
        return std::system(cmd.c_str()) == 0;
    }();
    if (!made) return 0;
    const std::string path = folder + (newer ? "/FONTS/F.ZF7" : "/OLD/F.ZF7");
    if (FILE* f = std::fopen(path.c_str(), "wb")) {
        std::fwrite(data + 1, 1, size - 1, f);
        std::fclose(f);
    } else {
        return 0;
    }
    fonts::ForgetCompiledFonts();
    auto& p = fonts::TextEngine();
    p = {};
    p.FontFileName = path;
    p.GlyphCacheFolder = folder + "/GLYPHS";
    p.MemoryMode = memory;
    p.CharacterHeight = 10;
    p.CharacterDistance = 1;
    p.Justification = data[0] >> 2;
    p.Proportional = (data[0] & 0x10) != 0;
    p.Lines = {u"Hello, world \u00e9", u"AZ az 09"};
    TTempElement* head = nullptr;
    TTempElement* tail = nullptr;
    if (fonts::LoadVectorFont()) fonts::TextToContours(head, tail);
    DisposeElementList(head);
    return 0;
}
