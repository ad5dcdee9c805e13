// Painting the picture and relief items of "Lapide" on the preview, over
// the contours, in index order (a higher index covers a lower one).
#pragma once
#include "templates/preview_geometry.h"
#include "templates/template_parameters.h"
#include "ui/canvas.h"
#include "ui/picture.h"

namespace kvd {

// The pixel rectangle of an item's box on the preview.
ui::Rect ItemPreviewRect(const TombstoneItem& item, const PreviewGeometry& g);

// The colour take-over of a picture laid on a stone: `stone` holds the
// preview's pixels under the picture, already stretched to the picture's
// size. The reference level A is the mean of the picture's pixel (0, 0);
// every pixel whose blue value is P gets, in each channel, the stone's
// value b moved towards white (P > A) or black (P < A) by
// round((255 - b) * (P - A) * 0.9 / 255), kept within 0..255. The result is
// a new 24-bit picture with the transparency of `picture`.
ui::Picture TakeOverStoneColour(const ui::Picture& picture, const ui::Picture& stone);

// Paints every item whose box is not empty and whose first file exists:
// pictures (".JPG", ".BMP", read once and kept as the item's preview
// picture), reliefs (".ZCS", the picture the 3D view renders). The kept
// picture is never changed by the colour take-over: each painting blends a
// fresh copy.
void PaintTombstoneItems(ui::Canvas& canvas, const PreviewGeometry& g, TemplateParameters& p);

}  // namespace kvd
