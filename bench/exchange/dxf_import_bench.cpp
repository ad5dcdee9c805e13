// DXF import throughput: generated drawings of about 20 MB and 100 MB, in the
// R2000 form (LWPOLYLINE) and the R12 form (POLYLINE/VERTEX), each read by
// the import (into records), by dxflib (into callbacks that count), and by a
// bare pair scanner (one mapping, std::from_chars for every code and real).
// Counters: bytes/s, entities/s, records, and the import's peak memory next
// to the bound 1.2 x 64 bytes x records + the read buffer.
//
// The files go to $KVD_BENCH_DIR (default /tmp/kvd_dxf_bench) and are made
// once. Run: QT_QPA_PLATFORM=offscreen bench_dxf_import
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "base/element_list.h"
#include "base/low_heap.h"
#include "exchange/dxf_import.h"
#include "exchange/import_list.h"

#ifdef KVD_HAVE_DXFLIB
#include <dl_creationadapter.h>
#include <dl_dxf.h>
#endif

namespace {

// ---- generated drawings -------------------------------------------------------

struct Drawing {
    // The file the drawing was generated into; its name carries the form and the target size in
    // MiB, such as r12_100mb.dxf.
    std::string path;
    // True for the R12 form: POLYLINE/VERTEX/SEQEND, with no handles and no subclass markers.
    bool r12 = false;
    // File size in bytes, the base of every bytes-per-second figure.
    std::uint64_t bytes = 0;
    // Top-level entities, six per generated group. VERTEX and SEQEND records are not counted,
    // which matches what the dxflib counter counts.
    std::uint64_t entities = 0;
};

// Collects group-code/value pairs in memory, writes them out in blocks of about 1 MiB and counts
// every byte produced.
class Writer {
public:
    // If the file cannot be opened, f_ stays null. Flush then drops the buffered text but still
    // counts it, so the size-driven loop in MakeDrawing still ends.
    explicit Writer(const std::string& path) : f_(std::fopen(path.c_str(), "wb")) {}
    // The last partial buffer reaches the file only here, when the writer goes out of scope.
    ~Writer() {
        Flush();
        if (f_) std::fclose(f_);
    }
    // Pads the code to three columns, so 8 becomes "  8" and 100 stays "100"; each pair takes two
    // lines, code then value.
    void Pair(int code, std::string_view v) {
        char b[16];
        auto r = std::to_chars(b, b + sizeof b, code);
        // Codes right-aligned in three columns, as most writers do.
        for (long pad = 3 - (r.ptr - b); pad > 0; --pad) buf_.push_back(' ');
        buf_.append(b, r.ptr);
        buf_ += '\n';
        buf_.append(v);
        buf_ += '\n';
        // Flushes once the buffer passes 1 MiB, so it never holds much more than that plus one
        // pair.
        if (buf_.size() > (1u << 20)) Flush();
    }
    void Real(int code, double v) {
        char b[32];
        // Fixed notation with six decimals, so 3.5 is written as 3.500000.
        auto r = std::to_chars(b, b + sizeof b, v, std::chars_format::fixed, 6);
        Pair(code, std::string_view(b, static_cast<std::size_t>(r.ptr - b)));
    }
    void Int(int code, long v) { Pair(code, std::to_string(v)); }
    // Flushed bytes plus those still buffered, so the total is right at any moment.
    std::uint64_t written() const { return written_ + buf_.size(); }

private:
    void Flush() {
        if (f_ && !buf_.empty()) std::fwrite(buf_.data(), 1, buf_.size(), f_);
        written_ += buf_.size();
        buf_.clear();
    }
    std::FILE* f_;
    std::string buf_;
    std::uint64_t written_ = 0;
};

// Reuses an existing file when both it and its .entities count file are present. Otherwise it
// writes a new file, adding whole groups until the target size is reached, so the result exceeds
// the target by at most one group plus the closing pairs.
Drawing MakeDrawing(const std::string& dir, bool r12, std::uint64_t targetBytes) {
    Drawing d;
    d.r12 = r12;
    d.path = dir + (r12 ? "/r12_" : "/r2000_") + std::to_string(targetBytes >> 20) + "mb.dxf";
    const std::string countPath = d.path + ".entities";
    struct stat st {};
    // A file without a readable count is generated again.
    if (::stat(d.path.c_str(), &st) == 0 && std::ifstream(countPath) >> d.entities) {
        d.bytes = static_cast<std::uint64_t>(st.st_size);
        return d;
    }
    Writer w(d.path);
    w.Pair(0, "SECTION");
    w.Pair(2, "HEADER");
    w.Pair(9, "$ACADVER");
    w.Pair(1, r12 ? "AC1009" : "AC1015");
    w.Pair(9, "$INSUNITS");
    w.Int(70, 4);
    w.Pair(0, "ENDSEC");
    w.Pair(0, "SECTION");
    w.Pair(2, "TABLES");
    w.Pair(0, "TABLE");
    w.Pair(2, "LAYER");
    // The table holds seven layers, LAYER0 to LAYER6, with colours 1 to 7.
    w.Int(70, 7);
    for (int i = 0; i < 7; ++i) {
        w.Pair(0, "LAYER");
        w.Pair(2, "LAYER" + std::to_string(i));
        w.Int(70, 0);
        w.Int(62, i + 1);
        w.Pair(6, "CONTINUOUS");
    }
    w.Pair(0, "ENDTAB");
    w.Pair(0, "ENDSEC");
    w.Pair(0, "SECTION");
    w.Pair(2, "BLOCKS");
    // One block, BOLT, made of a circle of radius 4 and two crossing lines; every INSERT below
    // refers to it.
    w.Pair(0, "BLOCK");
    w.Pair(8, "0");
    w.Pair(2, "BOLT");
    w.Int(70, 0);
    w.Real(10, 0);
    w.Real(20, 0);
    w.Real(30, 0);
    w.Pair(0, "CIRCLE");
    w.Pair(8, "0");
    w.Real(10, 0);
    w.Real(20, 0);
    w.Real(40, 4);
    w.Pair(0, "LINE");
    w.Pair(8, "0");
    w.Real(10, -6);
    w.Real(20, 0);
    w.Real(11, 6);
    w.Real(21, 0);
    w.Pair(0, "LINE");
    w.Pair(8, "0");
    w.Real(10, 0);
    w.Real(20, -6);
    w.Real(11, 0);
    w.Real(21, 6);
    w.Pair(0, "ENDBLK");
    w.Pair(0, "ENDSEC");
    w.Pair(0, "SECTION");
    w.Pair(2, "ENTITIES");
    // In the R2000 form entities get increasing hexadecimal handles starting at 100 hex; in R12
    // they get none.
    long handle = 0x100;
    // Writes the entity type; in the R2000 form it then writes the handle and the AcDbEntity
    // marker. It then writes the layer, followed by the subclass marker when one is given.
    auto head = [&](const char* type, int layer, const char* subclass) {
        w.Pair(0, type);
        if (!r12) {
            char h[16];
            auto r = std::to_chars(h, h + sizeof h, handle++, 16);
            w.Pair(5, std::string_view(h, static_cast<std::size_t>(r.ptr - h)));
            w.Pair(100, "AcDbEntity");
        }
        w.Pair(8, "LAYER" + std::to_string(layer));
        if (!r12 && subclass) w.Pair(100, subclass);
    };
    std::uint64_t i = 0;
    while (w.written() < targetBytes) {
        // Groups lie on a grid 1000 columns wide: group 1234 sits in column 234, row 1.
        const double x = static_cast<double>(i % 1000) * 12.345678, y = static_cast<double>(i / 1000) * 7.654321;
        const int layer = static_cast<int>(i % 7);
        head("LINE", layer, "AcDbLine");
        w.Real(10, x);
        w.Real(20, y);
        w.Real(30, 0);
        w.Real(11, x + 10.5);
        w.Real(21, y + 3.25);
        w.Real(31, 0);
        head("ARC", layer, "AcDbCircle");
        w.Real(10, x + 2);
        w.Real(20, y + 2);
        w.Real(30, 0);
        w.Real(40, 3.5);
        // In R2000 the AcDbArc marker goes between the circle data and the angles.
        if (!r12) w.Pair(100, "AcDbArc");
        w.Real(50, 15.0 + static_cast<double>(i % 90));
        w.Real(51, 200.0);
        head("CIRCLE", layer, "AcDbCircle");
        w.Real(10, x + 5);
        w.Real(20, y + 5);
        w.Real(30, 0);
        w.Real(40, 1.25);
        const double px[4] = {x, x + 8, x + 8, x}, py[4] = {y, y, y + 4, y + 4};
        // A bulge is written only when it is nonzero, so vertices 0 and 2 carry no code 42.
        const double bulge[4] = {0.0, 0.414214, 0.0, -0.25};
        if (r12) {
            head("POLYLINE", layer, nullptr);
            // 66=1 announces that VERTEX records follow; the polyline's own point is zero, and
            // 70=1 closes the outline.
            w.Int(66, 1);
            w.Real(10, 0);
            w.Real(20, 0);
            w.Real(30, 0);
            w.Int(70, 1);
            for (int k = 0; k < 4; ++k) {
                head("VERTEX", layer, nullptr);
                w.Real(10, px[k]);
                w.Real(20, py[k]);
                w.Real(30, 0);
                if (bulge[k] != 0.0) w.Real(42, bulge[k]);
            }
            // SEQEND ends the vertex sequence.
            head("SEQEND", layer, nullptr);
        } else {
            head("LWPOLYLINE", layer, "AcDbPolyline");
            // Vertex count 4, closed flag 1 and constant width 0, then the vertices inline.
            w.Int(90, 4);
            w.Int(70, 1);
            w.Real(43, 0);
            for (int k = 0; k < 4; ++k) {
                w.Real(10, px[k]);
                w.Real(20, py[k]);
                if (bulge[k] != 0.0) w.Real(42, bulge[k]);
            }
        }
        head("TEXT", layer, "AcDbText");
        w.Real(10, x);
        w.Real(20, y - 2);
        w.Real(30, 0);
        w.Real(40, 2.5);
        w.Pair(1, "Part " + std::to_string(i));
        if (!r12) w.Pair(100, "AcDbText");
        head("INSERT", layer, "AcDbBlockReference");
        w.Pair(2, "BOLT");
        w.Real(10, x + 20);
        w.Real(20, y + 20);
        w.Real(30, 0);
        w.Real(50, static_cast<double>(i % 360));
        // LINE, ARC, CIRCLE, the polyline, TEXT and INSERT.
        d.entities += 6;
        ++i;
    }
    w.Pair(0, "ENDSEC");
    w.Pair(0, "EOF");
    // Taken from written(), which includes what the writer still buffers, so it is the final size.
    d.bytes = w.written();
    // The count is saved next to the file so that a later run reuses both.
    std::ofstream(countPath) << d.entities;
    return d;
}

// ---- peak memory ------------------------------------------------------------------

long StatusKb(const char* field) {
    // Returns the number after the field name, in kB as /proc/self/status reports it, or 0 when
    // the field is missing.
    std::ifstream in("/proc/self/status");
    std::string line;
    const std::size_t n = std::strlen(field);
    while (std::getline(in, line))
        if (line.compare(0, n, field) == 0) return std::atol(line.c_str() + n + 1);
    return 0;
}

// Writing 5 to clear_refs resets the kernel's peak resident figure (VmHWM) to the current resident
// size.
void ResetPeak() { std::ofstream("/proc/self/clear_refs") << "5"; }

// ---- readers ------------------------------------------------------------------------

void BM_Import(benchmark::State& state, Drawing d) {
    // Raised to an hour, a limit no run reaches.
    kvd::dxf::DxfImportTimeLimitMs = 3600 * 1000;  // the comparison wants whole files
    std::size_t records = 0;
    double peakMb = 0;
    bool measured = false;
    for (auto _ : state) {
        state.PauseTiming();
        // Reset outside the timed part, so each iteration's VmHWM covers that iteration only.
        ResetPeak();
        // Record blocks the heap kept from an earlier import are in the
        // resident set already and are used again: counted as the import's.
        const long before = StatusKb("VmRSS:") - static_cast<long>(kvd::lowheap::MappedBytes() / 1024);
        state.ResumeTiming();
        kvd::TDxfImportInfo info{};
        kvd::dxf::ImportDxfFile(d.path, info);
        state.PauseTiming();
        // The peak and the record count are taken from the first iteration only.
        if (!measured) {
            // VmHWM and before are both in kB, so dividing by 1024 gives MiB.
            peakMb = static_cast<double>(StatusKb("VmHWM:") - before) / 1024.0;
            records = kvd::ElementCount(kvd::dxf::ImportListHead);
            measured = true;
        }
        // The list is freed outside the timed part so that the next import starts empty.
        kvd::dxf::DisposeImportList();
        state.ResumeTiming();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * d.bytes));
    // An iteration-invariant rate multiplies the per-file entity count by the iteration count and
    // divides by the elapsed time.
    state.counters["entities/s"] =
        benchmark::Counter(static_cast<double>(d.entities), benchmark::Counter::kIsIterationInvariantRate);
    state.counters["records"] = static_cast<double>(records);
    // Compared against bound_MB: for 1,000,000 records the bound is 1.2 × 64,000,000 bytes plus 1
    // MiB, about 74.2 MiB.
    state.counters["peak_MB"] = peakMb;
    // 64-byte records and the 1 MiB read buffer.
    state.counters["bound_MB"] = (1.2 * 64.0 * static_cast<double>(records) + (1 << 20)) / (1024.0 * 1024.0);
}

