/*
 * Recovers texts stored as runs of marking-name records. A header record carries the byte count in
 * its bulge and is followed by enough records of the same kind to hold that many bytes. These
 * bytes are joined, cut at the count or the first zero byte, with control bytes blanked, and
 * converted from Windows-1252 to UTF-8. Position, height and rotation come from the header.
 * TextCorners gives the four corners of an approximate box around a drawn text.
 */
#include "host/drawing_texts.h"

#include <cmath>
#include <numbers>

#include "base/cp1252.h"
#include "base/text_part.h"

namespace kvdhost {

using kvd::TTempElement;

namespace {
// What the DXF export writes for a text without a usable height; the view
// draws it the same.
constexpr double kDefaultTextHeight = 30.0;
constexpr double kLongestText = 1 << 16;
}  // namespace

std::vector<DrawnText> DrawnTexts(const std::vector<TTempElement>& elements) {
    std::vector<DrawnText> out;
    for (std::size_t i = 0; i < elements.size(); ++i) {
        const TTempElement& h = elements[i];
        if (h.Kind != kvd::rkMarkingName) continue;
        // Rounds the count; NaN fails both comparisons, and counts above 65536 are skipped.
        const double count = std::round(h.Bulge.ToDouble());
        if (!(count >= 1 && count <= kLongestText)) continue;
        const std::size_t n = static_cast<std::size_t>(count);
        // Ceiling division: the records needed to hold n bytes.
        const std::size_t records = (n + kvd::kTextBytesPerRecord - 1) / kvd::kTextBytesPerRecord;
        std::string bytes;
        std::size_t j = i + 1;
        // Stops at the first record of another kind or once enough records have been read.
        for (; j < elements.size() && j <= i + records && elements[j].Kind == h.Kind; ++j)
            kvd::AppendTextRecordBytes(elements[j], bytes);
        // When short, only the header is skipped and the scan resumes at the next record.
        if (j != i + 1 + records) continue;  // incomplete: not one of these texts
        bytes.resize(n);
        if (const auto zero = bytes.find('\0'); zero != std::string::npos) bytes.resize(zero);
        for (char& c : bytes)
            if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) c = ' ';
        DrawnText t;
        t.text = kvd::Cp1252ToUtf8(bytes);
        t.x = h.X.ToDouble();
        t.y = h.Y.ToDouble();
        t.height = std::isfinite(h.Correction) && h.Correction > 0 ? h.Correction : kDefaultTextHeight;
        t.rotation = std::isfinite(h.Aux) ? h.Aux : 0.0;
        out.push_back(std::move(t));
        // Continues after the last record this text used.
        i = j - 1;
    }
    return out;
}

std::vector<std::pair<double, double>> TextCorners(const DrawnText& t) {
    // Characters, not bytes, set the width.
    std::size_t chars = 0;
    for (unsigned char c : t.text)
        if ((c & 0xC0) != 0x80) ++chars;
    // Each character is taken as 0.6 heights wide: height 30 and five characters give a box 90 by
    // 30.
    const double w = 0.6 * t.height * static_cast<double>(chars), h = t.height;
    const double a = -t.rotation * std::numbers::pi / 180;  // Y points down in record coordinates
    const double c = std::cos(a), s = std::sin(a);
    std::vector<std::pair<double, double>> out;
    // Corners go from the origin along the baseline, then up by -h, each rotated about the origin.
    for (const auto& [u, v] : {std::pair{0.0, 0.0}, {w, 0.0}, {w, -h}, {0.0, -h}})
        out.emplace_back(t.x + u * c - v * s, t.y + u * s + v * c);
    return out;
}

}  // namespace kvdhost
