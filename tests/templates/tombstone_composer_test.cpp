// The "Lapide" composer: what each kind of item adds to the drawing, the
// slab, the text engine's status in the items, and the copy rules.
#include <cstdlib>
#include <fstream>

#include "base/element_list.h"
#include "engine/exchange_binding.h"
#include "engine/files/host_drawing_file.h"
#include "engine/vector_font.h"
#include "engine_fixture.h"
#include "templates/generators/tombstone.h"
#include "templates/regeneration.h"
#include "templates/tombstone_items.h"

namespace kvd::test {
namespace {

// Falls back to the relative folder "bin" when KVD_BIN_DIR is unset.
std::string BinPath(const std::string& name) {
    const char* bin = std::getenv("KVD_BIN_DIR");
    return std::string(bin ? bin : "bin") + "/" + name;
}

// Falls back to the current folder when KVD_SOURCE_DIR is unset.
std::string SourcePath(const std::string& name) {
    const char* src = std::getenv("KVD_SOURCE_DIR");
    return std::string(src ? src : ".") + "/" + name;
}

struct Pt {
    unsigned code;
    double x, y;
    // The expected low two bits of the element's Flags, which give a start's role.
    std::uint32_t flags = 0;
};

class Composer : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        // Items and the slab size are set before each test; compiled fonts are forgotten so a test
        // never reuses a font that an earlier test loaded.
        ResetTombstone(TemplateParams);
        TemplateParams.SlabWidth = 600;
        TemplateParams.SlabHeight = 400;
        fonts::ForgetCompiledFonts();
    }
    void TearDown() override {
        ResetTombstone(TemplateParams);
        // Imported elements are disposed so that a drawing read by one test cannot reach the next.
        engine::DisposeImportedElements();
        EngineTest::TearDown();
    }
    // Sets the kind and marks the item in use. X and Y are the box centre, so (100, 50) with size
    // 40 by 20 spans 80..120 by 40..60.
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
    // The text height goes into SizeX and half of it into SizeY. The font goes into
    // SecondFileName, and the UTF-16 text is copied into the item's Text without adding a
    // terminator.
    TombstoneItem& Text(int k, const std::string& font, const std::u16string& text, float x, float y, float height) {
        TombstoneItem& it = Item(k, kItemText, x, y, height, height / 2);
        EXPECT_TRUE(SetItemPath(it.SecondFileName, font));
        std::copy(text.begin(), text.end(), it.Text);
        it.Flags |= kItemProportional | (1 << 8);  // left
        return it;
    }
    void Compose() { RegenerateDrawing(TemplateTab::Lapide); }
    // A ".ZW7" drawing of one closed rectangle.
    std::string RectangleDrawing(const std::string& name, double x1, double y1, double x2, double y2) {
        TTempElement* head = nullptr;
        TTempElement* tail = nullptr;
        // A start and four lines closing back on the first corner; kind 0 is a start and kind 1 a
        // line here.
        const Pt pts[] = {{0, x1, y1}, {1, x2, y1}, {1, x2, y2}, {1, x1, y2}, {1, x1, y1}};
        for (const Pt& p : pts) {
            TTempElement e{};
            e.Kind = static_cast<std::uint16_t>(p.code);
            e.X = p.x;
            e.Y = p.y;
            AppendElement(head, tail, e);
        }
        const std::string path = Path(name);
        // Once written, the in-memory list is freed; only the file remains.
        files::WriteHostDrawing(path, head);
        DisposeElementList(head);
        return path;
    }
    static void ExpectSteps(const std::vector<const TTempElement*>& got, std::size_t from, const std::vector<Pt>& want,
                            double tolerance = 1e-6) {
        // Fails at once if the list is too short to hold `want` from position `from`.
        ASSERT_GE(got.size(), from + want.size());
        for (std::size_t i = 0; i < want.size(); ++i) {
            SCOPED_TRACE("element " + std::to_string(from + i));
            EXPECT_EQ(KindCode(got[from + i]->Kind), want[i].code);
            EXPECT_NEAR(got[from + i]->X.ToDouble(), want[i].x, tolerance);
            EXPECT_NEAR(got[from + i]->Y.ToDouble(), want[i].y, tolerance);
            EXPECT_EQ(got[from + i]->Flags & 3, want[i].flags);
        }
    }
    static std::vector<Pt> Slab() {
        // The slab outline is 600 by 400 from the origin, with kStartSlabOutline on its start.
        return {{0, 0, 0, kStartSlabOutline}, {1, 600, 0}, {1, 600, 400}, {1, 0, 400}, {1, 0, 0}};
    }
    // The box of the contours whose start has no role (not slab, not frame).
    static void BoxOf(const std::vector<const TTempElement*>& e, double& x1, double& y1, double& x2, double& y2) {
        x1 = y1 = 1e30;
        x2 = y2 = -1e30;
        bool plain = false;
        for (const TTempElement* p : e) {
            // `plain` changes only at a start and then holds for that contour's segments. If no
            // plain contour is found, x1 stays above x2.
            if (KindCode(p->Kind) == ecStart) plain = (p->Flags & 3) == 0;
            if (!plain) continue;
            x1 = std::min(x1, p->X.ToDouble());
            y1 = std::min(y1, p->Y.ToDouble());
            x2 = std::max(x2, p->X.ToDouble());
            y2 = std::max(y2, p->Y.ToDouble());
        }
    }
};

