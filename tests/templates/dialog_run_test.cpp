// The dialog run through the exports linked into the test: typing values,
// OK and "Chiudi", releasing the result, the settings file between runs.
#include "base/low_heap.h"
#include "kvd/kvdtemplates.h"
#include "templates/dialog_fixture.h"
#include "templates/dialog_run.h"
#include "templates/form_poligono.h"
#include "ui/controls.h"
#include "ui/picture.h"

namespace kvd::test {
namespace {

// Each test builds a manual clock after the base fixture's SetUp and drops it before the base
// TearDown. Scripted "advance" steps then move time without waiting.
class RunTest : public DialogTest {
protected:
    void SetUp() override {
        DialogTest::SetUp();
        clock_ = std::make_unique<ui::ScopedManualClock>();
    }
    void TearDown() override {
        clock_.reset();
        DialogTest::TearDown();
    }
    // Installs the script under the name "run" and calls Template7 with the address of the result
    // pointer and of the raw stream pointer. The result starts as `start`, so a run that never
    // writes it hands `start` back unchanged. A failed script step is reported with its error text
    // but does not stop the test.
    TTempElement* Run(std::vector<std::string> script, TTempElement* start = nullptr) {
        // The owning StreamPtr stays alive in this scope for the whole Template7 call; only its
        // raw pointer `var` is passed, by address.
        StreamPtr stream = SettingsStream();
        KvdStream* var = stream.get();
        ui::SetScript(std::move(script), "run");
        TTempElement* result = start;
        Template7(&result, &var, 0, 0);
        EXPECT_FALSE(ui::ScriptFailed()) << ui::ScriptError();
        return result;
    }
    std::unique_ptr<ui::ScopedManualClock> clock_;
};

TEST_F(RunTest, TypedRectangleGivesTheExampleList) {
    // The live block count is taken before the run, so the last check proves that the run and both
    // disposals together freed every block they allocated.
    const std::size_t before = lowheap::LiveBlocks();
    // Tab 1 is selected, Edit7 gets 100, Edit8 is set with no value and then typed into with 50,
    // and Edit50 gets 10. Only after the clock is advanced by 600 is BitBtn8 clicked to confirm.
    TTempElement* result = Run({"tab PageControl1 1", "set Edit7 100", "set Edit8", "type Edit8 50", "set Edit50 10",
                                "advance 600", "click BitBtn8"});
    ASSERT_NE(result, nullptr);
    ExpectRectangleExample(result);
    // The returned pointer is the very chain that heads the first container, not a copy of it.
    EXPECT_EQ(result, FirstContainerElements());
    DisposeTemplate();
    EXPECT_EQ(FirstContainer, nullptr);
    // A second DisposeTemplate with nothing left must not free anything twice, or the block count
    // below would not match `before`.
    DisposeTemplate();
    EXPECT_EQ(lowheap::LiveBlocks(), before);
}

TEST_F(RunTest, SettingsFileRectangleWithOk) {
    WriteRectangleSettings();
    // Without typing anything, the dimensions read from the settings file alone must yield the
    // same example list.
    ExpectRectangleExample(Run({"advance 600", "click BitBtn8"}));
    DisposeTemplate();
}

TEST_F(RunTest, ChiudiKeepsTheResultAndTheChainIsReleasedLater) {
    WriteRectangleSettings();
    const std::size_t before = lowheap::LiveBlocks();
    // The sentinel is never dereferenced; it only shows that closing with BitBtn7 leaves the
    // caller's result pointer exactly as it was.
    auto* sentinel = reinterpret_cast<TTempElement*>(0x4321);
    EXPECT_EQ(Run({"advance 600", "click BitBtn7"}, sentinel), sentinel);
    EXPECT_NE(FirstContainerElements(), nullptr) << "the preview's drawing stays until DisposeTemplate";
    DisposeTemplate();
    // The heap count returns to `before` only once DisposeTemplate has run, because the preview's
    // chain outlives the run.
    EXPECT_EQ(lowheap::LiveBlocks(), before);
}

TEST_F(RunTest, OkWithAnEmptyDrawingGivesOnlyTheOutputRecords) {
    // A rectangle without width draws nothing.
    TTempElement* result = Run({"tab PageControl1 1", "set Edit7 0", "advance 600", "click BitBtn8"});
    ASSERT_NE(result, nullptr);
    auto list = ListOf(result);
    // The list must still end with a record of kind 13, even though no geometry precedes it.
    EXPECT_EQ(list.back()->Kind, 13);
    // Every element's low four Kind bits are checked against 1 to confirm no geometric element is
    // present.
    for (const TTempElement* e : list) EXPECT_NE(e->Kind & 15, 1) << "no geometry";
    DisposeTemplate();
}

TEST_F(RunTest, EditedValuesComeBackInTheNextRun) {
    // Edit22 and Edit108 are filled on tab 5, and Edit1 and Edit5 on tab 0. Because tab 0 is the
    // last one shown, the saved ActiveTab is 0.
    Run({"tab PageControl1 5", "set Edit22 2500", "set Edit108 Cucina \xC3\xA0 4", "check CheckBox19 on",
         "tab PageControl1 0", "set Edit1 8", "set Edit5 12.5", "advance 600", "click BitBtn8"});
    DisposeTemplate();
    // The file carries them ...
    TemplateParameters p;
    // The settings file written by the confirmed run is read back directly from the fixture's
    // folder.
    ASSERT_TRUE(LoadConfigByVars((dir_ / kTemplateSettingsFile).string(), p));
    EXPECT_DOUBLE_EQ(p.KitchenWidth, 2500);
    EXPECT_EQ(p.PolygonSides, 8);
    EXPECT_NEAR(p.PolygonFillet.ToDouble(), 12.5, 1e-9);
    EXPECT_TRUE(p.OptionBits & kOptionSingleGroup);
    EXPECT_EQ(p.ActiveTab, 0);
    // Edit108 held the text as UTF-8, but the file gives it back with the accented letter as the
    // single byte 0xE0.
    EXPECT_EQ(p.MarkingText[1].str(), "Cucina \xE0 4");
    // ... and the next form shows them.
    auto& form = ui::App().CreateForm<TPoligono>();
    form.Show();
    EXPECT_EQ(form.Get<ui::Edit>("Edit22").Text(), "2500");
    EXPECT_EQ(form.Get<ui::Edit>("Edit1").Text(), "8");
    EXPECT_EQ(form.Get<ui::Edit>("Edit5").Text(), "12.5");
    EXPECT_EQ(form.Get<ui::Edit>("Edit108").Text(), "Cucina \xC3\xA0 4");
    EXPECT_TRUE(form.Get<ui::CheckBox>("CheckBox19").Checked());
    EXPECT_EQ(form.Get<ui::PageControl>("PageControl1").ActivePageIndex(), 0);
    // The form is hidden and freed here so it does not survive into the next test.
    form.Hide();
    form.Free();
}

}  // namespace
}  // namespace kvd::test

