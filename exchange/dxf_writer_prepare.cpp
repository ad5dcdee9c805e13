/*
 * Runs the first pass of the DXF export and picks the flavour and version string from the flag
 * bits. A Summariser walks the drawing and then list C, collecting first-seen colours, class-layer
 * flags, extents widened by arc quadrant points, element and contour counts, and the texts
 * assembled from marking-name records. Its previous point and its text state carry across both
 * walks. WorkPlaneFilter reads the host's raw item list into a bit set of Param values, which both
 * this pass and the entity writer consult at each contour start.
 */
#include "exchange/dxf_writer_prepare.h"

#include <cmath>
#include <cstring>

#include "exchange/dxf_arc_geometry.h"
#include "exchange/dxf_options.h"
#include "exchange/dxf_writer_texts.h"

namespace kvd::dxf {

DxfFlavour ChooseDxfFlavour(std::uint16_t callerFlags, std::uint32_t optionBits) {
    // Caller bit 0, the work-plane export, forces the lightweight flavour whatever the options
    // say.
    if ((callerFlags & 1u) || ((optionBits >> obExportLwPolyline) & 1u)) return DxfFlavour::Lightweight;
    if ((optionBits >> obExportNaturalPolylines) & 1u) return DxfFlavour::Natural;
    return DxfFlavour::Plain;
}

const char* DxfVersionOf(DxfFlavour f) {
    switch (f) {
    case DxfFlavour::Lightweight: return "AC1014";
    case DxfFlavour::Natural: return "AC1018";
    case DxfFlavour::Plain: break;
    }
    // Reached for Plain and for any value outside the enum.
    return "AC1006";
}

WorkPlaneFilter::WorkPlaneFilter(const void* listA) {
    constexpr std::size_t kLinkOffset = 76;
    // The host's item list is walked read-only; a list that loops back on
    // itself is walked once.
    std::size_t guard = 0;
    // Stops at a null link, at a link back to the first item, or after 2^24 items, whichever comes
    // first.
    for (const auto* item = static_cast<const std::uint8_t*>(listA); item && guard < (1u << 24); ++guard) {
        std::uint32_t head;
        std::uint16_t param;
        std::memcpy(&head, item, 4);
        std::memcpy(&param, item + 2, 2);
        if (head == 0) all_ = true;
        // 1024 words of 64 bits hold one bit for each of the 65536 possible values; e.g. param 130
        // sets bit 2 of word 2.
        params_[param >> 6] |= std::uint64_t{1} << (param & 63);
        Ptr32<const std::uint8_t> next;
        std::memcpy(&next, item + kLinkOffset, sizeof next);
        const std::uint8_t* n = next;
        if (n == static_cast<const std::uint8_t*>(listA)) break;
        item = n;
    }
}

namespace {

class Summariser {
public:
    Summariser(DxfDrawingSummary& s, bool classLayers) : s_(s), classLayers_(classLayers) {}

    void Walk(const TTempElement* head, const WorkPlaneFilter* filter) {
        // Local, so each list must open with its own contour start before its segments count.
        bool inContour = false;
        for (const TTempElement* e = head; e; e = e->Next) {
            if (e->Kind == rkMarkingName) {
                TextRecord(*e);
                continue;
            }
            if (!IsWrittenGeometry(e->Kind)) continue;
            const unsigned code = KindCode(e->Kind);
            if (code == ecStart) {
                inContour = true;
                Start(*e, filter);
            } else if (!inContour) {
                ++s_.orphanSegments;
                continue;
            } else if (IsArcCode(code)) {
                Arc(*e);
            }
            // Counts contour starts as well as segments; every end point widens the extents, and
            // an arc adds its quadrant points first.
            ++s_.geometricElements;
            Widen(e->X.ToDouble(), e->Y.ToDouble());
            prevX_ = e->X.ToDouble();
            prevY_ = e->Y.ToDouble();
        }
    }

    void Finish() {
        if (textLeft_ > 0 || textPending_) s_.incompleteText = true;
    }

private:
    void Start(const TTempElement& e, const WorkPlaneFilter* filter) {
        const std::uint8_t colour = e.ColorIndex();
        if (!seen_[colour]) {
            seen_[colour] = true;
            s_.colourLayers.push_back(colour);
        }
        if (classLayers_) {
            if (KindClass(e.Kind) == clsSuctionCup) s_.cupsLayer = true;
            if (KindClass(e.Kind) == clsStopper) s_.stopperLayer = true;
        }
        if (!filter || !filter->Skips(e.Param)) ++s_.writtenContours;
    }

