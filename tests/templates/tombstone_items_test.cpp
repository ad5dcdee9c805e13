// Items of "Lapide" without the dialog: picking, run-time data and its
// release, the machining extensions, and the painting of picture items with
// the colour take-over.
#include <QImage>
#include <cstring>
#include <fstream>

#include "engine_fixture.h"
#include "templates/tombstone_items.h"
#include "templates/tombstone_painting.h"
#include "ui/canvas.h"
#include "ui/picture.h"

namespace kvd::test {
namespace {

// Every test starts and ends with the tombstone record reset, so items set by one test never reach
// the next; teardown also puts back an empty relief picture maker, replacing one a test may have
// installed with a lambda that refers to that test's locals.
class Items : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        ResetTombstone(TemplateParams);
    }
    void TearDown() override {
        ResetTombstone(TemplateParams);
        SetReliefPictureMaker({});
        EngineTest::TearDown();
    }
    // Marks slot k in use with the given kind, and X, Y as the centre of a SizeX by SizeY box: at
    // X = 100, SizeX = 100 the box covers 50..150. The slot is returned by reference so a test can
    // change its flags further.
    TombstoneItem& Item(int k, int kind, float x, float y, float w, float h) {
        TombstoneItem& it = TemplateParams.TombstoneItems[k];
        SetItemKind(it, kind);
        it.Flags |= kItemInUse;
        it.X = x;
        it.Y = y;
        it.SizeX = w;
        it.SizeY = h;
        return it;
    }
    // A 4 x 4 picture: white ground, a dark grey square in the middle.
    std::string WritePicture(const std::string& name) {
        ui::Picture p(4, 4, ui::clWhite);
        for (int y = 1; y < 3; ++y)
            for (int x = 1; x < 3; ++x) p.SetPixel(x, y, ui::RGB(40, 40, 40));
        const std::string path = Path(name);
        QImage img = p.Image().convertToFormat(QImage::Format_RGB888);
        EXPECT_TRUE(img.save(QString::fromStdString(path), "BMP"));
        return path;
    }
};

TEST_F(Items, PickingTakesTheLastItemHitAndTextsByTheirGeneratedBox) {
    Item(0, kItemImage, 100, 100, 100, 100);        // 50..150
    Item(1, kItemEngraving, 120, 120, 40, 40);      // 100..140
    // Slot 2 is filled and then taken out of use, so its centre (400, 100) must pick nothing.
    Item(2, kItemRelief, 400, 100, 20, 20).Flags &= ~kItemInUse;
    TombstoneItem& t = Item(3, kItemText, 0, 0, 30, 10);
    // A text item is picked by Extents, here 300..350 across and 50..80 down. Its own X, Y box
    // around 0, 0 is ignored, so (10, 5) misses.
    t.Extents[0] = 300;
    t.Extents[1] = 50;
    t.Extents[2] = 350;
    t.Extents[3] = 80;
    const struct {
        double x, y;
        int want;
    } cases[] = {
        {110, 110, 1},  // both boxes: the higher index
        {60, 60, 0},    {140, 120, 0},  // on the edge of item 1: only item 0
        {400, 100, -1}, // an item not in use
        {320, 60, 3},   {10, 5, -1},    // a text by its box, not by its position
        {150, 100, -1}, // on the edge of item 0
    };
    // -1 means no item was hit. The high edges 140 and 150 count as outside the box.
    for (const auto& c : cases) EXPECT_EQ(PickTombstoneItem(TemplateParams, c.x, c.y), c.want) << c.x << "," << c.y;
}

TEST_F(Items, FreeItemsAndTheFileCaption) {
    // After the reset in SetUp, slot 0 is the first free slot and no item is in use.
    EXPECT_EQ(FirstFreeTombstoneItem(TemplateParams), 0);
    EXPECT_FALSE(AnyTombstoneItemInUse(TemplateParams));
    for (int k = 0; k < 16; ++k) Item(k, kItemImage, 0, 0, 1, 1);
    // Once slots 0..15 are filled no slot is free (-1); freeing slot 5 makes it the first free
    // one.
    EXPECT_EQ(FirstFreeTombstoneItem(TemplateParams), -1);
    ResetTombstoneItem(TemplateParams, 5);
    EXPECT_EQ(FirstFreeTombstoneItem(TemplateParams), 5);

    TombstoneItem& it = TemplateParams.TombstoneItems[0];
    ASSERT_TRUE(SetItemPath(it.FirstFileName, "/a/b/FIORE.JPG"));
    ASSERT_TRUE(SetItemPath(it.SecondFileName, "/c/ROMANS.ZF7"));
    // The caption is the bare file name: an image shows its first file name, a text its second,
    // and kind 5 shows neither.
    EXPECT_EQ(ItemFileCaption(it), "FIORE.JPG");
    SetItemKind(it, kItemText);
    EXPECT_EQ(ItemFileCaption(it), "ROMANS.ZF7");
    SetItemKind(it, 5);
    EXPECT_EQ(ItemFileCaption(it), "");
    // A 201-character path is refused rather than shortened, and the path stored earlier stays as
    // it was.
    EXPECT_FALSE(SetItemPath(it.FirstFileName, "/" + std::string(200, 'x'))) << "a cut path would name another file";
    EXPECT_EQ(ItemPath(it.FirstFileName), "/a/b/FIORE.JPG");
}