TEST_F(Composer, NoItemInUseDrawsNothingNotEvenTheSlab) {
    // The item's kind and box are set, but its in-use bit is cleared again.
    Item(3, kItemRelief, 100, 100, 50, 50).Flags &= ~kItemInUse;
    Compose();
    EXPECT_EQ(FirstContainerElements(), nullptr);
    EXPECT_EQ(MarkingIndex, kKindTombstone);
}

TEST_F(Composer, ReliefWithoutItsFilesGivesItsFrameAndTheSlab) {
    TombstoneItem& it = Item(0, kItemRelief, 100, 50, 40, 20);
    ASSERT_TRUE(SetItemPath(it.FirstFileName, Path("NONE.ZCS")));
    ASSERT_TRUE(SetItemPath(it.SecondFileName, Path("NONE.ZW7")));
    Compose();
    auto e = Elements();
    ASSERT_EQ(e.size(), 10u);
    // The slab comes first and the item's frame second, five elements each.
    ExpectSteps(e, 0, Slab());
    ExpectSteps(e, 5, {{0, 80, 40, kStartItemFrame}, {1, 120, 40}, {1, 120, 60}, {1, 80, 60}, {1, 80, 40}});
    // The extents hold x1, y1, x2, y2 of the drawn box.
    EXPECT_FLOAT_EQ(it.Extents[0], 80);
    EXPECT_FLOAT_EQ(it.Extents[1], 40);
    EXPECT_FLOAT_EQ(it.Extents[2], 120);
    EXPECT_FLOAT_EQ(it.Extents[3], 60);
}

TEST_F(Composer, ReliefOutlineIsStretchedOverItsBox) {
    TombstoneItem& it = Item(0, kItemRelief, 300, 200, 100, 50);
    // The outline drawing is 20 by 10, from −5..15 and 10..20. It is stretched onto the 100 by 50
    // box centred at (300, 200), so it spans 250..350 by 175..225.
    ASSERT_TRUE(SetItemPath(it.SecondFileName, RectangleDrawing("OUTLINE.ZW7", -5, 10, 15, 20)));
    Compose();
    auto e = Elements();
    ASSERT_EQ(e.size(), 10u);
    ExpectSteps(e, 5, {{0, 250, 175}, {1, 350, 175}, {1, 350, 225}, {1, 250, 225}, {1, 250, 175}});
}

