/*
 * Imports a DXF, HPGL or WMF drawing through the KvdDxf library and reports it. The format comes
 * from the extension or, failing that, from the first 512 bytes. ImportDrawing then loads the
 * library, takes its colour table, calls the import that matches the format, copies the element
 * list out, and disposes of the library's list before any import error is raised. For DXF it also
 * compares the library's log with its state before the call to collect warnings, and checks the
 * option file's inch bit against the units in the info record. CmdImport parses the command line,
 * writes the optional JSON and SVG outputs and prints a summary.
 */
#include "host/import_command.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <sstream>

#include <QString>

#include "base/cp1252.h"
#include "host/drawing_geometry.h"
#include "host/dxf_option_bits.h"
#include "host/element_json.h"
#include "host/element_svg.h"
#include "host/errors.h"
#include "host/host_files.h"
#include "host/library_loader.h"
#include "host/qt_app.h"
#include "host/template_command.h"

namespace kvdhost {

namespace fs = std::filesystem;

namespace {

using ImportFn = void (*)(kvd::TTempElement** list, const std::uint8_t* fileName);
using DxfImportFn = void (*)(kvd::TTempElement** list, kvd::TDxfImportInfo* info, const char16_t* fileName);
using DisposeFn = void (*)();
using ColoursFn = void (*)(std::uint32_t* table);

// The exports read at most this many characters of a single-byte file name.
constexpr std::size_t kShortNameLimit = 128;
// The line the library logs on the entity types it did not convert.
constexpr char kSkippedEntitiesMark[] = "Entities not imported:";
// $INSUNITS of a drawing in inches.
constexpr long kInchUnits = 1;
// Plotter units per millimetre.
constexpr double kPlotterUnitsPerMm = 40.0;

// Lowercases byte by byte, so ".DXF" and ".Dxf" match ".dxf".
std::string Lower(std::string s) {
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return s;
}

// Skips leading blanks and any escape, ';', '.' or '%' bytes, then needs two more bytes matching
// one of the listed mnemonics in capitals. Example: "  ;IN;PU0,0;" passes, while "in;" does not.
bool StartsWithHpglCommand(const std::string& head) {
    std::size_t i = 0;
    while (i < head.size() && (std::isspace(static_cast<unsigned char>(head[i])) || head[i] == '\x1b' ||
                               head[i] == ';' || head[i] == '.' || head[i] == '%'))
        ++i;
    // Fewer than two bytes left after the skip means there is no mnemonic to compare.
    if (i + 1 >= head.size()) return false;
    static const char* kOpening[] = {"IN", "BP", "DF", "PU", "PD", "PA", "SP", "SC", "IP", "PS", "CO", "DI"};
    const std::string two = head.substr(i, 2);
    return std::any_of(std::begin(kOpening), std::end(kOpening), [&](const char* m) { return two == m; });
}

// Looks at the first two lines only: group code 0 followed by SECTION, or a first group code of
// 999 whatever follows it. Trimming drops the CR of CRLF files.
bool LooksLikeDxf(const std::string& head) {
    std::istringstream in(head);
    std::string code, value;
    if (!std::getline(in, code) || !std::getline(in, value)) return false;
    auto trim = [](std::string s) {
        s.erase(0, s.find_first_not_of(" \t\r"));
        s.erase(s.find_last_not_of(" \t\r") + 1);
        return s;
    };
    return (trim(code) == "0" && trim(value) == "SECTION") || (trim(code) == "999");
}

// The file name as the export takes it: Windows-1252, at most 128
// characters (a longer one would silently open another file).
std::string ShortFileName(const std::string& path) {
    // When the converted name is over 128 bytes, the path relative to the current folder is tried
    // instead. Both conversions replace unmappable characters with '?' and report this through
    // lossy, and such a name is then refused.
    bool lossy = false;
    std::string name = kvd::Utf8ToCp1252(path, '?', &lossy);
    if (name.size() > kShortNameLimit) {
        std::error_code ec;
        const std::string relative = fs::relative(path, fs::current_path(), ec).string();
        if (!ec && !relative.empty()) name = kvd::Utf8ToCp1252(relative, '?', &lossy);
    }
    if (lossy) throw HostError(path + ": the library takes Windows-1252 file names; this one has other characters");
    if (name.size() > kShortNameLimit)
        throw HostError(path + ": the library reads at most 128 characters of a file name; use a shorter path");
    return name;
}

// The DXF import takes UTF-16, so its file name has neither the Windows-1252 nor the length limit.
std::u16string Utf16(const std::string& utf8) {
    const QString q = QString::fromUtf8(utf8.data(), static_cast<int>(utf8.size()));
    return q.toStdU16String();
}

struct DxfCallLog {
    std::vector<std::string> warnings;
    std::string skippedEntities;
};

std::string ReadLogText(const std::string& hostDir) {
    // A missing log file reads as empty text.
    std::ifstream in(hostDir + "/LOGDX.TXT", std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// What the library logged about the last DXF call: its collected warnings,
// logged as one "ImportMessages: " entry whose lines follow until the message
// box's entry, and its line on skipped entities. The library begins a run of
// the log (its "LOG-FILE" header) only when a call logs something: a log
// that the call left as it was (`before`) holds nothing of it.
DxfCallLog ReadDxfCallLog(const std::string& hostDir, const std::string& before) {
    const std::string text = ReadLogText(hostDir);
    if (text == before) return {};
    std::istringstream in(text);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    // run ends at the last LOG-FILE header, so only the newest run is searched; with no header,
    // the whole text is.
    std::size_t run = 0;
    for (std::size_t i = 0; i < lines.size(); ++i)
        if (lines[i].rfind("LOG-FILE", 0) == 0) run = i;
    DxfCallLog out;
    const std::string mark = "ImportMessages: ";
    for (std::size_t i = run; i < lines.size(); ++i) {
        // Each matching line replaces the previous one, so the last skipped-entities line wins.
        if (lines[i].rfind(kSkippedEntitiesMark, 0) == 0) out.skippedEntities = lines[i];
        if (lines[i].rfind(mark, 0) != 0) continue;
        // A later ImportMessages entry replaces earlier warnings. The text after the mark is the
        // first warning, and blank lines up to the next ShowMessage entry are dropped.
        out.warnings.clear();
        if (lines[i].size() > mark.size()) out.warnings.push_back(lines[i].substr(mark.size()));
        for (std::size_t j = i + 1; j < lines.size() && lines[j].rfind("ShowMessage: ", 0) != 0; ++j)
            if (!lines[j].empty()) out.warnings.push_back(lines[j]);
    }
    return out;
}

// The units the information record (the first record of a DXF import) names:
// its Y holds $INSUNITS, scaled by 25.4 like the other values when the
// inch-to-mm option was on. Nothing when the list does not begin with it.
std::optional<long> InfoRecordUnits(const std::vector<kvd::TTempElement>& elements, bool inchOption) {
    // A list whose first record is not rkText has no info record.
    if (elements.empty() || elements.front().Kind != kvd::rkText) return std::nullopt;
    double units = elements.front().Y.ToDouble();
    // Example: with the option on, a stored 25.4 becomes 1, the inch value; with it off, the
    // stored value is taken as it is.
    if (inchOption) units /= 25.4;
    if (!std::isfinite(units)) return std::nullopt;
    // lround lets a value like 0.9999998 left by the scaling still compare equal to 1.
    return std::lround(units);
}

std::string Number(double v) {
    char buf[64];
    // %.6g keeps six significant digits: 1234.5678 prints as 1234.57, and 0.5 as 0.5.
    std::snprintf(buf, sizeof buf, "%.6g", v);
    return buf;
}

}  // namespace

ImportFormat DetectImportFormat(const std::string& path) {
    // A known extension decides alone, in any letter case, without reading the file.
    const std::string ext = Lower(fs::path(path).extension().string());
    if (ext == ".dxf") return ImportFormat::Dxf;
    if (ext == ".plt" || ext == ".hpgl" || ext == ".hgl" || ext == ".hp2") return ImportFormat::Hpgl;
    if (ext == ".wmf") return ImportFormat::Wmf;
    std::ifstream in(path, std::ios::binary);
    if (!in) throw HostError("cannot open " + path + " to tell which kind of drawing it is");
    // Up to 512 bytes are read; a shorter file leaves head shorter.
    std::string head(512, '\0');
    in.read(head.data(), static_cast<std::streamsize>(head.size()));
    head.resize(static_cast<std::size_t>(in.gcount()));
    // Reads little-endian 16-bit words. A word beyond the bytes read is 0, so a short file cannot
    // match the WMF tests.
    auto u16 = [&](std::size_t i) {
        return i * 2 + 1 < head.size()
                   ? static_cast<unsigned>(static_cast<unsigned char>(head[2 * i]) |
                                           (static_cast<unsigned char>(head[2 * i + 1]) << 8))
                   : 0u;
    };
    // The binary WMF headers are tested first, then DXF, then HPGL; the first match wins.
    if ((u16(0) == 0xCDD7 && u16(1) == 0x9AC6) || ((u16(0) == 1 || u16(0) == 2) && u16(1) == 9 && u16(2) == 0x0300))
        return ImportFormat::Wmf;
    if (LooksLikeDxf(head)) return ImportFormat::Dxf;
    if (StartsWithHpglCommand(head)) return ImportFormat::Hpgl;
    throw HostError(path + ": neither the extension (.dxf, .plt, .hpgl, .hgl, .hp2, .wmf) nor the contents tell "
                           "which kind of drawing this is");
}

const char* FormatName(ImportFormat f) {
    switch (f) {
        case ImportFormat::Dxf: return "DXF";
        case ImportFormat::Hpgl: return "HPGL";
        case ImportFormat::Wmf: return "WMF";
    }
    // Reached only for a value outside the three enumerators.
    return "?";
}

ImportResult ImportDrawing(const std::string& path, const std::string& hostDir, bool reportCodes) {
    ImportResult r;
    r.format = DetectImportFormat(path);
    ::setenv("KVD_HOST_DIR", hostDir.c_str(), 1);
    EnsureQtApplication(false);

    Library lib("KvdDxf");
    auto dispose = lib.Get<DisposeFn>("DisposeDXFfromTEMP");
    auto colours = lib.Get<ColoursFn>("LoadDxfColoursTable");
    r.palette.assign(256, 0);
    // The library fills all 256 entries; the table is kept in the result for the SVG output.
    colours(r.palette.data());

    // Only a DXF import is followed by a log read, so only then is the earlier log text kept.
    const std::string logBefore = r.format == ImportFormat::Dxf ? ReadLogText(hostDir) : std::string();
    kvd::TTempElement* list = nullptr;
    std::string failure;
    try {
        switch (r.format) {
            case ImportFormat::Dxf: {
                auto dxf = lib.Get<DxfImportFn>("DXFtoTEMP");
                // The info record starts zeroed, so only the two fields set here differ from zero
                // when the library receives it.
                r.info = kvd::TDxfImportInfo{};
                r.info.MinX = 1.0L;
                r.info.NotEmpty = reportCodes ? 1 : 0;
                const std::u16string name = Utf16(path);
                dxf(&list, &r.info, name.c_str());
                break;
            }
            case ImportFormat::Hpgl:
            case ImportFormat::Wmf: {
                auto import = lib.Get<ImportFn>(r.format == ImportFormat::Hpgl ? "HpglToTemp" : "WMFtoTemp");
                // HPGL and WMF take a length-prefixed single-byte name. Byte 0 holds the length
                // (at most 128, checked by ShortFileName), the name follows, and the rest of the
                // 256 bytes stay zero.
                const std::string name = ShortFileName(path);
                std::uint8_t shortName[256] = {};
                shortName[0] = static_cast<std::uint8_t>(name.size());
                std::copy(name.begin(), name.end(), shortName + 1);
                import(&list, shortName);
                break;
            }
        }
        // The list is copied out inside the try, so a failing conversion is handled like a failing
        // import.
        r.elements = ElementsOf(list);
    } catch (const std::exception& e) {
        // The error is held rather than rethrown so that dispose runs first on both paths.
        failure = e.what();
    }
    dispose();
    if (!failure.empty()) throw HostError(failure);
    if (r.format == ImportFormat::Dxf) {
        DxfCallLog log = ReadDxfCallLog(hostDir, logBefore);
        r.warnings = std::move(log.warnings);
        r.skippedEntities = std::move(log.skippedEntities);
        // The inch bit is read from the host folder's option file after the call.
        const bool inchOption = (ReadDxfOptionBits(hostDir + "/KvdDxf.DEF") & kInchToMmOptionBit) != 0;
        // Any units other than inches, or no info record at all, leave inInches false.
        r.inInches = InfoRecordUnits(r.elements, inchOption) == kInchUnits;
        // With the option on, the library has scaled the values. With it off, inch values are read
        // as mm, so a warning is added.
        if (r.inInches && !inchOption)
            r.warnings.push_back(
                "the drawing is in inches (the info record says so) and the inch-to-mm option is off: coordinates "
                "are taken as mm");
    }
    return r;
}

std::string ImportSummary(const std::string& path, const ImportResult& r) {
    std::string s = fs::path(path).filename().string() + ": " + FormatName(r.format) + ", ";
    if (r.elements.empty()) {
        s += "nothing imported";
    } else {
        // Example line: "a.dxf: DXF, 12 elements, 3 contours (2 closed), x 0..100 y 0..50 mm, no
        // warnings".
        const std::vector<ContourPath> contours = ContourPaths(r.elements);
        const auto closed = std::count_if(contours.begin(), contours.end(), [](const ContourPath& c) { return c.closed; });
        s += std::to_string(r.elements.size()) + " elements, " + std::to_string(contours.size()) + " contours (" +
             std::to_string(closed) + " closed)";
        const Extent e = DrawingExtent(r.elements);
        // An empty extent leaves out the ranges but the unit is still named.
        if (!e.Empty())
            s += ", x " + Number(e.minX) + ".." + Number(e.maxX) + " y " + Number(e.minY) + ".." + Number(e.maxY);
        s += r.format == ImportFormat::Hpgl ? " plotter units (0.025 mm)" : " mm";
    }
    if (r.warnings.empty()) s += ", no warnings";
    else s += ", " + std::to_string(r.warnings.size()) + (r.warnings.size() == 1 ? " warning" : " warnings");
    return s;
}

std::vector<kvd::TTempElement> WithPaletteColours(std::vector<kvd::TTempElement> elements,
                                                  const std::vector<std::uint32_t>& palette) {
    // A shorter palette leaves the elements unchanged rather than indexing past its end.
    if (palette.size() < 256) return elements;
    for (kvd::TTempElement& e : elements) {
        // Only geometric start records get a colour filled in.
        if (kvd::KindCode(e.Kind) != kvd::ecStart || kvd::IsNonGeometricKind(e.Kind)) continue;
        // An explicit RGB is kept, and index 0 is left as it is.
        if (e.ColorR || e.ColorG || e.ColorB || e.ColorIndex() == 0) continue;
        // Entries are $00BBGGRR: 0x00FF8040 gives red 0x40, green 0x80 and blue 0xFF.
        const std::uint32_t c = palette[e.ColorIndex()];
        e.ColorR = c & 0xFF;
        e.ColorG = (c >> 8) & 0xFF;
        e.ColorB = (c >> 16) & 0xFF;
    }
    return elements;
}

int CmdImport(const std::vector<std::string>& a) {
    std::string file, json, svg, hostDir;
    bool reportCodes = false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        // Takes the next argument as this option's value and advances i past it; an option at the
        // end throws UsageError.
        auto value = [&]() -> const std::string& {
            if (i + 1 >= a.size()) throw UsageError(a[i] + " needs a value");
            return a[++i];
        };
        if (a[i] == "--json") json = value();
        else if (a[i] == "--svg") svg = value();
        else if (a[i] == "--host-dir") hostDir = value();
        else if (a[i] == "--report-codes") reportCodes = true;
        else if (!a[i].empty() && a[i][0] == '-') throw UsageError("unknown option " + a[i]);
        else if (file.empty()) file = a[i];
        else throw UsageError("import takes one file");
    }
    if (file.empty()) throw UsageError("import FILE [--json OUT] [--svg OUT] [--host-dir DIR] [--report-codes]");
    const ImportResult r = ImportDrawing(file, ResolveHostDir(hostDir), reportCodes);
    if (!json.empty()) WriteTextFileAtomically(json, ElementListToJson(r.elements));
    std::string svgNote;
    if (!svg.empty()) {
        std::vector<kvd::TTempElement> drawn = r.elements;
        // Example: a point at 4000, 2000 plotter units is drawn at 100, 50 mm. The JSON output
        // keeps plotter units; only this copy for the picture is scaled.
        if (r.format == ImportFormat::Hpgl) {
            // Plotter units in the list; the picture is in millimetres.
            for (kvd::TTempElement& e : drawn) {
                // Non-geometric records keep their fields unscaled.
                if (kvd::IsNonGeometricKind(e.Kind)) continue;
                e.X = e.X.ToLongDouble() / kPlotterUnitsPerMm;
                e.Y = e.Y.ToLongDouble() / kPlotterUnitsPerMm;
                e.Z = e.Z.ToLongDouble() / kPlotterUnitsPerMm;
            }
            svgNote = " (SVG in millimetres: plotter units / 40)";
        }
        WriteTextFileAtomically(svg, ElementListToSvg(drawn, r.palette.data()));
    }
    // The summary and the skipped-entities line go to standard output and warnings to standard
    // error. Failures leave as exceptions, so the only return is 0.
    std::printf("%s%s\n", ImportSummary(file, r).c_str(), svgNote.c_str());
    if (!r.skippedEntities.empty()) std::printf("%s\n", r.skippedEntities.c_str());
    for (const std::string& w : r.warnings) std::fprintf(stderr, "warning: %s\n", w.c_str());
    return 0;
}

}  // namespace kvdhost
