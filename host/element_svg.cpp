#include "host/element_svg.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include <vector>

#include "base/spline_records.h"
#include "host/drawing_geometry.h"
#include "host/drawing_texts.h"

namespace kvdhost {

using kvd::TTempElement;

namespace {

std::string F(double v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.4f", v);
    std::string s = buf;
    while (!s.empty() && s.back() == '0') s.pop_back();
    if (!s.empty() && s.back() == '.') s.pop_back();
    return s == "-0" ? "0" : s;
}

std::string Colour(std::uint32_t bgr) {
    char buf[8];
    std::snprintf(buf, sizeof buf, "#%02x%02x%02x", bgr & 0xFF, (bgr >> 8) & 0xFF, (bgr >> 16) & 0xFF);
    return buf;
}

bool Geometric(const TTempElement* e) { return !kvd::IsNonGeometricKind(e->Kind) && kvd::KindCode(e->Kind) <= 6; }

std::string XmlEscaped(const std::string& s) {
    std::string out;
    for (char c : s) {
        switch (c) {
            case '&': out += "&amp;"; break;
            case '<': out += "&lt;"; break;
            case '>': out += "&gt;"; break;
            case '"': out += "&quot;"; break;
            default: out += c;
        }
    }
    return out;
}

}  // namespace

std::string ElementListToSvg(const std::vector<TTempElement>& elements, const std::uint32_t* palette) {
    // The exact box (arcs to their extreme points) with a small margin; one
    // unit is one millimetre, and width and height say so, so that other
    // programs show the drawing to scale.
    Extent box = MeasureExactly(elements).box;
    for (const TTempElement& e : elements)
        if (Geometric(&e)) box.Add(e.X.ToDouble(), e.Y.ToDouble());
    // Curves through fit points may pass outside their points; texts reach
    // beyond their first point.
    for (std::size_t i = 0; i < elements.size(); ++i)
        if (const std::size_t run = kvd::SplineRunLength(&elements[i], elements.size() - i)) {
            for (const kvd::CurvePoint& q : kvd::SampleSpline(kvd::ReadSplineRecords(&elements[i], run)))
                box.Add(q.x, q.y);
            i += run - 1;
        }
    const std::vector<DrawnText> texts = DrawnTexts(elements);
    for (const DrawnText& t : texts)
        for (const auto& [x, y] : TextCorners(t)) box.Add(x, y);
    if (box.Empty()) box.Add(0, 0);
    const double w = box.maxX - box.minX, h = box.maxY - box.minY;
    const double size = std::max({w, h, 1.0});
    const double margin = std::max(0.02 * size, 1.0);
    const double stroke = size / 400;
    const double cross = std::max(size / 100, 2 * stroke);  // half the arm of a lone point's cross
    const double vx = box.minX - margin, vy = box.minY - margin, vw = w + 2 * margin, vh = h + 2 * margin;

    std::string out = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
    out += "<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"" + F(vx) + " " + F(vy) + " " + F(vw) + " " + F(vh) +
           "\" width=\"" + F(vw) + "mm\" height=\"" + F(vh) + "mm\">\n";
    out += "<rect x=\"" + F(vx) + "\" y=\"" + F(vy) + "\" width=\"" + F(vw) + "\" height=\"" + F(vh) +
           "\" fill=\"white\"/>\n";

    std::string path;
    std::uint32_t colour = 0;
    bool moved = false;  // the path has a segment after its start point
    double sx = 0, sy = 0;
    auto flush = [&]() {
        if (path.empty()) return;
        // A contour that is only its start point (a tap hole, a drawn point) is a small cross.
        if (!moved)
            path = "M" + F(sx - cross) + " " + F(sy) + " H" + F(sx + cross) + " M" + F(sx) + " " + F(sy - cross) + " V" +
                   F(sy + cross);
        out += "<path fill=\"none\" stroke=\"" + Colour(colour) + "\" stroke-width=\"" + F(stroke) + "\" d=\"" + path +
               "\"/>\n";
        path.clear();
    };
    double px = 0, py = 0;
    for (std::size_t i = 0; i < elements.size(); ++i) {
        const TTempElement* e = &elements[i];
        if (!Geometric(e)) continue;
        unsigned code = kvd::KindCode(e->Kind);
        double x = e->X.ToDouble(), y = e->Y.ToDouble();
        if (code == kvd::ecStart) {
            flush();
            std::uint32_t rgb = e->ColorR | (std::uint32_t{e->ColorG} << 8) | (std::uint32_t{e->ColorB} << 16);
            colour = palette ? palette[e->ColorIndex()] : rgb;
            path = "M" + F(x) + " " + F(y);
            moved = false;
            sx = x;
            sy = y;
            // A spline: the curve its records describe, not its control polygon.
            if (const std::size_t run = kvd::SplineRunLength(e, elements.size() - i)) {
                const std::vector<kvd::CurvePoint> curve = kvd::SampleSpline(kvd::ReadSplineRecords(e, run));
                path = "M" + F(curve.front().x) + " " + F(curve.front().y);
                for (std::size_t k = 1; k < curve.size(); ++k) path += " L" + F(curve[k].x) + " " + F(curve[k].y);
                moved = true;
                i += run - 1;
                x = elements[i].X.ToDouble();
                y = elements[i].Y.ToDouble();
            }
        } else if (kvd::IsArcCode(code)) {
            moved = true;
            double b = std::fabs(e->Bulge.ToDouble());
            double c = std::hypot(x - px, y - py);
            if (path.empty()) path = "M" + F(px) + " " + F(py);
            if (b == 0 || c == 0) {
                path += " L" + F(x) + " " + F(y);
            } else {
                double r = c * (1 + b * b) / (4 * b);
                // Code 2 turns from +X towards +Y: SVG's positive sweep in a Y-down view.
                int sweep = code == kvd::ecArcNeg ? 1 : 0;
                int large = b > 1 ? 1 : 0;
                path += " A" + F(r) + " " + F(r) + " 0 " + std::to_string(large) + " " + std::to_string(sweep) + " " +
                        F(x) + " " + F(y);
            }
        } else {
            moved = true;
            if (path.empty()) path = "M" + F(px) + " " + F(py);
            path += " L" + F(x) + " " + F(y);
        }
        px = x;
        py = y;
    }
    flush();
    // Texts at their baseline's start, as high as their records say.
    for (const DrawnText& t : texts) {
        std::string at = F(t.x) + " " + F(t.y);
        out += "<text x=\"" + F(t.x) + "\" y=\"" + F(t.y) + "\" font-size=\"" + F(t.height) +
               "\" font-family=\"sans-serif\" fill=\"black\"";
        if (t.rotation != 0) out += " transform=\"rotate(" + F(-t.rotation) + " " + at + ")\"";
        out += ">" + XmlEscaped(t.text) + "</text>\n";
    }
    out += "</svg>\n";
    return out;
}

}  // namespace kvdhost
