// The DXF reader: line and pair rules, numbers, the header phase (release,
// units, the information text), refused input, the time limit, reports.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <random>
#include <vector>
#include <string>

#include "dxf_test_support.h"
#include "exchange/dxf_pairs.h"
#include "exchange/dxf_reader.h"
#include "kvd/error.h"

using namespace dxftest;
using kvd::dxf::PairReader;

namespace {

// Every test starts from default options. TearDown puts the time limit back to 10000 ms because
// some tests lower it.
class DxfReader : public ::testing::Test {
protected:
    void SetUp() override { ResetOptions(); }
    void TearDown() override { kvd::dxf::DxfImportTimeLimitMs = 10000; }
};

// Each case holds exactly one pair, so the second ReadPair must report the end of the input.
TEST(DxfPairs, LineRules) {
    const std::string longValue(300, 'x');
    struct Case {
        const char* name;
        std::string data;
        std::int64_t code;
        std::string value;
    };
    // A code that is not an integer comes back as -1, and its value is still returned.
    const Case cases[] = {
        {"blanks around the code", "  0 \nLINE\n", 0, "LINE"},
        {"value kept as read", "0\n LINE \n", 0, " LINE "},
        {"CR dropped anywhere", "1\r\nA\rB\r\n", 1, "AB"},
        {"long line cut to 255", "1\n" + longValue + "\n", 1, std::string(255, 'x')},
        {"last line without LF", "1\nend", 1, "end"},
        {"code not an integer", "1x\nv\n", -1, "v"},
        {"code with a sign", "+5\nv\n", 5, "v"},
        {"byte-order mark skipped", "\xEF\xBB\xBF" "0\nEOF\n", 0, "EOF"},
    };
    for (const Case& c : cases) {
        PairReader r(std::string_view(c.data));
        ASSERT_TRUE(r.ReadPair()) << c.name;
        EXPECT_EQ(r.Code(), c.code) << c.name;
        EXPECT_EQ(std::string(r.Value()), c.value) << c.name;
        EXPECT_FALSE(r.ReadPair()) << c.name;
    }
}

TEST(DxfPairs, BlockBoundariesKeepEveryLine) {
    // A file larger than one read block, with lines of every length around
    // the limit, read from disk gives the same pairs as from memory.
    std::string data;
    // 40000 pairs with CR LF after each code and values of 0 to 299 characters, so lines cross the
    // 255 cut and the read blocks at many offsets.
    for (int i = 0; i < 40000; ++i) {
        data += std::to_string(i % 1000) + "\r\n";
        data += std::string(static_cast<std::size_t>(i % 300), static_cast<char>('a' + i % 26)) + "\n";
    }
    const std::string path = ::testing::TempDir() + "/blocks.dxf";
    // The temporary ofstream is flushed and closed at the end of this statement, before the disk
    // reader opens the file.
    std::ofstream(path, std::ios::binary) << data;
    PairReader disk(path);
    PairReader mem{std::string_view(data)};
    std::size_t n = 0;
    while (mem.ReadPair()) {
        ASSERT_TRUE(disk.ReadPair());
        ASSERT_EQ(disk.Code(), mem.Code()) << n;
        ASSERT_EQ(disk.Value(), mem.Value()) << n;
        // Values are cut to 255 characters. Pair 299, for example, has 299 letters and reads as
        // 255.
        ASSERT_EQ(mem.Value().size(), std::min<std::size_t>(n % 300, 255)) << n;
        ++n;
    }
    EXPECT_EQ(n, 40000u);
    EXPECT_FALSE(disk.ReadPair());
    std::remove(path.c_str());
}

// Random lines against the line rules applied the plain way: CRs anywhere
// (inside a line, before the LF, at every offset of a 16-byte stretch),
// lengths around the limit, codes with blanks, tabs, signs and letters.
TEST(DxfPairs, RandomLinesFollowTheLineRules) {
    // A fixed seed keeps the random file the same on every run.
    std::mt19937 rng(2024);
    const char* codes[] = {"0", "  10", "8 ", "\t20", "+5", "-1", "1001", "12345", "x", "", " 0 "};
    std::string data;
    std::vector<std::string> lines;
    for (int i = 0; i < 20000; ++i) {
        // Even lines are codes from the table. Odd lines are values of 0–39 letters, or of 240–279
        // letters one time in four, so some lines cross the 255 cut.
        std::string line = (i % 2 == 0) ? codes[rng() % std::size(codes)] : std::string();
        if (i % 2 == 1) {
            const std::size_t len = (rng() % 4 == 0) ? 240 + rng() % 40 : rng() % 40;
            for (std::size_t k = 0; k < len; ++k) line += static_cast<char>('A' + rng() % 26);
        }
        std::string raw = line;
        // Only draws 1 to 3 add CRs: one before the LF, one inside the line, or two before the LF.
        // Other draws leave the line plain.
        const unsigned crs = rng() % 8;
        if (crs == 1) raw += '\r';
        if (crs == 2 && !raw.empty()) raw.insert(rng() % raw.size(), "\r");
        if (crs == 3) raw += "\r\r";
        data += raw + "\n";
        lines.push_back(line);
    }
    PairReader r{std::string_view(data)};
    for (std::size_t i = 0; i + 1 < lines.size(); i += 2) {
        ASSERT_TRUE(r.ReadPair()) << i;
        // The expected code comes from the plain rules applied to the line without its CRs: cut to
        // 255, trimmed of blanks, then parsed.
        const std::int64_t code = kvd::dxf::ParseGroupCode(kvd::dxf::TrimBlanks(lines[i].substr(0, 255)));
        ASSERT_EQ(r.Code(), code) << "line " << i + 1 << " \"" << lines[i] << "\"";
        ASSERT_EQ(std::string(r.Value()), lines[i + 1].substr(0, 255)) << "line " << i + 2;
        // After the pair that starts at line i+1 the reader has consumed i+2 lines.
        ASSERT_EQ(r.LineNumber(), i + 2);
    }
    EXPECT_FALSE(r.ReadPair());
}

TEST(DxfRecords, SixByteRealsReadStraightFromTheirBits) {
    for (double v : {0.0, 1.0, -1.0, 3.141592653589793, -2.5e-30, 1.7e38, 123456.789, -0.001}) {
        const kvd::Real48 r(v);
        EXPECT_EQ(kvd::dxf::FastReal48(r), r.ToDouble()) << v;
    }
}

TEST_F(DxfReader, BinaryFilesAreRefusedByName) {
    // The length of 22 is passed explicitly because the signature ends in a NUL, which a plain C
    // string would drop.
    std::string data("AutoCAD Binary DXF\r\n\x1a\0", 22);
    data += std::string(40, '\0');
    kvd::TDxfImportInfo info{};
    try {
        kvd::dxf::ImportDxfData(data, info);
        FAIL() << "a binary DXF was read";
    } catch (const kvd::Error& e) {
        EXPECT_NE(std::string(e.what()).find("binary"), std::string::npos) << e.what();
    }
}

TEST_F(DxfReader, NumbersWithACommaAndBadNumbersNamingTheLine) {
    // "12,5" reads as 12.5 with the comma as the decimal point, and blanks around " 1e1 " are
    // accepted.
    const auto r = Import(EntitiesFile(Pairs({{0, "LINE"}, {10, "12,5"}, {20, "0"}, {11, " 1e1 "}, {21, "0"}})));
    ASSERT_EQ(r.records.size(), 2u);
    EXPECT_DOUBLE_EQ(X(r.records[0]), 12.5);
    EXPECT_DOUBLE_EQ(X(r.records[1]), 10.0);
    // Line 10 is the value of group 20 in this file.
    const std::string bad = EntitiesFile(Pairs({{0, "LINE"}, {10, "1"}, {20, "1.2.3"}}));
    try {
        Import(bad);
        FAIL() << "no error";
    } catch (const kvd::Error& e) {
        EXPECT_NE(std::string(e.what()).find("line 10"), std::string::npos) << e.what();
        EXPECT_NE(std::string(e.what()).find("1.2.3"), std::string::npos) << e.what();
    }
    // NaN, infinity, an empty value, trailing junk and a sign separated by a blank are all refused
    // with kvd::Error.
    for (const char* v : {"nan", "inf", "", "1e999x", "- 1"}) {
        EXPECT_THROW(Import(EntitiesFile(Pairs({{0, "CIRCLE"}, {40, v}}))), kvd::Error) << v;
    }
}

std::string HeaderFile(const char* version, const char* units) {
    return Pairs({{0, "SECTION"}, {2, "HEADER"}, {9, "$ACADVER"}, {1, version}, {9, "$INSUNITS"}, {70, units},
                  {0, "ENDSEC"}});
}

TEST_F(DxfReader, ReleaseUnitsAndTheInformationText) {
    struct Case {
        const char* version;
        const char* units;
        int release;
        double unitValue;
        const char* text;
    };
    // An unknown version (AC1500) gives release 0. An unknown unit code (99) gives an empty text
    // while still keeping the unit value.
    const Case cases[] = {
        {"AC1032", "4", 2018, 4, "[mm]"},  {"AC1009", "1", 12, 1, "[inches]"}, {"AC1015", "16", 2002, 16, "[nm]"},
        {"AC1500", "6", 0, 6, "[m]"},      {"AC1027", "99", 2013, 99, ""},      {"AC1006", "0", 10, 0, "[no units]"},
    };
    for (const Case& c : cases) {
        const auto r = Import(EntitiesFile(Pairs({{0, "LINE"}, {38, "7.5"}, {11, "1"}}), HeaderFile(c.version, c.units)));
        ASSERT_FALSE(r.all.empty());
        const kvd::TTempElement& head = r.all[0];
        EXPECT_EQ(head.Kind, kvd::rkText);
        EXPECT_DOUBLE_EQ(head.X.ToDouble(), c.release) << c.version;
        EXPECT_DOUBLE_EQ(head.Y.ToDouble(), c.unitValue) << c.version;
        EXPECT_EQ(TextAt(r.all, 0), c.text) << c.version;
        EXPECT_EQ(r.summary.release, c.release);
        // Unit code 1 (inches) is the only case in this table that reports the import as in
        // inches.
        EXPECT_EQ(kvd::dxf::ImportIsInInches(&r.all[0]), c.unitValue == 1) << c.version;
    }
}

TEST_F(DxfReader, EmptyDrawingHoldsOnlyTheInformationText) {
    const auto r = Import(EntitiesFile(""));
    EXPECT_TRUE(r.records.empty());
    EXPECT_FALSE(r.all.empty());
    EXPECT_EQ(r.info.NotEmpty, 1);  // the information text is in the list
}

TEST_F(DxfReader, BlockEntitiesStayOutUnlessInserted) {
    const std::string blocks = Pairs({{0, "SECTION"}, {2, "BLOCKS"}, {0, "BLOCK"}, {2, "B"}, {10, "0"}, {20, "0"},
                                      {0, "LINE"}, {10, "0"}, {20, "0"}, {11, "5"}, {21, "0"}, {0, "ENDBLK"},
                                      {0, "ENDSEC"}});
    // A block that is never inserted adds no records. Inserting it once adds the move and end of
    // its line.
    EXPECT_TRUE(Import(EntitiesFile("", blocks)).records.empty());
    EXPECT_EQ(Import(EntitiesFile(Pairs({{0, "INSERT"}, {2, "B"}, {10, "1"}, {20, "1"}}), blocks)).records.size(),
              2u);
}

TEST_F(DxfReader, TimeLimitReturnsWhatWasReadWithAWarning) {
    std::string entities;
    for (int i = 0; i < 5000; ++i) entities += Pairs({{0, "LINE"}, {10, "0"}, {20, "0"}, {11, "1"}, {21, "1"}});
    // A limit of 0 ms stops the import at the first check of the clock, well before all 5000 lines
    // (10000 records) are read.
    kvd::dxf::DxfImportTimeLimitMs = 0;
    const auto r = Import(EntitiesFile(entities));
    EXPECT_LT(r.records.size(), 10000u);
    EXPECT_TRUE(r.summary.stoppedEarly);
    EXPECT_NE(r.messages.find("incomplete"), std::string::npos) << r.messages;
    EXPECT_NE(r.messages.find("line "), std::string::npos) << r.messages;
}

// The line rule cuts a line at 255 characters; a number cut there is a
// different number, so the import says how many lines were cut and where.
TEST_F(DxfReader, CutLinesAreReported) {
    // A 301-character number and a 280-character layer name are both cut, which is why the
    // expected message counts two lines.
    const std::string huge = "1" + std::string(300, '0');
    const std::string longLayer(280, 'L');
    const auto r = Import(EntitiesFile(Pairs({{0, "LINE"}, {8, longLayer.c_str()}, {10, huge.c_str()}, {20, "0"},
                                              {11, "1"}, {21, "1"}})));
    EXPECT_NE(r.messages.find("2 lines were longer than 255 characters and cut to that length (the first at line "),
              std::string::npos)
        << r.messages;
    const auto plain = Import(EntitiesFile(Pairs({{0, "LINE"}, {10, "1"}, {11, "2"}})));
    EXPECT_EQ(plain.messages.find("longer than"), std::string::npos) << plain.messages;
}

TEST_F(DxfReader, InvalidGroupCodesReportedOnlyWhenAsked) {
    const std::string data =
        EntitiesFile(Pairs({{0, "LINE"}, {10, "1"}, {37, "x"}, {11, "9"}, {0, "LINE"}, {11, "2"}}));
    // Without reporting, group 37 is ignored and the LINE keeps reading, so its end point is 9.
    const auto quiet = Import(data);
    EXPECT_TRUE(quiet.messages.empty());
    EXPECT_DOUBLE_EQ(X(quiet.records[1]), 9.0);
    // With reporting, the invalid code is named and the rest of that LINE is skipped. Its end
    // stays at 0, while the next LINE reads 2.
    const auto loud = Import(data, true);
    EXPECT_NE(loud.messages.find("Invalid Group Code 37\n\r"), std::string::npos) << loud.messages;
    // The rest of that entity is skipped; the next one is read.
    ASSERT_EQ(loud.records.size(), 4u);
    EXPECT_DOUBLE_EQ(X(loud.records[1]), 0.0);
    EXPECT_DOUBLE_EQ(X(loud.records[3]), 2.0);
}

TEST_F(DxfReader, SkippedEntitiesAreCounted) {
    // Three HATCHes and one SOLID are skipped and counted. Only the LINE gives records, its move
    // and its end.
    const auto r = Import(EntitiesFile(Pairs({{0, "HATCH"}, {8, "0"}, {0, "SOLID"}, {0, "HATCH"}, {0, "HATCH"},
                                               {0, "LINE"}, {11, "1"}})));
    EXPECT_EQ(r.records.size(), 2u);
    // The counts are copied into a map so they can be looked up by entity name.
    std::unordered_map<std::string, std::size_t> counts(r.summary.skippedEntities.begin(),
                                                        r.summary.skippedEntities.end());
    EXPECT_EQ(counts["HATCH"], 3u);
    EXPECT_EQ(counts["SOLID"], 1u);
    EXPECT_EQ(kvd::dxf::SkippedEntitiesLine(counts), "Entities not imported: HATCH x3, SOLID x1");

    // The objects of a section after ENTITIES are not drawing entities left out.
    const auto objects = Import(Pairs({{0, "SECTION"}, {2, "ENTITIES"}, {0, "HATCH"}, {0, "ENDSEC"}, {0, "SECTION"},
                                       {2, "OBJECTS"}, {0, "DICTIONARY"}, {0, "LAYOUT"}, {0, "ENDSEC"}, {0, "EOF"}}));
    ASSERT_EQ(objects.summary.skippedEntities.size(), 1u);
    EXPECT_EQ(objects.summary.skippedEntities[0], std::make_pair(std::string("HATCH"), std::size_t{1}));
}

}  // namespace
