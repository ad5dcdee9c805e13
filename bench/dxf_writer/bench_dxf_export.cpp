// Export of a drawing of 1,000,000 elements (single lines, single arcs and
// closed outlines of lines and bulged arcs) as DXF: our writer into its
// buffer and into a file, and dxflib writing the same geometry into a file,
// in the same run. Reports MB/s of output, elements/s, and the peak resident
// memory above the program's own before the drawing was built, next to the
// output size and the drawing's resident size.
//
//   build/default/bin/bench_dxf_export --benchmark_counters_tabular=true
#include <benchmark/benchmark.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>

#include "base/element_list.h"
#include "exchange/dxf_arc_geometry.h"
#include "exchange/dxf_options.h"
#include "exchange/dxf_out_buffer.h"
#include "exchange/dxf_writer.h"

#ifdef KVD_HAVE_DXFLIB
#include <dl_dxf.h>
#endif

using namespace kvd;

namespace {

constexpr std::int64_t kElements = 1000000;
constexpr double kQuarterBulge = 0.41421356237309503;

// Resident set figures of the process, in bytes.
std::int64_t StatusField(const char* name) {
    std::ifstream in("/proc/self/status");
    std::string line;
    const std::size_t n = std::strlen(name);
    while (std::getline(in, line))
        if (line.compare(0, n, name) == 0) return std::stoll(line.substr(n + 1)) * 1024;
    return 0;
}
void ResetPeak() { std::ofstream("/proc/self/clear_refs") << "5"; }

// Resident bytes when the peak was last reset.
std::int64_t residentAtReset = 0;

struct Drawing {
    TTempElement* head = nullptr;
    TTempElement* tail = nullptr;
    std::int64_t elements = 0;
    std::int64_t baseline = 0;  // resident bytes before the drawing was built
    std::int64_t resident = 0;  // resident bytes the drawing added (the low heap's chunks)
};

void Add(Drawing& d, unsigned code, double x, double y, double bulge = 0, std::uint8_t colour = 0) {
    if (d.elements >= kElements) return;
    TTempElement e{};
    e.Kind = static_cast<std::uint16_t>(code);
    e.X = x;
    e.Y = y;
    if (code == ecStart) e.SetColorIndex(colour);
    else e.Bulge = bulge;
    AppendElement(d.head, d.tail, e);
    ++d.elements;
}

const Drawing& TheDrawing() {
    static Drawing d = [] {
        Drawing b;
        b.baseline = StatusField("VmRSS:");
        for (std::int64_t g = 0; b.elements < kElements; ++g) {
            const double x = static_cast<double>(g % 1000) * 1237.123457;
            const double y = static_cast<double>(g / 1000) * 911.654321;
            const auto colour = static_cast<std::uint8_t>(1 + g % 7);
            Add(b, ecStart, x, y, 0, colour);  // a single line
            Add(b, ecLine, x + 600.25, y + 35.5);
            Add(b, ecStart, x, y + 100, 0, colour);  // a single arc
            Add(b, ecArcNeg, x + 80, y + 180, -kQuarterBulge);
            // A closed outline with four rounded corners of radius 20.
            const double w = 500.125, h = 300.0625, r = 20;
            Add(b, ecStart, x + r, y + 200, 0, colour);
            Add(b, ecLine, x + w - r, y + 200);
            Add(b, ecArcNeg, x + w, y + 200 + r, -kQuarterBulge);
            Add(b, ecLine, x + w, y + 200 + h - r);
            Add(b, ecArcNeg, x + w - r, y + 200 + h, -kQuarterBulge);
            Add(b, ecLine, x + r, y + 200 + h);
            Add(b, ecArcNeg, x, y + 200 + h - r, -kQuarterBulge);
            Add(b, ecLine, x, y + 200 + r);
            Add(b, ecArcNeg, x + r, y + 200, -kQuarterBulge);
        }
        b.resident = StatusField("VmRSS:") - b.baseline;
        return b;
    }();
    return d;
}

void MemoryCounters(benchmark::State& state, std::int64_t outputBytes) {
    const Drawing& d = TheDrawing();
    const double mb = 1024.0 * 1024.0;
    // The drawing stays resident through the run; what the export itself
    // adds is the peak above the resident size at the start of the run.
    const double peak = static_cast<double>(d.resident + StatusField("VmHWM:") - residentAtReset);
    // The drawing as it lies in memory: its 64-byte records in the low heap's chunks.
    const double drawing = static_cast<double>(d.resident);
    state.counters["output_MB"] = static_cast<double>(outputBytes) / mb;
    state.counters["drawing_MB"] = drawing / mb;
    state.counters["peak_MB"] = peak / mb;
    state.counters["peak_vs_out+drawing"] = peak / (static_cast<double>(outputBytes) + drawing);
}

std::uint32_t FlavourBits(std::int64_t f) {
    return f == 0 ? 1u << dxf::obExportLwPolyline : f == 1 ? 1u << dxf::obExportNaturalPolylines : 0u;
}
const char* FlavourName(std::int64_t f) { return f == 0 ? "lightweight" : f == 1 ? "natural" : "plain"; }

void WarmUpAndResetPeak();

// The whole file into the writer's buffer.
void BM_ExportToBuffer(benchmark::State& state) {
    const Drawing& d = TheDrawing();
    dxf::DxfOptions = dxf::TDxfOptions{};
    dxf::DxfOptions.OptionBits = FlavourBits(state.range(0));
    std::int64_t bytes = 0;
    WarmUpAndResetPeak();
    dxf::DxfOptions.OptionBits = FlavourBits(state.range(0));
    for (auto _ : state) {
        dxf::DxfOutBuffer out;
        dxf::BuildDxf(out, nullptr, d.head, nullptr, 0);
        bytes = static_cast<std::int64_t>(out.size());
        benchmark::DoNotOptimize(out.data());
    }
    state.SetLabel(FlavourName(state.range(0)));
    state.SetBytesProcessed(state.iterations() * bytes);
    state.SetItemsProcessed(state.iterations() * d.elements);
    MemoryCounters(state, bytes);
}

// Runs the export's code once on a small drawing, so that its pages are
// resident before a peak is measured, then resets the peak.
void WarmUpAndResetPeak() {
    TTempElement* head = nullptr;
    TTempElement* tail = nullptr;
    for (int i = 0; i < 100; ++i) {
        TTempElement e{};
        e.Kind = static_cast<std::uint16_t>(i % 3 == 0 ? ecStart : i % 3 == 1 ? ecLine : ecArcNeg);
        e.X = i;
        e.Bulge = i % 3 == 2 ? -0.5 : 0.0;
        AppendElement(head, tail, e);
    }
    for (std::uint32_t bits : {FlavourBits(0), FlavourBits(1), FlavourBits(2)}) {
        dxf::DxfOptions.OptionBits = bits;
        dxf::DxfOutBuffer out;
        dxf::BuildDxf(out, nullptr, head, nullptr, 0);
    }
    DisposeElementList(head);
    ResetPeak();
    residentAtReset = StatusField("VmRSS:");
}

std::string TempFile(const char* name) {
    return std::string(P_tmpdir) + "/kvd-bench-" + std::to_string(::getpid()) + "-" + name;
}

std::int64_t FileSize(const std::string& path) {
    struct stat st{};
    return ::stat(path.c_str(), &st) == 0 ? st.st_size : 0;
}

// The export as DXFout makes it: buffer, temporary file, sync, rename.
void BM_ExportToFile(benchmark::State& state) {
    const Drawing& d = TheDrawing();
    dxf::DxfOptions = dxf::TDxfOptions{};
    dxf::DxfOptions.OptionBits = FlavourBits(state.range(0));
    const std::string path = TempFile("ours.dxf");
    WarmUpAndResetPeak();
    dxf::DxfOptions.OptionBits = FlavourBits(state.range(0));
    for (auto _ : state) dxf::WriteDxfFile(path, nullptr, d.head, nullptr, 0);
    const std::int64_t bytes = FileSize(path);
    ::unlink(path.c_str());
    state.SetLabel(FlavourName(state.range(0)));
    state.SetBytesProcessed(state.iterations() * bytes);
    state.SetItemsProcessed(state.iterations() * d.elements);
    MemoryCounters(state, bytes);
}

#ifdef KVD_HAVE_DXFLIB
// dxflib writing the same geometry in file coordinates: LINE for a single
// line, ARC for a single arc, LWPOLYLINE with bulges for an outline.
void WriteWithDxflib(const Drawing& d, const std::string& path) {
    DL_Dxf dxf;
    DL_WriterA* dw = dxf.out(path.c_str(), DL_Codes::AC1015);
    dxf.writeHeader(*dw);
    dw->sectionEnd();
    dw->sectionTables();
    dxf.writeVPort(*dw);
    dw->tableLinetypes(1);
    dxf.writeLinetype(*dw, DL_LinetypeData("CONTINUOUS", "Continuous", 0, 0, 0.0));
    dw->tableEnd();
    dw->tableLayers(8);
    dxf.writeLayer(*dw, DL_LayerData("0", 0), DL_Attributes("", 7, 0, "CONTINUOUS", 1.0));
    for (int c = 1; c <= 7; ++c)
        dxf.writeLayer(*dw, DL_LayerData("TZOLAYER" + std::to_string(c), 0),
                       DL_Attributes("", c, 0, "CONTINUOUS", 1.0));
    dw->tableEnd();
    dxf.writeStyle(*dw, DL_StyleData("standard", 0, 2.5, 1.0, 0.0, 0, 2.5, "txt", ""));
    dxf.writeView(*dw);
    dxf.writeUcs(*dw);
    dw->tableAppid(1);
    dxf.writeAppid(*dw, "ACAD");
    dw->tableEnd();
    dxf.writeDimStyle(*dw, 1, 1, 1, 1, 1);
    dxf.writeBlockRecord(*dw);
    dw->tableEnd();
    dw->sectionEnd();
    dw->sectionBlocks();
    dxf.writeBlock(*dw, DL_BlockData("*Model_Space", 0, 0.0, 0.0, 0.0));
    dxf.writeEndBlock(*dw, "*Model_Space");
    dxf.writeBlock(*dw, DL_BlockData("*Paper_Space", 0, 0.0, 0.0, 0.0));
    dxf.writeEndBlock(*dw, "*Paper_Space");
    dw->sectionEnd();
    dw->sectionEntities();
    std::string layers[256];
    for (int c = 0; c < 256; ++c) layers[c] = "TZOLAYER" + std::to_string(c);
    const TTempElement* e = d.head;
    while (e) {
        const TTempElement* start = e;
        const TTempElement* end = start->Next;
        std::size_t segments = 0;
        while (end && KindCode(end->Kind) != ecStart) end = end->Next, ++segments;
        DL_Attributes attrs(layers[start->ColorIndex()], 256, -1, "BYLAYER", 1.0);
        const TTempElement* s1 = start->Next;
        const double x0 = start->X.ToDouble(), y0 = -start->Y.ToDouble();
        if (segments == 1 && KindCode(s1->Kind) == ecLine) {
            dxf.writeLine(*dw, DL_LineData(x0, y0, 0, s1->X.ToDouble(), -s1->Y.ToDouble(), 0), attrs);
        } else if (segments == 1) {
            dxf::DxfArc a;
            dxf::ArcFromBulge(a, KindCode(s1->Kind), s1->Bulge.ToDouble(), start->X.ToDouble(), start->Y.ToDouble(),
                              s1->X.ToDouble(), s1->Y.ToDouble());
            double a0 = std::atan2(-(start->Y.ToDouble() - a.cy), start->X.ToDouble() - a.cx) * 180 / M_PI;
            double a1 = std::atan2(-(s1->Y.ToDouble() - a.cy), s1->X.ToDouble() - a.cx) * 180 / M_PI;
            dxf.writeArc(*dw, DL_ArcData(a.cx, -a.cy, 0, a.r, a1, a0), attrs);
        } else {
            dxf.writePolyline(*dw, DL_PolylineData(static_cast<int>(segments + 1), 0, 0, 0), attrs);
            for (const TTempElement* v = start; v != end; v = v->Next) {
                const TTempElement* n = v->Next;
                const double bulge = (n && n != end && IsArcCode(KindCode(n->Kind))) ? n->Bulge.ToDouble() : 0.0;
                dxf.writeVertex(*dw, DL_VertexData(v->X.ToDouble(), -v->Y.ToDouble(), 0, bulge));
            }
            dxf.writePolylineEnd(*dw);
        }
        e = end;
    }
    dw->sectionEnd();
    dxf.writeObjects(*dw);
    dxf.writeObjectsEnd(*dw);
    dw->dxfEOF();
    dw->close();
    delete dw;
}

void BM_Dxflib(benchmark::State& state) {
    const Drawing& d = TheDrawing();
    const std::string path = TempFile("dxflib.dxf");
    WarmUpAndResetPeak();
    for (auto _ : state) WriteWithDxflib(d, path);
    const std::int64_t bytes = FileSize(path);
    ::unlink(path.c_str());
    state.SetLabel("dxflib, AC1015");
    state.SetBytesProcessed(state.iterations() * bytes);
    state.SetItemsProcessed(state.iterations() * d.elements);
    MemoryCounters(state, bytes);
}
BENCHMARK(BM_Dxflib)->Unit(benchmark::kMillisecond)->MinTime(2.0);
#endif

BENCHMARK(BM_ExportToBuffer)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_ExportToFile)->Arg(0)->Arg(2)->Unit(benchmark::kMillisecond)->MinTime(2.0);

}  // namespace

BENCHMARK_MAIN();
