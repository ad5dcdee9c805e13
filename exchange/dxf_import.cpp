/*
 * Reads DXF group pairs into the element list through the appender. ReadGroup fetches each pair,
 * and StoreGroup, guided by kStoreTable, parses its value into shared fields (points p,
 * real38to49, int70, extrusion, colour) that the entity readers then use. Run goes through three
 * steps in order. HeaderPhase takes the release, the units, the layer table and the block
 * definitions, and stops at the ENTITIES section. EntityPhase then hands every entity to
 * DispatchEntity, and FinishImport comes last. pairPending lets a reader that has already read the
 * next entity's 0 pair hand it back. A time limit or the right mouse button stops the reading,
 * keeping what was drawn so far.
 */
#include "exchange/dxf_import.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <chrono>
#include <cmath>
#include <cstring>

#include "base/appender.h"
#include "base/arcs.h"
#include "base/element_list.h"
#include "base/ellipse_arcs.h"
#include "base/log.h"
#include "exchange/dxf_options.h"
#include "exchange/dxf_palette.h"
#include "exchange/dxf_reader.h"
#include "exchange/dxf_text_records.h"
#include "exchange/import_list.h"
#include "exchange/plain_decimal.h"
#include "kvd/error.h"
#include "ui/input_state.h"

namespace kvd::dxf {

// Milliseconds after the construction of DxfImport at which CheckTime stops the reading;
// FinishImport reports the limit in whole seconds.
std::uint32_t DxfImportTimeLimitMs = 10000;

namespace {

// What ReadGroup does with the value of each group code below 1000.
enum StoreAction : std::uint8_t {
    saNothing,
    saLayer,
    saX,
    saY,
    saZ,
    saReal38,
    saReal50,
    saInt60,
    saInt70,
    saExtrusionX,
    saExtrusionY,
    saExtrusionZ,
    saTrueColour,
    saInvalid,
    saIgnored,
};

// Codes from 20 up start as saInvalid, except 210..219, which start as saIgnored like those below
// 20; the ranges below then override these. So 215 stays ignored, 211 becomes saNothing and 500
// stays invalid. saNothing and saIgnored both store nothing in StoreGroup; only saInvalid can
// report the code.
constexpr std::array<std::uint8_t, 1000> MakeStoreTable() {
    std::array<std::uint8_t, 1000> t{};
    for (int c = 0; c < 1000; ++c) t[c] = (c >= 20 && !(c >= 210 && c <= 219)) ? saInvalid : saIgnored;
    auto set = [&](int from, int to, StoreAction a) {
        for (int c = from; c <= to; ++c) t[c] = a;
    };
    const int nothing[][2] = {{0, 7},     {9, 9},     {92, 93},   {95, 95},   {101, 102}, {110, 112}, {120, 122},
                              {131, 132}, {140, 143}, {145, 145}, {160, 160}, {170, 179}, {211, 211}, {221, 221},
                              {231, 231}, {270, 273}, {284, 297}, {300, 305}, {310, 310}, {330, 330}, {340, 341},
                              {343, 343}, {347, 347}, {360, 360}, {390, 399}, {410, 419}, {430, 479}, {999, 999}};
    for (const auto& r : nothing) set(r[0], r[1], saNothing);
    set(8, 8, saLayer);
    set(10, 16, saX);
    set(20, 26, saY);
    set(30, 36, saZ);
    set(38, 49, saReal38);
    set(50, 59, saReal50);
    set(60, 69, saInt60);
    set(70, 79, saInt70);
    set(90, 91, saInt70);
    set(100, 100, saInt70);
    set(130, 130, saInt70);
    set(256, 256, saInt70);
    set(280, 281, saInt70);
    set(370, 389, saInt70);
    set(210, 210, saExtrusionX);
    set(220, 220, saExtrusionY);
    set(230, 230, saExtrusionZ);
    set(420, 429, saTrueColour);
    return t;
}
constexpr std::array<std::uint8_t, 1000> kStoreTable = MakeStoreTable();

std::uint64_t NowMs() {
    using namespace std::chrono;
    return static_cast<std::uint64_t>(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

// Release number of a version code ("AC1032" -> 1032 -> 2018).
bool ReleaseOfCode(int code, std::uint16_t& release) {
    switch (code) {
        case 1001: release = 222; return true;
        case 1002: release = 250; return true;
        case 1003: release = 260; return true;
        case 1004: release = 9; return true;
        case 1006: release = 10; return true;
        case 1009: release = 12; return true;
        case 1012: release = 13; return true;
        case 1014: release = 14; return true;
        case 1015: release = 2002; return true;
        case 1018: release = 2006; return true;
        case 1021: release = 2007; return true;
        case 1022: release = 2008; return true;
        case 1023: release = 2009; return true;
        case 1024: release = 2012; return true;
        default:
            // Codes 1027 to 1032 map in order to 2013 to 2018, so 1030 gives 2016. Unknown codes
            // leave release unchanged.
            if (code >= 1027 && code <= 1032) {
                release = static_cast<std::uint16_t>(code - 1027 + 2013);
                return true;
            }
            return false;
    }
}

// Entity names that mark the file's structure rather than drawing content.
bool IsStructureName(std::string_view name) {
    return name == "SECTION" || name == "ENDSEC" || name == "EOF" || name == "TABLE" || name == "ENDTAB" ||
           name == "BLOCK" || name == "ENDBLK" || name == "SEQEND";
}

}  // namespace

// True when the list starts with a text record whose Y rounds to 1, the index that UnitName names
// "inches".
bool ImportIsInInches(const TTempElement* head) {
    return head && head->Kind == rkText && std::lround(head->Y.ToDouble()) == 1;
}

const char* UnitName(double units) {
    static const char* const names[] = {"no units", "inches",     "feet",        "miles",  "mm",     "cm",
                                        "m",        "Km",         "microinches", "Mils",   "yards",  "Angstrom",
                                        "nm",       "micron",     "dm",          "Dm",     "nm",     "Gm",
                                        "astronomical", "light years", "Parsec"};
    // Units are rounded to the nearest of the 21 names. Outside -0.5 .. 20.5, and for NaN, there
    // is no name: 4.4 gives "mm", while 21 gives nullptr.
    if (!(units > -0.5 && units < 20.5)) return nullptr;
    return names[static_cast<int>(std::lround(units))];
}

// ---- Affine -----------------------------------------------------------------

Affine Affine::Then(const Affine& o) const {
    // Composes this map followed by o: a point goes through this map first, then through o, so r.e
    // is o applied to this map's offset.
    Affine r;
    r.a = o.a * a + o.b * c;
    r.b = o.a * b + o.b * d;
    r.c = o.c * a + o.d * c;
    r.d = o.c * b + o.d * d;
    r.e = o.a * e + o.b * f + o.e;
    r.f = o.c * e + o.d * f + o.f;
    return r;
}

Affine InsertAffine(double x, double y, double rotationDeg, double sx, double sy, double baseX, double baseY) {
    // A zero rotation skips cos and sin and keeps the matrix exact.
    double c = 1.0, s = 0.0;
    if (rotationDeg != 0.0) {
        const double t = rotationDeg * (3.14159265358979323846 / 180.0);
        c = std::cos(t);
        s = std::sin(t);
    }
    Affine m;
    m.a = c * sx;
    m.b = -s * sy;
    m.c = s * sx;
    m.d = c * sy;
    // Scale and rotation act about the base point, and the offset then moves that base point onto
    // the insertion point (x, y).
    m.e = x - (m.a * baseX + m.b * baseY);
    m.f = y - (m.c * baseX + m.d * baseY);
    return m;
}

// ---- context ----------------------------------------------------------------

DxfImport::DxfImport(PairReader& pairs, bool reportInvalidCodes)
    : pairs_(pairs), reportInvalidCodes_(reportInvalidCodes), startMs_(NowMs()) {}

DxfImport::~DxfImport() {
    // Each block owns its element list, which is freed here.
    for (auto& b : blocks) {
        DisposeElementList(b->head);
        b->tail = nullptr;
    }
}

DxfBlock* DxfImport::FindBlock(std::string_view name) const {
    const auto it = blockIndex.find(std::string(name));
    return it == blockIndex.end() ? nullptr : it->second;
}

void DxfImport::WarnOnce(const std::string& key, const std::string& line) {
    // Only the first line under each key reaches the messages; later lines with the same key are
    // dropped.
    if (warned_.emplace(key, true).second) AddImportMessage(line);
}

void DxfImport::CheckTime() {
    if (NowMs() - startMs_ > DxfImportTimeLimitMs) {
        aborted_ = true;
        timedOut = true;
        stopLine = pairs_.LineNumber();
    }
}

void DxfImport::CheckUserAbort() {
    if (aborted_) return;
    // The clock and the mouse are checked only on every 64th call.
    if (++entitiesSinceAbortCheck_ < 64) return;
    entitiesSinceAbortCheck_ = 0;
    CheckUserAbortNow();
}

void DxfImport::CheckUserAbortNow() {
    if (aborted_) return;
    CheckTime();
    if (aborted_) return;
    if (ui::RightButtonPending()) {
        ui::ClearRightButtonPress();
        aborted_ = true;
        userAborted = true;
        stopLine = pairs_.LineNumber();
    }
}

double DxfImport::Real() const {
    double fast;
    // A value that ParsePlainDecimal accepts is returned at once; the slower path below adds
    // trimming, a leading '+' and a decimal comma.
    if (ParsePlainDecimal(value.data(), value.data() + value.size(), fast)) return fast;
    std::string_view t = value;
    if (t.empty() || static_cast<unsigned char>(t.front()) <= ' ' || static_cast<unsigned char>(t.back()) <= ' ')
        t = TrimBlanks(t);
    const char* first = t.data();
    const char* last = first + t.size();
    if (first != last && *first == '+') ++first;
    // A minus right after an accepted plus, as in "+-3", is refused below.
    const bool signAfterPlus = first != t.data() && first != last && *first == '-';
    double v = 0.0;
    auto [end, ec] = std::from_chars(first, last, v);
    // "1,5" stops the first parse at the comma, and the copy with '.' in its place parses fully as
    // 1.5. If the copy still stops early, end is set back to first so that the value is refused.
    if (end != last && *end == ',' && !signAfterPlus) {
        // The first comma stands for the decimal point.
        char buf[kDxfLineLimit + 1];
        const std::size_t n = static_cast<std::size_t>(last - first);
        std::memcpy(buf, first, n);
        buf[end - first] = '.';
        const auto r = std::from_chars(buf, buf + n, v);
        end = r.ptr == buf + n ? last : first;
        ec = r.ec;
    }
    // Refused are an empty value, trailing text, a parse error and a non-finite result; the
    // message names the line.
    if (first == last || end != last || (ec != std::errc() && ec != std::errc::result_out_of_range) ||
        !std::isfinite(v) || signAfterPlus)
    {
        // Control bytes (a NUL would end the message early) are shown as \xNN.
        std::string shown;
        for (const char ch : value) {
            const unsigned char u = static_cast<unsigned char>(ch);
            if (u >= ' ') shown += ch;
            else shown += std::string("\\x") + "0123456789ABCDEF"[u >> 4] + "0123456789ABCDEF"[u & 15];
        }
        throw kvd::Error("DXF line " + std::to_string(pairs_.LineNumber()) + ": \"" + shown + "\" is not a number");
    }
    return v;
}

// Unlike Real, this never throws. A value that does not start with an integer gives 0, and digits
// followed by other text give the digits, so "12ab" is 12.
std::int64_t DxfImport::LenientInt() const {
    std::string_view t = TrimBlanks(value);
    const char* first = t.data();
    const char* last = first + t.size();
    if (first != last && *first == '+') ++first;
    std::int64_t v = 0;
    const auto [end, ec] = std::from_chars(first, last, v);
    if (ec != std::errc()) return 0;
    return v;
}

// Reads pairs without storing them until the next 0 pair, which stays in code and value for the
// caller; at the end of the data, code is -1.
void DxfImport::SkipEntity() {
    pairPending = false;
    while (!aborted_ && pairs_.ReadPair()) {
        code = pairs_.Code();
        value = pairs_.Value();
        if (code == 0) return;
    }
    code = -1;
    value = {};
}

void DxfImport::InvalidCode() {
    // After the message the rest of the entity is skipped, leaving the next 0 pair current.
    AddImportMessage("Invalid Group Code " + std::to_string(code));
    SkipEntity();
}

bool DxfImport::ReadGroup() {
    // A pair handed back is served again as it stands; StoreGroup has already run for it.
    if (pairPending) {
        pairPending = false;
        return true;
    }
    if (aborted_) return false;
    // The clock is read once every 1024 pairs.
    if (++pairsSinceClock_ >= 1024) {
        pairsSinceClock_ = 0;
        CheckTime();
        if (aborted_) return false;
    }
    if (!pairs_.ReadPair()) {
        code = -1;
        value = {};
        return false;
    }
    code = pairs_.Code();
    value = pairs_.Value();
    StoreGroup();
    return true;
}

void DxfImport::StoreGroup() {
    if (code < 0) return;
    // Codes above 999 keep their text in xdataText, except 1001, which leaves the previous text in
    // place.
    if (code > 999) {
        if (code != 1001) xdataText.assign(value);
        return;
    }
    switch (kStoreTable[static_cast<std::size_t>(code)]) {
        case saLayer:
            ApplyLayer(value);
            break;
        case saX: {
            // Codes 10..16 fill p[0..6].x and set bit i of mask. A 10 resets CurrentZ, so a point
            // with no following 30 gets Z 0.
            const int i = static_cast<int>(code) - 10;
            p[i].x = Real();
            mask = static_cast<std::uint16_t>(mask | (1u << i));
            if (i == 0) CurrentZ = Real48{};
            break;
        }
        case saY:
            p[static_cast<std::size_t>(code - 20)].y = Real();
            break;
        case saZ: {
            const std::size_t i = static_cast<std::size_t>(code - 30);
            p[i].z = Real();
            // The Z of the first point becomes the current Z unless the option forces 0.
            if (i == 0 && !DxfOptions.Bit(obImportZeroZ)) CurrentZ = Real48::FromDouble(p[0].z);
            break;
        }
        case saReal38:
            real38to49 = Real();
            real38to49Seen = true;
            if (code == 38 || code == 39) elevation = real38to49;
            break;
        case saReal50:
            real50to59 = Real();
            break;
        case saInt60:
            int60to69 = LenientInt();
            // Colour 62 counts only inside the entities or a block, and only for indices 1..255.
            if (code == 62 && (inEntities || inBlock) && int60to69 >= 1 && int60to69 <= 255)
                CurrentColorIndex = static_cast<std::uint8_t>(int60to69);
            break;
        case saInt70:
            int70 = LenientInt();
            break;
        case saExtrusionX:
            extrusion.x = Real();
            break;
        case saExtrusionY:
            extrusion.y = Real();
            break;
        case saExtrusionZ:
            extrusion.z = Real();
            break;
        case saTrueColour: {
            const std::int64_t rgb = LenientInt();
            // The 24-bit value is split into red, green and blue bytes and mapped to the nearest
            // palette index: 0xFF0000 gives red 255, green 0, blue 0.
            CurrentColorIndex = NearestDxfColour(static_cast<std::uint8_t>(rgb >> 16),
                                                 static_cast<std::uint8_t>(rgb >> 8), static_cast<std::uint8_t>(rgb));
            break;
        }
        case saInvalid:
            // reportNow_ is set only in EntityPhase, so invalid codes in the header pass silently.
            if (reportNow_) InvalidCode();
            break;
        default:
            break;
    }
}

void DxfImport::ResetEntityState() {
    p = {};
    mask = 0;
    // The default extrusion points along +Z, for which ArbitraryAxis leaves points unchanged.
    extrusion = {0, 0, 1};
    elevation = 0.0;
}

void DxfImport::StampElevation() {
    if (ElevationActive) ElevationValue = elevation;
}

// ---- segments in the file frame --------------------------------------------

bool DxfImport::PenDiffers(double x, double y) const {
    // Both positions are compared after rounding through Real48, so differences below its
    // precision count as the same point.
    return Real48(x).ToLongDouble() != Real48(penX).ToLongDouble() ||
           Real48(y).ToLongDouble() != Real48(penY).ToLongDouble();
}

void DxfImport::StartAt(double x, double y) {
    AddElementFromDoubles(ecStart, x, y, 0, 0, 0, 0, 0);
    penX = x;
    penY = y;
}

void DxfImport::LineTo(double x, double y) {
    AddElementFromDoubles(ecLine, x, y, 0, 0, 0, penX, penY);
    penX = x;
    penY = y;
}

void DxfImport::ArcTo(unsigned code_, double x, double y, double r, double cx, double cy) {
    AddElementFromDoubles(static_cast<std::uint16_t>(code_), x, y, r, cx, cy, penX, penY);
    penX = x;
    penY = y;
}

void DxfImport::BulgeSegmentTo(double b, double x, double y) {
    // Bulges below 0.001 are drawn as a line; a zero chord adds nothing and leaves the pen where
    // it is.
    if (std::fabs(b) < 0.001) {
        LineTo(x, y);
        return;
    }
    const double dx = x - penX, dy = y - penY;
    const double c = std::sqrt(dx * dx + dy * dy);
    if (c == 0.0) return;
    // h is half the chord, s is the sagitta h*|b|, and r is the radius from h and s. A bulge of 1
    // over a chord of 2 gives h 1, s 1, r 1 and r - s 0: a half circle centred on the chord's
    // midpoint.
    const double h = c / 2, s = std::fabs(h * b), r = (h * h + s * s) / (2 * s);
    const double mx = (x + penX) / 2, my = (y + penY) / 2;
    // The centre lies left of the chord for a counter-clockwise arc (positive
    // bulge), right of it for a clockwise one; r - s turns negative past a
    // half circle and moves it across.
    if (b > 0)
        ArcTo(ecArcPos, x, y, r, mx + (r - s) * (-dy / c), my + (r - s) * (dx / c));
    else
        ArcTo(ecArcNeg, x, y, r, mx + (r - s) * (dy / c), my + (r - s) * (-dx / c));
}

DxfPoint DxfImport::ArbitraryAxis(const DxfPoint& n0, const DxfPoint& q) {
    DxfPoint n = n0;
    const double len = std::sqrt(n.x * n.x + n.y * n.y + n.z * n.z);
    if (len > 0) {
        n.x /= len;
        n.y /= len;
        n.z /= len;
    }
    DxfPoint ax;
    // A normal close to the Z axis uses X; any other normal gets the horizontal axis (-ny, nx, 0),
    // normalised.
    if (std::fabs(n.x) < 0.0000001 && std::fabs(n.y) < 0.0000001) {
        ax = {-1, 0, 0};
        // Along the negative Z the axis that keeps Y is -X; along +Z it is +X.
        if (n.z > 0) ax = {1, 0, 0};
    } else {
        const double l = std::sqrt(n.x * n.x + n.y * n.y);
        ax = {-n.y / l, n.x / l, 0};
    }
    // ay is n cross ax, and q is taken along ax, ay and n. For n = (0, 0, -1) this gives ax = (-1,
    // 0, 0) and ay = (0, 1, 0), so (x, y, z) becomes (-x, y, -z).
    const DxfPoint ay{n.y * ax.z - n.z * ax.y, n.z * ax.x - n.x * ax.z, n.x * ax.y - n.y * ax.x};
    return {q.x * ax.x + q.y * ay.x + q.z * n.x, q.x * ax.y + q.y * ay.y + q.z * n.y,
            q.x * ax.z + q.y * ay.z + q.z * n.z};
}

// ---- phases -----------------------------------------------------------------

bool DxfImport::DispatchEntity() {
    // Each entity starts from cleared points and extrusion, and the elevation stamp is reset to 0.
    ResetEntityState();
    if (ElevationActive) ElevationValue = 0.0L;
    // Called with a non-zero code, it reads nothing and returns false.
    if (code != 0) return false;
    const std::string_view name = value;
    if (name == "LINE") ReadLine_();
    else if (name == "LWPOLYLINE") ReadLwPolyline();
    else if (name == "ARC") ReadArc();
    else if (name == "CIRCLE") ReadCircle();
    else if (name == "TEXT" || name == "MTEXT") ReadText(false);
    else if (name == "POLYLINE") ReadPolyline();
    else if (name == "VERTEX") ReadVertexAlone();
    else if (name == "INSERT") ReadInsert();
    else if (name == "ELLIPSE") ReadEllipse();
    else if (name == "POINT") ReadPoint();
    else if (name == "SPLINE") ReadSpline();
    else if (name == "ATTRIB") ReadText(true);
    else if (name == "DIMENSION") ReadDimension();
    else if (name == "MULTILEADER") ReadMultiLeader();
    else if (name == "ENDBLK") SkipEntity();
    else {
        if (inEntities && name == "ENDSEC") entitiesSectionEnded = true;
        // Unknown entities of the ENTITIES section are counted by name for the summary; structure
        // names and anything after ENDSEC are not counted.
        if (inEntities && !entitiesSectionEnded && !IsStructureName(name)) ++skippedEntities[std::string(name)];
        SkipEntity();
        return false;
    }
    return true;
}

void DxfImport::HeaderPhase() {
    // Runs until the name of the ENTITIES section has been read, leaving that pair as the last one
    // read; everything before it, such as the header, the tables and the blocks, is taken here.
    bool inSection = false, table = false, layerTable = false, blocksFlag = false, insunits = false;
    std::string section;
    DxfLayer* layer = nullptr;
    while (ReadGroup()) {
        if (code == 0) {
            // A 0 pair ends the current layer record, so later groups cannot change it.
            layer = nullptr;
            if (value == "SECTION") {
                inSection = true;
                section.clear();
            } else if (value == "ENDSEC") {
                inSection = false;
                table = layerTable = blocksFlag = false;
            } else if (value == "TABLE") {
                table = true;
            } else if (value == "ENDTAB") {
                table = layerTable = blocksFlag = false;
            } else if (layerTable && value == "LAYER") {
                layers.emplace_back();
                layer = &layers.back();
                ForgetLayerStates();
            } else if (blocksFlag && value == "BLOCK") {
                ReadBlockDefinition();
                // The pair that ended the block (ENDBLK, or an ENDSEC) is looked at again;
                // a block cut off by the end of the data or a stop has none (its BLOCK
                // pair would be read again, and again).
                if (code == 0 && !Stopped()) pairPending = true;
            }
            continue;
        }
        if (code == 2) {
            // Only the first 2 after SECTION is the section's name; later ones are names within
            // the section.
            if (inSection && section.empty()) {
                section.assign(value);
                if (section == "ENTITIES") return;
            } else if (layer) {
                layer->name.assign(value.substr(0, 64));
                ForgetLayerStates();
            }
            if (table && value == "LAYER") layerTable = true;
            if (inSection && value == "BLOCKS") blocksFlag = true;
            continue;
        }
        if (section == "HEADER" && code == 1) {
            // In version values such as "AC1032", the four digits after "AC" must parse fully; an
            // unknown code leaves release as it was.
            if (value.size() > 5 && value.substr(0, 2) == "AC") {
                int n = 0;
                const std::string_view digits = value.substr(2, 4);
                const auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), n);
                if (ec == std::errc() && end == digits.data() + digits.size()) ReleaseOfCode(n, release);
            }
        } else if (section == "HEADER" && code == 9) {
            // Each 9 pair sets or clears insunits, so a 70 counts as units only while the last
            // variable named was $INSUNITS.
            insunits = value.find("$INSUNITS") != std::string_view::npos;
        } else if (code == 70) {
            if (insunits) {
                units = Real();
                unitsSeen = true;
            } else if (layer) {
                layer->flags = static_cast<std::uint8_t>(LenientInt());
            }
        } else if (code == 62 && layer) {
            layer->colour = static_cast<std::uint8_t>(LenientInt());
            ForgetLayerStates();
        }
    }
}

void DxfImport::ReadBlockDefinition() {
    // Whatever the appender holds is not part of any drawing yet.
    DisposeElementList(CurrentListHead);
    CurrentListTail = nullptr;
    CurrentContourStart = nullptr;
    blocks.push_back(std::make_unique<DxfBlock>());
    DxfBlock* block = blocks.back().get();
    currentBlock = block;
    inBlock = true;
    pairPending = false;
    ResetEntityState();
    bool inHeader = true;  // the BLOCK entity's own groups, before its first entity
    while (!Stopped()) {
        CheckUserAbort();
        if (!ReadGroup()) break;
        if (code == 0) {
            inHeader = false;
            if (value == "ENDBLK" || value == "ENDTAB" || value == "ENDSEC") break;
            DispatchEntity();
            // A reader that returned on the next 0 pair hands it back, so this loop sees it.
            if (code == 0) pairPending = true;
            continue;
        }
        if (!inHeader) continue;
        // Name, base X and base Y are taken only from the BLOCK's own groups; StoreGroup has
        // already parsed p[0].
        if (code == 2) block->name.assign(value.substr(0, 64));
        else if (code == 10) block->baseX = p[0].x;
        else if (code == 20) block->baseY = p[0].y;
    }
    block->head = CurrentListHead;
    block->tail = CurrentListTail;
    CurrentListHead = CurrentListTail = nullptr;
    CurrentContourStart = nullptr;
    inBlock = false;
    currentBlock = nullptr;
    // Unnamed blocks are not indexed but are still owned and freed. A second block with a known
    // name leaves the first one in the index.
    if (!block->name.empty()) blockIndex.emplace(block->name, block);
}

void DxfImport::EntityPhase() {
    // From here on, invalid codes are reported if the caller asked for it.
    reportNow_ = reportInvalidCodes_;
    inEntities = true;
    const char* unitName = unitsSeen ? UnitName(units) : UnitName(0);
    const std::string info = unitName ? "[" + std::string(unitName) + "]" : std::string();
    BracePosition = 0;
    // The first record written is a text holding the unit name in brackets, empty when the unit
    // code has no name, followed by the release and the units.
    AddText(info, rkText, release, units, real38to49Seen ? real38to49 : 0.0, 0, 0);
    DrawingExtents.Set = false;
    if (!ReadGroup()) return;
    while (!Stopped() || pairPending) {
        // Groups outside an entity are read past until the next 0 pair.
        if (code != 0) {
            if (!ReadGroup()) break;
            continue;
        }
        CheckUserAbort();
        if (aborted_) break;
        pairPending = false;
        // The records of the entities read so far are final: their extents
        // are taken now, while they are still in the cache.
        listExtents_.TakeUpTo(CurrentListHead, CurrentListTail);
        DispatchEntity();
        // A reader that stopped on a non-zero pair is moved on by one group.
        if (code != 0 && !ReadGroup()) break;
    }
}

void DxfImport::FinishImport() {
    if (aborted_) {
        const std::string why = userAborted ? "the right mouse button was pressed"
                                            : "the time limit of " + std::to_string(DxfImportTimeLimitMs / 1000) +
                                                  " s was reached";
        AddImportMessage("The drawing is incomplete: reading stopped at line " + std::to_string(stopLine) + " (" +
                         why + ")");
    }
    if (const std::uint64_t cut = pairs_.CutLines()) {
        // The line rule keeps the first 255 characters; a number or name cut
        // there is another one, so the reader says so.
        AddImportMessage(std::to_string(cut) + (cut == 1 ? " line was" : " lines were") + " longer than " +
                         std::to_string(kDxfLineLimit) + " characters and cut to that length (the first at line " +
                         std::to_string(pairs_.FirstCutLine()) + ")");
    }
    // The extents of the last entities are taken before all of them are committed.
    listExtents_.TakeUpTo(CurrentListHead, CurrentListTail);
    listExtents_.Commit();
}

void DxfImport::Run() {
    HeaderPhase();
    if (!aborted_) EntityPhase();
    FinishImport();
}

// ---- the import -------------------------------------------------------------

namespace {

void PrepareAppender() {
    CurrentColorIndex = 0;
    CurrentLayerMode = lmNone;
    CurrentZ = 0.0L;
    ForcedDepthWord = 0;
    ForcedDepth = 0.0f;
    KeepY = false;
    // The correction and inclination layers are active only when their option bit is set and a
    // layer name is given.
    CorrectionActive = DxfOptions.Bit(obCorrectionLayer) && DxfOptions.CorrectionLayer.size() > 0;
    CorrectionValue = 0.0L;
    ElevationActive = DxfOptions.Bit(obElevationAsInclination);
    ElevationValue = 0.0L;
    InclinationActive = DxfOptions.Bit(obInclinationLayer) && DxfOptions.InclinationLayer.size() > 0;
    InclinationValue = 0.0L;
    MarkingTextSlot = 0;
    MarkingTextExtra = 0;
    InchUnits = DxfOptions.Bit(obInchToMm);
    ResetInsertTransform();
    ResetEllipseInputs();
    BracePosition = 0;
}

void RunImport(PairReader& pairs, TDxfImportInfo& info, DxfImportSummary* summary) {
    const bool report = info.NotEmpty != 0;
    BeginImportList();
    PrepareAppender();
    DxfImport import(pairs, report);
    try {
        import.Run();
    } catch (...) {
        // On an exception the import list is still ended before the exception propagates, and info
        // and summary stay unfilled.
        EndImportList();
        throw;
    }
    EndImportList();
    FillImportInfo(info);
    if (summary) {
        summary->skippedEntities.assign(import.skippedEntities.begin(), import.skippedEntities.end());
        summary->release = import.release;
        summary->units = import.units;
        summary->unitsSeen = import.unitsSeen;
        summary->stoppedEarly = import.aborted();
    }
    if (!import.skippedEntities.empty()) WriteLog(SkippedEntitiesLine(import.skippedEntities));
}

}  // namespace

std::string SkippedEntitiesLine(const std::unordered_map<std::string, std::size_t>& skipped) {
    std::vector<std::pair<std::string, std::size_t>> v(skipped.begin(), skipped.end());
    // Most frequent first, ties by name: {3DFACE 7, HATCH 3, SOLID 3} gives "Entities not
    // imported: 3DFACE x7, HATCH x3, SOLID x3".
    std::sort(v.begin(), v.end(), [](const auto& a, const auto& b) {
        return a.second != b.second ? a.second > b.second : a.first < b.first;
    });
    std::string line = "Entities not imported:";
    for (std::size_t i = 0; i < v.size(); ++i)
        line += (i ? ", " : " ") + v[i].first + " x" + std::to_string(v[i].second);
    return line;
}

void ImportDxfFile(const std::string& path, TDxfImportInfo& info, DxfImportSummary* summary) {
    // Only the file entry loads the DXF options and the palette; ImportDxfData uses whatever is
    // loaded already.
    LoadDxfOptions();
    FillDxfPalette(DxfColours.data());
    PairReader pairs(path);
    RunImport(pairs, info, summary);
}

void ImportDxfData(std::string_view data, TDxfImportInfo& info, DxfImportSummary* summary) {
    PairReader pairs(data);
    RunImport(pairs, info, summary);
}

}  // namespace kvd::dxf
