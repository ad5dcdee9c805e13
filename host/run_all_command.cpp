/*
 * Runs the parametric dialog once for each of the eleven template tabs with built-in defaults. It
 * writes JSON, SVG, DXF and a preview PNG for each drawing and prints a table row per tab. All
 * confirmed drawings are then laid side by side into one piece file. A tab that is cancelled or
 * gives no contour gets a dash row and no files.
 */
#include "host/run_all_command.h"

#include <cmath>
#include <cstdio>
#include <filesystem>

#include "host/drawing_geometry.h"
#include "host/element_json.h"
#include "host/element_svg.h"
#include "host/errors.h"
#include "host/export_command.h"
#include "host/host_config.h"
#include "host/host_files.h"
#include "host/piece_commands.h"
#include "host/template_command.h"

namespace kvdhost {

namespace fs = std::filesystem;

// The order of this list sets the order of the rows and the left-to-right order of the drawings in
// the piece.
const std::vector<std::string>& TemplateTabs() {
    static const std::vector<std::string> tabs = {"Regolare",     "Rettangolo", "Irregolare",    "Ellisse",
                                                  "Tagli rettilinei", "Piano cucina", "Top bagno", "Top ad angolo",
                                                  "Lapide",       "Scalino",    "Copertina"};
    return tabs;
}

namespace {

std::string Slug(const std::string& caption) {
    std::string s;
    // "Tagli rettilinei" becomes "tagli-rettilinei", the stem of that tab's output file names.
    for (char c : caption) s += (c == ' ') ? '-' : static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

}  // namespace

int CmdRunAll(const std::vector<std::string>& a) {
    std::string out = "out";
    for (std::size_t i = 0; i < a.size(); ++i) {
        // "--out" is the only option; every other argument is refused.
        if (a[i] == "--out" && i + 1 < a.size()) out = a[++i];
        else if (a[i] == "--out") throw UsageError("--out needs a value");
        else throw UsageError((a[i].rfind("-", 0) == 0 ? "unknown option " : "run-all takes [--out DIR], not ") + a[i]);
    }
    fs::create_directories(out);
    // The libraries' option and settings files live under OUT/host, apart from the drawings.
    const std::string hostDir = ResolveHostDir(out + "/host");

    std::printf("%-18s %9s %9s %24s %14s\n", "tab", "elements", "contours", "extent (mm)", "area (mm²)");
    std::vector<kvd::TTempElement> all;
    double nextX = 0;
    int made = 0;
    for (const std::string& tab : TemplateTabs()) {
        // Built-in defaults for every tab: no settings file from an earlier run.
        fs::remove(hostDir + "/KvdTemplates.DEF");
        TemplateRequest r;
        r.tab = tab;
        r.hostDir = hostDir;
        r.previewPng = out + "/" + Slug(tab) + ".png";
        TemplateResult res = RunTemplate(r);
        std::vector<ContourPath> contours = ContourPaths(res.elements);
        if (!res.confirmed || contours.empty()) {
            // A preview left by an unconfirmed or empty run is removed with its row.
            fs::remove(r.previewPng);
            std::printf("%-18s %9zu %9s %24s %14s\n", tab.c_str(), res.elements.size(), "-", "(no drawing yet)", "-");
            continue;
        }
        ++made;
        // The dialog's own numbers: extremes of arcs and exact segment areas.
        const ExactMeasures measures = MeasureExactly(res.elements);
        const Extent& box = measures.box;
        const double area = static_cast<double>(measures.area);
        WriteTextFileAtomically(out + "/" + Slug(tab) + ".json", ElementListToJson(res.elements));
        WriteTextFileAtomically(out + "/" + Slug(tab) + ".svg", ElementListToSvg(res.elements, DxfPalette().data()));
        ExportDxf(res.elements, out + "/" + Slug(tab) + ".dxf", DxfFlavourChoice::FromOptions, hostDir);
        char extent[64];
        std::snprintf(extent, sizeof extent, "%.2f x %.2f", box.maxX - box.minX, box.maxY - box.minY);
        std::printf("%-18s %9zu %9zu %24s %14.2f\n", tab.c_str(), res.elements.size(), contours.size(), extent, area);
        // Side by side in the piece, 100 mm apart.
        double dx = nextX - box.minX;
        for (kvd::TTempElement e : res.elements) {
            // Elements of non-geometric kinds keep their X; they are not shifted.
            if (!kvd::IsNonGeometricKind(e.Kind)) e.X = e.X.ToLongDouble() + dx;
            all.push_back(e);
        }
        nextX += (box.maxX - box.minX) + 100;
    }
    std::vector<kvd::TTempElement> lists[4];
    // Every drawing goes into List0; the other three lists stay empty.
    lists[0] = all;
    SavePieceFile(out + "/templates.piece", "Templates", lists);
    std::printf("%d drawings in %s/ (JSON, SVG, DXF, preview PNG); all of them in %s/templates.piece\n", made, out.c_str(),
                out.c_str());
    // Exit status 2 when no tab produced a drawing.
    return made > 0 ? 0 : 2;
}

}  // namespace kvdhost