TEST_F(Items, MachiningExtensionsPutTheHostTypeFirst) {
    // The host type decides which extension leads. 4 puts .ZL5 first, 7 puts .ZL6 first, and 11
    // and 0 both put .ZL7 first.
    EXPECT_EQ(MachiningExtensionList(4), ".ZL5;.ZL6;.ZL7");
    EXPECT_EQ(MachiningExtensionList(7), ".ZL6;.ZL7;.ZL5");
    EXPECT_EQ(MachiningExtensionList(11), ".ZL7;.ZL6;.ZL5");
    EXPECT_EQ(MachiningExtensionList(0), ".ZL7;.ZL6;.ZL5");
}

TEST_F(Items, RunTimeDataIsReleasedByResetAndNotSharedWithACopiedRecord) {
    TombstoneItem& it = Item(2, kItemImage, 0, 0, 1, 1);
    // The preview picture lives in run-time data outside the record, so the live-entry count goes
    // to 1.
    SetItemPreviewPicture(it, 2, std::make_unique<ui::Picture>(3, 3));
    EXPECT_NE(ItemPreviewPicture(it, 2), nullptr);
    EXPECT_EQ(LiveItemRunTimeEntries(), 1);

    TombstoneItem copy = it;
    std::memset(copy.RunTime, 0, sizeof copy.RunTime);  // as a record read from the settings file
    // With its RunTime bytes zeroed, the copy no longer reaches the entry, while the original
    // still does.
    EXPECT_EQ(ItemPreviewPicture(copy, 2), nullptr);

    // Resetting the slot releases its entry, bringing the count back to 0, and clears all its
    // flags.
    ResetTombstoneItem(TemplateParams, 2);
    EXPECT_EQ(LiveItemRunTimeEntries(), 0);
    EXPECT_EQ(ItemPreviewPicture(it, 2), nullptr);
    EXPECT_EQ(it.Flags, 0);

    // A relief that cannot be read is not read again at every painting.
    TombstoneItem& r = Item(4, kItemRelief, 0, 0, 1, 1);
    ASSERT_TRUE(SetItemPath(r.FirstFileName, Path("NONE.ZCS")));
    // The missing file gives no surface, yet an entry is still counted. The failure is kept, so
    // painting does not read the file again until a full reset releases the entry.
    EXPECT_EQ(ItemReliefSurface(r, 4), nullptr);
    EXPECT_EQ(LiveItemRunTimeEntries(), 1);
    ResetTombstone(TemplateParams);
    EXPECT_EQ(LiveItemRunTimeEntries(), 0);
}

TEST_F(Items, NewClearsTheItemsAndTheSlabButNotTheRestOfTheRecord) {
    // These fields lie on both sides of the reset. SlabWidth and TextOption2 are cleared with the
    // items, while StepWidth and BackgroundImage keep their values.
    TemplateParams.SlabWidth = 600;
    TemplateParams.TextOption2 = 1;
    TemplateParams.StepWidth = 321;
    TemplateParams.BackgroundImage = "GRANITO.JPG";
    Item(0, kItemImage, 1, 2, 3, 4);
    ResetTombstone(TemplateParams);
    EXPECT_EQ(TemplateParams.SlabWidth, 0);
    EXPECT_EQ(TemplateParams.TextOption2, 0);
    EXPECT_EQ(TemplateParams.TombstoneItems[0].Flags, 0);
    EXPECT_EQ(TemplateParams.StepWidth.ToDouble(), 321);
    EXPECT_EQ(TemplateParams.BackgroundImage.str(), "GRANITO.JPG");
}

// ---- the colour take-over -------------------------------------------------

TEST_F(Items, TakeOverOverADarkStoneStaysWithinTheChannelRange) {
    // Reference A = 255 (a white corner): a black pixel gives f = -0.9, so a
    // dark stone channel b = 10 would reach 10 - round(245 * 0.9) = -210.
    ui::Picture pic(2, 1, ui::clWhite);
    pic.SetPixel(1, 0, ui::clBlack);
    pic.SetFormat(ui::PixelFormat::Bits24);
    const struct {
        ui::Color stone;
        ui::Color wantAtBlack;
    } cases[] = {
        {ui::RGB(10, 10, 10), ui::RGB(0, 0, 0)},
        {ui::RGB(235, 205, 115), ui::RGB(217, 160, 0)},  // 235 - 20 * .9, 205 - 50 * .9, 115 - 140 * .9 < 0
    };
    // Every channel is clamped at 0. For the stone (235, 205, 115) the result is 235 - 18 = 217,
    // 205 - 45 = 160, and 115 - 126 < 0, which gives 0.
    for (const auto& c : cases) {
        ui::Picture stone(2, 1, c.stone);
        ui::Picture out = TakeOverStoneColour(pic, stone);
        EXPECT_EQ(out.Pixel(0, 0), c.stone) << "the reference colour shows the stone itself";
        EXPECT_EQ(out.Pixel(1, 0), c.wantAtBlack) << std::hex << c.stone;
    }
}

