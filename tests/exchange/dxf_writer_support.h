// Drawings for the DXF export tests: element lists built record by record in
// the low heap, as the host hands them over, and the export's groups read
// back as (code, value) pairs.
#pragma once
#include <gtest/gtest.h>
#include <algorithm>
#include <cmath>
#include <cstring>
#include <sstream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "base/element_list.h"
#include "exchange/dxf_arc_geometry.h"
#include "exchange/dxf_options.h"
#include "exchange/dxf_out_buffer.h"
#include "exchange/dxf_writer.h"
#include "kvd/element.h"

namespace kvd::dxf::test {

class TestDrawing {
public:
    TestDrawing() = default;
    ~TestDrawing() { DisposeElementList(head_); }
    TestDrawing(const TestDrawing&) = delete;
    TestDrawing& operator=(const TestDrawing&) = delete;

    TTempElement* head() const { return head_; }
    TTempElement* tail() const { return tail_; }

    TestDrawing& Start(double x, double y, std::uint8_t colour, unsigned cls = 0, std::uint16_t param = 0,
                       double z = 0) {
        TTempElement e{};
        e.Kind = static_cast<std::uint16_t>(ecStart | (cls << 4));
        e.Param = param;
        e.X = x;
        e.Y = y;
        e.Z = z;
        e.SetColorIndex(colour);
        AppendElement(head_, tail_, e);
        return *this;
    }
    TestDrawing& Line(double x, double y, double z = 0) { return Segment(ecLine, x, y, 0, z); }
    // An arc of `code` ending at (x, y); the bulge is stored as given.
    TestDrawing& Arc(unsigned code, double x, double y, double bulge, double z = 0) {
        return Segment(code, x, y, bulge, z);
    }
    TestDrawing& Record(std::uint16_t kind, double x = 0, double y = 0) {
        TTempElement e{};
        e.Kind = kind;
        e.X = x;
        e.Y = y;
        AppendElement(head_, tail_, e);
        return *this;
    }
    // A text as the DXF import lays it out: a header record, then 28
    // characters per record, each 4-byte part in a field of its own.
    TestDrawing& Text(const std::string& cp1252, double x, double y, float height, float rotation) {
        TTempElement h{};
        h.Kind = rkMarkingName;
        h.X = x;
        h.Y = y;
        h.Bulge = static_cast<long double>(cp1252.size());
        h.Correction = height;
        h.Aux = rotation;
        AppendElement(head_, tail_, h);
        for (std::size_t at = 0; at < cp1252.size(); at += 28) {
            char chunk[28] = {};
            std::memcpy(chunk, cp1252.data() + at, std::min<std::size_t>(28, cp1252.size() - at));
            TTempElement c{};
            c.Kind = rkMarkingName;
            SetPart(c.X, chunk);
            SetPart(c.Y, chunk + 4);
            SetPart(c.Bulge, chunk + 8);
            std::memcpy(&c.Correction, chunk + 12, 4);
            std::memcpy(&c.Inclination, chunk + 16, 4);
            std::memcpy(&c.Aux, chunk + 20, 4);
            SetPart(c.Z, chunk + 24);
            AppendElement(head_, tail_, c);
        }
        return *this;
    }

private:
    TestDrawing& Segment(unsigned code, double x, double y, double bulge, double z) {
        TTempElement e{};
        e.Kind = static_cast<std::uint16_t>(code);
        e.X = x;
        e.Y = y;
        e.Z = z;
        e.Bulge = bulge;
        AppendElement(head_, tail_, e);
        return *this;
    }
    // A 4-byte part in a 6-byte field as the DXF import keeps it: its float
    // value when the field holds it exactly, else the tagged form (exponent
    // byte 1, byte 1 = 0xA5, then the 4 bytes).
    static void SetPart(Real48& field, const char* part) {
        float f;
        std::memcpy(&f, part, 4);
        const Real48 asValue(static_cast<long double>(f));
        float back = static_cast<float>(asValue.ToLongDouble());
        if (std::isnormal(f) && std::memcmp(&back, &f, 4) == 0) {
            field = asValue;
            return;
        }
        field = Real48();
        field.bytes[0] = 1;
        field.bytes[1] = 0xA5;
        std::memcpy(field.bytes + 2, part, 4);
    }

