/*
 * Builds and runs the modal dialog that edits DxfOptions. The constructor lays out the controls
 * from a table. On show, the check boxes and the layer-name edits are filled from DxfOptions, and
 * unless the language name contains ITALIANO, every open form is localised from a language file.
 * OK writes the controls back into DxfOptions and saves them. Check box n + 1 stands for option
 * bit n, and kNameEdits pairs each edit with either a 255- or a 32-character field.
 * ShowDxfOptionsDialog loads the options before the form exists and frees the form afterwards,
 * also when ShowModal throws.
 */
#include "exchange/dxf_options_dialog.h"

#include <algorithm>
#include <cctype>

#include "base/cp1252.h"
#include "base/log.h"
#include "base/version_text.h"
#include "exchange/dxf_options.h"
#include "platform/host_folder.h"
#include "ui/application.h"
#include "ui/controls.h"
#include "ui/dialogs.h"
#include "ui/language_file.h"
#include "ui/localisation.h"

namespace kvd::dxf {

namespace {

using ui::BitKind;
using ui::ControlClass;
using ui::ControlSpec;

// The right column's x plus its width puts its right edge at 505, the same edge as the full-width
// boxes at x 8.
constexpr int kFullW = 497, kHalfW = 244, kRightX = 261;
constexpr int kRow0 = 192, kRowH = 22;
// Row(0) is 192 and each further row lies 22 pixels lower; Row(5), for example, is 302.
constexpr int Row(int k) { return kRow0 + k * kRowH; }

// Layer names first (each check box switches the edit below or beside
// it), then the plain options in two columns.
constexpr ControlSpec kDxfFormTable[] = {
    {"CheckBox7", ControlClass::CheckBox, "", "Nome Layer non lavorabile (introdurre vari nomi spaziati)", 8, 8,
     kFullW, 20},
    {"Edit1", ControlClass::Edit, "", "", 26, 30, 479, 21, "Name_layer-45", {}, 255},
    {"CheckBox12", ControlClass::CheckBox, "", "Nome Layer contorno lastra", 8, 58, kFullW, 20},
    {"Edit5", ControlClass::Edit, "", "", 26, 80, 479, 21, "Name_layer-45", {}, 255},
    {"CheckBox8", ControlClass::CheckBox, "", "Nome Layer incremento correzione", 8, 110, 300, 20},
    {"Edit2", ControlClass::Edit, "", "", 315, 109, 190, 21, "Name_layer-0.5", {}, 32},
    {"CheckBox9", ControlClass::CheckBox, "", "Nome Layer inclinazione", 8, 136, 300, 20},
    {"Edit3", ControlClass::Edit, "", "", 315, 135, 190, 21, "Name_layer-45", {}, 32},
    {"CheckBox11", ControlClass::CheckBox, "", "Nome Layer taglio a profondità forzata", 8, 162, 300, 20},
    {"Edit4", ControlClass::Edit, "", "", 315, 161, 190, 21, "Name_layer-45", {}, 32},
    {"CheckBox1", ControlClass::CheckBox, "", "Importazione con Z nulla", 8, Row(0), kHalfW, 20},
    {"CheckBox3", ControlClass::CheckBox, "", "Esportazione con Z nulla", kRightX, Row(0), kHalfW, 20},
    {"CheckBox4", ControlClass::CheckBox, "", "Importazione con assegnazione ELEVATION alla inclinazione", 8,
     Row(1), kFullW, 20},
    {"CheckBox13", ControlClass::CheckBox, "", "Angolo di inclinazione riferito al pezzo", 8, Row(2), kHalfW, 20},
    {"CheckBox6", ControlClass::CheckBox, "", "Forza da pollici a mm", kRightX, Row(2), kHalfW, 20},
    {"CheckBox2", ControlClass::CheckBox, "", "Esportazione polyline nel formato LWPOLYLINE", 8, Row(3), kFullW, 20},
    {"CheckBox5", ControlClass::CheckBox, "", "Polilinee naturali", 8, Row(4), kHalfW, 20},
    {"CheckBox14", ControlClass::CheckBox, "", "Esporta il piano di lavoro", kRightX, Row(4), kHalfW, 20},
    {"CheckBox10", ControlClass::CheckBox, "", "Layer con distinzione ventose, stoppers, disegni", 8, Row(5), kFullW,
     20},
    {"BitBtn1", ControlClass::BitButton, "", "OK", 315, 329, 90, 30, {}, {}, 0, 1, 1000, true, true, BitKind::Ok,
     ui::mrOk},
    {"BitBtn2", ControlClass::BitButton, "", "Cancel", 415, 329, 90, 30, {}, {}, 0, 1, 1000, true, true,
     BitKind::Cancel, ui::mrCancel},
};

// CheckBox(n + 1) shows option bit n.
std::string CheckBoxName(unsigned bit) { return "CheckBox" + std::to_string(bit + 1); }

// Exactly one of wide and narrow is set, because the fields come in two ShortString sizes. The
// code chooses between them by testing wide.
struct NameEdit {
    const char* edit;
    ShortString<255> TDxfOptions::*wide;
    ShortString<32> TDxfOptions::*narrow;
};
constexpr NameEdit kNameEdits[] = {
    {"Edit1", &TDxfOptions::UnworkableLayers, nullptr},  {"Edit5", &TDxfOptions::SlabContourLayers, nullptr},
    {"Edit2", nullptr, &TDxfOptions::CorrectionLayer},   {"Edit3", nullptr, &TDxfOptions::InclinationLayer},
    {"Edit4", nullptr, &TDxfOptions::ForcedDepthLayer},
};

// Uppercases byte by byte through unsigned char, so bytes above 127 never reach toupper as
// negative values. Multibyte UTF-8 letters stay as they are.
std::string Upper(std::string s) {
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    return s;
}

}  // namespace

TDxfForm::TDxfForm() : Form("DxfForm") {
    SetCaption("Importa/esporta formato DXF");
    SetClientSize(513, 367);
    SetBorderStyle(ui::BorderStyle::Dialog);
    SetPosition(ui::FormPosition::ScreenCenter);
    Build(kDxfFormTable);
    OnShow = [this] { FormShow(); };
    Get<ui::BitButton>("BitBtn1").OnClick = [this] { OkClick(); };
    // Closing only hides the form; ShowDxfOptionsDialog frees it.
    OnClose = [](ui::CloseAction& action) { action = ui::CloseAction::Hide; };  // the run frees the form
    OnDestroy = [] { WriteLog("TDxfForm: FormDestroy"); };
}

void TDxfForm::FormShow() {
    // Bits 0 through obExportWorkPlane (13) give fourteen boxes, CheckBox1 to CheckBox14.
    for (unsigned bit = 0; bit <= obExportWorkPlane; ++bit)
        Get<ui::CheckBox>(CheckBoxName(bit)).SetChecked(DxfOptions.Bit(bit));
    for (const NameEdit& n : kNameEdits) {
        auto& edit = Get<ui::Edit>(n.edit);
        edit.SetMaxLength(n.wide ? 255 : 32);
        // The fields hold CP1252 text, and the edits show it as UTF-8; the edit's maximum length
        // matches the field.
        edit.SetText(Cp1252ToUtf8(n.wide ? (DxfOptions.*n.wide).view() : (DxfOptions.*n.narrow).view()));
    }
    const std::string language = Cp1252ToUtf8(DxfOptions.Language.view());
    // The test is on the upper-cased name, so "italiano" in any case skips localisation. An empty
    // language still goes to LanguageFilePath.
    if (Upper(language).find("ITALIANO") == std::string::npos) {
        const std::string path = ui::LanguageFilePath(platform::HostFolder(), language);
        for (ui::Form* f : ui::App().Forms()) ui::LocaliseForm(*f, f->Name(), path);
    }
    // The version text is appended after localisation, so a translated caption keeps it.
    SetLibraryVersion("KvdDxf");
    SetCaption(Caption() + " " + GetLibraryVersion().text);
}

void TDxfForm::OkClick() {
    // Each bit is set or cleared to match its box, so option bits above 13 are left untouched.
    for (unsigned bit = 0; bit <= obExportWorkPlane; ++bit) {
        if (Get<ui::CheckBox>(CheckBoxName(bit)).Checked()) DxfOptions.OptionBits |= 1u << bit;
        else DxfOptions.OptionBits &= ~(1u << bit);
    }
    for (const NameEdit& n : kNameEdits) {
        // Layer names are kept to their fields (32 and 255 characters).
        const std::string text = Utf8ToCp1252(Get<ui::Edit>(n.edit).Text());
        if (n.wide) (DxfOptions.*n.wide).assign(text);
        else (DxfOptions.*n.narrow).assign(text);
    }
    // A failed save is logged and shown to the user, and DxfOptions keeps the edited values in
    // memory.
    try {
        SaveDxfOptions();
    } catch (const std::exception& e) {
        WriteLog(std::string("TDxfForm: ") + e.what());
        ui::ShowMessage(std::string("Le opzioni non sono state salvate: ") + e.what());
    }
}

void ShowDxfOptionsDialog(const std::string& language) {
    LoadDxfOptions();
    // Applied after loading, so it overrides the stored language for this dialog. It reaches the
    // file only if OK saves.
    if (!language.empty()) DxfOptions.Language.assign(Utf8ToCp1252(language));
    auto& form = ui::App().CreateForm<TDxfForm>();
    try {
        form.ShowModal();
    } catch (...) {
        form.Free();
        throw;
    }
    form.Free();
}

}  // namespace kvd::dxf