#ifdef KVD_HAVE_DXFLIB
// Counts one per entity callback. Vertices are not counted, so a polyline counts once, as in
// Drawing::entities.
class Counter : public DL_CreationAdapter {
public:
    std::uint64_t n = 0;
    void addLine(const DL_LineData&) override { ++n; }
    void addArc(const DL_ArcData&) override { ++n; }
    void addCircle(const DL_CircleData&) override { ++n; }
    void addPolyline(const DL_PolylineData&) override { ++n; }
    void addVertex(const DL_VertexData&) override {}
    void addText(const DL_TextData&) override { ++n; }
    void addInsert(const DL_InsertData&) override { ++n; }
};

void BM_Dxflib(benchmark::State& state, Drawing d) {
    for (auto _ : state) {
        Counter c;
        DL_Dxf dxf;
        dxf.in(d.path, &c);
        benchmark::DoNotOptimize(c.n);
        // Fewer callbacks than generated entities means part of the file was not reported, and the
        // run is marked as failed.
        if (c.n < d.entities) state.SkipWithError("dxflib missed entities");
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * d.bytes));
    state.counters["entities/s"] =
        benchmark::Counter(static_cast<double>(d.entities), benchmark::Counter::kIsIterationInvariantRate);
}
#endif

// The DXF group-code ranges whose values are reals; only these values are converted.
bool IsRealCode(long c) {
    return (c >= 10 && c <= 59) || (c >= 110 && c <= 149) || (c >= 210 && c <= 239) || (c >= 460 && c <= 469) ||
           (c >= 1010 && c <= 1059);
}

