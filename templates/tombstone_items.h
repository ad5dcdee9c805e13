// The items of the "Lapide" tab without their controls: file names, the
// run-time data an item carries while the dialog runs (a relief's mesh, the
// picture painted on the preview), resetting, picking on the preview.
//
// Run-time data lives in a table of this library, one entry per item. The
// item's three 32-bit run-time fields (+180, +184, +188) hold the token of
// its entry, so an item record that was copied, loaded or zeroed never
// reaches data that belongs to another record: a token that does not match
// is stale and the data is made again.
#pragma once
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "engine/files/relief_surface.h"
#include "templates/template_parameters.h"
#include "ui/picture.h"

namespace kvd {

inline constexpr int kTombstoneItemCount = 16;

// An item's file name (Windows-1252 in the record) as a UTF-8 path.
std::string ItemPath(const ShortString<128>& name);
// Stores a UTF-8 path; false (nothing stored) when it does not fit the
// field's 128 characters or has characters the field cannot hold.
bool SetItemPath(ShortString<128>& name, const std::string& path);
// The text of a text item (up to the first zero or 255 characters).
std::u16string ItemText(const TombstoneItem& item);
void SetItemKind(TombstoneItem& item, int kind);

// ---- run-time data ----------------------------------------------------------

// The preview picture of item k, or null when it has none (yet).
ui::Picture* ItemPreviewPicture(const TombstoneItem& item, int k);
// Makes `picture` the preview picture of item k (its old one is released).
ui::Picture& SetItemPreviewPicture(TombstoneItem& item, int k, std::unique_ptr<ui::Picture> picture);
// The relief mesh of item k, read from its first file on first use; null
// when it cannot be read (the reason is logged once per reading).
const files::ReliefSurface* ItemReliefSurface(TombstoneItem& item, int k);
// Releases the run-time data of item k and zeroes its 836 bytes.
void ResetTombstoneItem(TemplateParameters& p, int k);
// "New": releases the run-time data of every item, zeroes the items and the
// tab's 6976 bytes from the slab size on (slab, text options, reserved).
void ResetTombstone(TemplateParameters& p);
// Number of run-time entries holding data (tests).
int LiveItemRunTimeEntries();

// Picture of a relief item as the 3D view renders it, set by the 3D view.
// Without one (or when it gives nothing) a relief item paints nothing.
using ReliefPictureMaker = std::function<std::optional<ui::Picture>(int item)>;
void SetReliefPictureMaker(ReliefPictureMaker maker);
const ReliefPictureMaker& CurrentReliefPictureMaker();

// ---- the item list ----------------------------------------------------------

int FirstFreeTombstoneItem(const TemplateParameters& p);  // -1 when all 16 are in use
bool AnyTombstoneItemInUse(const TemplateParameters& p);

// The item under a drawing point: a text by its generated box, any other
// item by its box around its position; the last item hit wins. -1 for none.
int PickTombstoneItem(const TemplateParameters& p, double x, double y);

// The file name without folder that Label98 shows: the first file name for
// pictures, reliefs and engravings, the second (the font) for texts.
std::string ItemFileCaption(const TombstoneItem& item);

// The extension list of the machining chooser: the three machining file
// types joined by ";", the host's type first.
std::string MachiningExtensionList(int hostMachiningType);

}  // namespace kvd
