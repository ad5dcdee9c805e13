// TEXT, MTEXT, ATTRIB and MULTILEADER as text records; DIMENSION as three
// dimension records.
#include <charconv>
#include <cmath>

#include "base/appender.h"
#include "base/cp1252.h"
#include "exchange/dxf_reader.h"
#include "exchange/dxf_text_records.h"

namespace kvd::dxf {

namespace {

// Block labels are cut to this many characters when a TEXT inside a block is stored.
constexpr std::size_t kLabelLimit = 64;
constexpr double kRadToDeg = 180.0 / 3.14159265358979323846;

// Removes a font switch ("\f...;" or else "\T...;") from a piece of text and
// the first "}" after it; returns the 1-based position of that "}" in the
// whole text (0 when none was removed).
// `braceWanted` carries a switch whose "}" is still to come into the next
// pieces.
std::int64_t StripFormatting(std::string& piece, std::size_t offset, bool& braceWanted) {
    // "\T" is searched only when the piece holds no "\f". Example: "{\fArial;ABC}" at offset 0
    // loses everything up to the ";" and becomes "ABC}", then loses the "}" and becomes "ABC"; the
    // function returns 0+3+1 = 4.
    std::size_t at = piece.find("\\f");
    if (at == std::string::npos) at = piece.find("\\T");
    if (at != std::string::npos) {
        const std::size_t semi = piece.find(';', at);
        // Without a ";" the rest of the piece is dropped entirely, and the "}" is awaited in the
        // later pieces.
        piece.erase(0, semi == std::string::npos ? piece.size() : semi + 1);
        braceWanted = true;
    }
    if (!braceWanted) return 0;
    const std::size_t brace = piece.find('}');
    // braceWanted stays set, so the next piece, whose offset is then the text length so far, still
    // looks for the "}".
    if (brace == std::string::npos) return 0;
    piece.erase(brace, 1);
    braceWanted = false;
    return static_cast<std::int64_t>(offset + brace + 1);
}

}  // namespace

void DxfImport::ReadText(bool attrib) {
    std::string text;
    bool have10 = false, have20 = false, have11 = false;
    double x = 0, y = 0, x2 = 0, y2 = 0, height = 0, width = 1.0, rotation = 0;
    std::int64_t h72 = 0, v73 = 0, flags = 0;
    std::int64_t brace = 0;
    bool braceWanted = false;
    while (ReadGroup() && code != 0) {
        switch (code) {
            case 1:
            case 3: {
                std::string piece(value);
                // Converting before stripping makes the brace position count characters of the
                // converted text.
                if (release >= 2007 && IsValidUtf8(piece)) piece = Utf8ToCp1252(piece);
                const std::int64_t b = StripFormatting(piece, text.size(), braceWanted);
                // A later removed "}" replaces the position of an earlier one.
                if (b) brace = b;
                text += piece;
                break;
            }
            case 10:
                // Only the first group 10 and the first group 20 count; later ones are ignored.
                if (!have10) x = p[0].x;
                have10 = true;
                break;
            case 20:
                if (!have20) y = p[0].y;
                have20 = true;
                break;
            case 11: have11 = true; x2 = p[1].x; break;
            case 21: y2 = p[1].y; break;
            case 40: height = real38to49; break;
            case 41: width = real38to49; break;
            case 50: rotation = real50to59; break;
            case 70: flags = int70; break;
            case 72: h72 = int70; break;
            case 73: v73 = int70; break;
            default: break;
        }
    }
    if (attrib && (flags & 1)) return;  // an invisible attribute
    // An attribute with horizontal justification 4 is placed at its second point (groups 11/21)
    // instead of the first.
    if (attrib && have11 && h72 == 4) {
        x = x2;
        y = y2;
    }
    // Inside a block the text becomes the block's label and no record is written; a later TEXT in
    // the same block overwrites it.
    if (inBlock) {
        if (currentBlock) {
            currentBlock->label = text.substr(0, kLabelLimit);
            currentBlock->labelFlag = 9;
            currentBlock->labelX = x;
            currentBlock->labelY = y;
        }
        return;
    }
    // These globals and BracePosition are set only for this AddText call and cleared right after
    // it, so that later texts do not inherit them.
    MarkingTextSlot = static_cast<std::uint8_t>(h72);
    MarkingTextExtra = static_cast<std::uint8_t>(v73);
    BracePosition = brace;
    AddText(text, rkMarkingName, x, y, height, width, rotation);
    MarkingTextSlot = MarkingTextExtra = 0;
    BracePosition = 0;
}

void DxfImport::ReadMultiLeader() {
    std::string text;
    bool haveText = false, inLeaderLine = false, haveHeight = false;
    double x = 0, y = 0, height = 20.0, width = 1.0, rotation = 0;
    while (ReadGroup() && code != 0) {
        switch (code) {
            case 304:
                // Only the first group 304 gives the text; the LEADER_LINE check below applies to
                // every 304, the first one included.
                if (!haveText) {
                    text.assign(value);
                    if (release >= 2007 && IsValidUtf8(text)) text = Utf8ToCp1252(text);
                    haveText = true;
                }
                if (value.find("LEADER_LINE{") != std::string_view::npos) inLeaderLine = true;
                break;
            case 301: inLeaderLine = false; break;
            case 10:
                // The position comes from the last 10/20 seen between a "LEADER_LINE{" value and
                // the next group 301; without one it stays at 0,0.
                if (inLeaderLine) x = p[0].x;
                break;
            case 20:
                if (inLeaderLine) y = p[0].y;
                break;
            case 40:
                // The height is that of the first group 40, or 20 when there is none.
                if (!haveHeight) height = real38to49;
                haveHeight = true;
                break;
            case 41: width = real38to49; break;
            case 50: rotation = real50to59; break;
            default: break;
        }
    }
    if (inBlock) return;
    BracePosition = 0;
    AddText(text, rkMarkingName, x, y, height, width, rotation);
}

double DxfImport::LabelNumber(const DxfBlock* block, int depth) const {
    // The depth limit stops chains of first INSERTs that lead back to an earlier block.
    if (!block || depth > 64) return 0.0;
    if (block->labelFlag == 9) {
        // The first number written in the label.
        const std::string& s = block->label;
        for (std::size_t i = 0; i < s.size(); ++i) {
            const char c = s[i];
            // A number starts at a digit, or at "-" or "." followed by a digit. Example: "L=-12,5
            // mm" yields "-12.5", and the function returns -12.5.
            if ((c >= '0' && c <= '9') || ((c == '-' || c == '.') && i + 1 < s.size() && s[i + 1] >= '0' &&
                                           s[i + 1] <= '9')) {
                std::string digits;
                for (std::size_t j = i; j < s.size(); ++j) {
                    const char d = s[j];
                    // A "-" is accepted only as the first character and a comma counts as a
                    // decimal point. from_chars reads the longest valid prefix, and leaves v at 0
                    // on failure.
                    if ((d >= '0' && d <= '9') || d == '.' || (j == i && d == '-')) digits.push_back(d);
                    else if (d == ',') digits.push_back('.');
                    else break;
                }
                double v = 0.0;
                std::from_chars(digits.data(), digits.data() + digits.size(), v);
                return v;
            }
        }
        return 0.0;
    }
    if (block->children.empty()) return 0.0;
    // An unlabelled block takes the number of the block named by its first INSERT; an unknown name
    // gives 0 through the null check.
    return LabelNumber(FindBlock(block->children.front().name), depth + 1);
}

void DxfImport::ReadDimension() {
    int type = 0;  // 0: not decided
    bool aligned = false, haveMeasurement = false;
    double measurement = 0.0, angle = 0.0;
    std::string blockName;
    while (ReadGroup() && code != 0) {
        switch (code) {
            case 2: blockName.assign(value); break;
            case 42:
                measurement = real38to49;
                haveMeasurement = true;
                break;
            case 50:
                angle = real50to59;
                aligned = true;
                break;
            case 70:
                // The low bits hold the kind; 32, 64 and 128 are flags.
                switch (int70 & 0x0F) {
                    case 0: type = 1; break;
                    case 1: type = 3; break;
                    case 2: type = 4; break;
                    default: type = 0; break;
                }
                break;
            case 100:
                if (value == "AcDbAlignedDimension") aligned = true;
                break;
            default: break;
        }
    }
    if (inBlock) return;
    if (haveMeasurement) {
        // An angular measurement (type 4) arrives in radians and is stored in degrees.
        if (type == 4) measurement *= kRadToDeg;
    } else if (!blockName.empty()) {
        measurement = LabelNumber(FindBlock(blockName), 0);
    }
    if (type == 0 || type == 1) {
        // An undecided aligned dimension with both mask bits 3 and 4 set becomes type 8. Otherwise
        // equal X of points 0 and 4 gives type 1, equal Y gives type 2, and anything else keeps
        // the type. Example: (5,0) and (5,9) give type 1.
        if (type == 0 && aligned && (mask & (1u << 3)) && (mask & (1u << 4))) type = 8;
        else if (p[4].x == p[0].x) type = 1;
        else if (p[4].y == p[0].y) type = 2;
    }
    // A zero measurement falls back to the distance between points 3 and 4; for (0,0) and (3,4)
    // that is 5.
    if (measurement == 0.0) measurement = std::hypot(p[4].x - p[3].x, p[4].y - p[3].y);
    if (type == 8) {
        const double a = angle / kRadToDeg;
        // For type 8, point 6 lies one unit from point 5 along the angle; at 90 degrees it is
        // point 0 moved by (0,1).
        p[5] = p[0];
        p[6] = {p[5].x + std::cos(a), p[5].y + std::sin(a), p[5].z};
    }
    auto record = [&](const DxfPoint& a, const DxfPoint& b, double prevY, std::uint32_t flags) {
        TTempElement* e = AddElement(rkMarking, a.x, a.y, a.z, b.x, b.y, b.z, prevY);
        e->Flags = flags;
    };
    // The flags 1, 2 and 0 tell the three records apart. The first carries the measurement in its
    // last value and the third carries the type.
    record(p[0], p[1], measurement, 1);
    record(p[5], p[6], 0.0, 2);
    record(p[3], p[4], type, 0);
}

}  // namespace kvd::dxf
