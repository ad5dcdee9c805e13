// The templates form on the screen it gets: it fits the free area, shows every
// tab caption and the buttons whole, lays itself out again when resized and
// repaints the preview at once; the boxes on the preview hold five digits.
#include <QGuiApplication>
#include <QScreen>

#include "templates/dialog_fixture.h"
#include "templates/dimension_marks.h"
#include "templates/form_poligono.h"
#include "ui/controls.h"
#include "ui/picture.h"

namespace kvd::test {
namespace {

class LayoutTest : public DialogTest {
protected:
    void SetUp() override {
        DialogTest::SetUp();
        clock_ = std::make_unique<ui::ScopedManualClock>();
        Host = host_;
        form_ = &ui::App().CreateForm<TPoligono>();
        form_->Show();
        clock_->Advance(600);
    }
    void TearDown() override {
        form_->Hide();
        form_->Free();
        clock_.reset();
        Host = HostSettings{};
        DialogTest::TearDown();
    }
    // The control's rectangle in form coordinates lies inside the form.
    void ExpectInside(const char* name) {
        auto& c = form_->Get<ui::Control>(name);
        EXPECT_GE(c.Left(), 0) << name;
        EXPECT_GE(c.Top(), 0) << name;
        EXPECT_LE(c.Left() + c.Width(), form_->ClientWidth()) << name;
        EXPECT_LE(c.Top() + c.Height(), form_->ClientHeight()) << name;
    }
    std::unique_ptr<ui::ScopedManualClock> clock_;
    TPoligono* form_ = nullptr;
};

TEST(FormSize, TheFormTakesTheScreensFreeArea) {
    struct Case {
        int width, height;
        bool headless;
        FormSize size;
    } cases[] = {
        {1024, 768, false, {1008, 744}},  // less room for the frame: OK and "Chiudi" stay on the screen
        {1920, 1080, false, {1904, 1056}},
        {1024, 738, false, {1008, 714}},  // a desktop panel takes its share
        {640, 480, false, {760, 540}},    // the least the controls need; the sheets scroll
        {800, 600, true, {1100, 720}},    // nobody sees it: batch previews keep their size
        {1920, 1080, true, {1904, 1056}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FormSizeForScreen(c.width, c.height, c.headless), c.size) << c.width << "x" << c.height;
}

TEST_F(LayoutTest, TheFormFitsTheScreenWithEveryTabAndButtonWhole) {
    const FormSize screen = FormSizeForScreen(1024, 768, false);
    form_->SetClientSize(screen.width, screen.height);
    ui::App().ProcessMessages();
    for (const char* c : {"PageControl1", "BitBtn8", "BitBtn7", "BitBtnSendLintra", "Image1", "Label14"}) ExpectInside(c);
    // The tab column and the kitchen's item pages show all their captions.
    for (const char* pages : {"PageControl1", "PageControl2"}) {
        auto& p = form_->Get<ui::PageControl>(pages);
        EXPECT_TRUE(p.AllTabsShown()) << pages;
    }
    EXPECT_EQ(form_->Get<ui::PageControl>("PageControl1").TabRowCount(), 2) << "eleven tabs in two rows";
}

TEST_F(LayoutTest, AResizeLaysTheFormOutAndRepaintsThePreviewAtOnce) {
    auto& image = form_->Get<ui::Image>("Image1");
    const int regenerations = form_->RegenerationCount;
    for (auto [w, h] : {std::pair{900, 640}, std::pair{1200, 800}, std::pair{780, 560}}) {
        SCOPED_TRACE(std::to_string(w) + "x" + std::to_string(h));
        form_->SetClientSize(w, h);
        ui::App().ProcessMessages();
        ASSERT_EQ(form_->ClientWidth(), w);
        for (const char* c : {"PageControl1", "BitBtn8", "BitBtn7", "Image1"}) ExpectInside(c);
        EXPECT_EQ(image.Left() + image.Width(), w - 8) << "the preview reaches the right edge";
        // Painted for the new size without waiting for a change: the picture
        // has the image's size and the drawing's outline is on it.
        ui::Picture& shown = image.GetPicture();
        ASSERT_EQ(shown.Width(), image.Width());
        ASSERT_EQ(shown.Height(), image.Height());
        int outline = 0;
        for (int x = 0; x < shown.Width(); ++x)
            if (shown.Pixel(x, shown.Height() / 2) == 0x000000) ++outline;
        EXPECT_GE(outline, 2) << "both sides of the hexagon cross the middle line";
    }
    EXPECT_EQ(form_->RegenerationCount, regenerations) << "repainting is no regeneration";
}

TEST_F(LayoutTest, PreviewBoxesHoldFiveDigits) {
    for (const char* name : kOverlayEditNames) {
        auto& box = form_->Get<ui::Edit>(std::string("Box") + name);
        EXPECT_GE(box.Width(), box.WidthForText("12345")) << name;
    }
}

}  // namespace
}  // namespace kvd::test