    // The points of the circle at 0, 90, 180 and 270 degrees that the arc
    // passes widen the extents too.
    void Arc(const TTempElement& e) {
        const double x1 = e.X.ToDouble(), y1 = e.Y.ToDouble();
        DxfArc a;
        if (!ArcFromBulge(a, KindCode(e.Kind), e.Bulge.ToDouble(), prevX_, prevY_, x1, y1)) return;
        double a0 = std::atan2(prevY_ - a.cy, prevX_ - a.cx);
        double a1 = std::atan2(y1 - a.cy, x1 - a.cx);
        if (KindCode(e.Kind) == ecArcPos) std::swap(a0, a1);  // clockwise: the same sweep run backwards
        constexpr double kTwoPi = 6.283185307179586476925286766559;
        if (a0 < 0) a0 += kTwoPi;
        if (a1 < 0) a1 += kTwoPi;
        // Example: ends at 350 and 10 degrees after normalising give a sweep of 10 - 350 + 360 =
        // 20 degrees. Quadrant 0 lies 10 degrees past a0 and widens the extents; quadrant 90 lies
        // 100 degrees past and does not.
        double sweep = a1 - a0;
        if (sweep <= 0) sweep += kTwoPi;  // equal ends: a full turn
        for (int q = 0; q < 4; ++q) {
            const double angle = q * (kTwoPi / 4);
            double rel = angle - a0;
            if (rel < 0) rel += kTwoPi;
            if (rel > sweep) continue;
            Widen(a.cx + (q == 0 ? a.r : q == 2 ? -a.r : 0), a.cy + (q == 1 ? a.r : q == 3 ? -a.r : 0));
        }
    }

    void Widen(double x, double y) {
        if (!s_.hasExtents) {
            s_.hasExtents = true;
            s_.minX = s_.maxX = x;
            s_.minY = s_.maxY = y;
            return;
        }
        if (x > s_.maxX) s_.maxX = x;
        if (y > s_.maxY) s_.maxY = y;
        if (x < s_.minX) s_.minX = x;
        if (y < s_.minY) s_.minY = y;
    }

    void TextRecord(const TTempElement& e) {
        // No text is in progress, so this record is the text's header. It gives the character
        // count in Bulge, the height in Correction (30 when that is not a positive finite number)
        // and the rotation in Aux. The following marking-name records carry the characters.
        if (textLeft_ == 0 && !textPending_) {
            const double n = std::round(e.Bulge.ToDouble());
            const float h = e.Correction;
            item_ = DxfTextItem{};
            item_.x = e.X.ToDouble();
            item_.y = e.Y.ToDouble();
            item_.height = std::isfinite(h) && h > 0 ? h : 30.0;
            item_.rotation = std::isfinite(e.Aux) ? e.Aux : 0.0;
            bytes_.clear();
            if (!(n >= 1)) return;  // a text without characters writes nothing
            // Counts above a million are capped at a million.
            textLeft_ = n > 1e6 ? std::size_t{1000000} : static_cast<std::size_t>(n);
            textPending_ = true;
            return;
        }
        AppendTextRecordBytes(e, bytes_);
        const std::size_t take = textLeft_ < kTextBytesPerRecord ? textLeft_ : kTextBytesPerRecord;
        textLeft_ -= take;
        if (textLeft_ > 0) return;
        textPending_ = false;
        // The last record supplied only take of its kTextBytesPerRecord bytes, so the rest is
        // dropped from the end; e.g. with K bytes per record and 5 characters left, the last K - 5
        // bytes go.
        const std::size_t total = bytes_.size() - (kTextBytesPerRecord - take);
        std::string text = bytes_.substr(0, total > 255 ? 255 : total);
        // A zero byte ends the text; a line break would end the DXF value early.
        if (auto zero = text.find('\0'); zero != std::string::npos) text.resize(zero);
        for (char& c : text)
            if (static_cast<unsigned char>(c) < 0x20) c = ' ';
        item_.text = std::move(text);
        s_.texts.push_back(std::move(item_));
    }

    DxfDrawingSummary& s_;
    bool classLayers_;
    bool seen_[256] = {};
    double prevX_ = 0, prevY_ = 0;
    std::size_t textLeft_ = 0;
    bool textPending_ = false;
    DxfTextItem item_;
    std::string bytes_;
};

}  // namespace

// List C is walked without the filter, so its contours always count as written; Finish flags a
// text still open after both lists.
DxfDrawingSummary SummariseDrawing(const TTempElement* drawing, const TTempElement* listC,
                                   const WorkPlaneFilter* filter, DxfFlavour flavour, bool classLayers) {
    DxfDrawingSummary s;
    s.flavour = flavour;
    Summariser walker(s, classLayers);
    walker.Walk(drawing, filter);
    walker.Walk(listC, nullptr);
    walker.Finish();
    return s;
}

}  // namespace kvd::dxf
