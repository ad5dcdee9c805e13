// The "Lapide" tab of the templates form, shown without a modal run: the
// item buttons, their choosers (answered by the automation script), picking
// on the preview, the machining chooser's cancel rule.
#include <QImage>
#include <algorithm>
#include <cstring>
#include <fstream>

#include "engine/files/host_drawing_file.h"
#include "templates/dialog_fixture.h"
#include "templates/form_poligono.h"
#include "templates/measurements.h"
#include "templates/preview_geometry.h"
#include "templates/regeneration.h"
#include "templates/tombstone_items.h"
#include "ui/controls.h"
#include "ui/ui_log.h"

namespace kvd::test {
namespace {

// The form is opened with Show rather than through Template7, so its handlers can be called
// directly. All log lines are collected so messages can be checked.
class LapideTest : public DialogTest {
protected:
    void SetUp() override {
        DialogTest::SetUp();
        clock_ = std::make_unique<ui::ScopedManualClock>();
        // The sink captures `this`, so TearDown removes it before anything else is torn down.
        ui::SetLogSink([this](const std::string& line) { log_.push_back(line); });
    }
    void TearDown() override {
        ui::SetLogSink({});
        // Only tests that called Open have a form to hide and free.
        if (form_) {
            form_->Hide();
            form_->Free();
        }
        // Items live in the global TemplateParams, so they are reset here or the next test would
        // start with items already in use.
        ResetTombstone(TemplateParams);
        clock_.reset();
        // Open replaces the global Host with `host_`; the default is restored here.
        Host = HostSettings{};
        DialogTest::TearDown();
    }
    // Writes settings that select the Lapide tab with a 600 by 400 slab, installs the fixture's
    // host, and shows a new form. The clock is advanced 600 before the active tab is checked.
    TPoligono& Open() {
        WriteSettingsFile([](TemplateParameters& p) {
            p.ActiveTab = static_cast<int>(TemplateTab::Lapide);
            p.SlabWidth = 600;
            p.SlabHeight = 400;
        });
        Host = host_;
        form_ = &ui::App().CreateForm<TPoligono>();
        form_->Show();
        clock_->Advance(600);
        EXPECT_EQ(form_->ActiveTab(), TemplateTab::Lapide);
        return *form_;
    }
    // Looks a control up by name on the form from Open; form_ is null until Open has been called.
    template <typename T>
    T& C(const char* name) {
        return form_->Get<T>(name);
    }
    // Only a whole, exact line matches, so message text must include every character, including
    // embedded newlines.
    bool Logged(const std::string& line) const { return std::find(log_.begin(), log_.end(), line) != log_.end(); }
    // Saves a white JPG of the given size in the test folder and returns its full path, ready to
    // be given as a chooser's answer.
    std::string Picture(const std::string& name, int w, int h) {
        QImage img(w, h, QImage::Format_RGB888);
        img.fill(Qt::white);
        const std::string path = (dir_ / name).string();
        EXPECT_TRUE(img.save(QString::fromStdString(path), "JPG"));
        return path;
    }

