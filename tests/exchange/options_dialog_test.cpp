// The dialog "Importa/esporta formato DXF" driven by automation scripts.
#include <filesystem>
#include <fstream>

#include "exchange/dxf_options.h"
#include "exchange/dxf_options_dialog.h"
#include "exchange_support.h"
#include "ui/application.h"
#include "ui/automation.h"
#include "ui/controls.h"
#include "ui/language_file.h"

namespace kvd::dxf::test {
namespace {

// SetUp makes sure the application instance exists and clears any automation script or loaded
// language left by an earlier test. TearDown clears both again before the base teardown runs.
class OptionsDialog : public ExchangeTest {
protected:
    void SetUp() override {
        ExchangeTest::SetUp();
        ui::Application::Instance();
        ui::ClearScript();
        ui::UnloadLanguage();
    }
    void TearDown() override {
        ui::ClearScript();
        ui::UnloadLanguage();
        ExchangeTest::TearDown();
    }
    // Runs the form with a script and hands it over before it is freed.
    template <typename F>
    void RunForm(const std::vector<std::string>& script, F&& look) {
        ui::SetScript(script, "dialog test");
        auto& form = ui::App().CreateForm<TDxfForm>();
        form.ShowModal();
        look(form);
        form.Free();
    }
};

// The script ticks CheckBox1 and CheckBox14, fills three edits and clicks BitBtn1 as OK. The
// options are then reloaded from KvdDxf.DEF, so each check reads what was saved rather than what
// the form holds. The two spaces in "SCARTO  TESTO" must survive the round trip.
TEST_F(OptionsDialog, OkSavesTicksAndNames) {
    ui::SetScript({"check CheckBox1 on", "check CheckBox14 on", "set Edit1 SCARTO  TESTO",
                   "set Edit2 " + std::string(40, 'C'), "set Edit4 PROFONDO", "click BitBtn1"},
                  "ok");
    ShowDxfOptionsDialog("");
    // This is checked first: if a script command could not be carried out, the checks after it
    // would prove nothing.
    ASSERT_FALSE(ui::ScriptFailed()) << ui::ScriptError();
    ASSERT_TRUE(std::filesystem::exists(Path("KvdDxf.DEF")));
    LoadDxfOptions();
    EXPECT_EQ(DxfOptions.OptionBits, (1u << obImportZeroZ) | (1u << obExportWorkPlane));
    EXPECT_EQ(DxfOptions.UnworkableLayers.str(), "SCARTO  TESTO");
    EXPECT_EQ(DxfOptions.CorrectionLayer.str(), std::string(32, 'C')) << "layer names keep to 32 characters";
    EXPECT_EQ(DxfOptions.ForcedDepthLayer.str(), "PROFONDO");
    // The form's destroy handler writes to the pending log, which shows that the form was
    // destroyed after OK.
    EXPECT_TRUE(PendingLogHas("TDxfForm: FormDestroy"));
}

// BitBtn2 acts as Cancel. The first run must not create the file. The second run saves a file
// holding one bit, unticks a box and cancels, then compares the file byte for byte.
TEST_F(OptionsDialog, CancelSavesNothing) {
    ui::SetScript({"check CheckBox3 on", "set Edit3 X", "click BitBtn2"}, "cancel");
    ShowDxfOptionsDialog("");
    EXPECT_FALSE(std::filesystem::exists(Path("KvdDxf.DEF")));

    // With a file there, Cancel leaves it as it was.
    DxfOptions = TDxfOptions{};
    DxfOptions.OptionBits = 1u << obInchToMm;
    SaveDxfOptions();
    const auto before = ReadBytes(Path("KvdDxf.DEF"));
    ui::SetScript({"check CheckBox6 off", "click BitBtn2"}, "cancel");
    ShowDxfOptionsDialog("ENGLISH");
    EXPECT_EQ(ReadBytes(Path("KvdDxf.DEF")), before);
}

// The two saved bits appear as ticks on CheckBox2 and CheckBox13, and every other box up to 14
// stays unticked. The checks then cover edit limits, hints and the client size.
TEST_F(OptionsDialog, ShowsTheSavedOptions) {
    DxfOptions = TDxfOptions{};
    DxfOptions.OptionBits = (1u << obExportLwPolyline) | (1u << obInclinationFromPiece);
    DxfOptions.InclinationLayer = "INCLINATO";
    DxfOptions.SlabContourLayers = "BORDO LASTRA";
    SaveDxfOptions();
    LoadDxfOptions();
    RunForm({"close cancel"}, [](ui::Form& f) {
        for (int box = 1; box <= 14; ++box)
            EXPECT_EQ(f.Get<ui::CheckBox>("CheckBox" + std::to_string(box)).Checked(), box == 2 || box == 13) << box;
        EXPECT_EQ(f.Get<ui::Edit>("Edit3").Text(), "INCLINATO");
        EXPECT_EQ(f.Get<ui::Edit>("Edit5").Text(), "BORDO LASTRA");
        // Edit1 takes 255 characters and Edit2 takes 32, the same limit that cuts the 40-character
        // name in the OK test.
        EXPECT_EQ(f.Get<ui::Edit>("Edit1").MaxLength(), 255);
        EXPECT_EQ(f.Get<ui::Edit>("Edit2").MaxLength(), 32);
        EXPECT_EQ(f.Get<ui::Edit>("Edit2").Hint(), "Name_layer-0.5");
        EXPECT_EQ(f.Get<ui::Edit>("Edit4").Hint(), "Name_layer-45");
        EXPECT_EQ(f.ClientWidth(), 513);
        EXPECT_EQ(f.ClientHeight(), 367);
    });
}

// The language file has a DXFFORM section: a caption line, then [Control] entries. CheckBox2 has
// no entry, so it keeps its Italian caption.
TEST_F(OptionsDialog, LocalisedByItsLanguage) {
    std::filesystem::create_directories(Path("KOVA"));
    std::ofstream(Path("KOVA/ENGLISH.DZN")) << "DXFFORM\nDXF import/export\n[CheckBox1]Import with zero Z\n"
                                               "[Edit2HINT]Layer_name-0.5\n\n";
    DxfOptions = TDxfOptions{};
    DxfOptions.Language = "ENGLISH";
    RunForm({"close cancel"}, [](ui::Form& f) {
        // rfind with position 0 is a prefix test, because a version follows "v." in the caption.
        EXPECT_EQ(f.Caption().rfind("DXF import/export v.", 0), 0u) << f.Caption();
        EXPECT_EQ(f.Get<ui::CheckBox>("CheckBox1").Caption(), "Import with zero Z");
        EXPECT_EQ(f.Get<ui::Edit>("Edit2").Hint(), "Layer_name-0.5");
        EXPECT_EQ(f.Get<ui::CheckBox>("CheckBox2").Caption(), "Esportazione polyline nel formato LWPOLYLINE");
    });
    // Unloading between the runs keeps the English text of the first form from staying in force.
    ui::UnloadLanguage();
    DxfOptions.Language = "ITALIANO";
    std::filesystem::copy_file(Path("KOVA/ENGLISH.DZN"), Path("KOVA/ITALIANO.DZN"));
    // ITALIANO.DZN holds the English text here, yet the captions are expected in Italian.
    RunForm({"close cancel"}, [](ui::Form& f) {
        EXPECT_EQ(f.Caption().rfind("Importa/esporta formato DXF v.", 0), 0u) << f.Caption();
        EXPECT_EQ(f.Get<ui::CheckBox>("CheckBox1").Caption(), "Importazione con Z nulla");
    });
}

// The language handed to the dialog is written to the file on OK.
TEST_F(OptionsDialog, TheLanguageGivenIsKept) {
    ui::SetScript({"click BitBtn1"}, "ok");
    ShowDxfOptionsDialog("DEUTSCH");
    LoadDxfOptions();
    EXPECT_EQ(DxfOptions.Language.str(), "DEUTSCH");
}

}  // namespace
}  // namespace kvd::dxf::test
