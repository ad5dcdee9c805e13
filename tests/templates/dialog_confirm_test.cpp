// What a confirmed dialog hands over: the drawing of the values shown even
// when OK comes before the pending regeneration, the kind of a tab that
// draws nothing, the material picture and the tombstone list that the host
// settings name, and a machining name that cannot be probed.
#include <QImage>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "base/log.h"
#include "kvd/kvdtemplates.h"
#include "templates/dialog_fixture.h"
#include "templates/dialog_run.h"
#include "templates/form_poligono.h"
#include "templates/template_settings_file.h"
#include "ui/picture.h"

namespace kvd::test {
namespace {

class ConfirmTest : public DialogTest {
protected:
    void SetUp() override {
        DialogTest::SetUp();
        clock_ = std::make_unique<ui::ScopedManualClock>();
    }
    void TearDown() override {
        DisposeTemplate();
        clock_.reset();
        DialogTest::TearDown();
    }
    TTempElement* Run(std::vector<std::string> script, const std::string& machiningName = {}) {
        StreamPtr s(NewMemoryStream());
        WorkRecord work;
        work.Clear();
        work.Name.assign(machiningName);
        SaveDfltByVar(s.get(), host_, work);
        KvdStream* var = s.get();
        ui::SetScript(std::move(script), "confirm");
        TTempElement* result = nullptr;
        Template7(&result, &var, 0, 0);
        EXPECT_FALSE(ui::ScriptFailed()) << ui::ScriptError();
        return result;
    }
    std::unique_ptr<ui::ScopedManualClock> clock_;
};

// Width of the geometry of the list (the records after it carry no points).
double DrawingWidth(const TTempElement* head) {
    double lo = 1e300, hi = -1e300;
    for (const TTempElement* e : ListOf(head)) {
        if (e->Kind >= 9) continue;  // text, attribute and closing records
        lo = std::min(lo, e->X.ToDouble());
        hi = std::max(hi, e->X.ToDouble());
    }
    return hi - lo;
}

TEST_F(ConfirmTest, ConfirmingRightAfterAnEditHandsOverTheValuesShown) {
    // The 500-wide rectangle has been drawn; 1234 is typed and the dialog is
    // confirmed before the 500 ms of the regeneration have passed.
    for (const char* confirm : {"click BitBtn8", "key Enter"}) {
        SCOPED_TRACE(confirm);
        TTempElement* result =
            Run({"tab PageControl1 1", "set Edit7 500", "advance 600", "set Edit7 1234", confirm});
        ASSERT_NE(result, nullptr);
        EXPECT_NEAR(DrawingWidth(result), 1234, 1e-6);
        EXPECT_EQ(ListOf(result).back()->Param, kKindRectangle);
        TemplateParameters p;
        ASSERT_TRUE(LoadConfigByVars((dir_ / kTemplateSettingsFile).string(), p));
        EXPECT_DOUBLE_EQ(p.RectWidth.ToDouble(), 1234) << "the settings file and the drawing agree";
        DisposeTemplate();
    }
}

TEST_F(ConfirmTest, ATabThatDrawsNothingStillNamesItsKind) {
    TTempElement* result = Run({"tab PageControl1 Lapide", "advance 600", "click BitBtn8"});
    ASSERT_NE(result, nullptr);
    auto list = ListOf(result);
    EXPECT_EQ(list.back()->Kind, 13);
    EXPECT_EQ(list.back()->Param, kKindTombstone);
    bool attribute = false;
    for (const TTempElement* e : list) attribute = attribute || e->Kind == 10;
    EXPECT_TRUE(attribute) << "the marking records of the kind are written";
}

TEST_F(ConfirmTest, ThePreviewFillsTheDrawingWithTheHostsMaterial) {
    WriteRectangleSettings();
    const std::filesystem::path folder = dir_ / "KOVA" / "UTILS" / "MATERIAL";
    std::filesystem::create_directories(folder);
    const ui::Color stone = 0x2814C8;  // $00BBGGRR: red 200, green 20, blue 40
    ui::Picture tile(8, 8, stone);
    ASSERT_TRUE(tile.Image().save(QString::fromStdString((folder / "PROVA.BMP").string()), "BMP"));
    host_.SetString(76, "PROVA");
    const std::string preview = (dir_ / "preview.png").string();
    Run({"advance 600", "screenshot Image1 " + preview, "click BitBtn8"});
    ui::Picture shown;
    shown.LoadFromFile(preview);
    EXPECT_EQ(shown.Pixel(shown.Width() / 2, shown.Height() / 2), stone);
}

TEST_F(ConfirmTest, AConfirmedTombstoneWritesItsItemListWhereTheHostSays) {
    const std::string model = (dir_ / "MODELLO.ZW7").string();
    std::ofstream(model) << "model";
    const std::filesystem::path out = dir_ / "lista";
    std::filesystem::create_directories(out);
    host_.SetString(129, model);
    host_.SetString(130, out.string());
    WriteSettingsFile([](TemplateParameters& p) {
        p.ActiveTab = static_cast<int>(TemplateTab::Lapide);
        p.OptionBits |= kOptionSumMachinings;
        p.MarkingX = 5;
        p.MarkingY = 7;
        auto item = [&](int k, int kind, float x, float y, float w, float h, const char* file, bool fit) {
            TombstoneItem& it = p.TombstoneItems[k];
            it.Flags = (kind << 2) | kItemInUse | (fit ? kItemFitToSurface : 0);
            it.X = x, it.Y = y, it.SizeX = w, it.SizeY = h;
            it.FirstFileName = file;
        };
        item(0, kItemRelief, 100, 50, 40, 20, "RILIEVO.ZCS", true);
        item(1, kItemImage, 30, 30, 10, 10, "FOTO.JPG", false);  // pictures are not listed
        item(2, kItemEngraving, 10, 10, 8, 6, "INCISIONE.ZW7", false);
    });
    // Closed with "Chiudi": nothing is written.
    Run({"advance 600", "click BitBtn7"});
    EXPECT_FALSE(std::filesystem::exists(out / "tombstones.txt"));
    // Confirmed: the model, then each relief or engraving at its corner (centre
    // plus the marking position, less half its size).
    ASSERT_NE(Run({"advance 600", "click BitBtn8"}), nullptr);
    std::ifstream in(out / "tombstones.txt");
    std::vector<std::string> lines;
    for (std::string l; std::getline(in, l);) lines.push_back(l);
    EXPECT_EQ(lines, (std::vector<std::string>{model, "T1X85Y47RILIEVO.ZCS", "T0X11Y14INCISIONE.ZW7"}));
}

TEST_F(ConfirmTest, AMachiningNameThatCannotBeProbedIsNoFile) {
    // A loop of links: asking whether the name is a file fails with ELOOP.
    const std::filesystem::path loop = dir_ / "giro";
    std::filesystem::create_directory_symlink(loop, loop);
    WriteRectangleSettings();
    TTempElement* result = Run({"advance 600", "click BitBtn8"}, (loop / "TAGLIO").string());
    ASSERT_NE(result, nullptr);
    ExpectRectangleExample(result);
}

}  // namespace
}  // namespace kvd::test