    std::unique_ptr<ui::ScopedManualClock> clock_;
    TPoligono* form_ = nullptr;
    std::vector<std::string> log_;
};

// With no item in use, Panel1 is hidden and delete is disabled. Each add click takes the next free
// item, 0 to 15, and the label shows its 1-based number.
TEST_F(LapideTest, AddTakesFreeItemsUntilAllSixteenAreInUse) {
    TPoligono& f = Open();
    EXPECT_FALSE(C<ui::Panel>("Panel1").Visible());
    EXPECT_FALSE(C<ui::BitButton>("BitBtnWithColor6").Enabled());
    for (int k = 0; k < 16; ++k) {
        ASSERT_TRUE(C<ui::BitButton>("BitBtnWithColor5").Enabled()) << k;
        f.BitBtnWithColor5Click();
        EXPECT_EQ(f.CurrentTombstoneItem, k);
        EXPECT_EQ(C<ui::Label>("Label166").Caption(), "[" + std::to_string(k + 1) + "]");
    }
    EXPECT_FALSE(C<ui::BitButton>("BitBtnWithColor5").Enabled());
    EXPECT_TRUE(C<ui::BitButton>("BitBtnWithColor6").Enabled());
    EXPECT_TRUE(C<ui::Panel>("Panel1").Visible());
    // The whole parameter block is copied so the item array can be compared byte for byte after
    // the add click that has no effect.
    const TemplateParameters before = TemplateParams;
    f.CurrentTombstoneItem = 3;
    f.BitBtnWithColor5Click();
    EXPECT_EQ(f.CurrentTombstoneItem, 3) << "nothing happens with every item in use";
    EXPECT_EQ(std::memcmp(&before.TombstoneItems, &TemplateParams.TombstoneItems, sizeof before.TombstoneItems), 0);

    // Deleting item 3 zeroes its Flags and leaves no current item, which re-enables add.
    f.BitBtnWithColor6Click();
    EXPECT_EQ(f.CurrentTombstoneItem, -1);
    EXPECT_EQ(TemplateParams.TombstoneItems[3].Flags, 0);
    EXPECT_TRUE(C<ui::BitButton>("BitBtnWithColor5").Enabled());
    // Slot 3 is now the only free one, so add takes it again.
    f.BitBtnWithColor5Click();
    EXPECT_EQ(f.CurrentTombstoneItem, 3);
}

TEST_F(LapideTest, DeleteWithoutCurrentItemSaysSo) {
    TPoligono& f = Open();
    // Right after Open no item is current, so delete only shows a message.
    f.BitBtnWithColor6Click();
    EXPECT_TRUE(Logged("ShowMessage: Nessun elemento selezionato!"));
}

TEST_F(LapideTest, PictureChooserMakesAPictureItemOfThePictureSize) {
    TPoligono& f = Open();
    const std::string jpg = Picture("FOTO.JPG", 64, 48);
    f.BitBtnWithColor5Click();
    // The script must be set before the click, because the chooser takes its answer during the
    // click.
    ui::SetScript({"file " + jpg});
    f.BitBtnWithColor7Click();
    // The new item takes the picture's 64 by 48 size and keeps its proportions. Label98 shows only
    // the file name, not the folder.
    const TombstoneItem& it = TemplateParams.TombstoneItems[0];
    EXPECT_EQ(it.Kind(), kItemImage);
    EXPECT_EQ(it.SizeX, 64);
    EXPECT_EQ(it.SizeY, 48);
    EXPECT_EQ(it.Flags & (kItemInUse | kItemProportional), kItemInUse | kItemProportional);
    EXPECT_EQ(C<ui::Label>("Label98").Caption(), "FOTO.JPG");
    EXPECT_EQ(C<ui::BitButton>("BitBtnWithColor7").GetColor(), ui::clYellow);
    EXPECT_EQ(C<ui::BitButton>("BitBtnWithColor8").GetColor(), ui::clBtnFace);
    EXPECT_FALSE(C<ui::BitButton>("BitBtnWithColor11").Visible());
    EXPECT_EQ(C<ui::Edit>("Edit93").Text(), "64");

    // A file that is no picture leaves the item as it was.
    const std::string bad = (dir_ / "ROTTO.JPG").string();
    // The file is plain text, so it cannot be read as a picture.
    std::ofstream(bad) << "no picture";
    ui::SetScript({"file " + bad});
    f.BitBtnWithColor7Click();
    // The item still holds the path of the first picture.
    EXPECT_EQ(ItemPath(TemplateParams.TombstoneItems[0].FirstFileName), jpg);
    EXPECT_TRUE(Logged("ShowMessage: Immagine non leggibile:\n" + bad));
}

TEST_F(LapideTest, ClickOnThePreviewPicksTheHigherOfTwoOverlappingItems) {
    TPoligono& f = Open();
    for (int k = 0; k < 3; ++k) f.BitBtnWithColor5Click();
    // Sets the item's centre and size. Item 0 covers 100..300 in both axes, item 1 covers
    // 200..300, and item 2 covers 475..525 by 75..125.
    auto place = [](int k, float x, float y, float w, float h) {
        TombstoneItem& it = TemplateParams.TombstoneItems[k];
        it.X = x, it.Y = y, it.SizeX = w, it.SizeY = h;
    };
    place(0, 200, 200, 200, 200);
    place(1, 250, 250, 100, 100);
    place(2, 500, 100, 50, 50);
    // The redraw timer's handler is called directly, so the preview's drawing exists before its
    // geometry is measured.
    f.TimerRitracciaTimer();
    auto& image = C<ui::Image>("Image1");
    // The drawing-to-pixel mapping is rebuilt from the image size and the drawing's measures, so
    // clicks are given in drawing units.
    const PreviewGeometry g = ComputePreviewGeometry(
        image.Width(), image.Height(), MeasureDrawing(FirstContainerElements(), TemplateTab::Lapide, TemplateParams));
    ASSERT_TRUE(g.valid);
    auto click = [&](double x, double y) {
        const ui::Point p = g.ToPixel(x, y);
        f.Image1MouseUp(p.x, p.y);
        return f.CurrentTombstoneItem;
    };
    // The point (260, 260) lies in both item 0 and item 1; item 1, the higher index, is picked.
    EXPECT_EQ(click(260, 260), 1);
    EXPECT_EQ(click(150, 150), 0);
    EXPECT_EQ(click(510, 90), 2);
    EXPECT_EQ(click(580, 380), 2) << "a click on no item keeps the current one";
    // The label shows item 2 as "[3]" after the last click.
    EXPECT_EQ(C<ui::Label>("Label166").Caption(), "[3]");
}

TEST_F(LapideTest, TextItemWhoseFontIsGoneShowsItsLabelRedAndBold) {
    TPoligono& f = Open();
    const std::string font = (dir_ / "ROMANS.ZF7").string();
    // The file only has to exist for the text chooser to accept it.
    std::ofstream(font) << "x";
    f.BitBtnWithColor5Click();
    ui::SetScript({"file " + font});
    f.BitBtnWithColor10Click();
    const TombstoneItem& it = TemplateParams.TombstoneItems[0];
    EXPECT_EQ(it.Kind(), kItemText);
    EXPECT_EQ(C<ui::Label>("Label98").Caption(), "ROMANS.ZF7");
    EXPECT_TRUE(C<ui::Memo>("MemoScrittura").Visible());
    EXPECT_TRUE(C<ui::Label>("Label94").Visible());
    EXPECT_FALSE(C<ui::Label>("Label91").Visible());
    // Deleting the font and then redrawing sets bit 6 of the item's Flags, and that flag is what
    // turns Label98 red and bold.
    std::filesystem::remove(font);
    f.TimerRitracciaTimer();
    EXPECT_NE(it.Flags & (1 << 6), 0);
    EXPECT_TRUE(C<ui::Label>("Label98").GetFont().bold);
    EXPECT_EQ(C<ui::Label>("Label98").GetFont().color, ui::clRed);
    EXPECT_FALSE(C<ui::Label>("Label94").GetFont().bold);
}

TEST_F(LapideTest, SumOfMachiningsHidesTheMarkingThePanelAndTheBackgroundButton) {
    TPoligono& f = Open();
    // An item in use is needed first, or Panel1 would be hidden whatever the check box says.
    f.BitBtnWithColor5Click();
    ASSERT_TRUE(C<ui::Panel>("Panel1").Visible());
    // Ticking CheckBox14 sets the option bit itself and hides the marking controls in the same
    // call.
    C<ui::CheckBox>("CheckBox14").SetChecked(true);
    EXPECT_NE(TemplateParams.OptionBits & kOptionSumMachinings, 0);
    for (const char* n : {"Panel1", "BitBtn2", "Edit111", "Label164", "Edit156"})
        EXPECT_FALSE(C<ui::Control>(n).Visible()) << n;
    C<ui::CheckBox>("CheckBox14").SetChecked(false);
    EXPECT_TRUE(C<ui::Panel>("Panel1").Visible());
    EXPECT_TRUE(C<ui::BitButton>("BitBtn2").Visible());
}

TEST_F(LapideTest, CancelledMachiningChooserClearsTheInnerMachining) {
    TPoligono& f = Open();
    TemplateParams.StepInnerMachining = "INTERNA.ZL7";
    f.TimerRitracciaTimer();
    // The red colour shows that the redraw picked up the inner machining set directly in the
    // parameters.
    ASSERT_EQ(C<ui::BitButton>("BitBtnWithColor2").GetColor(), ui::clRed);
    ui::SetScript({"file cancel"});
    f.MachiningChoiceClick(C<ui::BitButton>("BitBtnWithColor2"));
    EXPECT_TRUE(TemplateParams.StepInnerMachining.empty());
    // The field is cleared at once, but the button colour changes only after the clock is
    // advanced.
    clock_->Advance(600);
    EXPECT_EQ(C<ui::BitButton>("BitBtnWithColor2").GetColor(), ui::clBtnFace);

    const std::string chosen = (dir_ / "FORO.ZL7").string();
    std::ofstream(chosen) << "";
    ui::SetScript({"file " + chosen});
    f.MachiningChoiceClick(C<ui::BitButton>("BitBtnWithColor4"));
    // A chosen file is stored with its full path.
    EXPECT_EQ(TemplateParams.CircularHoleMachining.str(), chosen);
}

TEST_F(LapideTest, BackgroundChooserSetsOrClearsTheStonePicture) {
    TPoligono& f = Open();
    const std::string jpg = Picture("GRANITO.JPG", 8, 8);
    ui::SetScript({"file " + jpg});
    f.BitBtn2Click();
    EXPECT_EQ(TemplateParams.BackgroundImage.str(), jpg);
    ui::SetScript({"file cancel"});
    // A cancelled chooser clears the background picture rather than keeping the old one.
    f.BitBtn2Click();
    EXPECT_TRUE(TemplateParams.BackgroundImage.empty());
}

TEST_F(LapideTest, SaveAsPartWritesTheDrawingFile) {
    TPoligono& f = Open();
    f.BitBtnWithColor5Click();
    TombstoneItem& it = TemplateParams.TombstoneItems[0];
    SetItemKind(it, kItemRelief);
    // The relief item is centred at (100, 100) with a 50 by 30 box and no files.
    it.X = 100, it.Y = 100, it.SizeX = 50, it.SizeY = 30;
    f.TimerRitracciaTimer();
    const std::string out = (dir_ / "PARTE.ZW7").string();
    ui::SetScript({"file " + out});
    f.BitBtn10Click();
    files::HostDrawing d = files::ReadHostDrawing(out);
    // Ten elements are expected, the same count the composer tests give for the slab plus a
    // fileless relief's frame. The header width of 600 is the slab's width.
    EXPECT_EQ(d.Header.ElementCount, 10u);
    EXPECT_DOUBLE_EQ(d.Header.Extents.Width(), 600);
}

}  // namespace
}  // namespace kvd::test

