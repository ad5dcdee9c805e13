#include "rose_field.h"

#include <algorithm>
#include <cmath>

namespace tomb_samples {

namespace {

constexpr double kPi = 3.14159265358979323846;

double Smooth(double e) {
    e = std::clamp(e, 0.0, 1.0);
    return e * e * (3 - 2 * e);
}

double WrapAngle(double a) {
    a = std::fmod(a + kPi, 2 * kPi);
    if (a < 0) a += 2 * kPi;
    return a - kPi;
}

// Height of the petals at (u, v) in -1..1, v growing downwards.
double Petals(double u, double v) {
    const double r = std::hypot(u, v), th = std::atan2(v, u);
    constexpr int kRings = 5;
    constexpr int count[kRings] = {5, 6, 7, 8, 9};
    constexpr double outer[kRings] = {0.24, 0.40, 0.55, 0.69, 0.82};
    constexpr double base[kRings] = {0.95, 0.82, 0.68, 0.54, 0.40};
    double h = 0;
    for (int k = 0; k < kRings; ++k) {
        const int n = count[k];
        const double half = 1.25 * kPi / n;  // neighbouring petals overlap
        for (int p = 0; p < n; ++p) {
            const double centre = 2 * kPi * p / n + 0.9 * k;  // each ring turned: the spiral of a rose
            const double t = std::abs(WrapAngle(th - centre)) / half;
            if (t >= 1) continue;
            const double rim = outer[k] * (1 - 0.25 * t * t);  // rounded petal tip
            if (r >= rim) continue;
            // A cupped petal: it rises towards its rim, then drops to the petal below.
            double petal = base[k] * (0.72 + 0.28 * (r / rim) * (r / rim));
            petal *= Smooth((rim - r) / 0.035) * Smooth((1 - t) / 0.12);
            h = std::max(h, petal);
        }
    }
    // The closed bud: a small dome in the middle.
    if (r < 0.1) h = std::max(h, 1.0 - 3.0 * r * r);
    return h;
}

// Height of the leaves: two leaves reaching out below the flower.
double Leaves(double u, double v) {
    double h = 0;
    for (double dir : {0.25 * kPi, 0.75 * kPi}) {
        const double cx = std::cos(dir), cy = std::sin(dir);
        const double along = u * cx + v * cy, across = -u * cy + v * cx;
        const double s = (along - 0.45) / 0.85;  // 0 at the leaf's base, 1 at its tip
        if (s <= 0 || s >= 1) continue;
        const double width = 0.2 * std::pow(std::sin(kPi * s), 0.8) * (1 - 0.3 * s);
        if (std::abs(across) >= width) continue;
        const double w = across / width;
        double leaf = 0.3 * std::sqrt(1 - w * w) - 0.07 * std::exp(-(across * across) / (0.012 * 0.012));
        h = std::max(h, std::max(leaf, 0.0));
    }
    return h;
}

}  // namespace

std::vector<RoseSample> RoseField(int pixels) {
    std::vector<RoseSample> f(static_cast<std::size_t>(pixels) * pixels);
    for (int y = 0; y < pixels; ++y) {
        for (int x = 0; x < pixels; ++x) {
            const double u = (x + 0.5) / pixels * 2 - 1, v = (y + 0.5) / pixels * 2 - 1;
            const double petals = Petals(u, v), leaves = Leaves(u, v);
            f[static_cast<std::size_t>(y) * pixels + x] = {std::max(petals, leaves), leaves > petals};
        }
    }
    // Three passes of a 3 x 3 box blur: close to a Gaussian, and keeps 0..1.
    std::vector<double> a(f.size()), b(f.size());
    for (std::size_t i = 0; i < f.size(); ++i) a[i] = f[i].Height;
    for (int pass = 0; pass < 3; ++pass) {
        for (int y = 0; y < pixels; ++y) {
            for (int x = 0; x < pixels; ++x) {
                double sum = 0;
                int n = 0;
                for (int dy = -1; dy <= 1; ++dy) {
                    for (int dx = -1; dx <= 1; ++dx) {
                        const int xx = x + dx, yy = y + dy;
                        if (xx < 0 || yy < 0 || xx >= pixels || yy >= pixels) continue;
                        sum += a[static_cast<std::size_t>(yy) * pixels + xx];
                        ++n;
                    }
                }
                b[static_cast<std::size_t>(y) * pixels + x] = sum / n;
            }
        }
        a.swap(b);
    }
    for (std::size_t i = 0; i < f.size(); ++i) f[i].Height = a[i];
    return f;
}

}  // namespace tomb_samples