// The least any reader must do: find every line, convert every code and
// every real.
void BM_BareScanner(benchmark::State& state, Drawing d) {
    for (auto _ : state) {
        // The file is opened and mapped in every iteration, so this cost is inside the timing.
        const int fd = ::open(d.path.c_str(), O_RDONLY);
        const void* map = ::mmap(nullptr, d.bytes, PROT_READ, MAP_PRIVATE, fd, 0);
        const char* p = static_cast<const char*>(map);
        const char* end = p + d.bytes;
        double sum = 0;
        std::uint64_t pairs = 0;
        while (p < end) {
            const char* nl = static_cast<const char*>(std::memchr(p, '\n', static_cast<std::size_t>(end - p)));
            if (!nl) break;
            // from_chars accepts no leading spaces, so the padding of right-aligned codes is
            // skipped first.
            const char* c = p;
            while (c < nl && *c == ' ') ++c;
            long code = -1;
            // When the code does not parse it stays -1, which no real-code range contains.
            std::from_chars(c, nl, code);
            p = nl + 1;
            nl = static_cast<const char*>(std::memchr(p, '\n', static_cast<std::size_t>(end - p)));
            // A final value without a newline runs to the end of the mapping.
            if (!nl) nl = end;
            if (IsRealCode(code)) {
                double v = 0;
                std::from_chars(p, nl, v);
                sum += v;
            }
            ++pairs;
            // When nl is end, p lands one past end and the loop condition stops the scan.
            p = nl + 1;
        }
        // Keeps the conversions and the pair count from being optimized away.
        benchmark::DoNotOptimize(sum);
        benchmark::DoNotOptimize(pairs);
        ::munmap(const_cast<void*>(map), d.bytes);
        ::close(fd);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * d.bytes));
    state.counters["entities/s"] =
        benchmark::Counter(static_cast<double>(d.entities), benchmark::Counter::kIsIterationInvariantRate);
}

}  // namespace

