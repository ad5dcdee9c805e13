/*
 * Composes the tombstone drawing from the items in use in TemplateParameters and emits it through
 * AddShapeElement. Each item is built in its own ScratchList: a box frame, a relief outline
 * stretched over its box, an engraving drawing, or vector-font text with its outline. The item's
 * box is then written back into its Extents, and its list is spliced onto the composed list.
 * GenerateTombstone puts the slab rectangle first and copies everything out through
 * CopyComposedList. Drawings come from DXF or ZW7 files; text items share the single
 * fonts::TextEngine state, which is set up again for each item.
 */
#include "templates/generators/tombstone.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <limits>

#include "base/contour_extents.h"
#include "base/element_list.h"
#include "base/geometry.h"
#include "base/log.h"
#include "base/precision.h"
#include "engine/exchange_binding.h"
#include "engine/files/host_drawing_file.h"
#include "engine/vector_font.h"
#include "kvd/error.h"
#include "templates/shape_output.h"
#include "templates/template_tabs.h"
#include "templates/tombstone_items.h"

namespace kvd {

namespace {

// A private element list that frees itself on every way out.
struct ScratchList {
    // head and tail are owned by the list: the destructor frees them, and Splice hands them over
    // instead of copying them.
    TTempElement* head = nullptr;
    TTempElement* tail = nullptr;
    ScratchList() = default;
    ScratchList(const ScratchList&) = delete;
    ScratchList& operator=(const ScratchList&) = delete;
    ~ScratchList() { Clear(); }
    bool Empty() const { return head == nullptr; }
    // Frees the elements from head onward and forgets the tail; the list is then reused or
    // destroyed.
    void Clear() {
        DisposeElementList(head);
        tail = nullptr;
    }
    // Moves the elements of `other` to the end of this list.
    void Splice(ScratchList& other) {
        // An empty `other` leaves this list, and its tail, unchanged.
        if (!other.head) return;
        if (!head) {
            head = other.head;
        } else {
            // Links both ways, so walks over Next and over Prev see one list.
            tail->Next = other.head;
            other.head->Prev = tail;
        }
        tail = other.tail;
        // `other` is emptied so that its destructor frees nothing that this list now owns.
        other.head = other.tail = nullptr;
    }
};

// Every copy below goes through this test, so elements of a non-geometric kind, and codes of 7 and
// above, never reach the composed drawing.
bool Geometric(const TTempElement& e) { return !IsNonGeometricKind(e.Kind) && KindCode(e.Kind) < 7; }

void Append(TTempElement*& head, TTempElement*& tail, unsigned code, long double x, long double y,
            std::uint32_t flags = 0) {
    TTempElement e{};
    e.Kind = static_cast<std::uint16_t>(code);
    e.X = x;
    e.Y = y;
    e.Flags = flags;
    AppendElement(head, tail, e);
}

// Five elements make a closed contour: a start at (x1, y1), three lines to the other corners, and
// a line back to the start. Only the start carries the flags, for example kStartSlabOutline for
// the slab from (0, 0) to (W, H).
void Rectangle(TTempElement*& head, TTempElement*& tail, long double x1, long double y1, long double x2,
               long double y2, std::uint32_t startFlags) {
    Append(head, tail, ecStart, x1, y1, startFlags);
    Append(head, tail, ecLine, x2, y1);
    Append(head, tail, ecLine, x2, y2);
    Append(head, tail, ecLine, x1, y2);
    Append(head, tail, ecLine, x1, y1);
}

// The box is centred on the item's position: X=100, Y=50, SizeX=40, SizeY=20 give the corners (80,
// 40) and (120, 60).
void ItemFrame(ScratchList& list, const TombstoneItem& it) {
    const long double x = it.X, y = it.Y, w = it.SizeX, h = it.SizeY;
    Rectangle(list.head, list.tail, x - w / 2, y - h / 2, x + w / 2, y + h / 2, kStartItemFrame);
}

// Box of a list: false when the list has no contour.
bool ListBox(TTempElement* head, long double& minX, long double& minY, long double& maxX, long double& maxY) {
    // A list must contain at least one geometric start before its extents are asked for, so a list
    // with no contour reports false instead of a box.
    bool any = false;
    for (const TTempElement* e = head; e; e = e->Next)
        if (KindCode(e->Kind) == ecStart && Geometric(*e)) any = true;
    if (!any) return false;
    TRealPoint3 lo, hi;
    // The sentinels are 1e30 low and -1e30 high, so the first point sets both corners; the test at
    // the end rejects a box that the extents call left inverted.
    lo.X = lo.Y = Real48(1.0e30L);
    hi.X = hi.Y = Real48(-1.0e30L);
    ContourListExtents(head, lo, hi);
    minX = lo.X.ToLongDouble();
    minY = lo.Y.ToLongDouble();
    maxX = hi.X.ToLongDouble();
    maxY = hi.Y.ToLongDouble();
    return minX <= maxX && minY <= maxY;
}

void StoreExtents(TombstoneItem& it, TTempElement* head) {
    long double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    // A list with no contour stores 0, 0, 0, 0. The values are narrowed to float.
    if (!ListBox(head, x1, y1, x2, y2)) x1 = y1 = x2 = y2 = 0;
    it.Extents[0] = static_cast<float>(x1);
    it.Extents[1] = static_cast<float>(y1);
    it.Extents[2] = static_cast<float>(x2);
    it.Extents[3] = static_cast<float>(y2);
}

bool FileExists(const std::string& path) {
    std::error_code ec;
    // An empty path is false without asking the filesystem, and the error_code overload turns
    // filesystem errors into false instead of throwing.
    return !path.empty() && std::filesystem::is_regular_file(path, ec);
}

std::string Upper(std::string s) {
    // The cast to unsigned char keeps std::toupper defined for bytes above 127. Upper is used only
    // to make the extension test case-insensitive.
    for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

// Reads a drawing file into `out` (geometric elements only). Errors are
// logged; the list stays empty.
void ReadDrawing(const std::string& file, ScratchList& out) {
    const std::string upper = Upper(file);
    // The engine's shared import list is emptied before the read, and again after the copy, so it
    // never carries this file's elements into another read.
    engine::DisposeImportedElements();
    // The test looks for ".DXF" anywhere in the upper-cased name and is tried before ".ZW7".
    if (upper.find(".DXF") != std::string::npos) {
        engine::ImportFileName = file;
        engine::ImportDxfDrawing(0);
        for (const TTempElement* e = engine::ImportedElementsHead; e; e = e->Next)
            if (Geometric(*e)) AppendElement(out.head, out.tail, *e);
        engine::DisposeImportedElements();
    } else if (upper.find(".ZW7") != std::string::npos) {
        // A read that throws is logged; the caller then finds no contour.
        try {
            files::HostDrawing d = files::ReadHostDrawing(file);
            for (const TTempElement* e = d.Elements.Head(); e; e = e->Next)
                if (Geometric(*e)) AppendElement(out.head, out.tail, *e);
        } catch (const std::exception& ex) {
            WriteLog(std::string("Lapide: ") + ex.what());
        }
    } else {
        WriteLog("Lapide: not a drawing file: " + file);
    }
}

// Reads an item's drawing, puts the lower corner of its box on the origin
// and hands its size back. False when it has no contour.
bool ReadDrawingAtOrigin(const std::string& file, ScratchList& out, long double& width, long double& height) {
    ReadDrawing(file, out);
    long double x1, y1, x2, y2;
    if (!ListBox(out.head, x1, y1, x2, y2)) {
        out.Clear();
        return false;
    }
    // The box's lower corner moves to the origin. A box (10, 5)–(60, 25) becomes (0, 0)–(50, 20),
    // with width 50 and height 20.
    OffsetElementList(out.head, -x1, -y1);
    width = x2 - x1;
    height = y2 - y1;
    return true;
}

// Only the X and Y of each element are transformed, each as v * scale + offset.
void ScaleAndPlace(ScratchList& d, long double sx, long double sy, long double dx, long double dy) {
    for (TTempElement* e = d.head; e; e = e->Next) {
        e->X = e->X.ToLongDouble() * sx + dx;
        e->Y = e->Y.ToLongDouble() * sy + dy;
    }
}

// Reflects each point about the vertical line at x (horizontal) or the horizontal line at y. For
// example, x=100 maps 130 to 70. Each arc's direction code is swapped because a reflection
// reverses orientation, and the bits above the low four of Kind are kept.
void Mirror(TTempElement* head, bool horizontal, long double x, long double y) {
    for (TTempElement* e = head; e; e = e->Next) {
        if (horizontal)
            e->X = 2 * x - e->X.ToLongDouble();
        else
            e->Y = 2 * y - e->Y.ToLongDouble();
        const unsigned code = KindCode(e->Kind);
        if (IsArcCode(code))
            e->Kind = static_cast<std::uint16_t>((e->Kind & ~0xFu) | (code == ecArcNeg ? ecArcPos : ecArcNeg));
    }
}

// Rounding first makes values below the working precision count as zero.
bool Positive(float v) { return RoundToPrecision(v) > 0; }

void ComposeDrawingItem(TombstoneItem& it, ScratchList& composed) {
    // Written as !(size > 0), so a NaN size is skipped along with zero and negative sizes.
    if (!(it.SizeX > 0) || !(it.SizeY > 0)) return;
    ScratchList item;
    const long double x = it.X, y = it.Y, w = it.SizeX, h = it.SizeY;
    const int kind = it.Kind();
    if (kind == kItemRelief) {
        // The relief's outline drawing, stretched over the relief's box.
        const std::string outline = ItemPath(it.SecondFileName);
        // Example: a relief box of 40 x 20 and an outline of 80 x 10 give scales 0.5 and 2, and
        // the outline's corner goes to (X-20, Y-10).
        long double ew = 0, eh = 0;
        if (FileExists(outline) && ReadDrawingAtOrigin(outline, item, ew, eh) && Positive(static_cast<float>(ew)) &&
            Positive(static_cast<float>(eh)))
            ScaleAndPlace(item, w / ew, h / eh, x - w / 2, y - h / 2);
        else
            item.Clear();
    } else if (kind == kItemEngraving) {
        const std::string file = ItemPath(it.FirstFileName);
        // Note the argument order: the vertical scale h/RefY comes before the horizontal w/RefX,
        // matching LoadItemDrawing's parameters.
        if (Positive(it.RefX) && Positive(it.RefY) && FileExists(file))
            LoadItemDrawing(file, h / it.RefY, w / it.RefX, it, item.head, item.tail);
    }
    // A picture, and a drawing that gave nothing, show their box.
    if (item.Empty()) ItemFrame(item, it);
    StoreExtents(it, item.head);
    composed.Splice(item);
}

// False when the font file exists but gives no font: the whole composition
// stops.
bool ComposeTextItem(TombstoneItem& it, const TemplateParameters& p, ScratchList& composed) {
    // The engine is one shared set of parameters, so every field it reads is set again here for
    // each item.
    fonts::TextEngineParameters& t = fonts::TextEngine();
    t.FontFileName = ItemPath(it.SecondFileName);
    t.OriginX = it.X;
    // The engine's Y runs opposite to the item's, hence the negated origin.
    t.OriginY = -static_cast<long double>(it.Y);
    t.CharacterHeight = it.SizeX;
    t.LineDistance = it.SizeY;
    t.WordDistance = it.RefX;
    t.CharacterDistance = it.RefY;
    // Bits 8 and 9 of Flags hold the justification, 0..3.
    t.Justification = static_cast<unsigned>((it.Flags >> 8) & 3);
    t.Proportional = (it.Flags & kItemProportional) != 0;
    // Each line of the memo is a line of the text ("Distanza righe" apart).
    t.Lines.clear();
    const std::u16string text = ItemText(it);
    std::u16string line;
    // CR, LF and CRLF each end a line. "A\r\nB\n" gives the lines "A", "B" and "", and empty text
    // gives one empty line.
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == u'\r' || text[i] == u'\n') {
            t.Lines.push_back(line);
            line.clear();
            if (text[i] == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n') ++i;
        } else {
            line.push_back(text[i]);
        }
    }
    t.Lines.push_back(line);
    t.TextStatus = 0;
    (void)p;

    // Both text flags are cleared before the engine's status is copied in, so a status from an
    // earlier run does not stay on the item.
    auto storeStatus = [&it, &t] {
        it.Flags &= ~(kItemTextFontMissing | kItemTextGlyphMissing);
        if (t.TextStatus & fonts::kTextFontMissing) it.Flags |= kItemTextFontMissing;
        if (t.TextStatus & fonts::kTextGlyphMissing) it.Flags |= kItemTextGlyphMissing;
    };
    // A missing font file flags the item and skips it, but the composition goes on. Extents keep
    // their earlier values.
    if (!FileExists(t.FontFileName)) {
        t.TextStatus |= fonts::kTextFontMissing;
        storeStatus();
        return true;
    }
    // A file that gives no font (unreadable, or no glyph in it) stops the
    // composition; the font's label shows why.
    const bool loaded = fonts::LoadVectorFont() && fonts::CurrentFont();
    // Fails on a failed load, on no current font, or, in memory mode, on a font without glyphs.
    if (!loaded || (t.MemoryMode && fonts::CurrentFont()->glyphs.empty())) {
        WriteLog("Lapide: no font from " + t.FontFileName + ", nothing is composed");
        t.TextStatus |= fonts::kTextFontMissing;
        storeStatus();
        return false;
    }
    ScratchList item;
    {
        // The raw contours are freed at the end of the block; only their geometric elements are
        // kept in `item`.
        ScratchList letters;
        fonts::TextToContours(letters.head, letters.tail);
        for (const TTempElement* e = letters.head; e; e = e->Next)
            if (Geometric(*e)) AppendElement(item.head, item.tail, *e);
    }
    if (it.Flags & kItemFlipHorizontal) Mirror(item.head, true, it.X, it.Y);
    if (it.Flags & kItemFlipVertical) Mirror(item.head, false, it.X, it.Y);
    // Extents cover the letters only; the frame is added afterwards.
    StoreExtents(it, item.head);
    storeStatus();

    const std::string outline = ItemPath(it.FirstFileName);
    ScratchList frame;
    // An outline file placed at scale 1 on the item's box is the frame. Failing that, the letters'
    // box is used, and text with no contour gets no frame.
    if (!FileExists(outline) || !LoadItemDrawing(outline, 1, 1, it, frame.head, frame.tail)) {
        long double x1, y1, x2, y2;
        if (ListBox(item.head, x1, y1, x2, y2)) Rectangle(frame.head, frame.tail, x1, y1, x2, y2, kStartItemFrame);
    }
    item.Splice(frame);
    composed.Splice(item);
    return true;
}

}  // namespace

// Places the drawing with its lower corner at (X - SizeX/2, Y - SizeY/2) and appends copies to the
// caller's list. It returns false, leaving that list untouched, when the file gives no contour.
bool LoadItemDrawing(const std::string& file, long double scaleY, long double scaleX, const TombstoneItem& item,
                     TTempElement*& head, TTempElement*& tail) {
    ScratchList d;
    long double w = 0, h = 0;
    if (!ReadDrawingAtOrigin(file, d, w, h)) return false;
    ScaleAndPlace(d, scaleX, scaleY, static_cast<long double>(item.X) - item.SizeX / 2.0L,
                  static_cast<long double>(item.Y) - item.SizeY / 2.0L);
    for (const TTempElement* e = d.head; e; e = e->Next) AppendElement(head, tail, *e);
    return true;
}

void CopyComposedList(const TTempElement* head) {
    for (const TTempElement* e = head; e; e = e->Next) {
        // A start is dropped when nothing follows it, when the next element is another start, or
        // when its first segment rounds to zero length.
        if (KindCode(e->Kind) == ecStart) {
            const TTempElement* n = e->Next;
            if (!n || KindCode(n->Kind) == ecStart) continue;
            if (RoundToPrecision(PointDistance(e->X, e->Y, n->X, n->Y)) <= 0) continue;
        }
        // AddShapeElement takes the element from the global CurrentElement, so the copy must come
        // first.
        CurrentElement = *e;
        AddShapeElement();
    }
}

void GenerateTombstone(TemplateParameters& p) {
    // The kind is set before anything is composed, so it holds even when nothing is emitted.
    MarkingIndex = kKindTombstone;
    ScratchList composed;
    const bool sumMachinings = (p.OptionBits & kOptionSumMachinings) != 0;
    for (int k = 0; k < kTombstoneItemCount; ++k) {
        TombstoneItem& it = p.TombstoneItems[k];
        if (!(it.Flags & kItemInUse)) continue;
        if (it.Kind() == kItemText) {
            // With "Somma lavorazioni" set, text items are left out entirely.
            if (sumMachinings) continue;
            // A font that gives nothing ends the run with no output at all; the items composed so
            // far are freed by the list's destructor.
            if (!ComposeTextItem(it, p, composed)) return;
        } else if (it.Kind() <= kItemEngraving) {
            ComposeDrawingItem(it, composed);
        }
    }
    // With no item composed, not even the slab outline is emitted.
    if (composed.Empty()) return;
    // The items come behind the slab outline, so that the drawing's first
    // contour (the one the host and the measurements take as the piece) is
    // the slab.
    ScratchList drawing;
    const long double W = p.SlabWidth, H = p.SlabHeight;
    Rectangle(drawing.head, drawing.tail, 0, 0, W, H, kStartSlabOutline);
    drawing.Splice(composed);
    CopyComposedList(drawing.head);
}

}  // namespace kvd
