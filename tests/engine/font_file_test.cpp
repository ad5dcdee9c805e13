// The font file reader and writer, and the filter glyphs pass when compiled.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>

#include "engine/glyph_filter.h"
#include "tests/engine/font_test_support.h"

namespace kvd::enginetest {
namespace {

using fonts::FontKind;

// Each kind is encoded and parsed back. The name is longer than sixteen characters, and the whole
// name must come back. The float fields are compared exactly, so the encoding must keep their
// values bit for bit.
TEST(FontFile, BothKindsReadBackWhatWasWritten) {
    for (FontKind kind : {FontKind::Newer, FontKind::Older}) {
        SCOPED_TRACE(int(kind));
        const auto glyphs = SmallFontGlyphs();
        const auto bytes = fonts::EncodeFontFile("A name longer than sixteen", SmallFontMetrics(), glyphs, kind);
        // The file must be nothing but whole records of the kind's size: metrics, name, glyph
        // headers and elements all share one record length.
        EXPECT_EQ(bytes.size() % fonts::FontRecordSize(kind), 0u);
        const auto font = fonts::ParseFontFile(bytes.data(), bytes.size(), kind);
        EXPECT_TRUE(font.warnings.empty());
        EXPECT_EQ(font.name, "A name longer than sixteen");
        EXPECT_TRUE(font.metrics.present);
        // The stroke type comes from SmallFontMetrics' default argument. It is read back here
        // through the metrics record, which the file has.
        EXPECT_EQ(fonts::FontTypeOf(font), fonts::kFontTypeStroke);
        EXPECT_FLOAT_EQ(font.metrics.cellAdvance, 1.0f);
        ASSERT_EQ(font.glyphs.size(), glyphs.size());
        for (std::size_t i = 0; i < glyphs.size(); ++i) {
            EXPECT_EQ(font.glyphs[i].header.code, glyphs[i].header.code);
            EXPECT_FLOAT_EQ(font.glyphs[i].header.advance, glyphs[i].header.advance);
            ASSERT_EQ(font.glyphs[i].elements.size(), glyphs[i].elements.size());
            for (std::size_t k = 0; k < glyphs[i].elements.size(); ++k) {
                EXPECT_EQ(font.glyphs[i].elements[k].kind, glyphs[i].elements[k].kind);
                EXPECT_EQ(font.glyphs[i].elements[k].x, glyphs[i].elements[k].x);
                EXPECT_EQ(font.glyphs[i].elements[k].bulge, glyphs[i].elements[k].bulge);
            }
        }
    }
}

// The glyph has no elements, so its header is the last record in each file. That is why the header
// is found by stepping one record back from the end.
TEST(FontFile, HeaderBytesNineAndTenByKind) {
    fonts::FontGlyph g;
    // 0x263A is above 255, so it fits only in the newer kind's 16-bit field.
    g.header.code = 0x263A;
    g.header.advance = 0.5f;
    // Newer fonts: the 16-bit code in bytes 9-10; the font type is the
    // metrics record's.
    auto bytes = fonts::EncodeFontFile("", SmallFontMetrics(fonts::kFontTypeOutline), {g}, FontKind::Newer);
    const std::uint8_t* header = bytes.data() + bytes.size() - fonts::kNewerFontRecordSize;
    EXPECT_EQ(header[0], fonts::frGlyphHeader);
    // Byte 9 is the low half and byte 10 the high half: 0x3A then 0x26.
    EXPECT_EQ(header[9] | (header[10] << 8), 0x263A);
    EXPECT_EQ(header[8], '0');  // forced for outline fonts
    // Older fonts: 8-bit codes in byte 2, the font type in byte 10.
    g.header.code = 'Q';
    bytes = fonts::EncodeFontFile("", SmallFontMetrics(fonts::kFontTypeStroke), {g}, FontKind::Older);
    header = bytes.data() + bytes.size() - fonts::kOlderFontRecordSize;
    EXPECT_EQ(header[2], 'Q');
    EXPECT_EQ(header[10], fonts::kFontTypeStroke);
    // An older font without a metrics record takes its type from there.
    const auto font = fonts::ParseFontFile(header, fonts::kOlderFontRecordSize, FontKind::Older);
    EXPECT_FALSE(font.metrics.present);
    EXPECT_EQ(fonts::FontTypeOf(font), fonts::kFontTypeStroke);
    EXPECT_EQ(font.glyphs.at(0).header.code, unsigned('Q'));
}

// Four faults, one warning each: an element with no glyph before it, a record of unknown type, a
// NaN coordinate, and a trailing byte. The glyphs around them must survive.
TEST(FontFile, DamagedRecordsAreSkippedWithAWarning) {
    auto bytes = fonts::EncodeFontFile("X", SmallFontMetrics(), SmallFontGlyphs(), FontKind::Newer);
    const std::size_t rs = fonts::kNewerFontRecordSize;
    std::vector<std::uint8_t> bad(rs, 0);
    bad[0] = 0;  // an element before any glyph header
    bytes.insert(bytes.begin(), bad.begin(), bad.end());
    bad[0] = 7;  // an unknown record type
    bytes.insert(bytes.end(), bad.begin(), bad.end());
    // A NaN in the last glyph's element.
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // At this point the last record is the appended type-7 one, so size - 2 * rs is the final
    // element of glyph 255. Four bytes into it lies a float field.
    std::memcpy(bytes.data() + bytes.size() - 2 * rs + 4, &nan, 4);
    bytes.push_back(1);  // and a record cut short
    const auto font = fonts::ParseFontFile(bytes.data(), bytes.size(), FontKind::Newer);
    // 1 leading element, plus 1 unknown type, plus 1 NaN, plus 1 short record, makes 4.
    EXPECT_EQ(font.warnings.size(), 4u);
    ASSERT_EQ(font.glyphs.size(), 5u);
    // Glyph 255 had two elements; the one holding the NaN is dropped and the start stays.
    EXPECT_EQ(font.glyphs[4].elements.size(), 1u);
    // 'A', at the far end from the damage, keeps all five of its elements.
    EXPECT_EQ(font.glyphs[0].elements.size(), 5u);
}

// Codes follow the helpers: 0 starts a contour, 1 is a line, 2 is an arc. The minimum distance is
// 0.0005. In the first case the step from (0,0) to (0.0001,0) is 0.0001 long, so it goes. The next
// line, to (1,0), is measured from the kept point and stays.
TEST(GlyphFilter, DropsShortSegmentsAndEmptyContourStarts) {
    struct Case {
        const char* what;
        std::vector<fonts::GlyphElement> in;
        std::vector<unsigned> codesOut;
    } cases[] = {
        {"a segment shorter than the minimum distance", {El(0, 0, 0), El(1, 0.0001f, 0), El(1, 1, 0)}, {0, 1}},
        {"a tiny arc", {El(0, 0, 0), El(1, 1, 0), El(2, 1, 0.0002f, -1)}, {0, 1}},
        {"starts in a row: only the last", {El(0, 0, 0), El(0, 1, 1), El(0, 2, 2), El(1, 3, 3)}, {0, 1}},
        {"a start at the end", {El(0, 0, 0), El(1, 1, 0), El(0, 5, 5)}, {0, 1}},
        {"a contour whose only segment is too short", {El(0, 0, 0), El(1, 0, 0.0001f), El(0, 1, 1), El(1, 2, 1)}, {0, 1}},
        {"a start on the previous end point stays", {El(0, 0, 0), El(1, 1, 0), El(0, 1, 0), El(1, 1, 1)}, {0, 1, 0, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // 0.0005 is the minimum segment length; every too-short segment in the cases is 0.0001 or
        // 0.0002 long.
        const auto out = fonts::FilterGlyphElements(c.in, 0.0005);
        std::vector<unsigned> codes;
        for (const auto& e : out) codes.push_back(KindCode(e.kind));
        EXPECT_EQ(codes, c.codesOut);
    }
    // The start kept of a run is the one the pen drew from.
    const auto out = fonts::FilterGlyphElements({El(0, 0, 0), El(0, 2, 2), El(1, 3, 3)}, 0.0005);
    // The run starts at x 0 and then x 2; the line leaves from 2, so the start at 2 is the one
    // kept.
    EXPECT_EQ(out.front().x, 2.0f);
}

}  // namespace
}  // namespace kvd::enginetest