int main(int argc, char** argv) {
    const char* env = std::getenv("KVD_BENCH_DIR");
    const std::string dir = env ? env : "/tmp/kvd_dxf_bench";
    ::mkdir(dir.c_str(), 0755);
    std::vector<Drawing> drawings;
    // Four drawings, R2000 and R12 at 20 and 100 MiB each. They are made before the flags are
    // parsed, so even a filtered run builds all four.
    for (bool r12 : {false, true})
        for (std::uint64_t mb : {20u, 100u}) drawings.push_back(MakeDrawing(dir, r12, mb << 20));
    for (const Drawing& d : drawings) {
        // Benchmarks are named by file name only, such as Import/r2000_20mb.dxf.
        const std::string name = d.path.substr(d.path.rfind('/') + 1);
        // The Drawing is passed by value and stored with each registered benchmark.
        benchmark::RegisterBenchmark(("Import/" + name).c_str(), BM_Import, d)->Unit(benchmark::kMillisecond);
#ifdef KVD_HAVE_DXFLIB
        benchmark::RegisterBenchmark(("Dxflib/" + name).c_str(), BM_Dxflib, d)->Unit(benchmark::kMillisecond);
#endif
        benchmark::RegisterBenchmark(("BareScanner/" + name).c_str(), BM_BareScanner, d)
            ->Unit(benchmark::kMillisecond);
    }
    // The flags are parsed after registration, so filters match the names registered above.
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
