// Byte 0 chooses the font kind (bit 0) and the glyph cache mode (bit 1); the
// rest is the font file. The file is read, compiled and a text laid out.
//
// Kept cheap per input: the font file and the file-mode glyph cache live in a
// folder on tmpfs (/dev/shm where there is one), and whatever the input
// compiled or logged is released before it returns (without an open log file
// the log keeps its lines in memory). The last point matters most: an input
// that ends with more allocations than frees makes libFuzzer run a whole-heap
// leak check after it, which costs far more than the input itself.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>
#include <unistd.h>

#include "base/element_list.h"
#include "base/host_settings.h"
#include "base/log.h"
#include "engine/font_file.h"
#include "engine/vector_font.h"

namespace {

namespace fs = std::filesystem;

// The folder of this process, removed again when the run ends.
struct ScratchFolder {
    std::string path;
    ScratchFolder() {
        std::error_code ec;
        const fs::path base = fs::is_directory("/dev/shm", ec) ? fs::path("/dev/shm") : fs::temp_directory_path(ec);
        path = (base / ("kvd_fuzz_font_" + std::to_string(::getpid()))).string();
    }
    ~ScratchFolder() {
        std::error_code ec;
        fs::remove_all(path, ec);
    }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace kvd;
    if (size < 1) return 0;
    static const ScratchFolder scratch;
    const std::string& folder = scratch.path;
    static const bool ready = [] {
        // A message about an unusable font must not wait for a person.
        ::setenv("KVD_UI_NONINTERACTIVE", "1", 1);
        ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
        SetHostDefaults();
        std::error_code ec;
        for (const char* sub : {"/FONTS", "/OLD", "/GLYPHS"}) fs::create_directories(scratch.path + sub, ec);
        return !ec;
    }();
    if (!ready) return 0;

    const bool newer = (data[0] & 1) != 0;
    const bool memory = (data[0] & 2) != 0;
    const auto kind = newer ? fonts::FontKind::Newer : fonts::FontKind::Older;
    // The font is parsed and its glyphs filtered by LoadVectorFont below (the
    // folder gives it the same kind); the compiled-glyph decoder gets the
    // bytes here.
    fonts::DecodeGlyphFile(data + 1, size - 1, kind);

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
    // Released here rather than at the start of the next input (see above).
    fonts::ForgetCompiledFonts();
    p = {};
    ResetLogForTesting();
    return 0;
}