namespace kvd::test {
namespace {

// The dialog as a person sees it, with the rectangle's preview. With
// KVD_DIALOG_SCREENSHOT set the picture of the whole form is kept there
// (docs/templates-dialog.png is made this way under xvfb-run).
TEST_F(RunTest, PreviewShowsTheRectangle) {
    WriteRectangleSettings();
    // The preview picture always goes into the test folder, while the whole-form picture goes
    // wherever KVD_DIALOG_SCREENSHOT points, if it is set.
    const std::string preview = (dir_ / "preview.png").string();
    const char* keep = std::getenv("KVD_DIALOG_SCREENSHOT");
    const std::string form = keep ? keep : (dir_ / "form.png").string();
    const char* tab = std::getenv("KVD_DIALOG_SCREENSHOT_TAB");  // another tab for a look
    // Both screenshots are taken before BitBtn8 is clicked, while the dialog is still on screen.
    // The tab defaults to 1 when no tab is given in the environment.
    Run({std::string("tab PageControl1 ") + (tab ? tab : "1"), "advance 600", "screenshot Image1 " + preview, "screenshot form " + form, "click BitBtn8"});
    DisposeTemplate();
    ui::Picture picture;
    picture.LoadFromFile(preview);
    ASSERT_GT(picture.Width(), 100);
    // Black outline pixels on the preview's background.
    int outline = 0;
    // Every second pixel in both directions is sampled, and only exact black (0x000000) is
    // counted. With more than 50 hits, the outline was drawn.
    for (int y = 0; y < picture.Height(); y += 2)
        for (int x = 0; x < picture.Width(); x += 2)
            if (picture.Pixel(x, y) == 0x000000) ++outline;
    EXPECT_GT(outline, 50);
    EXPECT_TRUE(std::filesystem::exists(form));
}

}  // namespace
}  // namespace kvd::test
