// TPoligono, the templates form "Forme parametrizzate": eleven tabs of
// parameters on the left, the live preview on the right, OK / "Chiudi" and
// the send to the sibling cutting program below the tabs.
//
// Life of the form in one dialog run: creation loads "KvdTemplates.DEF" and
// prepares editing; showing localises the form, puts the parameters into
// the controls and schedules the first regeneration; every change of a
// parameter schedules a regeneration 500 ms after the last change
// (TimerRitraccia); closing writes the tombstone list when confirmed;
// destruction saves "KvdTemplates.DEF" and releases the preview's overlay
// edits. The editing handlers and EnabDisab are in parameter_editing.cpp.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "templates/generators/irregular_polygon.h"
#include "templates/parameter_editing_slots.h"
#include "templates/preview_geometry.h"
#include "templates/template_tabs.h"
#include "ui/controls.h"
#include "ui/form.h"

namespace kvd {

// The edits that get an overlay edit on the preview, named "Box" + name.
inline constexpr int kOverlayEditCount = 29;
extern const char* const kOverlayEditNames[kOverlayEditCount];

// Client size of the form on a screen whose free area is availableWidth x
// availableHeight: that area less room for the window frame. In a headless
// run nobody sees the window: the designed 1100 x 720 is then the least, so
// batch previews keep their size on a nominal small screen.
struct FormSize {
    int width, height;
    bool operator==(const FormSize&) const = default;
};
FormSize FormSizeForScreen(int availableWidth, int availableHeight, bool headless);

namespace view3d {
class View3D;
}

class TPoligono : public ui::Form {
public:
    TPoligono();
    ~TPoligono() override;

    // ---- state of editing ---------------------------------------------
    bool Putting = true;            // the form writes controls itself: handlers return at once
    bool ForcingItemIndex = false;  // an item selection is being forced
    int LastItemIndex = 0;          // polygon kind of "Irregolare" shown (0..5)
    int CurrentTombstoneItem = -1;  // item of "Lapide" being edited, -1 none
    int RegenerationCount = 0;      // regenerations run by this form (diagnostics, tests)

    TemplateTab ActiveTab() const;
    void ScheduleRegeneration();

    // ---- lifecycle ------------------------------------------------------
    void FormCreate();
    void FormShow();
    void FormClose(ui::CloseAction& action);
    void FormDestroy();
    void FormKeyUp(int key, ui::ShiftState shift);
    void TimerRitracciaTimer();
    void ShowIrregularDerivedValues(IrregularTrigger trigger);
    void RegenerateIfPending();
    void BitBtn8Click();
    void BitBtnSendLintraClick();
    void BitBtnMatriceClick(ui::BitButton& button);

    // ---- parameter editing (parameter_editing.cpp) ------------------------
    // Reads the controls of the marked slots into TemplateParameters (the
    // "Irregolare" values into working set `kind`), then schedules a
    // regeneration.
    void ControlsToParameters(const templates::SlotMask& mask, int kind);
    // Shows the fields of the marked slots in their controls, with Putting
    // set (nothing when it is already set).
    void ParametersToControls(const templates::SlotMask& mask, int kind);
    void EnabDisab();

    void Edit7Change(ui::Edit& edit);
    void CheckBox1Click(ui::CheckBox& box);
    void RadioGroup1Click();
    void RadioGroup2Click(ui::RadioGroup& group);
    void RadioGroup3Click(ui::RadioGroup& group);
    void RadioGroup10Click();
    void CheckListBox1Click();
    void ColorBox1Select(ui::ColorBox& box);
    void MemoScritturaChange();
    void PageControl1Change();
    void PageControl6Change();
    void PageControl2Change();
    void BitBtn3Click();
    void BitBtn4Click();

    // ---- "Lapide" items and files (tombstone_tab.cpp) ----------------------
    int LastImgX = 0, LastImgY = 0;  // last mouse position on Image1
    void BitBtnWithColor5Click();    // add an item
    void BitBtnWithColor6Click();    // delete the current item
    void BitBtnWithColor7Click();    // picture
    void BitBtnWithColor8Click();    // relief
    void BitBtnWithColor9Click();    // engraving
    void BitBtnWithColor10Click();   // font of a text
    void BitBtnWithColor11Click();   // outline drawing of a relief or a text
    void BitBtn2Click();             // background picture
    void BitBtn9Click();             // "New"
    void BitBtn10Click();            // save the drawing as a tombstone part
    void MachiningChoiceClick(ui::BitButton& button);  // BitBtnWithColor1, 2 and 4
    void Image1MouseMove(int x, int y);
    void Image1MouseUp(int x, int y);
    void ShowTombstoneItem();
    void EnabDisabLapide();
    void BitBtn20Click();            // save the 3D rendering as a picture

private:
    void BuildControls();
    void WireHandlers();
    void CreateOverlayEdits();
    void ApplyEditingSetup();
    void LoadMachinings();
    void LocaliseAndCopyCaptions();
    void LayoutForm();
    void PaintPreviewNow();
    void ShowItemChoices();
    void SendKitchenGroupCommand();
    void UpdatePreviewControls();
    void WireTombstoneHandlers();
    void TombstoneRegenerated(const PreviewGeometry& g);
    void ItemFileTaken();
    void WireView3D();
    void View3DRegenerated(const PreviewGeometry& g);

    // parameter_editing.cpp
    void ShowSlot(const templates::SlotDef& def, int kind);
    void ReadSlot(const templates::SlotDef& def, int kind);
    void MarkUnreadable(ui::Edit& edit, bool unreadable);
    void RefillItems(const templates::SlotDef& def, bool maxCaption, bool activatePage);
    void UpdateLinkedHole();
    void LinkedHoleEdited();
    void KeepTombstoneProportion(int slot, templates::SlotMask& mask);
    void ReadAlwaysReadChoices();
    std::uint8_t* SlotField(const templates::SlotDef& def) const;

    PreviewGeometry tombstonePreview_;  // scale and offsets of the last "Lapide" painting
    bool linkedHoleGuard_ = false;
    std::vector<ui::Edit*> overlays_;
    std::unique_ptr<view3d::View3D> view3d_;  // the tombstone's 3D view (BitBtn16)
    std::string view3dBackground_;            // the stone picture the view holds
};

}  // namespace kvd
