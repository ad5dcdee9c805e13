// Records of any content (every byte of each 64-byte record) read as splines
// wherever a start is followed by spline records, and sampled: it must end,
// give finite points only, and stay within its bound on points.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "base/spline_records.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::vector<kvd::TTempElement> records;
    for (std::size_t i = 0; i + 64 <= size && records.size() < 2000; i += 64) {
        kvd::TTempElement e;
        std::memcpy(&e, data + i, 64);
        records.push_back(e);
    }
    for (std::size_t i = 0; i < records.size(); ++i) {
        const std::size_t run = kvd::SplineRunLength(&records[i], records.size() - i);
        if (run == 0) continue;
        if (run < 2 || run > records.size() - i) std::abort();
        const kvd::SplineRecords s = kvd::ReadSplineRecords(&records[i], run);
        const std::vector<kvd::CurvePoint> curve = kvd::SampleSpline(s);
        if (curve.empty() || curve.size() > 1 + 32 * run) std::abort();
        for (const kvd::CurvePoint& q : curve)
            if (!std::isfinite(q.x) || !std::isfinite(q.y)) std::abort();
        i += run - 1;
    }
    return 0;
}