    TTempElement* head_ = nullptr;
    TTempElement* tail_ = nullptr;
};

// The file's groups in order: (code with its blanks trimmed, value).
inline std::vector<std::pair<std::string, std::string>> Groups(std::string_view file) {
    std::vector<std::string> lines;
    std::size_t at = 0;
    while (at < file.size()) {
        std::size_t eol = file.find("\r\n", at);
        if (eol == std::string_view::npos) eol = file.size();
        lines.emplace_back(file.substr(at, eol - at));
        at = eol + 2;
    }
    std::vector<std::pair<std::string, std::string>> out;
    for (std::size_t i = 0; i + 1 < lines.size(); i += 2) {
        std::string code = lines[i];
        code.erase(0, code.find_first_not_of(' '));
        out.emplace_back(code, lines[i + 1]);
    }
    return out;
}

// The export with the given option bits, as text.
inline std::string Export(const TTempElement* drawing, std::uint32_t optionBits, std::uint16_t flags = 0,
                          const TTempElement* listA = nullptr, const TTempElement* listC = nullptr) {
    DxfOptions = TDxfOptions{};
    DxfOptions.OptionBits = optionBits;
    DxfOutBuffer out;
    BuildDxf(out, listA, drawing, listC, flags);
    return std::string(out.view());
}

inline constexpr std::uint32_t kLightweight = 1u << obExportLwPolyline;
inline constexpr std::uint32_t kNatural = 1u << obExportNaturalPolylines;
inline constexpr std::uint32_t kPlain = 0;

// The small drawing of the golden files and the reader checks: a rectangle
// with one filleted corner, a circle, a single line, a point, a contour that
// ends in an arc after a line, and two texts (one with a Windows-1252 letter).
inline void SmallDrawing(TestDrawing& d) {
    d.Start(0, 0, 1).Line(90, 0).Arc(ecArcNeg, 100, 10, -0.41421356237309503).Line(100, 50).Line(0, 50).Line(0, 0);
    d.Start(170, 25, 3).Arc(ecArcNeg, 130, 25, -1.0).Arc(ecArcNeg, 170, 25, -1.0);
    d.Start(0, 70, 1).Line(100, 80);
    d.Start(200, 0, 5);
    d.Start(200, 50, 3).Line(250, 50).Arc(ecArcPos, 270, 70, 0.41421356237309503);
    d.Text("Piano 1", 10, 30, 5.0f, 0.0f);
    d.Text(std::string("\xD8 40 lavello sottotop centrato"), 120, 60, 0.0f, 90.0f);
}

// One drawn item in file coordinates: a line (two points), an arc (centre,
// radius and its two end points, in either order), a point or a text.
struct Item {
    std::string type;
    std::vector<double> v;
    int colour = 0;
    std::string text;  // UTF-8 as hex
};

inline std::string Hex(const std::string& s) {
    static const char* d = "0123456789abcdef";
    std::string out;
    for (unsigned char c : s) out += {d[c >> 4], d[c & 15]};
    return out;
}

// What the drawing draws, in file coordinates (Y mirrored), with the colour
// each contour shows: its colour index, 7 for index 0 and for the class
// layers of option bit 9.
inline std::vector<Item> Expected(const TTempElement* head, bool classLayers) {
    std::vector<Item> items;
    int colour = 0;
    double px = 0, py = 0;
    std::size_t segments = 0;
    const TTempElement* start = nullptr;
    auto closeContour = [&] {
        if (start && segments == 0) items.push_back({"POINT", {start->X.ToDouble(), -start->Y.ToDouble()}, colour, {}});
    };
    for (const TTempElement* e = head; e; e = e->Next) {
        const unsigned code = KindCode(e->Kind);
        if (e->Kind == rkMarkingName || code > 6) continue;
        const double x = e->X.ToDouble(), y = e->Y.ToDouble();
        if (code == ecStart) {
            closeContour();
            start = e;
            segments = 0;
            const unsigned cls = KindClass(e->Kind);
            colour = e->ColorIndex() == 0 ? 7 : e->ColorIndex();
            if (classLayers && (cls == clsSuctionCup || cls == clsStopper)) colour = 7;
        } else {
            ++segments;
            DxfArc a;
            if (IsArcCode(code) && ArcFromBulge(a, code, e->Bulge.ToDouble(), px, py, x, y))
                items.push_back({"ARC", {a.cx, -a.cy, a.r, px, -py, x, -y}, colour, {}});
            else
                items.push_back({"LINE", {px, -py, x, -y}, colour, {}});
        }
        px = x;
        py = y;
    }
    closeContour();
    return items;
}

inline bool Near(double a, double b) { return std::fabs(a - b) <= 0.001; }

inline bool SameItem(const Item& a, const Item& b) {
    if (a.type != b.type || a.colour != b.colour || a.text != b.text || a.v.size() != b.v.size()) return false;
    auto near = [&](std::size_t i, std::size_t j) { return Near(a.v[i], b.v[j]); };
    if (a.type == "LINE" || a.type == "ARC") {
        const std::size_t p = a.type == "LINE" ? 0 : 3;  // where the two end points begin
        for (std::size_t i = 0; i < p; ++i)
            if (!near(i, i)) return false;
        const bool same = near(p, p) && near(p + 1, p + 1) && near(p + 2, p + 2) && near(p + 3, p + 3);
        const bool swapped = near(p, p + 2) && near(p + 1, p + 3) && near(p + 2, p) && near(p + 3, p + 1);
        return same || swapped;
    }
    for (std::size_t i = 0; i < a.v.size(); ++i)
        if (!near(i, i)) return false;
    return true;
}

inline std::string Show(const Item& it) {
    std::ostringstream s;
    s << it.type;
    for (double v : it.v) s << ' ' << v;
    s << " colour " << it.colour << ' ' << it.text;
    return s.str();
}

// Every expected item is read back once, and nothing else is.
inline void ExpectSameItems(const std::vector<Item>& want, const std::vector<Item>& got) {
    std::vector<bool> used(got.size(), false);
    for (const Item& w : want) {
        bool found = false;
        for (std::size_t i = 0; i < got.size() && !found; ++i)
            if (!used[i] && SameItem(w, got[i])) used[i] = found = true;
        EXPECT_TRUE(found) << "missing " << Show(w);
    }
    for (std::size_t i = 0; i < got.size(); ++i) EXPECT_TRUE(used[i]) << "extra " << Show(got[i]);
}

// A drawing with what the small one lacks: arcs beyond a half circle, a half
// circle stored with the bulge sign of the other code, a contour of colour
// 0, a suction cup and a stopper, Z values.
inline void ArcDrawing(TestDrawing& d) {
    d.Start(0, 0, 2, 0, 0, -5).Arc(ecArcPos, 40, 0, 2.0, -5).Line(40, -30, -5).Arc(ecArcNeg, 0, -30, 1.0, -5);
    d.Start(100, 0, 0).Line(120, 0).Line(120, 20);
    d.Start(200, 0, 4, clsSuctionCup).Arc(ecArcNeg, 180, 0, -1.0).Arc(ecArcNeg, 200, 0, -1.0);
    d.Start(300, 0, 4, clsStopper).Line(310, 0).Arc(ecArcNeg, 320, 10, -0.2).Arc(ecArcPos, 330, 0, 0.6);
    d.Record(rkMarking, 1e9, 1e9).Record(rkClosing, -1e9, 3);
    d.Text("Stop", 300, 20, 12.5f, 30.0f);
}

}  // namespace kvd::dxf::test
