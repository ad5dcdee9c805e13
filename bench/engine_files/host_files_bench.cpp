// Throughput of the two readers, and the time to mesh a height image of
// the size the shipped relief has: the relief chooser and the 3D view read
// a relief while the operator waits.
#include <benchmark/benchmark.h>

#include <cmath>

#include "engine/files/host_drawing_file.h"
#include "engine/files/relief_file.h"
#include "engine/files/relief_from_heights.h"

namespace {

using namespace kvd::files;

// Rings of ridges over a flat ground, like a carved rosette: n x n samples.
HeightGrid Rosette(int n) {
    HeightGrid g;
    g.Columns = g.Rows = n;
    for (int y = 0; y < n; ++y) {
        for (int x = 0; x < n; ++x) {
            const double r = std::hypot(x - n / 2.0, y - n / 2.0) / (n / 2.0);
            const double h = r < 0.85 ? 0.5 + 0.5 * std::cos(r * 30) * (1 - r) : 0;
            g.Heights.push_back(static_cast<float>(std::max(0.0, h) * 5));
        }
    }
    return g;
}

void BM_MeshHeightImage(benchmark::State& state) {
    const HeightGrid g = Rosette(static_cast<int>(state.range(0)));
    std::size_t triangles = 0;
    for (auto _ : state) {
        const ReliefSurface s = BuildReliefFromHeights(g, {120, 120, 5, 0.05f});
        triangles = s.Triangles.size();
        benchmark::DoNotOptimize(triangles);
    }
    state.counters["triangles"] = static_cast<double>(triangles);
    state.SetItemsProcessed(state.iterations() * g.Heights.size());  // samples per second
}
BENCHMARK(BM_MeshHeightImage)->Arg(361)->Arg(1025)->Unit(benchmark::kMillisecond);

void BM_ReadRelief(benchmark::State& state) {
    const ReliefSurface s = BuildReliefFromHeights(Rosette(513), {120, 120, 5, 0.0f});
    const auto bytes = EncodeRelief(s);
    for (auto _ : state) {
        const ReliefSurface r = DecodeRelief(bytes.data(), bytes.size(), "bench.ZCS");
        benchmark::DoNotOptimize(r.Triangles.data());
    }
    state.counters["triangles"] = static_cast<double>(s.Triangles.size());
    state.SetBytesProcessed(state.iterations() * bytes.size());
}
BENCHMARK(BM_ReadRelief)->Unit(benchmark::kMillisecond);

void BM_ReadDrawing(benchmark::State& state) {
    OwnedElementList l;
    for (int c = 0; c < 2000; ++c) {
        kvd::TTempElement e{};
        e.Kind = kvd::ecStart;
        e.X = c;
        l.Append(e);
        for (int i = 1; i <= 24; ++i) {
            e.Kind = i % 3 ? kvd::ecLine : kvd::ecArcNeg;
            e.X = c + std::cos(i * 0.26);
            e.Y = std::sin(i * 0.26);
            e.Bulge = e.Kind == kvd::ecArcNeg ? -0.05 : 0.0;
            l.Append(e);
        }
    }
    const auto bytes = EncodeHostDrawing(l.Head());
    for (auto _ : state) {
        HostDrawing d = DecodeHostDrawing(bytes.data(), bytes.size(), "bench.ZW7");
        benchmark::DoNotOptimize(d.Elements.Head());
    }
    state.SetItemsProcessed(state.iterations() * l.Count());
    state.SetBytesProcessed(state.iterations() * bytes.size());
}
BENCHMARK(BM_ReadDrawing)->Unit(benchmark::kMillisecond);

}  // namespace