TEST_F(Composer, EngravingIsScaledByItsBoxOverItsOwnSizeWithoutFrame) {
    // RefX and RefY give the drawing's own size of 20 by 40. The 40 by 80 box is twice that, so
    // the drawing is scaled by 2 about the item's centre.
    TombstoneItem& it = Item(0, kItemEngraving, 100, 100, 40, 80);
    it.RefX = 20;
    it.RefY = 40;
    ASSERT_TRUE(SetItemPath(it.FirstFileName, RectangleDrawing("CROSS.ZW7", 10, 20, 30, 60)));
    Compose();
    auto e = Elements();
    ASSERT_EQ(e.size(), 10u);
    ExpectSteps(e, 0, Slab());
    ExpectSteps(e, 5, {{0, 80, 60}, {1, 120, 60}, {1, 120, 140}, {1, 80, 140}, {1, 80, 60}});

    // Without its own size the drawing cannot be scaled: the box shows instead.
    it.RefX = 0;
    Compose();
    e = Elements();
    ASSERT_EQ(e.size(), 10u);
    EXPECT_EQ(e[5]->Flags & 3, kStartItemFrame);
}

TEST_F(Composer, EngravingFromADxfFileLandsInItsBox) {
    const std::string dxf = SourcePath("tests/templates/data/tombstone/box_40x20.dxf");
    engine::ImportFileName = dxf;
    engine::ImportDxfDrawing(0);
    // Importing once first shows whether DXF import gives any geometry here, and that import is
    // disposed before composing.
    const bool imports = engine::ImportedElementsHead != nullptr;
    engine::DisposeImportedElements();
    if (!imports) GTEST_SKIP() << "the exchange library gives no DXF geometry here";

    TombstoneItem& it = Item(0, kItemEngraving, 200, 100, 80, 40);
    it.RefX = 40;
    it.RefY = 20;
    ASSERT_TRUE(SetItemPath(it.FirstFileName, dxf));
    Compose();
    auto e = Elements();
    for (const TTempElement* p : e)
        if (KindCode(p->Kind) == ecStart) {
            EXPECT_NE(p->Flags & 3, kStartItemFrame) << "no frame for a drawing";
        }
    double x1, y1, x2, y2;
    // Only contours whose start has no role are measured. The 80 by 40 box centred at (200, 100)
    // spans 160..240 by 80..120.
    BoxOf(e, x1, y1, x2, y2);
    EXPECT_NEAR(x1, 160, 1e-3);
    EXPECT_NEAR(x2, 240, 1e-3);
    EXPECT_NEAR(y1, 80, 1e-3);
    EXPECT_NEAR(y2, 120, 1e-3);
    EXPECT_NEAR(it.Extents[0], 160, 1e-3);
    EXPECT_NEAR(it.Extents[3], 120, 1e-3);
}

TEST_F(Composer, PictureShowsItsBoxAsAFrame) {
    TombstoneItem& it = Item(0, kItemImage, 50, 60, 20, 10);
    ASSERT_TRUE(SetItemPath(it.FirstFileName, Path("FOTO.JPG")));
    Compose();
    auto e = Elements();
    ASSERT_EQ(e.size(), 10u);
    // The 20 by 10 box centred at (50, 60) spans 40..60 by 55..65.
    ExpectSteps(e, 5, {{0, 40, 55, kStartItemFrame}, {1, 60, 55}, {1, 60, 65}, {1, 40, 65}, {1, 40, 55}});
}

