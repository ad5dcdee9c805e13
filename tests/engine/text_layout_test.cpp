// Text to contours on small fonts written by the tests, where every
// position can be worked out by hand.
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>

#include "engine/glyph_names.h"
#include "tests/engine/font_test_support.h"

namespace kvd::enginetest {
namespace {

using fonts::TextEngine;

// Each test gets a fresh folder and an engine reset, with the glyph cache in GLYPHS. The small
// font is written as the newer kind. The origin is (100, 50) and the character height is 10, so
// every font unit counts as 10 drawing units.
class TextLayoutTest : public ::testing::Test {
protected:
    void SetUp() override {
        ResetTextEngine(folder.path / "GLYPHS");
        font = WriteFont(folder.path / "FONTS" / "SMALL.ZF7", SmallFontGlyphs(), SmallFontMetrics(),
                         fonts::FontKind::Newer);
        auto& p = TextEngine();
        p.FontFileName = font;
        p.OriginX = 100;
        p.OriginY = 50;
        p.CharacterHeight = 10;
    }
    // The layout runs only if the font loads. The records are copied out before the list's
    // destructor frees them, so the returned vector outlives the list.
    std::vector<TTempElement> Lay(std::vector<std::u16string> lines) {
        TextEngine().Lines = std::move(lines);
        ElementList out;
        if (fonts::LoadVectorFont()) fonts::TextToContours(out.head, out.tail);
        return out.Elements();
    }
    TempFolder folder{"layout"};
    std::string font;
};

TEST_F(TextLayoutTest, JustificationPutsTheLineWhereTheOriginSays) {
    // "AI": A advances 6, then 2 of character distance, I's stroke at 0.5
    // and its advance 1, so the line is 9 wide (no distance after the last).
    struct Case {
        unsigned justification;
        long double lineStart;
    } cases[] = {{fonts::kJustifyLeft, 100}, {fonts::kJustifyRight, 91}, {fonts::kJustifyCentre, 95.5}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.justification);
        TextEngine().Justification = c.justification;
        TextEngine().CharacterDistance = 2;
        const auto v = Lay({u"AI"});
        // A's five records come first, then I's start and line.
        ASSERT_EQ(v.size(), 7u);
        EXPECT_NEAR(static_cast<double>(v[0].X.ToLongDouble()), double(c.lineStart), 1e-6);  // A's first corner
        // A's second corner is at 0.5 * 10 = 5 from the line start.
        EXPECT_NEAR(static_cast<double>(v[1].X.ToLongDouble()), double(c.lineStart + 5), 1e-6);
        // v[5] is I's start: A's 6, plus the distance 2, plus the stroke's offset 0.05 * 10 = 0.5,
        // gives 8.5.
        EXPECT_NEAR(static_cast<double>(v[5].X.ToLongDouble()), double(c.lineStart + 8.5), 1e-6);  // I's stroke
        // Records have Y pointing down: the baseline at -50, the top at -60.
        const Box b = EndPointBox(v);
        EXPECT_NEAR(double(b.maxY), -50.0, 1e-6);
        EXPECT_NEAR(double(b.minY), -60.0, 1e-6);
    }
}

TEST_F(TextLayoutTest, LinesFollowEachOtherAtTheLineDistance) {
    // The step from one line to the next is the character height plus the line distance: 10 + 3 =
    // 13.
    TextEngine().LineDistance = 3;
    const auto v = Lay({u"A", u"A"});
    ASSERT_EQ(v.size(), 10u);
    for (int k = 0; k < 5; ++k) {
        // Each record of the second A sits 13 below its match in the first, at the same X.
        EXPECT_NEAR(double(v[5 + k].Y.ToLongDouble() - v[k].Y.ToLongDouble()), 13.0, 1e-6);
        EXPECT_NEAR(double(v[5 + k].X.ToLongDouble()), double(v[k].X.ToLongDouble()), 1e-6);
    }
}

TEST_F(TextLayoutTest, ProportionalAdvanceAgainstTheFixedCell) {
    TextEngine().Justification = fonts::kJustifyLeft;
    TextEngine().Proportional = true;
    auto v = Lay({u"IA"});
    ASSERT_EQ(v.size(), 7u);
    EXPECT_NEAR(double(v[2].X.ToLongDouble()), 101.0, 1e-6);  // A after I's own 1.0
    TextEngine().Proportional = false;
    v = Lay({u"IA"});
    ASSERT_EQ(v.size(), 7u);
    EXPECT_NEAR(double(v[2].X.ToLongDouble()), 110.0, 1e-6);  // A after the cell of 10
}

TEST_F(TextLayoutTest, SpacesAddTheWordDistance) {
    TextEngine().WordDistance = 5;
    // The space glyph has no elements, so only the two A's give records: 5 + 5.
    const auto v = Lay({u"A A"});
    ASSERT_EQ(v.size(), 10u);
    // A's advance 6, plus the space's 0.3 * 10 = 3, plus the word distance 5, puts the second A at
    // 114.
    EXPECT_NEAR(double(v[5].X.ToLongDouble()), 100.0 + 6 + 3 + 5, 1e-6);
}

// O starts at font (1, 0.5), which lands at (110, -55). Its first half circle runs to (0, 0.5),
// which lands at (100, -55). With Y flipped, the font's bulge -1 must come out as +1 with the
// positive arc kind.
TEST_F(TextLayoutTest, ArcsChangeSenseWithTheYAxis) {
    const auto v = Lay({u"O"});
    ASSERT_EQ(v.size(), 3u);
    EXPECT_EQ(KindCode(v[1].Kind), unsigned(ecArcPos));
    EXPECT_NEAR(double(v[1].Bulge.ToLongDouble()), 1.0, 1e-9);
    EXPECT_NEAR(double(v[1].X.ToLongDouble()), 100.0, 1e-6);
    EXPECT_NEAR(double(v[1].Y.ToLongDouble()), -55.0, 1e-6);
}

TEST_F(TextLayoutTest, ClassBitsStayAndTheClosingRecordEndsTheGlyph) {
    auto glyphs = SmallFontGlyphs();
    // The class bits sit above the low codes and must pass through to the records unchanged.
    for (auto& e : glyphs[1].elements) e.kind |= 0x0050;  // I: forced-depth class
    glyphs[1].elements.push_back(El(10, 9, 9));           // a code above 6: the layout stops there
    glyphs[1].elements.push_back(El(1, 0.05f, 0));
    TextEngine().FontFileName = WriteFont(folder.path / "FONTS" / "CLASS.ZF7", glyphs, SmallFontMetrics(), fonts::FontKind::Newer);
    const auto v = Lay({u"I"});
    // The record with code 10 ends the glyph, so the line pushed after it never appears.
    ASSERT_EQ(v.size(), 2u);
    EXPECT_EQ(v[0].Kind, 0x0050);
    // 0x0050 is start with class bits; 0x0051 is line with class bits.
    EXPECT_EQ(v[1].Kind, 0x0051);
}

// The load fails and sets the missing-font bit, and no font is current. TextToContours, called
// anyway, must leave the list empty.
TEST_F(TextLayoutTest, MissingFontSetsStatusBitZeroAndProducesNothing) {
    TextEngine().FontFileName = (folder.path / "FONTS" / "NONE.ZF7").string();
    TextEngine().Lines = {u"A"};
    EXPECT_FALSE(fonts::LoadVectorFont());
    EXPECT_EQ(TextEngine().TextStatus & fonts::kTextFontMissing, fonts::kTextFontMissing);
    EXPECT_EQ(fonts::CurrentFont(), nullptr);
    ElementList out;
    fonts::TextToContours(out.head, out.tail);
    EXPECT_EQ(out.head, nullptr);
}

TEST_F(TextLayoutTest, CharacterWithoutGlyphSetsStatusBitOne) {
    const auto v = Lay({u"AZA"});
    // Z has no glyph, so only the two A's are laid out: 10 records.
    EXPECT_EQ(v.size(), 10u);
    EXPECT_EQ(TextEngine().TextStatus, fonts::kTextGlyphMissing);
    // The second A follows right after the first's 6, so a missing glyph adds no advance. The
    // status holds only the missing-glyph bit.
    EXPECT_NEAR(double(v[5].X.ToLongDouble()), 106.0, 1e-6);  // Z took no room
}

// Type 9 makes the font unusable in both modes and no contours come out. The message is logged
// only when MemoryMode is false.
TEST_F(TextLayoutTest, UnusableFontShowsMessage95InFileModeOnly) {
    // A font whose metrics name a font type the engine does not know.
    auto metrics = SmallFontMetrics(9);
    TextEngine().FontFileName = WriteFont(folder.path / "FONTS" / "BAD.ZF7", SmallFontGlyphs(), metrics, fonts::FontKind::Newer);
    for (bool memory : {false, true}) {
        SCOPED_TRACE(memory);
        ResetLogForTesting();
        TextEngine().MemoryMode = memory;
        const auto v = Lay({u"A"});
        EXPECT_TRUE(v.empty());
        EXPECT_EQ(LogHas("Font non Corretto"), !memory);
    }
}

TEST_F(TextLayoutTest, CodeAbove255WithoutSixteenBitNamesLogsAndUses255) {
    // U+263A is 9786, which is 0x263A. Without sixteen-bit names it is logged and mapped to 255.
    const auto v = Lay({u"\u263A"});
    EXPECT_TRUE(LogHas("Error on char: 9786/$0000263A > 255(unicode only)"));
    ASSERT_EQ(v.size(), 2u);  // the glyph of 255
    // Glyph 255's stroke ends at font (0.3, 0.7), and 0.3 * 10 puts it at X 103. Mapping to 255 is
    // not a missing glyph, so the status stays 0.
    EXPECT_NEAR(double(v[1].X.ToLongDouble()), 103.0, 1e-6);
    EXPECT_EQ(TextEngine().TextStatus, 0u);
}

TEST_F(TextLayoutTest, SixteenBitNamesReachCodesAbove255) {
    auto glyphs = SmallFontGlyphs();
    // Glyph 255 is renumbered so the wide code finds it.
    glyphs[4].header.code = 0x263A;
    TextEngine().SixteenBitNames = true;
    TextEngine().FontFileName = WriteFont(folder.path / "FONTS" / "WIDE.ZF7", glyphs, SmallFontMetrics(), fonts::FontKind::Newer);
    const auto v = Lay({u"\u263AA"});
    EXPECT_FALSE(LogHas("Error on char"));
    ASSERT_EQ(v.size(), 7u);
    // The wide glyph's advance, 0.4 * 10 = 4, puts A's first corner at 104.
    EXPECT_NEAR(double(v[2].X.ToLongDouble()), 104.0, 1e-6);
}

// Centring and two lines, one with a space, run through both modes. The records must match in
// every byte the test compares.
TEST_F(TextLayoutTest, MemoryAndFileModeGiveTheSameContours) {
    TextEngine().Justification = fonts::kJustifyCentre;
    TextEngine().MemoryMode = true;
    const auto memory = Lay({u"AIO A", u"OA"});
    TextEngine().MemoryMode = false;
    const auto file = Lay({u"AIO A", u"OA"});
    ASSERT_FALSE(memory.empty());
    ASSERT_EQ(memory.size(), file.size());
    for (std::size_t i = 0; i < memory.size(); ++i) {
        EXPECT_EQ(std::memcmp(&memory[i], &file[i], 52), 0) << i;  // all but the links
    }
    // The cache holds the compiled glyphs and the property file.
    EXPECT_TRUE(std::filesystem::exists(folder.path / "GLYPHS" / "C065SMALL___.GL7"));
    EXPECT_TRUE(std::filesystem::exists(folder.path / "GLYPHS" / "SMALL___.NM7"));
}

// Both files are named SMALL.ZF7, and the two paths differ only in the folder. FontKindOfPath must
// still call the second one the older kind.
TEST_F(TextLayoutTest, OlderFontsGiveTheSameLayoutAsNewerOnes) {
    const auto newer = Lay({u"AIO"});
    TextEngine().FontFileName =
        WriteFont(folder.path / "OLD" / "SMALL.ZF7", SmallFontGlyphs(), SmallFontMetrics(), fonts::FontKind::Older);
    EXPECT_EQ(fonts::FontKindOfPath(TextEngine().FontFileName), fonts::FontKind::Older);
    for (bool memory : {true, false}) {
        TextEngine().MemoryMode = memory;
        const auto older = Lay({u"AIO"});
        ASSERT_EQ(older.size(), newer.size());
        // The older file is checked in both modes against the layout of the newer file.
        for (std::size_t i = 0; i < older.size(); ++i) EXPECT_EQ(std::memcmp(&older[i], &newer[i], 52), 0) << i;
    }
}

// The second load must hand back the same compiled font rather than re-reading the file. The file
// has been overwritten with no glyphs, yet A still lays out, so the old glyphs are still in use.
TEST_F(TextLayoutTest, MemoryModeReusesAFontCompiledBefore) {
    ASSERT_TRUE(fonts::LoadVectorFont());
    const fonts::CompiledFont* first = fonts::CurrentFont();
    // The file changes, the compiled font in memory stays in use.
    WriteFont(font, {}, SmallFontMetrics(), fonts::FontKind::Newer);
    ASSERT_TRUE(fonts::LoadVectorFont());
    EXPECT_EQ(fonts::CurrentFont(), first);
    EXPECT_FALSE(Lay({u"A"}).empty());
}

TEST_F(TextLayoutTest, ClearGlyphCacheLeavesOtherFilesAlone) {
    TextEngine().MemoryMode = false;
    // The layout runs in file mode first, so the cache folder holds compiled files before it is
    // cleared.
    ASSERT_FALSE(Lay({u"A"}).empty());
    const auto cache = folder.path / "GLYPHS";
    std::ofstream(cache / "KEEP.TXT") << "x";
    std::ofstream(cache / "OLD.RIF") << "x";
    fonts::ClearGlyphCache(cache.string());
    std::vector<std::string> left;
    for (const auto& e : std::filesystem::directory_iterator(cache)) left.push_back(e.path().filename().string());
    // The compiled glyph files, the property file and the .RIF file all go; only the .TXT file
    // stays.
    EXPECT_EQ(left, std::vector<std::string>{"KEEP.TXT"});
}

TEST(GlyphNames, CharacterPartsAndFullNames) {
    ResetLogForTesting();
    // The plain form is C plus the code in three decimal digits. The sixteen-bit form is six hex
    // digits. A code above 255 without sixteen-bit names is logged and clamped to 255.
    EXPECT_EQ(fonts::GlyphCharName('A', false), "C065");
    EXPECT_EQ(fonts::GlyphCharName(0x263A, true), "00263A");
    EXPECT_EQ(fonts::GlyphCharName(256, false), "C255");
    EXPECT_TRUE(LogHas("Error on char: 256/$00000100 > 255(unicode only)"));
    EXPECT_EQ(fonts::GlyphName('A', 0, '0', "ROMANSIM", 1, false), "C065ROMANSIM");
    // With a 0 as the fifth argument, the font's short name is replaced by "_OLDER".
    EXPECT_EQ(fonts::GlyphName('A', 0, '0', "ROMANSIM", 0, false), "C065_OLDER");
    // In the sixteen-bit form the name starts with A's six hex digits, 000041, and holds no short
    // name.
    EXPECT_EQ(fonts::GlyphName('A', 2, '0', "ROMANSIM", 1, true), "000041020");
    // Letters are upper-cased, spaces dropped, and the result cut to eight. The second case shows
    // non-ASCII bytes turning into underscores and padding with underscores up to eight.
    EXPECT_EQ(fonts::FontShortName("Roman Simplex"), "ROMANSIM");
    EXPECT_EQ(fonts::FontShortName("à b"), "__B_____");
}

}  // namespace
}  // namespace kvd::enginetest