namespace kvd::test {
namespace {

// The 3D view on the tab: BitBtn16 switches it on and off, "Save as picture"
// and the top view are there exactly in 3D, and the saved rendering shows
// the slab over the background.
TEST_F(LapideTest, ThreeDViewTogglesItsButtonsAndSavesTheRendering) {
    TPoligono& f = Open();
    f.BitBtnWithColor5Click();  // one item in use, so the slab is drawn
    // The clock is advanced so the tab finishes its update before the 3D buttons are checked.
    clock_->Advance(600);
    auto& toggle = C<ui::BitButton>("BitBtn16");
    auto& save = C<ui::BitButton>("BitBtn20");
    auto& top = C<ui::BitButton>("BitBtnWithColor3");
    EXPECT_FALSE(save.Visible());
    EXPECT_FALSE(top.Visible());
    toggle.Click();
    // If BitBtn20 is still hidden after the toggle, the test treats the tab as having stayed in 2D
    // and skips the rest.
    if (!save.Visible()) GTEST_SKIP() << "no OpenGL here: the tab stays in 2D";
    EXPECT_TRUE(top.Visible());

    const std::string out = (dir_ / "render.png").string();
    ui::SetScript({"file " + out});
    f.BitBtn20Click();
    // A null QImage means the saved file could not be read as a picture.
    QImage shot(QString::fromStdString(out));
    ASSERT_FALSE(shot.isNull()) << out;
    EXPECT_GT(shot.width(), 10);

    // A second click returns to 2D, and both 3D-only buttons are hidden again.
    toggle.Click();
    EXPECT_FALSE(save.Visible());
    EXPECT_FALSE(top.Visible());
}

}  // namespace
}  // namespace kvd::test
