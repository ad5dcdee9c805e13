// "KvdDxf.DEF": the tagged form written and read back, the older 744-byte
// image, and damaged files that must not overrun a field.
#include <cstring>
#include <filesystem>

#include "base/appender.h"
#include "exchange/dxf_options.h"
#include "exchange_support.h"
#include "kvd/error.h"

namespace kvd::dxf::test {
namespace {

// Tagged records by hand: id, length, payload.
std::vector<std::uint8_t> Tagged(std::initializer_list<std::pair<std::uint16_t, std::vector<std::uint8_t>>> records) {
    // Each record is a little-endian 2-byte id, a little-endian 2-byte length, then the payload.
    // For example, {1, {5,0,0,0}} becomes 01 00 04 00 05 00 00 00.
    std::vector<std::uint8_t> out;
    for (const auto& [id, data] : records) {
        out.push_back(id & 0xFF), out.push_back(id >> 8);
        out.push_back(data.size() & 0xFF), out.push_back((data.size() >> 8) & 0xFF);
        out.insert(out.end(), data.begin(), data.end());
    }
    return out;
}
// A length-prefixed string: one count byte, then the characters with no terminator. For example,
// Text("A") is {1, 'A'} and Text("") is {0}.
std::vector<std::uint8_t> Text(const std::string& s) {
    std::vector<std::uint8_t> v(s.size() + 1);
    v[0] = static_cast<std::uint8_t>(s.size());
    std::copy(s.begin(), s.end(), v.begin() + 1);
    return v;
}
// kMagic is the payload of record 0 that marks the tagged form. kEnd is the payload of the end
// record 0x7FFE.
const std::vector<std::uint8_t> kMagic{0xF1, 0xFF};
const std::vector<std::uint8_t> kEnd{0xE1, 0xEE};

class OptionsFile : public ExchangeTest {
protected:
    // This parses the bytes straight into a fresh TDxfOptions, with no file involved.
    TDxfOptions Read(const std::vector<std::uint8_t>& bytes) {
        TDxfOptions o;
        ReadDxfOptions(bytes.data(), bytes.size(), o);
        return o;
    }
};

// The file starts with record 0 (length 2, the mark), then record 0x7FFF with 8 bytes that hold
// the whole file's size at offset 10. The bits 0x2021 follow in record 1 as 21 20 00 00.
TEST_F(OptionsFile, SavedFileLayout) {
    DxfOptions = TDxfOptions{};
    DxfOptions.OptionBits = 0x2021;
    DxfOptions.CorrectionLayer = "CORR";
    SaveDxfOptions();
    const std::vector<std::uint8_t> b = ReadBytes(Path("KvdDxf.DEF"));
    const std::vector<std::uint8_t> head{0x00, 0x00, 0x02, 0x00, 0xF1, 0xFF, 0xFF, 0x7F, 0x08, 0x00};
    // The size must exceed 18 bytes: the 10 header bytes plus the 8 size bytes.
    ASSERT_GT(b.size(), 18u);
    EXPECT_TRUE(std::equal(head.begin(), head.end(), b.begin()));
    std::uint64_t length = 0;
    std::memcpy(&length, b.data() + 10, 8);
    EXPECT_EQ(length, b.size());
    // Bits, then the six strings as length byte and characters, then the end mark.
    const std::vector<std::uint8_t> rest = Tagged({{1, {0x21, 0x20, 0, 0}},
                                                    {2, Text("")},
                                                    {3, Text("")},
                                                    {4, Text("CORR")},
                                                    {5, Text("")},
                                                    {6, Text("")},
                                                    {7, Text("")},
                                                    {0x7FFE, kEnd}});
    EXPECT_EQ(std::vector<std::uint8_t>(b.begin() + 18, b.end()), rest);
    // Written beside the old file and renamed: nothing else is left in the folder.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir_), std::filesystem::directory_iterator{}), 1);
}

// The strings are at full length (255 and 32 characters) plus a byte above 127. memcmp covers the
// whole struct, so the reload must reproduce every byte.
TEST_F(OptionsFile, EveryFieldComesBack) {
    TDxfOptions o{};
    o.OptionBits = 0x3FFF;
    o.UnworkableLayers = std::string(255, 'U');
    o.SlabContourLayers = "LASTRA BORDO";
    o.CorrectionLayer = std::string(32, 'C');
    o.InclinationLayer = "INCL";
    o.ForcedDepthLayer = "PROF\xE0";  // Windows-1252 à
    o.Language = "ENGLISH";
    DxfOptions = o;
    SaveDxfOptions();
    LoadDxfOptions();
    EXPECT_EQ(std::memcmp(&DxfOptions, &o, sizeof o), 0);
    // 0x3FFF includes bit 5. Loading also sets the global InchUnits, and saving with no bits
    // clears it on the next load.
    EXPECT_TRUE(InchUnits) << "bit 5 sets the import's inch flag";
    DxfOptions.OptionBits = 0;
    SaveDxfOptions();
    LoadDxfOptions();
    EXPECT_FALSE(InchUnits);
}

// Without a file, loading resets everything instead of keeping the earlier values.
TEST_F(OptionsFile, MissingFileMeansEverythingOff) {
    DxfOptions.OptionBits = 0xFFFF;
    DxfOptions.Language = "X";
    LoadDxfOptions();
    EXPECT_EQ(DxfOptions.OptionBits, 0u);
    EXPECT_TRUE(DxfOptions.Language.empty());
}

// The image is a raw copy of the struct. Bits 0x0081 make the first two bytes non-zero, so the
// image cannot pass for the tagged form, whose first record id is 0.
TEST_F(OptionsFile, OlderImage) {
    TDxfOptions image{};
    image.OptionBits = 0x0081;
    image.CorrectionLayer = "CORR";
    image.Language = "FRANCAIS";
    std::vector<std::uint8_t> bytes(sizeof image);
    std::memcpy(bytes.data(), &image, sizeof image);
    ASSERT_NE(bytes[0] | bytes[1], 0) << "the first two bytes are not 00 00";
    WriteFile("KvdDxf.DEF", bytes);
    LoadDxfOptions();
    EXPECT_EQ(std::memcmp(&DxfOptions, &image, sizeof image), 0);

    // Length bytes beyond their fields (a damaged image) are bounded.
    bytes[offsetof(TDxfOptions, CorrectionLayer)] = 200;
    bytes[offsetof(TDxfOptions, Language)] = 255;
    const TDxfOptions o = Read(bytes);
    EXPECT_EQ(o.CorrectionLayer.length, 32);
    EXPECT_EQ(o.Language.length, 128);
}

// The cases show that record 3 fills Language, record 4 CorrectionLayer and record 5
// InclinationLayer. In the fourth case the length byte 30 claims more than the 2 characters
// present, and "IT" is read.
TEST_F(OptionsFile, TaggedReadingRules) {
    struct Case {
        const char* name;
        std::vector<std::uint8_t> file;
        std::uint32_t bits;
        std::string correction, inclination, language;
    } cases[] = {
        {"an unknown record is skipped",
         Tagged({{0, kMagic}, {99, {1, 2, 3}}, {1, {5, 0, 0, 0}}, {4, Text("A")}, {0x7FFE, kEnd}}), 5, "A", "", ""},
        {"records after the end mark are not read",
         Tagged({{0, kMagic}, {1, {5, 0, 0, 0}}, {0x7FFE, kEnd}, {4, Text("A")}}), 5, "", "", ""},
        {"a record longer than its field fills the field and no more",
         Tagged({{0, kMagic}, {4, Text(std::string(40, 'L'))}, {5, Text("I")}, {0x7FFE, kEnd}}), 0,
         std::string(32, 'L'), "I", ""},
        {"a length byte claiming more than the record carries",
         Tagged({{0, kMagic}, {3, {30, 'I', 'T'}}, {0x7FFE, kEnd}}), 0, "", "", "IT"},
        {"a shorter bit record fills the low bytes", Tagged({{0, kMagic}, {1, {0x80}}, {0x7FFE, kEnd}}), 0x80, "", "",
         ""},
        {"a file without end mark is read to its end", Tagged({{0, kMagic}, {1, {1, 0, 0, 0}}, {5, Text("I")}}), 1,
         "", "I", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const TDxfOptions o = Read(c.file);
        EXPECT_EQ(o.OptionBits, c.bits);
        EXPECT_EQ(o.CorrectionLayer.str(), c.correction);
        EXPECT_EQ(o.InclinationLayer.str(), c.inclination);
        EXPECT_EQ(o.Language.str(), c.language);
    }
    // The skipped record (id 99, length 3) is logged.
    EXPECT_TRUE(PendingLogHas("LoadByVar/NOT IDENTIFIED: 99 3"));
}

// Text("CORRECTION") is 11 bytes and loses 3, so the record claims more than the file holds. It is
// dropped whole, while the bits before it are kept.
TEST_F(OptionsFile, TruncatedLastRecordIsNotRead) {
    std::vector<std::uint8_t> file = Tagged({{0, kMagic}, {1, {7, 0, 0, 0}}, {4, Text("CORRECTION")}});
    file.resize(file.size() - 3);
    const TDxfOptions o = Read(file);
    EXPECT_EQ(o.OptionBits, 7u);
    EXPECT_TRUE(o.CorrectionLayer.empty());
}

// The tagged form is recognised only when the first id is 0, its length is non-zero, and a 16-bit
// value above 65519 follows. Five bytes cannot hold that value.
TEST_F(OptionsFile, RecognisingTheTaggedForm) {
    const struct {
        std::vector<std::uint8_t> head;
        bool tagged;
    } cases[] = {
        {{0x00, 0x00, 0x02, 0x00, 0xF1, 0xFF}, true},
        {{0x00, 0x00, 0x02, 0x00, 0xEF, 0xFF}, false},  // 65519 is not above 65519
        {{0x00, 0x00, 0x00, 0x00, 0xF1, 0xFF}, false},  // a first length of 0
        {{0x01, 0x00, 0x02, 0x00, 0xF1, 0xFF}, false},  // a first id other than 0
        {{0x00, 0x00, 0x02, 0x00, 0xF1}, false},        // too short for the value
    };
    for (const auto& c : cases) EXPECT_EQ(IsTaggedOptionsImage(c.head.data(), c.head.size()), c.tagged);
}

// Pointing KVD_HOST_DIR at a folder that does not exist makes the save fail. The kvd::Error
// message must name the file.
TEST_F(OptionsFile, SaveIntoAMissingFolderFailsAndSaysWhere) {
    ::setenv("KVD_HOST_DIR", Path("no/such/folder").c_str(), 1);
    try {
        SaveDxfOptions();
        FAIL() << "saved into a folder that does not exist";
    } catch (const kvd::Error& e) {
        EXPECT_NE(std::string(e.what()).find("KvdDxf.DEF"), std::string::npos) << e.what();
    }
}

// A layer switch is in force only when its bit is set and its name is not empty.
TEST_F(OptionsFile, LayerSwitchesNeedANameToo) {
    TDxfOptions o{};
    o.OptionBits = (1u << obCorrectionLayer) | (1u << obInclinationLayer) | (1u << obForcedDepthLayer);
    o.InclinationLayer = "INCL";
    EXPECT_FALSE(CorrectionLayerInForce(o)) << "bit 7 with an empty name";
    EXPECT_TRUE(InclinationLayerInForce(o));
    EXPECT_FALSE(ForcedDepthLayerInForce(o));
    o.OptionBits = 0;
    EXPECT_FALSE(InclinationLayerInForce(o));
}

}  // namespace
}  // namespace kvd::dxf::test
