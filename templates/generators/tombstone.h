// The "Lapide" generator: a slab with up to 16 items placed on it (pictures,
// reliefs, engravings and texts), each centred on its own position and
// scaled into its own box.
//
// Items are built one by one in an item list, appended to a composed list,
// and the composed list is copied into the drawing at the end, behind the
// slab outline (the slab is the drawing's first contour). The generator writes back into the items what it found: the
// box of each item as generated (Extents) and, for texts, the status of the
// text engine in flag bits 6 and 7.
//
// What each kind contributes (kinds are TombstoneItemKind, bits 2-4):
//   picture    its box as a grey frame (the picture itself is painted on
//              the preview only)
//   relief     its outline drawing (second file, ".DXF" or ".ZW7") fitted
//              into its box, or its box as a grey frame
//   engraving  its drawing (first file) scaled by the box over the drawing's
//              own size (+16, +20), or its box as a grey frame
//   text       the letters of its text in its font (second file), mirrored
//              on request, with an outline drawing (first file) or a grey
//              frame around the letters; left out with "Somma lavorazioni"
#pragma once
#include <string>

#include "kvd/element.h"
#include "templates/template_parameters.h"

namespace kvd {

// Flag bits the generator writes: the text engine's status bits 0 and 1.
inline constexpr std::int32_t kItemTextFontMissing = 1 << 6;
inline constexpr std::int32_t kItemTextGlyphMissing = 1 << 7;
// Flags of the start elements the generator makes: the slab outline and the
// frames of the items (the preview draws the first filled, the second grey).
inline constexpr std::uint32_t kStartSlabOutline = 1;
inline constexpr std::uint32_t kStartItemFrame = 2;

// Sets MarkingIndex to 4 and composes the items of `p` into the drawing
// through CurrentElement and AddShapeElement. Writes Extents and the text
// status bits of the items.
void GenerateTombstone(TemplateParameters& p);

// Reads the drawing `file` (".DXF" through the exchange library, ".ZW7" with
// the drawing file reader), puts the lower corner of its box on the origin,
// scales it by (scaleX, scaleY), moves it by (x - w/2, y - h/2) of `item`
// and appends its geometric elements to the list. False when the file gave
// no geometry (missing, unreadable, another kind of file, empty).
bool LoadItemDrawing(const std::string& file, long double scaleY, long double scaleX, const TombstoneItem& item,
                     TTempElement*& head, TTempElement*& tail);

// The copy into the drawing: a start element only when the next element
// exists, is a segment and ends away from it at the working precision; any
// other element only when its end point differs from that of the last
// element of the current container.
void CopyComposedList(const TTempElement* head);

}  // namespace kvd