TEST_F(Composer, TextGivesLettersAGreyFrameAroundThemAndTheSlab) {
    TombstoneItem& it = Text(0, BinPath("FONTS/ROMANS.ZF7"), u"ROSA", 100, 200, 30);
    Compose();
    auto e = Elements();
    ASSERT_GT(e.size(), 20u);
    EXPECT_EQ(it.Flags & (kItemTextFontMissing | kItemTextGlyphMissing), 0);
    // Left-justified from x = 100 (the R's side bearing after it) on a
    // baseline at y = 200, capitals 30 high above it.
    EXPECT_GE(it.Extents[0], 100);
    EXPECT_LT(it.Extents[0], 110);
    EXPECT_NEAR(it.Extents[3], 200, 1);
    EXPECT_NEAR(it.Extents[1], 170, 2);
    // The slab opens the list; the frame is the letters' box, after them.
    std::size_t frame = 0;
    while (frame < e.size() && !(KindCode(e[frame]->Kind) == ecStart && (e[frame]->Flags & 3) == kStartItemFrame)) ++frame;
    // The grey frame is exactly the last five elements.
    ASSERT_EQ(frame + 5, e.size());
    ExpectSteps(e, frame,
                {{0, it.Extents[0], it.Extents[1], kStartItemFrame},
                 {1, it.Extents[2], it.Extents[1]},
                 {1, it.Extents[2], it.Extents[3]},
                 {1, it.Extents[0], it.Extents[3]},
                 {1, it.Extents[0], it.Extents[1]}},
                1e-4);  // the extents are stored as singles
    ExpectSteps(e, 0, Slab());
}

TEST_F(Composer, TextWithAFrameDrawingTakesItInPlaceOfTheGreyFrame) {
    TombstoneItem& it = Text(0, BinPath("FONTS/ROMANS.ZF7"), u"AB", 100, 200, 30);
    ASSERT_TRUE(SetItemPath(it.FirstFileName, RectangleDrawing("CORNICE.ZW7", 0, 0, 200, 60)));
    Compose();
    auto e = Elements();
    for (const TTempElement* p : e)
        if (KindCode(p->Kind) == ecStart) {
            EXPECT_NE(p->Flags & 3, kStartItemFrame);
        }
    // At scale 1, its lower corner at (x - w/2, y - h/2) = (85, 192.5).
    ExpectSteps(e, 0, Slab());
    // Here w and h are the item's SizeX and SizeY, 30 and 15 from Text, so the corner is (100 −
    // 15, 200 − 7.5). The frame drawing is the last five elements.
    ExpectSteps(e, e.size() - 5, {{0, 85, 192.5}, {1, 285, 192.5}, {1, 285, 252.5}, {1, 85, 252.5}, {1, 85, 192.5}});
}

TEST_F(Composer, MirroredTextIsTheTextReflectedAboutItsPosition) {
    Text(0, BinPath("FONTS/ROMANS.ZF7"), u"SOLE", 300, 200, 40);
    Compose();
    std::vector<TTempElement> plain;
    for (const TTempElement* p : Elements()) plain.push_back(*p);

    struct Case {
        std::int32_t flags;
        bool x, y;
    };
    for (const Case c : {Case{kItemFlipHorizontal, true, false}, Case{kItemFlipVertical, false, true},
                         Case{kItemFlipHorizontal | kItemFlipVertical, true, true}}) {
        SCOPED_TRACE(c.flags);
        // Bits 12 and 13 are cleared before each case's flip bits are set, so the cases do not
        // accumulate.
        TemplateParams.TombstoneItems[0].Flags = (TemplateParams.TombstoneItems[0].Flags & ~(3 << 12)) | c.flags;
        Compose();
        auto m = Elements();
        ASSERT_EQ(m.size(), plain.size());
        std::size_t letters = 5;  // after the slab
        for (; letters < m.size() && !(m[letters]->Flags & 3); ++letters) {
            const TTempElement& a = plain[letters];
            const TTempElement& b = *m[letters];
            // 600 and 400 are twice the item's position (300, 200), the point about which the text
            // is reflected.
            EXPECT_NEAR(b.X.ToDouble(), c.x ? 600 - a.X.ToDouble() : a.X.ToDouble(), 1e-6);
            EXPECT_NEAR(b.Y.ToDouble(), c.y ? 400 - a.Y.ToDouble() : a.Y.ToDouble(), 1e-6);
            EXPECT_EQ(b.Bulge.ToDouble(), a.Bulge.ToDouble());
            unsigned want = KindCode(a.Kind);
            // Flipping exactly one axis reverses the direction of the arcs, so their kinds swap;
            // the bulge value is unchanged.
            if (IsArcCode(want) && c.x != c.y) want = want == ecArcNeg ? ecArcPos : ecArcNeg;
            EXPECT_EQ(KindCode(b.Kind), want);
        }
        // The loop stops at the first element with a role bit, the frame, so more than fifteen
        // letter elements must come before it.
        EXPECT_GT(letters, 15u);
    }
}

