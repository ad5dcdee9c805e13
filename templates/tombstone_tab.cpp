// The "Lapide" tab of TPoligono: the item buttons and their file choosers,
// picking on the preview, showing the current item, enabling the tab's
// controls, the background picture, "New", saving the drawing as a part,
// and the machining choosers of the step and rectangle tabs.
#include <QImageReader>
#include <filesystem>

#include "base/containers.h"
#include "base/contour_extents.h"
#include "base/host_settings.h"
#include "base/log.h"
#include "engine/files/host_drawing_file.h"
#include "engine/files/relief_file.h"
#include "engine/view3d/view3d.h"
#include "kvd/error.h"
#include "templates/form_poligono.h"
#include "templates/generators/tombstone.h"
#include "templates/regeneration.h"
#include "templates/template_parameters.h"
#include "templates/tombstone_items.h"
#include "ui/controls.h"
#include "ui/dialogs.h"

namespace kvd {

namespace {

// Yellow marks the button of the current item's kind and an outline button whose file exists; the
// outline handler reads this colour to decide between clearing and choosing.
constexpr ui::Color kChosenColour = ui::clYellow;

bool FileExists(const std::string& path) {
    std::error_code ec;
    // An empty path is missing; the error_code form gives false instead of throwing.
    return !path.empty() && std::filesystem::is_regular_file(path, ec);
}

std::string Folder(std::string_view hostFolder) { return std::string(hostFolder); }

// Runs a chooser; the chosen path, or nothing when cancelled.
std::optional<std::string> Choose(const std::string& folder, const std::string& defaultName,
                                  const std::string& extensions, bool save = false) {
    ui::FileChooser c;
    c.folder = folder;
    c.defaultName = defaultName;
    c.extensions = extensions;
    c.save = save;
    // A cancelled chooser gives nothing, and each caller decides what that means.
    if (!c.Execute()) return std::nullopt;
    return c.fileName;
}

// A path that the item's 128-character name fields cannot hold is refused
// with a message, so that a cut name never points at another file.
bool StorePath(ShortString<128>& field, const std::string& path) {
    if (SetItemPath(field, path)) return true;
    ui::ShowMessage("Percorso troppo lungo o con caratteri non ammessi:\n" + path);
    return false;
}

// Gives item k the file `path` in its name field `field` and the kind that
// goes with it, from a cleared item; nullptr (item untouched) when the
// field cannot hold the path.
TombstoneItem* ItemTakingFile(int k, ShortString<128> TombstoneItem::*field, const std::string& path, int kind) {
    // The path is stored into a blank record first, so a refused path leaves the item, its
    // run-time data included, as it was.
    TombstoneItem probe{};
    if (!StorePath(probe.*field, path)) return nullptr;
    // Only after the path fits is the item reset, which releases its run-time data and zeroes its
    // old files, sizes and flags.
    ResetTombstoneItem(TemplateParams, k);
    TombstoneItem& it = TemplateParams.TombstoneItems[k];
    it.*field = probe.*field;
    SetItemKind(it, kind);
    // The in-use flag goes back on because the reset cleared it.
    it.Flags |= kItemInUse;
    return &it;
}

void SetLabelAlert(ui::Label& label, bool alert) {
    ui::Font f = label.GetFont();
    f.color = alert ? ui::clRed : ui::clWindowText;
    f.bold = alert;
    label.SetFont(f);
}

}  // namespace

void TPoligono::WireTombstoneHandlers() {
    // Binds a member function to the named button, so the same helper serves every button below.
    auto button = [this](const char* name, void (TPoligono::*handler)()) {
        Get<ui::BitButton>(name).OnClick = [this, handler] { (this->*handler)(); };
    };
    button("BitBtnWithColor5", &TPoligono::BitBtnWithColor5Click);
    button("BitBtnWithColor6", &TPoligono::BitBtnWithColor6Click);
    button("BitBtnWithColor7", &TPoligono::BitBtnWithColor7Click);
    button("BitBtnWithColor8", &TPoligono::BitBtnWithColor8Click);
    button("BitBtnWithColor9", &TPoligono::BitBtnWithColor9Click);
    button("BitBtnWithColor10", &TPoligono::BitBtnWithColor10Click);
    button("BitBtnWithColor11", &TPoligono::BitBtnWithColor11Click);
    button("BitBtn2", &TPoligono::BitBtn2Click);
    button("BitBtn9", &TPoligono::BitBtn9Click);
    button("BitBtn10", &TPoligono::BitBtn10Click);
    // The three machining buttons share one handler, which picks the field to set by the button's
    // name.
    for (const char* m : {"BitBtnWithColor1", "BitBtnWithColor2", "BitBtnWithColor4"}) {
        auto& b = Get<ui::BitButton>(m);
        b.OnClick = [this, &b] { MachiningChoiceClick(b); };
    }
    auto& image = Get<ui::Image>("Image1");
    image.OnMouseMove = [this](ui::ShiftState, int x, int y) { Image1MouseMove(x, y); };
    image.OnMouseUp = [this](ui::MouseButton, ui::ShiftState, int x, int y) { Image1MouseUp(x, y); };
}

// ---- the item list ------------------------------------------------------------

void TPoligono::BitBtnWithColor5Click() {
    const int k = FirstFreeTombstoneItem(TemplateParams);
    // With every slot in use this does nothing; EnabDisabLapide also disables the button then.
    if (k < 0) return;
    CurrentTombstoneItem = k;
    // The slot is reset before being marked in use, so no old file, size or run-time data stays in
    // it. No regeneration follows, since the new item has no file or size yet.
    ResetTombstoneItem(TemplateParams, k);
    TemplateParams.TombstoneItems[k].Flags |= kItemInUse;
    ShowTombstoneItem();
    EnabDisab();
    TemplateModified = true;
}

void TPoligono::BitBtnWithColor6Click() {
    if (CurrentTombstoneItem < 0) {
        ui::ShowMessage("Nessun elemento selezionato!");
        return;
    }
    ResetTombstoneItem(TemplateParams, CurrentTombstoneItem);
    // After deletion no item is current, so the kind-specific controls are hidden.
    CurrentTombstoneItem = -1;
    TemplateModified = true;
    ScheduleRegeneration();
    EnabDisab();
}

// ---- the files of the current item ------------------------------------------

void TPoligono::BitBtnWithColor7Click() {
    const int k = CurrentTombstoneItem;
    if (k < 0) return;
    auto path = Choose(Folder(Host.PictureFolder()), "", ".JPG;.BMP");
    if (!path) return;
    // The picture's size is read before the item is reset, so that a file
    // that cannot be read leaves the item as it was.
    QImageReader reader(QString::fromStdString(*path));
    reader.setDecideFormatFromContent(true);
    const QSize size = reader.size();
    // An invalid or empty size means the file is refused before the item is touched.
    if (!size.isValid() || size.isEmpty()) {
        ui::ShowMessage("Immagine non leggibile:\n" + *path);
        return;
    }
    TombstoneItem* taken = ItemTakingFile(k, &TombstoneItem::FirstFileName, *path, kItemImage);
    if (!taken) return;
    TombstoneItem& it = *taken;
    // The box starts at the picture's pixel size and keeps its proportions.
    it.Flags |= kItemProportional;
    it.SizeX = static_cast<float>(size.width());
    it.SizeY = static_cast<float>(size.height());
    ItemFileTaken();
}

void TPoligono::BitBtnWithColor8Click() {
    const int k = CurrentTombstoneItem;
    if (k < 0) return;
    auto path = Choose(Folder(Host.PictureFolder()), "*.ZCS", ".ZCS");
    if (!path) return;
    files::ReliefHeader h;
    try {
        // Only the header is read, before the item is touched, so an unreadable relief leaves the
        // item as it was.
        h = files::ReadReliefHeader(*path);
    } catch (const std::exception& e) {
        ui::ShowMessage(std::string("Bassorilievo non leggibile:\n") + e.what());
        return;
    }
    TombstoneItem* taken = ItemTakingFile(k, &TombstoneItem::FirstFileName, *path, kItemRelief);
    if (!taken) return;
    TombstoneItem& it = *taken;
    it.SizeX = it.RefX = h.SizeX;
    it.SizeY = it.RefY = h.SizeY;
    it.Depth = h.Depth;
    // Centring at half the size puts the box's corner at the origin: a relief 200 wide gets X =
    // 100, covering 0 to 200.
    it.X = h.SizeX / 2;
    it.Y = h.SizeY / 2;
    ItemFileTaken();
}

void TPoligono::BitBtnWithColor9Click() {
    const int k = CurrentTombstoneItem;
    if (k < 0) return;
    auto path = Choose(Folder(Host.PictureFolder()), "", ".ZW7");
    if (!path) return;
    files::HostDrawingHeader h;
    try {
        h = files::ReadHostDrawingHeader(*path);
    } catch (const std::exception& e) {
        ui::ShowMessage(std::string("Disegno non leggibile:\n") + e.what());
        return;
    }
    TombstoneItem* taken = ItemTakingFile(k, &TombstoneItem::FirstFileName, *path, kItemEngraving);
    if (!taken) return;
    TombstoneItem& it = *taken;
    // The box starts at the drawing's own size, which the composer keeps as
    // the reference the box scales it by.
    it.SizeX = it.RefX = static_cast<float>(h.Extents.Width());
    it.SizeY = it.RefY = static_cast<float>(h.Extents.Height());
    it.Flags |= kItemProportional;
    ItemFileTaken();
}

void TPoligono::BitBtnWithColor10Click() {
    const int k = CurrentTombstoneItem;
    if (k < 0) return;
    auto path = Choose(Folder(Host.FontFolder()), "*.ZF7", ".ZF7");
    if (!path) return;
    // A text item keeps its font in SecondFileName; its box stays at the zero size the reset gave
    // it.
    if (!ItemTakingFile(k, &TombstoneItem::SecondFileName, *path, kItemText)) return;
    ItemFileTaken();
}

void TPoligono::BitBtnWithColor11Click() {
    const int k = CurrentTombstoneItem;
    if (k < 0) return;
    TombstoneItem& it = TemplateParams.TombstoneItems[k];
    const int kind = it.Kind();
    // Only reliefs and texts have an outline file: a relief keeps it in SecondFileName, a text in
    // FirstFileName because its font takes SecondFileName.
    if (kind != kItemRelief && kind != kItemText) return;
    ShortString<128>& outline = kind == kItemRelief ? it.SecondFileName : it.FirstFileName;
    // A yellow button means the outline file exists, so clicking clears it; otherwise a file is
    // chosen, and a cancel or a refused path leaves the name as it was.
    if (Get<ui::BitButton>("BitBtnWithColor11").GetColor() == kChosenColour) {
        outline.assign("");
    } else {
        auto path = Choose(Folder(Host.PictureFolder()), "*.DXF;*.ZW7", ".DXF;.ZW7");
        if (path) StorePath(outline, *path);
    }
    EnabDisab();
    TemplateModified = true;
    // Calls the redraw timer's handler directly rather than scheduling it, as ItemFileTaken does.
    TimerRitracciaTimer();
}

// After an item took a file: the tab's controls, the item shown, the drawing
// regenerated at once.
void TPoligono::ItemFileTaken() {
    EnabDisab();
    ShowTombstoneItem();
    TemplateModified = true;
    TimerRitracciaTimer();
}

// ---- the tab's own buttons ----------------------------------------------------

void TPoligono::BitBtn2Click() {
    auto path = Choose(Folder(Host.PictureFolder()), "", ".JPG;.BMP");
    if (!path) {
        // Cancelling the chooser removes the background picture.
        TemplateParams.BackgroundImage.assign("");
    } else if (!SetItemPath(TemplateParams.BackgroundImage, *path)) {
        ui::ShowMessage("Percorso troppo lungo o con caratteri non ammessi:\n" + *path);
    }
    TemplateModified = true;
    ScheduleRegeneration();
}

void TPoligono::BitBtn9Click() {
    ResetTombstone(TemplateParams);
    CurrentTombstoneItem = -1;
    // Every slot is written back to the controls so that the zeroed values show.
    ParametersToControls(templates::AllSlots(), LastItemIndex);
    EnabDisab();
    TemplateModified = true;
    ScheduleRegeneration();
}

void TPoligono::BitBtn10Click() {
    const TTempElement* head = FirstContainerElements();
    // With no contours there is nothing to save.
    if (!head) return;
    const std::string extension = HostFileTypeExtension(Host.FileTypeIndex());
    // The default name uses the host's file-type extension while the filter lists .ZW7.
    auto path = Choose(Folder(Host.DrawingFolder()), "*" + extension, ".ZW7", true);
    if (!path) return;
    try {
        files::WriteHostDrawing(*path, head);
    } catch (const std::exception& e) {
        ui::ShowMessage(std::string("Salvataggio non riuscito:\n") + e.what());
    }
}

void TPoligono::MachiningChoiceClick(ui::BitButton& button) {
    const int type = Host.MachiningFileTypeIndex();
    auto path = Choose(Folder(Host.MachiningFolder()), std::string("*") + HostFileTypeExtension(type),
                       MachiningExtensionList(type));
    // Any button other than the two step buttons sets the circular hole machining.
    ShortString<128>& name = button.Name() == "BitBtnWithColor1"   ? TemplateParams.StepOuterMachining
                             : button.Name() == "BitBtnWithColor2" ? TemplateParams.StepInnerMachining
                                                                   : TemplateParams.CircularHoleMachining;
    // Cancelling clears the machining for that button.
    if (!path) {
        name.assign("");
    } else if (SetItemPath(name, *path)) {
        // Only the outer step machining reloads the machinings.
        if (button.Name() == "BitBtnWithColor1") LoadMachinings();
    } else {
        ui::ShowMessage("Percorso troppo lungo o con caratteri non ammessi:\n" + *path);
    }
    TemplateModified = true;
    ScheduleRegeneration();
}

// ---- picking and showing ------------------------------------------------------

void TPoligono::Image1MouseMove(int x, int y) {
    LastImgX = x;
    LastImgY = y;
}

void TPoligono::Image1MouseUp(int x, int y) {
    LastImgX = x;
    LastImgY = y;
    // Picks only on the Lapide tab with a valid preview whose scale is positive, which also keeps
    // the division below from using zero.
    if (ActiveTab() != TemplateTab::Lapide || !tombstonePreview_.valid || tombstonePreview_.S <= 0) return;
    // The inverse of the painting's mapping, its origin included, so that an
    // item left of or above the slab is picked where it is painted.
    const double dx = (LastImgX - tombstonePreview_.offX) / tombstonePreview_.S + tombstonePreview_.minX;
    const double dy = (LastImgY - tombstonePreview_.offY) / tombstonePreview_.S + tombstonePreview_.minY;
    const int k = PickTombstoneItem(TemplateParams, dx, dy);
    // A click on no item keeps the current one.
    if (k < 0) return;
    CurrentTombstoneItem = k;
    EnabDisab();
    ShowTombstoneItem();
}

void TPoligono::ShowTombstoneItem() {
    const int k = CurrentTombstoneItem;
    const bool wasPutting = Putting;
    // Putting is false while the parameter slots are written to the controls, true while the
    // checkboxes and radio group below are set, and restored to its old value at the end.
    Putting = false;
    // Refreshes only slots 91 to 99 and 177 to 179, not the whole form.
    ParametersToControls(templates::SlotRange(91, 99) | templates::Slots({177, 178, 179}), LastItemIndex);
    Putting = true;
    std::string index, file;
    // With no current item the labels show "[]" and an empty name, and the checkboxes keep their
    // state.
    if (k >= 0 && k < kTombstoneItemCount) {
        const TombstoneItem& it = TemplateParams.TombstoneItems[k];
        // The label counts items from 1.
        index = std::to_string(k + 1);
        file = ItemFileCaption(it);
        Get<ui::CheckBox>("CheckBox1").SetChecked((it.Flags & kItemFlipHorizontal) != 0);
        Get<ui::CheckBox>("CheckBox3").SetChecked((it.Flags & kItemFlipVertical) != 0);
        Get<ui::RadioGroup>("RadioGroup18").SetItemIndex(k);
    }
    Get<ui::Label>("Label166").SetCaption("[" + index + "]");
    Get<ui::Label>("Label98").SetCaption(file);
    Putting = wasPutting;
}

void TPoligono::TombstoneRegenerated(const PreviewGeometry& g) {
    tombstonePreview_ = g;
    const int k = CurrentTombstoneItem;
    // With no current item the flags are 0, so neither label is marked.
    const std::int32_t flags = (k >= 0 && k < kTombstoneItemCount) ? TemplateParams.TombstoneItems[k].Flags : 0;
    SetLabelAlert(Get<ui::Label>("Label94"), (flags & kItemTextGlyphMissing) != 0);
    SetLabelAlert(Get<ui::Label>("Label98"), (flags & kItemTextFontMissing) != 0);
}

void TPoligono::EnabDisabLapide() {
    const int k = CurrentTombstoneItem;
    const bool current = k >= 0 && k < kTombstoneItemCount;
    const TombstoneItem* it = current ? &TemplateParams.TombstoneItems[k] : nullptr;
    // A kind of -1 without a current item hides every kind-specific control below.
    const int c = it ? it->Kind() : -1;

    const char* kinds[] = {"BitBtnWithColor7", "BitBtnWithColor8", "BitBtnWithColor9", "BitBtnWithColor10"};
    // The four file buttons are listed in kind order 0 to 3, so the button whose position equals
    // the item's kind is coloured.
    for (int i = 0; i < 4; ++i) {
        auto& b = Get<ui::BitButton>(kinds[i]);
        b.SetEnabled(current);
        b.SetColor(c == i ? kChosenColour : ui::clBtnFace);
    }

    // The option to sum machinings hides the per-item placement controls and the background
    // button.
    const bool sum = (TemplateParams.OptionBits & kOptionSumMachinings) != 0;
    for (const char* m : {"Label103", "Label164", "Label165", "Edit111", "Edit155", "Edit156", "CheckBox1", "CheckBox3"})
        Get<ui::Control>(m).SetVisible(!sum);
    Get<ui::Panel>("Panel1").SetVisible(!sum && current);
    Get<ui::BitButton>("BitBtn2").SetVisible(!sum);
    if (!sum) Get<ui::BitButton>("BitBtn2").SetEnabled(true);

    auto show = [this](const char* name, bool on) { Get<ui::Control>(name).SetVisible(on); };
    show("CheckBox4", c >= 0 && c < 4);
    show("Label98", c >= 0 && c < 4);
    for (const char* n : {"RadioGroup19", "MemoScrittura", "Label96", "Label97", "Edit95", "Edit96"}) show(n, c == 3);
    if (!sum) {
        // In sum mode these two stay hidden from the loop above whatever the kind.
        show("CheckBox1", c == 3);
        show("CheckBox3", c == 3);
    }
    // The colour take-over and the white transparency act on pictures; the
    // fit to the surface on reliefs.
    show("CheckBox15", c == kItemImage);
    show("CheckBox16", c == kItemImage);
    show("CheckBox17", c == kItemRelief);
    for (const char* n : {"Label92", "Edit91", "Label93", "Edit92"}) show(n, c >= 0 && c < 4);
    show("Label91", c >= 0 && c < 3);
    show("Label167", c >= 0 && c < 3);
    show("Label94", c == 3);
    show("Label95", c == 3);
    show("Edit93", c >= 0 && c < 4);
    show("Edit94", c >= 0 && c < 4);

    // Add stays enabled while any slot is free; delete while any item is in use, though its
    // handler acts on the current item and checks for one itself.
    Get<ui::BitButton>("BitBtnWithColor5").SetEnabled(FirstFreeTombstoneItem(TemplateParams) >= 0);
    Get<ui::BitButton>("BitBtnWithColor6").SetEnabled(AnyTombstoneItemInUse(TemplateParams));

    auto& outline = Get<ui::BitButton>("BitBtnWithColor11");
    // The outline button shows only for kinds 1 and 3; its hint is the outline path read from the
    // field that kind uses.
    outline.SetVisible(c == 1 || c == 3);
    std::string path;
    if (c == 1) path = ItemPath(it->SecondFileName);
    if (c == 3) path = ItemPath(it->FirstFileName);
    outline.SetHint(path);
    // This colour is what the outline handler reads to decide between clearing and choosing.
    outline.SetColor(FileExists(path) ? kChosenColour : ui::clBtnFace);
}

// ---- the 3D view ------------------------------------------------------------

namespace {

// Item k as the 3D view places it: centre, size, the relief's own size, file.
view3d::SceneItem SceneItemOf(const TombstoneItem& it, int k) {
    view3d::SceneItem item;
    item.index = k;
    item.x = it.X;
    item.y = it.Y;
    item.width = it.SizeX;
    item.height = it.SizeY;
    item.reliefSizeX = it.RefX;
    item.reliefSizeY = it.RefY;
    item.file = ItemPath(it.FirstFileName);
    return item;
}

}  // namespace

void TPoligono::WireView3D() {
    view3d_ = std::make_unique<view3d::View3D>();
    // The 3D view gets the GL panel, the 2D image and the scene timer.
    view3d_->AttachPanel(&Get<ui::Panel>("PanelGL"), &Get<ui::Image>("Image1"), &Get<ui::Timer>("TimerDrawScene"));
    // "Save as picture" and the top view only mean something in 3D.
    auto& save = Get<ui::BitButton>("BitBtn20");
    auto& top = Get<ui::BitButton>("BitBtnWithColor3");
    save.SetVisible(false);
    top.SetVisible(false);
    // The buttons are captured by reference and shown only while the view is in 3D.
    view3d_->OnModeChanged = [&save, &top](bool is3D) {
        save.SetVisible(is3D);
        top.SetVisible(is3D);
    };
    // Clearing empties the item's first file and box, so the painting skips it and the next 3D
    // regeneration leaves it out; its in-use flag and kind stay.
    view3d_->OnItemCleared = [this](int k) {
        if (k < 0 || k >= kTombstoneItemCount) return;
        TombstoneItem& it = TemplateParams.TombstoneItems[k];
        it.FirstFileName.assign("");
        it.SizeX = 0;
        it.SizeY = 0;
        ScheduleRegeneration();
    };
    Get<ui::BitButton>("BitBtn16").OnClick = [this] { view3d_->Toggle(); };
    top.OnClick = [this] { view3d_->TopView(); };
    save.OnClick = [this] { BitBtn20Click(); };
    // The 2D preview paints a relief item with the picture the 3D view makes
    // of it, and keeps the relief's own size in the item.
    SetReliefPictureMaker([this](int k) -> std::optional<ui::Picture> {
        // Gives nothing before the 3D view exists or for an index outside the table.
        if (!view3d_ || k < 0 || k >= kTombstoneItemCount) return std::nullopt;
        TombstoneItem& it = TemplateParams.TombstoneItems[k];
        std::optional<view3d::ReliefPicture> made = view3d_->MakeReliefPicture(SceneItemOf(it, k));
        if (!made) return std::nullopt;
        // The record takes the rendered relief's size, replacing the mesh size the painting set
        // just before calling the maker.
        it.RefX = static_cast<float>(made->sizeX);
        it.RefY = static_cast<float>(made->sizeY);
        return made->picture;
    });
}

void TPoligono::View3DRegenerated(const PreviewGeometry& g) {
    if (!view3d_) return;
    TTempElement* head = FirstContainerElements();
    view3d_->SetSlab(head, 0.1 * g.S);
    TRealPoint3 min{}, max{};
    // The bounds start at ±1e30 so the first contour point replaces them; if they stay crossed,
    // there were no points and no extent is set.
    min.X = min.Y = 1e30L;
    max.X = max.Y = -1e30L;
    ContourListExtents(head, min, max);
    if (static_cast<long double>(min.X) <= static_cast<long double>(max.X))
        view3d_->SetExtent({static_cast<double>(min.X), static_cast<double>(min.Y), static_cast<double>(max.X),
                            static_cast<double>(max.Y)});
    // The stone is read again only when another picture is chosen.
    const std::string background = ItemPath(TemplateParams.BackgroundImage);
    // Compares with the last path sent, so an unchanged background is not read again.
    if (background != view3dBackground_) {
        view3d_->SetBackgroundPicture(background);
        view3dBackground_ = background;
    }
    std::vector<view3d::SceneItem> items;
    for (int k = 0; k < kTombstoneItemCount; ++k) {
        const TombstoneItem& it = TemplateParams.TombstoneItems[k];
        // Only items with a first file name go to the scene, whatever their kind.
        if (it.FirstFileName.empty()) continue;
        items.push_back(SceneItemOf(it, k));
    }
    view3d_->SetItems(std::move(items));
}

void TPoligono::BitBtn20Click() {
    // Saving works only in 3D mode; otherwise the click does nothing.
    if (!view3d_ || !view3d_->Is3D()) return;
    auto path = Choose(Folder(Host.PictureFolder()), std::string(Host.DefaultPictureName()), ".JPG;.BMP", true);
    if (!path) return;
    try {
        view3d_->SaveRendering(*path);
    } catch (const std::exception& e) {
        ui::ShowMessage(std::string("Salvataggio non riuscito:\n") + e.what());
    }
}

}  // namespace kvd