TEST_F(Items, PaintingTwiceGivesTheSamePixelsAndKeepsTheLoadedPicture) {
    // With centre 20, size 20 and S = 2, the item covers 20..60 on the 80 x 80 canvas. The
    // rectangle checks at the end confirm this.
    TombstoneItem& it = Item(0, kItemImage, 20, 20, 20, 20);
    ASSERT_TRUE(SetItemPath(it.FirstFileName, WritePicture("FOTO.BMP")));
    it.Flags |= kItemTakesBackgroundColour | kItemWhiteTransparent;
    PreviewGeometry g;
    g.S = 2;
    g.valid = true;
    auto paint = [&] {
        ui::Picture canvasPicture(80, 80, ui::RGB(90, 60, 30));
        PaintTombstoneItems(canvasPicture.GetCanvas(), g, TemplateParams);
        return canvasPicture.Image().convertToFormat(QImage::Format_RGB32);
    };
    const QImage first = paint();
    // After the first painting, slot 0 keeps the loaded picture. Its pixels are copied so that any
    // later write into it would show up.
    ui::Picture* kept = ItemPreviewPicture(it, 0);
    ASSERT_NE(kept, nullptr);
    const QImage keptPixels = kept->Image().copy();
    const QImage second = paint();
    // Equal frames show that the second painting starts from the same kept picture as the first.
    EXPECT_TRUE(first == second);
    EXPECT_TRUE(kept->Image() == keptPixels) << "the take-over never writes into the loaded picture";
    // Inside the dark square: the stone darkened; outside the item: the stone.
    const QColor in = first.pixelColor(40, 40);
    // Pixel (40, 40) is the item centre (20 x 2), inside the dark square, so its red drops below
    // the stone's 90.
    EXPECT_LT(in.red(), 90);
    EXPECT_EQ(first.pixelColor(5, 5), QColor(90, 60, 30));
    EXPECT_EQ(ItemPreviewRect(it, g).left, 20);
    EXPECT_EQ(ItemPreviewRect(it, g).bottom, 60);
}

TEST_F(Items, PicturesAreReadOnceUntilTheItemIsReset) {
    TombstoneItem& it = Item(0, kItemImage, 20, 20, 20, 20);
    const std::string path = WritePicture("FOTO.BMP");
    ASSERT_TRUE(SetItemPath(it.FirstFileName, path));
    PreviewGeometry g;
    g.S = 1;
    g.valid = true;
    ui::Picture canvasPicture(60, 60, ui::clWhite);
    PaintTombstoneItems(canvasPicture.GetCanvas(), g, TemplateParams);
    ASSERT_NE(ItemPreviewPicture(it, 0), nullptr);
    EXPECT_EQ(ItemPreviewPicture(it, 0)->Width(), 4);
    // The file is overwritten with an 8 x 8 picture, but the width stays 4. The picture is not
    // read again while the item keeps its run-time data.
    ui::Picture bigger(8, 8, ui::clBlack);
    ASSERT_TRUE(bigger.Image().save(QString::fromStdString(path), "BMP"));
    PaintTombstoneItems(canvasPicture.GetCanvas(), g, TemplateParams);
    EXPECT_EQ(ItemPreviewPicture(it, 0)->Width(), 4);
}

TEST_F(Items, ReliefPaintsThePictureTheViewMakesOrNothing) {
    TombstoneItem& it = Item(0, kItemRelief, 20, 20, 20, 20);
    ASSERT_TRUE(SetItemPath(it.FirstFileName, Path("NONE.ZCS")));
    // The file now exists but holds no relief, so reading it fails.
    std::ofstream(Path("NONE.ZCS")) << "damaged";
    int asked = 0;
    // The maker counts its calls. A count of 0 shows that an unreadable relief never reaches it,
    // and pixel (20, 20), inside the item's 10..30 box at S = 1, stays white.
    SetReliefPictureMaker([&](int) {
        ++asked;
        return std::optional<ui::Picture>(ui::Picture(2, 2, ui::clRed));
    });
    PreviewGeometry g;
    g.S = 1;
    g.valid = true;
    ui::Picture canvasPicture(60, 60, ui::clWhite);
    PaintTombstoneItems(canvasPicture.GetCanvas(), g, TemplateParams);
    EXPECT_EQ(asked, 0) << "a relief that cannot be read gets no picture";
    EXPECT_EQ(canvasPicture.Pixel(20, 20), ui::clWhite);
}

}  // namespace
}  // namespace kvd::test