TEST_F(Composer, TwoLinesOfTextStandLineDistanceApart) {
    TombstoneItem& it = Text(0, BinPath("FONTS/ROMANS.ZF7"), u"ANNA\r\nBIANCHI", 100, 200, 20);
    it.SizeY = 10;  // "Distanza righe"
    Compose();
    EXPECT_EQ(it.Flags & kItemTextGlyphMissing, 0) << "line breaks are not characters";
    // The second baseline is 20 + 10 below the first.
    EXPECT_NEAR(it.Extents[3], 230, 1);
    // The top of the first line's capitals is 20 above its baseline of 200.
    EXPECT_NEAR(it.Extents[1], 180, 2);
}

TEST_F(Composer, MissingFontAddsNothingAndMarksTheItem) {
    TombstoneItem& it = Text(1, Path("NONE.ZF7"), u"X", 100, 100, 20);
    Item(0, kItemImage, 50, 50, 10, 10);
    Compose();
    // The missing font removes only the text: the picture's frame and the slab still give ten
    // elements.
    EXPECT_EQ(Elements().size(), 10u) << "the picture's frame and the slab";
    EXPECT_NE(it.Flags & kItemTextFontMissing, 0);
}

TEST_F(Composer, FontFileWithoutAFontLeavesTheDrawingEmpty) {
    const std::string bad = Path("VUOTO.ZF7");
    std::ofstream(bad) << "not a font at all";
    Item(0, kItemImage, 50, 50, 10, 10);
    TombstoneItem& t = Text(1, bad, u"X", 100, 100, 20);
    Item(2, kItemRelief, 300, 300, 10, 10);
    Compose();
    // A font file that exists but holds no font empties the whole drawing, unlike the missing file
    // in the test above, where the other items stay.
    EXPECT_EQ(FirstContainerElements(), nullptr);
    EXPECT_NE(t.Flags & kItemTextFontMissing, 0);
}

TEST_F(Composer, SumOfMachiningsLeavesTextsOut) {
    Text(0, BinPath("FONTS/ROMANS.ZF7"), u"ROSA", 100, 200, 30);
    TemplateParams.OptionBits |= kOptionSumMachinings;
    Compose();
    // Only a text item is in use, and the option leaves it out, so no slab is drawn either.
    EXPECT_EQ(FirstContainerElements(), nullptr);
}

TEST_F(Composer, CopyDropsLoneAndDegenerateStartsAndRepeatedEnds) {
    TTempElement* head = nullptr;
    TTempElement* tail = nullptr;
    const Pt list[] = {
        {0, 0, 0},   {1, 10, 0},  {1, 10, 0},        // a segment ending where the last one did
        {1, 10, 10}, {0, 3, 3},                      // a start followed by a start
        {0, 20, 20}, {1, 20, 20.0001},               // a start whose segment has no length at 3 decimals
        {1, 25, 20}, {0, 30, 30},                    // a start at the end of the list
    };
    for (const Pt& p : list) {
        TTempElement e{};
        e.Kind = static_cast<std::uint16_t>(p.code);
        e.X = p.x;
        e.Y = p.y;
        AppendElement(head, tail, e);
    }
    CopyComposedList(head);
    DisposeElementList(head);
    auto e = Elements();
    ASSERT_EQ(e.size(), 5u);
    // The repeated end (10, 0), the start at (3, 3) and the final start at (30, 30) are dropped.
    // The start at (20, 20) is dropped too, while its segment end at (20, 20.0001) is kept as a
    // line continuing the first contour.
    ExpectSteps(e, 0, {{0, 0, 0}, {1, 10, 0}, {1, 10, 10}, {1, 20, 20.0001}, {1, 25, 20}});
}

}  // namespace
}  // namespace kvd::test
