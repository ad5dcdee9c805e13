// Parameter editing of the templates form: moving values between controls
// and TemplateParameters slot by slot, the change handlers, and the
// enabling rules.
#include <QString>

#include <cfloat>
#include <cmath>
#include <cstring>

#include "base/cp1252.h"
#include "base/geometry.h"
#include "base/host_settings.h"
#include "base/number_format.h"
#include "base/precision.h"
#include "templates/app_link.h"
#include "templates/dimension_marks.h"
#include "templates/form_poligono.h"
#include "templates/generators/irregular_polygon.h"
#include "templates/parameter_editing_text.h"
#include "templates/regeneration.h"
#include "templates/template_output.h"
#include "templates/template_parameters.h"

namespace kvd {

using templates::SlotDef;
using templates::SlotMask;
using templates::SlotType;
using templates::Slots;
using templates::SlotRange;

namespace {


// Copies sizeof(V) bytes from p into a local, so a field of the record can be read at any byte
// offset without alignment or aliasing trouble.
template <typename V>
V Load(const std::uint8_t* p) {
    V v;
    std::memcpy(&v, p, sizeof v);
    return v;
}
// The counterpart of Load: writes exactly sizeof(V) bytes of v at p, so p must point at a field at
// least that wide.
template <typename V>
void Store(std::uint8_t* p, V v) {
    std::memcpy(p, &v, sizeof v);
}

// Whether the "Irregolare" slot is read and shown for the kind.
bool QuadSlotInUse(int quadSlot, int kind) {
    // quadSlot is the index into the Slot array of a quadrilateral set (def.offset of a Quad
    // slot); for example kind 2 drops slot 7, kind 3 drops slots 2 and 3, and kind 0 keeps all of
    // them.
    if (quadSlot == 7) return kind != 2;                 // "Lato sotto"
    if (quadSlot == 2 || quadSlot == 3) return kind == 0 || kind == 5;  // "Diagonale", "Allineamento"
    return true;
}

// Slots whose change marks the direction of a kind as typed.
int DirectionKindOfSlot(int slot) {
    // Gives the kind that Edit7Change passes to MarkDirectionTyped; -1 for every other slot, which
    // Edit7Change then skips.
    switch (slot) {
        case 113: return 6;
        case 140: return 5;
        case 141: return 7;
        case 142: return 8;
        case 143: return 0;
        case 144: return 1;
        case 145: return 2;
        case 146: return 3;
        case 147: return 9;
        default: return -1;
    }
}

// Returns the first table entry whose control name equals name ignoring case, or nullptr when
// there is none. Lengths are compared before the QString comparison, and entries with a tick index
// (tick >= 0) are never returned.
const SlotDef* SlotOfControl(std::string_view name) {
    for (const SlotDef& d : templates::SlotTable())
        if (d.control.size() == name.size() && QString::fromUtf8(d.control.data(), static_cast<int>(d.control.size()))
                                                       .compare(QString::fromUtf8(name.data(), static_cast<int>(name.size())),
                                                                Qt::CaseInsensitive) == 0 &&
            d.tick < 0)
            return &d;
    return nullptr;
}

// Slot offsets and strides are byte counts from the start of this one TemplateParams record.
std::uint8_t* Record() { return reinterpret_cast<std::uint8_t*>(&TemplateParams); }

// The radio group of an item page and the mask of the slots it shows.
struct ItemPage {
    const char* group;
    SlotMask mask;
};

// Exact, case-sensitive lookup by group name; an unknown group gives nullptr, and RadioGroup3Click
// then does nothing. For example, RadioGroup3 refreshes slots 30 to 33 plus 209.
const ItemPage* ItemPageOf(const std::string& group) {
    static const ItemPage pages[] = {
        {"RadioGroup3", SlotRange(30, 33) | Slots({209})},
        {"RadioGroup4", SlotRange(34, 36)},
        {"RadioGroup5", SlotRange(37, 39)},
        {"RadioGroup6", SlotRange(40, 42)},
        {"RadioGroup7", SlotRange(43, 45)},
        {"RadioGroup8", SlotRange(46, 48)},
        {"RadioGroup11", SlotRange(76, 79)},
        {"RadioGroup12", SlotRange(80, 82)},
        {"RadioGroup13", SlotRange(83, 85)},
        {"RadioGroup18", SlotRange(91, 99)},
        {"RadioGroup21", SlotRange(129, 131)},
    };
    for (const auto& p : pages)
        if (group == p.group) return &p;
    return nullptr;
}

}  // namespace

// ---- transfer -------------------------------------------------------------

std::uint8_t* TPoligono::SlotField(const SlotDef& def) const {
    // Ungrouped slots sit at a fixed offset. Tombstone item slots are indexed by
    // CurrentTombstoneItem, Count slots are fixed because they hold the count itself, and other
    // grouped slots are indexed by their radio group's selected button: offset 100 and stride 48
    // with button 2 gives byte 196.
    if (def.group.empty()) return Record() + def.offset;
    if (def.group == templates::kTombstoneItem) {
        // Only items 0 to 15 exist, so no current item (-1) gives nullptr and the callers skip the
        // slot.
        if (CurrentTombstoneItem < 0 || CurrentTombstoneItem >= 16) return nullptr;
        return Record() + def.offset + def.stride * CurrentTombstoneItem;
    }
    if (def.type == SlotType::Count) return Record() + def.offset;
    auto& g = Get<ui::RadioGroup>(def.group);
    const int i = g.ItemIndex();
    // An empty group or a group with no selection has no entry to read or write.
    if (g.ItemCount() <= 0 || i < 0 || i >= g.ItemCount()) return nullptr;
    return Record() + def.offset + def.stride * i;
}

// The mark goes on the dialog's edit and on its box on the preview alike.
void TPoligono::MarkUnreadable(ui::Edit& edit, bool unreadable) {
    static const std::string kWhy =
        "Valore non numerico, non usato (separatore decimale: il punto); il disegno usa l'ultimo valore valido";
    std::string name = edit.Name();
    // Removing a leading "Box" gives the dialog edit's name, so both that edit and its preview box
    // ("Box" + name) get the mark, whichever of the two was passed.
    if (name.rfind("Box", 0) == 0) name.erase(0, 3);
    for (const std::string& n : {name, "Box" + name})
        if (auto* e = dynamic_cast<ui::Edit*>(FindComponent(n))) e->SetUnreadable(unreadable, kWhy);
}

void TPoligono::ReadSlot(const SlotDef& def, int kind) {
    // A control that is not found is skipped silently; each slot type below converts the control's
    // value into its own field format.
    Component* c = FindComponent(def.control);
    if (!c) return;
    auto text = [&]() -> std::string {
        auto* e = dynamic_cast<ui::Edit*>(c);
        return e ? e->Text() : std::string();
    };
    // A number edit whose text is not read keeps it, and the field its last
    // good value; the edit is marked so the operator sees it is not used.
    auto used = [&](bool ok) {
        if (auto* e = dynamic_cast<ui::Edit*>(c)) MarkUnreadable(*e, !ok);
    };
    // Quad slots are stored in the working set of the given kind at index def.offset, not in the
    // record; slots the kind does not use are left untouched.
    if (def.type == SlotType::Quad) {
        if (kind < 0 || kind >= kQuadrilateralKinds || !QuadSlotInUse(def.offset, kind)) return;
        auto v = templates::ReadDecimal(text());
        // The bound rejects infinities, and NaN compares false, so only finite values reach the
        // field.
        const bool ok = v && std::fabs(*v) <= DBL_MAX;
        if (ok) WorkingQuadSets[kind].Slot[def.offset] = static_cast<double>(*v);
        used(ok);
        return;
    }
    // A LinkedHole slot has no field of its own; UpdateLinkedHole derives it.
    if (def.type == SlotType::LinkedHole) return;
    std::uint8_t* f = SlotField(def);
    if (!f) return;
    switch (def.type) {
        case SlotType::R6: {
            auto v = templates::ReadDecimal(text());
            // A value beyond kReal48Max is treated like unreadable text: the field keeps its last
            // value and the edit is marked.
            const bool ok = v && std::fabs(*v) <= kReal48Max;
            if (ok) Store(f, Real48(*v));
            used(ok);
            break;
        }
        case SlotType::D8: {
            auto v = templates::ReadDecimal(text());
            const bool ok = v && std::fabs(*v) <= DBL_MAX;
            if (ok) Store(f, static_cast<double>(*v));
            used(ok);
            break;
        }
        case SlotType::F4: {
            auto v = templates::ReadDecimal(text());
            const bool ok = v && std::fabs(*v) <= FLT_MAX;
            if (ok) Store(f, static_cast<float>(*v));
            used(ok);
            break;
        }
        case SlotType::I4: {
            auto v = templates::ReadInteger(text());
            if (v) Store(f, *v);
            used(v.has_value());
            break;
        }
        case SlotType::U2: {
            auto v = templates::ReadInteger(text());
            // Out-of-range numbers such as -1 or 70000 are rejected rather than wrapped.
            const bool ok = v && *v >= 0 && *v <= 0xFFFF;
            if (ok) Store(f, static_cast<std::uint16_t>(*v));
            used(ok);
            break;
        }
        case SlotType::Count: {
            auto v = templates::ReadInteger(text());
            // Count clamps instead of rejecting, and the edit is not marked: with def.max 8,
            // typing 25 stores 8.
            if (v) Store(f, std::clamp<std::int32_t>(*v, 0, def.max));
            used(v.has_value());
            break;
        }
        case SlotType::Marking: {
            // Marking text is converted to CP1252 and cut to 30 bytes. Any text is accepted, so
            // the edit is never marked.
            std::string bytes = Utf8ToCp1252(text());
            if (bytes.size() > 30) bytes.resize(30);
            reinterpret_cast<ShortString<30>*>(f)->assign(bytes);
            break;
        }
        case SlotType::Color:
            if (auto* box = dynamic_cast<ui::ColorBox*>(c)) Store(f, static_cast<std::int32_t>(box->Selected()));
            break;
        case SlotType::ByteBit: {
            bool on = false;
            if (auto* b = dynamic_cast<ui::CheckBox*>(c)) on = b->Checked();
            if (auto* l = dynamic_cast<ui::CheckListBox*>(c)) on = l->Checked(def.tick);
            *f = static_cast<std::uint8_t>(on ? (*f | (1u << def.bit)) : (*f & ~(1u << def.bit)));
            break;
        }
        case SlotType::ItemBit:
            if (auto* b = dynamic_cast<ui::CheckBox*>(c)) {
                // Item flags are a 32-bit word, and only bit def.bit is rewritten.
                std::int32_t flags = Load<std::int32_t>(f);
                flags = b->Checked() ? (flags | (1 << def.bit)) : (flags & ~(1 << def.bit));
                Store(f, flags);
            }
            break;
        case SlotType::ItemJustify:
            if (auto* r = dynamic_cast<ui::RadioGroup*>(c); r && r->ItemIndex() >= 0) {
                std::int32_t flags = Load<std::int32_t>(f);
                // Justification occupies bits 8 and 9 of the flags: ItemIndex 2 on flags 0x1301
                // gives (0x1001) | 0x200 = 0x1201. With no selection the flags stay as they are.
                flags = (flags & ~0x300) | ((r->ItemIndex() & 3) << 8);
                Store(f, flags);
            }
            break;
        case SlotType::ItemText:
            if (auto* m = dynamic_cast<ui::Memo*>(c)) {
                // The text field is 512 bytes of UTF-16: up to 254 code units, and the rest is
                // zero-filled.
                std::u16string t = QString::fromStdString(m->Text()).toStdU16String();
                if (t.size() > 254) t.resize(254);
                std::memset(f, 0, 512);
                std::memcpy(f, t.data(), t.size() * 2);
            }
            break;
        case SlotType::RadioI4:
            // ItemIndex is stored as it is, including -1 when nothing is selected.
            if (auto* r = dynamic_cast<ui::RadioGroup*>(c)) Store(f, static_cast<std::int32_t>(r->ItemIndex()));
            break;
        default:
            break;
    }
}

void TPoligono::ReadAlwaysReadChoices() {
    // These choices are read on every transfer, whatever the mask. CornerJoint changes only when a
    // button is selected.
    if (int j = Get<ui::RadioGroup>("RadioGroup14").ItemIndex(); j >= 0) TemplateParams.CornerJoint = j;
    // Sets bit 0 of the Flags byte of the selected entry when the choice group has button 1, and
    // clears it for any other button. Entries are stride bytes apart: item 2 of RadioGroup11 is
    // CornerHoles[0].Flags + 96.
    auto direction = [this](const char* selector, const char* choice, std::uint8_t* flags, int stride, int count) {
        const int i = Get<ui::RadioGroup>(selector).ItemIndex();
        const int d = Get<ui::RadioGroup>(choice).ItemIndex();
        // Without a valid selection in both groups, or with an index at or beyond count, nothing
        // is written.
        if (i < 0 || i >= count || Get<ui::RadioGroup>(selector).ItemCount() == 0 || d < 0) return;
        std::uint8_t& b = flags[stride * i];
        b = static_cast<std::uint8_t>(d == 1 ? (b | 1) : (b & ~1));
    };
    direction("RadioGroup11", "RadioGroup15", &TemplateParams.CornerHoles[0].Flags, 48, 3);
    direction("RadioGroup12", "RadioGroup16", &TemplateParams.CornerHorizontalBars[0].Flags, 32, 6);
    direction("RadioGroup13", "RadioGroup17", &TemplateParams.CornerVerticalBars[0].Flags, 32, 8);
}

void TPoligono::ControlsToParameters(const SlotMask& mask, int kind) {
    // Reads the masked slots in table order, then the always-read choices, then asks for a
    // regeneration.
    for (const SlotDef& d : templates::SlotTable())
        if (mask.test(static_cast<std::size_t>(d.slot))) ReadSlot(d, kind);
    ReadAlwaysReadChoices();
    ScheduleRegeneration();
}

// Makes the item selector of a Count slot match the stored count. The count is clamped to
// 0..def.max and written back, then buttons "1".."count" are listed: a count of 3 gives buttons 1,
// 2, 3 in 3 columns.
void TPoligono::RefillItems(const SlotDef& def, bool maxCaption, bool activatePage) {
    std::uint8_t* f = Record() + def.offset;
    const std::int32_t count = std::clamp<std::int32_t>(Load<std::int32_t>(f), 0, def.max);
    Store(f, count);
    auto& g = Get<ui::RadioGroup>(def.group);
    std::vector<std::string> items;
    for (int i = 1; i <= count; ++i) items.push_back(std::to_string(i));
    // RadioGroup3Click and RadioGroup10Click ignore clicks while ForcingItemIndex is set. The
    // previous value is restored afterwards, so a nested call keeps it raised.
    const bool forcing = ForcingItemIndex;
    ForcingItemIndex = true;
    if (g.Items() != items) g.SetItems(items);
    if (maxCaption) g.SetCaption("Max " + std::to_string(def.max));
    // max keeps at least one column when the count is 0.
    g.SetColumns(std::max(1, count));
    if (count > 0 && g.ItemIndex() < 0) g.SetItemIndex(0);
    ForcingItemIndex = forcing;
    auto& page = Get<ui::TabSheet>(def.page);
    // An item page is shown only while its list has at least one item.
    page.SetTabVisible(count > 0);
    // A page control whose every page is hidden would show an empty frame.
    ui::PageControl& pages = page.Pages();
    bool any = false;
    for (int i = 0; i < pages.PageCount(); ++i) any = any || pages.Page(i)->TabVisible();
    pages.SetVisible(any);
    if (activatePage && count > 0) pages.SetActivePage(&page);
}

// The reverse of ReadSlot: writes the stored value of each slot type into its control.
void TPoligono::ShowSlot(const SlotDef& def, int kind) {
    Component* c = FindComponent(def.control);
    if (!c) return;
    auto* edit = dynamic_cast<ui::Edit*>(c);
    auto setText = [&](const std::string& t) {
        if (edit->Unreadable()) MarkUnreadable(*edit, false);  // it shows the value in use again
        if (edit->Text() != t) edit->SetText(t);
        // The preview's overlay edit of the same dimension is kept showing the same text.
        if (DimensionBox* b = FindDimensionBoxOfEdit(edit); b && b->overlay && b->overlay->Text() != t)
            b->overlay->SetText(t);
    };
    auto showReal = [&](long double v) {
        // Compares at float precision: if the edit already reads to the same float, as "2.50" does
        // for 2.5, the typed text stays; otherwise the value is formatted anew. Blank text is
        // always replaced.
        const float f = static_cast<float>(v);
        const std::string current = edit->Text();
        auto read = templates::ReadDecimal(current);
        const bool blank = current.find_first_not_of(" \t") == std::string::npos;
        if (!blank && read && static_cast<float>(*read) == f) {
            setText(current);  // keeps the text as typed; the overlay follows it
            return;
        }
        setText(FormatRealDefault(static_cast<long double>(f)));
    };
    // Quad values come from the working set of the kind, and only for the slots that kind uses.
    if (def.type == SlotType::Quad) {
        if (edit && kind >= 0 && kind < kQuadrilateralKinds && QuadSlotInUse(def.offset, kind))
            showReal(WorkingQuadSets[kind].Slot[def.offset]);
        return;
    }
    if (def.type == SlotType::LinkedHole) {
        // The linked hole is recomputed from other edits instead of read from a field.
        UpdateLinkedHole();
        return;
    }
    if (def.type == SlotType::Count) {
        // Shows the clamped count, then rebuilds the selector with its "Max n" caption without
        // changing the active page.
        if (edit) setText(std::to_string(std::clamp<std::int32_t>(Load<std::int32_t>(Record() + def.offset), 0, def.max)));
        RefillItems(def, true, false);
        return;
    }
    std::uint8_t* f = SlotField(def);
    if (!f) return;
    switch (def.type) {
        case SlotType::R6:
            if (edit) showReal(Load<Real48>(f).ToLongDouble());
            break;
        case SlotType::D8:
            if (edit) showReal(Load<double>(f));
            break;
        case SlotType::F4:
            if (edit) showReal(Load<float>(f));
            break;
        case SlotType::I4:
            if (edit) setText(std::to_string(Load<std::int32_t>(f)));
            break;
        case SlotType::U2:
            if (edit) setText(std::to_string(Load<std::uint16_t>(f)));
            break;
        case SlotType::Marking:
            if (edit) setText(Cp1252ToUtf8(reinterpret_cast<const ShortString<30>*>(f)->view()));
            break;
        case SlotType::Color:
            if (auto* box = dynamic_cast<ui::ColorBox*>(c))
                box->SetSelected(static_cast<ui::Color>(Load<std::int32_t>(f)) & 0xFFFFFF);
            break;
        case SlotType::ByteBit: {
            const bool on = (*f >> def.bit) & 1;
            if (auto* b = dynamic_cast<ui::CheckBox*>(c)) b->SetChecked(on);
            if (auto* l = dynamic_cast<ui::CheckListBox*>(c)) l->SetChecked(def.tick, on);
            break;
        }
        case SlotType::ItemBit:
            if (auto* b = dynamic_cast<ui::CheckBox*>(c)) b->SetChecked((Load<std::int32_t>(f) >> def.bit) & 1);
            break;
        case SlotType::ItemJustify:
            if (auto* r = dynamic_cast<ui::RadioGroup*>(c)) {
                const int j = (Load<std::int32_t>(f) >> 8) & 3;
                // A stored justification beyond the group's buttons leaves no button selected.
                r->SetItemIndex(j < r->ItemCount() ? j : -1);
            }
            break;
        case SlotType::ItemText:
            if (auto* m = dynamic_cast<ui::Memo*>(c)) {
                char16_t t[256] = {};
                // Copies 510 bytes (255 units) into a 256-unit buffer whose last unit stays zero,
                // so fromUtf16 always finds an end.
                std::memcpy(t, f, 510);
                const std::string text = QString::fromUtf16(t).toStdString();
                if (m->Text() != text) m->SetText(text);
            }
            break;
        case SlotType::RadioI4:
            if (auto* r = dynamic_cast<ui::RadioGroup*>(c)) r->SetItemIndex(Load<std::int32_t>(f));
            break;
        default:
            break;
    }
}

void TPoligono::ParametersToControls(const SlotMask& mask, int kind) {
    // While Putting is set, the change handlers return early and a nested call here returns at
    // once, so setting controls does not feed back into the record.
    if (Putting) return;
    Putting = true;
    // The radii of the regular polygon always follow from its side.
    const int n = TemplateParams.PolygonSides;
    if (n >= 3) {
        const long double side = TemplateParams.PolygonSide.ToLongDouble();
        const long double rc = side / 2.0L / std::sin(kPi / n);
        TemplateParams.PolygonCircumradius = rc;
        TemplateParams.PolygonInradius = rc * std::cos(kPi / n);
    }
    for (const SlotDef& d : templates::SlotTable())
        if (mask.test(static_cast<std::size_t>(d.slot))) ShowSlot(d, kind);
    Putting = false;
}

// ---- the linked hole position -------------------------------------------

void TPoligono::UpdateLinkedHole() {
    // Writes L - w - x into Edit182, using Edit22, Edit32 (or 0 when CheckBox22 is checked) and
    // Edit30: 1000, 600 and 150 give 250. Putting keeps Edit182's change handler quiet, and the
    // guard stops it and LinkedHoleEdited from calling each other.
    if (linkedHoleGuard_) return;
    linkedHoleGuard_ = true;
    const bool wasPutting = Putting;
    Putting = true;
    const long double L = templates::DecimalOrZero(Get<ui::Edit>("Edit22").Text());
    const long double w = Get<ui::CheckBox>("CheckBox22").Checked()
                              ? 0.0L
                              : templates::DecimalOrZero(Get<ui::Edit>("Edit32").Text());
    const long double x = templates::DecimalOrZero(Get<ui::Edit>("Edit30").Text());
    Get<ui::Edit>("Edit182").SetText(FormatRealDefault(L - w - x));
    Putting = wasPutting;
    linkedHoleGuard_ = false;
}

// The inverse: Edit30 = L - w - fromRight, so 1000, 600 and 250 give 150. Putting is not raised,
// so Edit30's handler runs. Its call to UpdateLinkedHole returns at the guard and does not rewrite
// Edit182.
void TPoligono::LinkedHoleEdited() {
    if (linkedHoleGuard_) return;
    linkedHoleGuard_ = true;
    const long double L = templates::DecimalOrZero(Get<ui::Edit>("Edit22").Text());
    const long double w = Get<ui::CheckBox>("CheckBox22").Checked()
                              ? 0.0L
                              : templates::DecimalOrZero(Get<ui::Edit>("Edit32").Text());
    const long double fromRight = templates::DecimalOrZero(Get<ui::Edit>("Edit182").Text());
    // Edit30's own change handler reads it through slot 30.
    Get<ui::Edit>("Edit30").SetText(FormatRealDefault(L - w - fromRight));
    linkedHoleGuard_ = false;
}

// ---- change handlers ------------------------------------------------------

void TPoligono::KeepTombstoneProportion(int slot, SlotMask& mask) {
    // For a proportional item of kind 0 to 2, sets the other size edit so the ratio matches X:Y.
    // X:Y is RefX:RefY for a relief and the stored SizeX:SizeY otherwise. With X 200 and Y 100,
    // typing 50 in Edit93 writes 25 in Edit94. The other slot is added to the mask so both are
    // read.
    if (CurrentTombstoneItem < 0) return;
    const TombstoneItem& item = TemplateParams.TombstoneItems[CurrentTombstoneItem];
    const int k = item.Kind();
    if (k > 2 || !(item.Flags & kItemProportional)) return;
    const float X = k == kItemRelief ? item.RefX : item.SizeX;
    const float Y = k == kItemRelief ? item.RefY : item.SizeY;
    // A size that rounds to zero or below leaves the edits alone, avoiding division by zero.
    if (RoundToPrecision(X) <= 0 || RoundToPrecision(Y) <= 0) return;
    // Keeps Edit7Change from reacting to the edit set here.
    Putting = true;
    if (slot == 93) {
        const long double v = templates::DecimalOrZero(Get<ui::Edit>("Edit93").Text());
        Get<ui::Edit>("Edit94").SetText(FormatRealDefault(v * (Y / X)));
        mask.set(94);
    } else {
        const long double v = templates::DecimalOrZero(Get<ui::Edit>("Edit94").Text());
        Get<ui::Edit>("Edit93").SetText(FormatRealDefault(v * (X / Y)));
        mask.set(93);
    }
    Putting = false;
}

// The change handler shared by the slot edits and their preview boxes. A box and its dialog edit
// are kept equal, and the slot always comes from the dialog edit's name.
void TPoligono::Edit7Change(ui::Edit& edit) {
    if (Putting) return;
    ui::Edit* dialogEdit = &edit;
    if (DimensionBox* b = FindDimensionBoxOfEdit(&edit)) {
        ui::Edit* other = b->mirrored == &edit ? b->overlay : b->mirrored;
        dialogEdit = b->mirrored;
        if (other && other->Text() != edit.Text()) {
            Putting = true;
            other->SetText(edit.Text());
            Putting = false;
        }
    }
    const int slot = templates::SlotOfEdit(dialogEdit->Name());
    // Slot 0 means the edit is not tied to a slot.
    if (slot == 0) return;
    // The irregular polygon derives the other of "Diagonale" / "Allineamento"
    // from the one just typed.
    if (dialogEdit->Name() == "Edit13") IrregularPolygon.trigger = IrregularTrigger::kDiagonalEdit;
    else if (dialogEdit->Name() == "Edit120") IrregularPolygon.trigger = IrregularTrigger::kAlignmentEdit;
    SlotMask mask = Slots({slot});
    // Runs before the read, so the adjusted partner slot is read in the same pass.
    if (slot == 93 || slot == 94) KeepTombstoneProportion(slot, mask);
    if (slot == 209) {
        LinkedHoleEdited();
    } else {
        // LastItemIndex is the quadrilateral kind used for Quad slots.
        ControlsToParameters(mask, LastItemIndex);
    }

    const int n = TemplateParams.PolygonSides;
    // From R the side is 2R sin(pi/n); from r it is 2r sin(pi/n) / cos(pi/n). For n = 4 and r = 5
    // that gives 10. The result is 0 for fewer than 3 sides or a radius that is not positive.
    auto sideFrom = [n](long double r, bool inscribed) -> long double {
        if (n < 3 || r <= 0) return 0.0L;
        long double s = 2.0L * r * std::sin(kPi / n);
        return inscribed ? s / std::cos(kPi / n) : s;
    };
    switch (slot) {
        case 2:
            // The side was read, and ParametersToControls recomputes both radii before showing
            // them.
            ParametersToControls(Slots({3, 4}), LastItemIndex);
            break;
        case 3:
            // The side follows from the circumradius, and ParametersToControls then recomputes
            // both radii from that side.
            TemplateParams.PolygonSide = sideFrom(TemplateParams.PolygonCircumradius.ToLongDouble(), false);
            ParametersToControls(Slots({2, 4}), LastItemIndex);
            break;
        case 4:
            TemplateParams.PolygonSide = sideFrom(TemplateParams.PolygonInradius.ToLongDouble(), true);
            ParametersToControls(Slots({2, 3}), LastItemIndex);
            break;
        case 30:
            UpdateLinkedHole();
            break;
        default:
            break;
    }
    for (const SlotDef& d : templates::SlotTable())
        if (d.slot == slot && d.type == SlotType::Count) RefillItems(d, false, true);
    // These slots are shown again from the stored field after reading. Slot 209 is left out
    // because LinkedHoleEdited handles it.
    if ((slot >= 24 && slot <= 29) || slot == 90 || (slot >= 175 && slot <= 181) || (slot >= 203 && slot <= 229))
        if (slot != 209) ParametersToControls(Slots({slot}), LastItemIndex);
    if (int kind = DirectionKindOfSlot(slot); kind >= 0) MarkDirectionTyped(kind);
    TemplateModified = true;
    ScheduleRegeneration();
}

// Option boxes toggle a bit of OptionBits, item boxes toggle a bit of the current item's flags,
// and any other name falls back to its slot through SlotOfControl.
void TPoligono::CheckBox1Click(ui::CheckBox& box) {
    if (Putting) return;
    const std::string& name = box.Name();
    auto option = [&](std::uint16_t bit) {
        TemplateParams.OptionBits = box.Checked() ? static_cast<std::uint16_t>(TemplateParams.OptionBits | bit)
                                                  : static_cast<std::uint16_t>(TemplateParams.OptionBits & ~bit);
    };
    auto itemBit = [&](int bit) {
        if (CurrentTombstoneItem < 0) return;
        std::int32_t& f = TemplateParams.TombstoneItems[CurrentTombstoneItem].Flags;
        f = box.Checked() ? (f | (1 << bit)) : (f & ~(1 << bit));
    };
    bool schedule = true;
    if (name == "CheckBox2") option(kOptionChamfer);
    else if (name == "CheckBox5") option(kOptionCutThickness);
    else if (name == "CheckBox11") option(kOptionMatrixRectangle);
    else if (name == "CheckBox12") option(kOptionMatrixRegular);
    else if (name == "CheckBox13") option(kOptionMatrixIrregular);
    else if (name == "CheckBox14") {
        option(kOptionSumMachinings);
        // The tombstone controls' enabling is rerun because it depends on this option.
        EnabDisabLapide();
    }
    else if (name == "CheckBox18") option(kOptionSideWalls);
    else if (name == "CheckBox19") {
        option(kOptionSingleGroup);
        // The group command is sent instead of a regeneration.
        SendKitchenGroupCommand();
        schedule = false;
    } else if (name == "CheckBox20") {
        option(kOptionGeneralHeight);
        // Unreadable text keeps the previous general height. Every side then takes it, and slots
        // 205 to 208 show it.
        if (auto v = templates::ReadDecimal(Get<ui::Edit>("Edit177").Text()))
            TemplateParams.SideWallGeneralHeight = static_cast<float>(*v);
        for (auto& side : TemplateParams.SideWalls) side.Height = TemplateParams.SideWallGeneralHeight;
        ParametersToControls(SlotRange(205, 208), LastItemIndex);
        schedule = false;
    } else if (name == "CheckBox22") option(kOptionCentredHorizontal);
    else if (name == "CheckBox6") {
        // Bit 8 of host setting 869 is changed; the template is not, so nothing is regenerated.
        std::uint32_t bits = Host.OptionBits869();
        bits = box.Checked() ? (bits | (1u << 8)) : (bits & ~(1u << 8));
        Host.SetU32(869, bits);
        schedule = false;
    } else if (name == "CheckBox1") itemBit(12);
    else if (name == "CheckBox3") itemBit(13);
    else if (name == "CheckBox4") itemBit(10);
    else if (const SlotDef* d = SlotOfControl(name)) {
        // Returns early because ControlsToParameters already schedules a regeneration.
        ControlsToParameters(Slots({d->slot}), LastItemIndex);
        return;
    }
    if (schedule) ScheduleRegeneration();
}

void TPoligono::RadioGroup1Click() {
    if (Putting) return;
    // Shows and then reads every slot under the old kind, switches LastItemIndex, and shows every
    // slot under the new kind.
    const SlotMask all = templates::AllSlots();
    ParametersToControls(all, LastItemIndex);
    ControlsToParameters(all, LastItemIndex);
    int k = Get<ui::RadioGroup>("RadioGroup1").ItemIndex();
    // No selection (-1) becomes kind 0.
    LastItemIndex = std::clamp(k, 0, kQuadrilateralKinds - 1);
    EnabDisab();
    ParametersToControls(all, LastItemIndex);
}

void TPoligono::RadioGroup2Click(ui::RadioGroup& group) {
    if (Putting) return;
    const std::string& name = group.Name();
    const int v = group.ItemIndex();
    // Returns the selector's button index when it is below count, otherwise -1, so the matching
    // array is never indexed out of range.
    auto selected = [this](const char* selector, int count) {
        auto& g = Get<ui::RadioGroup>(selector);
        int i = g.ItemIndex();
        return (g.ItemCount() > 0 && i >= 0 && i < count) ? i : -1;
    };
    if (v >= 0) {
        if (name == "RadioGroup2") {
            if (int i = selected("RadioGroup3", 3); i >= 0) TemplateParams.KitchenHoles[i].Special = static_cast<std::uint8_t>(v);
        } else if (name == "RadioGroup9") {
            if (int i = selected("RadioGroup11", 3); i >= 0) TemplateParams.CornerHoles[i].Special = static_cast<std::uint8_t>(v);
        } else if (name == "RadioGroup14") {
            TemplateParams.CornerJoint = v;
            EnabDisab();
        } else if (name == "RadioGroup15" || name == "RadioGroup16" || name == "RadioGroup17") {
            ReadAlwaysReadChoices();
        } else if (name == "RadioGroup19") {
            if (CurrentTombstoneItem >= 0) {
                std::int32_t& f = TemplateParams.TombstoneItems[CurrentTombstoneItem].Flags;
                // The same bits 8 and 9 that ItemJustify writes.
                f = (f & ~0x300) | ((v & 3) << 8);
            }
        } else if (name == "RadioGroup20") {
            TemplateParams.StepSideExit = v;
        } else if (name == "RadioGroup22") {
            if (int i = selected("RadioGroup21", 8); i >= 0) TemplateParams.CircularHoles[i].Corner = v;
        }
    }
    // Scheduled even when the group has no selection.
    ScheduleRegeneration();
}

void TPoligono::RadioGroup3Click(ui::RadioGroup& group) {
    // Clicks raised by RefillItems while it rebuilds a selector are ignored.
    if (Putting || ForcingItemIndex) return;
    const ItemPage* page = ItemPageOf(group.Name());
    if (!page) return;
    if (group.Name() == "RadioGroup18") {
        // The tombstone item selector picks an item in use.
        const int i = group.ItemIndex();
        // Selecting an unused item keeps the previous CurrentTombstoneItem, yet enabling and the
        // item display are still refreshed.
        if (i >= 0 && i < 16 && (TemplateParams.TombstoneItems[i].Flags & kItemInUse)) CurrentTombstoneItem = i;
        EnabDisab();
        ShowTombstoneItem();
    }
    ParametersToControls(page->mask, LastItemIndex);
    // The item's own choices come with it; left alone, the "Direzione"
    // groups (read with every transfer) would copy the previous item's
    // choice into this one.
    ShowItemChoices();
    Putting = false;
    ScheduleRegeneration();
}

void TPoligono::RadioGroup10Click() {
    if (Putting || ForcingItemIndex) return;
    ParametersToControls(Slots({59, 60}), LastItemIndex);
}

void TPoligono::CheckListBox1Click() {
    if (Putting) return;
    auto& ticks = Get<ui::CheckListBox>("CheckListBox1");
    const int k = ticks.ItemIndex();
    // Only entries 0 to 3 have a side wall.
    if (k < 0 || k > 3) return;
    std::uint8_t& f = TemplateParams.SideWalls[k].Flags;
    f = static_cast<std::uint8_t>(ticks.Checked(k) ? (f | 1) : (f & ~1));
    // Shows the side's slot: k = 2 gives slot 182.
    ParametersToControls(Slots({180 + k}), LastItemIndex);
    ScheduleRegeneration();
}

void TPoligono::ColorBox1Select(ui::ColorBox& box) {
    if (Putting) return;
    // The colour is stored straight into the slot's offset. An unknown box name stores nothing,
    // but a regeneration is still scheduled.
    if (const SlotDef* d = SlotOfControl(box.Name()))
        Store(Record() + d->offset, static_cast<std::int32_t>(box.Selected()));
    ScheduleRegeneration();
}

void TPoligono::MemoScritturaChange() {
    if (Putting) return;
    if (CurrentTombstoneItem >= 0) {
        for (const SlotDef& d : templates::SlotTable())
            if (d.slot == 99) ReadSlot(d, LastItemIndex);
    }
    ScheduleRegeneration();
}

// The kitchen's group command goes out when the form is shown on the
// kitchen tab and when CheckBox19 is clicked, not on every change of page.
void TPoligono::PageControl1Change() {
    if (Putting) return;
    TemplateModified = true;
    ScheduleRegeneration();
}

// The side pages of "Alzatine" (PageControl6).
void TPoligono::PageControl6Change() {
    if (Putting) return;
    TemplateModified = true;
    ScheduleRegeneration();
}

void TPoligono::PageControl2Change() {
    if (Putting) return;
    ScheduleRegeneration();
}

void TPoligono::BitBtn3Click() {
    if (Putting) return;
    // The span is pitch × (count - 1), where the pitch includes the cut width when
    // kOptionCutThickness is set: pitch 100, width 4 and 5 cuts give 416.
    long double pitch = TemplateParams.CutsVerticalPitch.ToLongDouble();
    if (TemplateParams.OptionBits & kOptionCutThickness) pitch += TemplateParams.CutWidth.ToLongDouble();
    Get<ui::Edit>("Edit17").SetText(FormatRealDefault(pitch * (TemplateParams.CutsVerticalCount - 1)));
}

void TPoligono::BitBtn4Click() {
    if (Putting) return;
    // The same computation for the horizontal cuts, written into Edit20.
    long double pitch = TemplateParams.CutsHorizontalPitch.ToLongDouble();
    if (TemplateParams.OptionBits & kOptionCutThickness) pitch += TemplateParams.CutWidth.ToLongDouble();
    Get<ui::Edit>("Edit20").SetText(FormatRealDefault(pitch * (TemplateParams.CutsHorizontalCount - 1)));
}

// ---- enabling and visibility ------------------------------------------------

void TPoligono::EnabDisab() {
    // The three direction groups are enabled only when RadioGroup14 has button 1 selected.
    const bool chamfer = Get<ui::RadioGroup>("RadioGroup14").ItemIndex() == 1;
    for (const char* g : {"RadioGroup15", "RadioGroup16", "RadioGroup17"}) Get<ui::RadioGroup>(g).SetEnabled(chamfer);
    Get<ui::Panel>("Panel1").SetVisible(CurrentTombstoneItem >= 0);

    // The edits follow the kind: kind 2 disables Edit12, and kind 5 enables the diagonal edits
    // while hiding their labels.
    const int k = LastItemIndex;
    const bool top = k >= 0 && k <= 3;
    const bool bottom = k != 2;
    const bool diagonal = k == 0 || k == 5;
    Get<ui::Edit>("Edit9").SetEnabled(top);
    Get<ui::Label>("LabelE9").SetEnabled(top);
    Get<ui::Edit>("Edit12").SetEnabled(bottom);
    Get<ui::Label>("LabelE12").SetEnabled(bottom);
    Get<ui::Edit>("Edit13").SetEnabled(diagonal);
    Get<ui::Label>("LabelE13").SetEnabled(diagonal);
    Get<ui::Edit>("Edit120").SetEnabled(diagonal);
    Get<ui::Label>("LabelE120").SetEnabled(diagonal);
    Get<ui::Label>("LabelE13").SetVisible(k <= 4);
    Get<ui::Label>("LabelE120").SetVisible(k <= 4);
    auto& right = Get<ui::Label>("LabelOffsetDestra");
    auto& left = Get<ui::Label>("LabelOffsetSinistra");
    right.SetVisible(k == 5);
    left.SetVisible(k == 5);
    auto& d = Get<ui::Label>("LabelE13");
    auto& a = Get<ui::Label>("LabelE120");
    // The offset labels shown for kind 5 take the place of the hidden labels.
    right.SetBounds(d.Left(), d.Top(), d.Width(), d.Height());
    left.SetBounds(a.Left(), a.Top(), a.Width(), a.Height());
    // The tombstone enabling runs last, after the panel visibility above.
    EnabDisabLapide();
}

}  // namespace kvd
