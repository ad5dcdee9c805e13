// Number texts and line layout of the DXF export, and the file it replaces.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "exchange/dxf_number_format.h"
#include "kvd/error.h"
#include "tests/exchange/dxf_writer_support.h"

namespace kvd::dxf::test {
namespace {

namespace fs = std::filesystem;

// Each case holds a value, a count of decimals and the expected text. A null text means only the
// character set is checked. Traced: 12.0004 at 3 decimals rounds to 12.000, and its trailing zeros
// and point are dropped, giving "12". 999999.9999999 at 6 carries up to "1000000". Zero, -0.0 and
// values that round to zero, even from the negative side, come out as "0.0" with no sign.
TEST(DxfWriterFormat, NumberTexts) {
    struct Case {
        double x;
        int decimals;
        const char* text;
    };
    const Case cases[] = {
        {10.5, 6, "10.5"},         {10, 6, "10"},           {-0.0000001, 6, "0.0"},  {0, 6, "0.0"},
        {-0.0, 6, "0.0"},          {1.23456789, 6, "1.234568"}, {-2.5, 6, "-2.5"},   {0.0000005, 6, "0.0"},  // the double lies just below the half
        {0.00000050000001, 6, "0.000001"}, {-0.00000050000001, 6, "-0.000001"}, {0.0000004999, 6, "0.0"}, {999999.9999999, 6, "1000000"},
        {286.236486, 6, "286.236486"}, {12.3456, 3, "12.346"}, {12.0004, 3, "12"},  {0.0004, 3, "0.0"},
        {30, 3, "30"},             {1e15, 6, "1000000000000000"}, {-1.5e300, 6, nullptr},
    };
    for (const Case& c : cases) {
        // DxfReal is called once per case, and the same text serves both checks below.
        const std::string got = DxfReal(c.x, c.decimals);
        if (c.text) {
            EXPECT_EQ(got, c.text) << c.x;
        } else {
            // Beyond the scaled integers: still plain digits, no exponent.
            EXPECT_EQ(got.find_first_not_of("-0123456789."), std::string::npos) << got;
        }
    }
}

// A group is its code line as given, padding included, then its value line, each ended by CR LF.
// GroupInt right-aligns the integer in six places ("     8"), and GroupReal writes the same text
// DxfReal gives.
TEST(DxfWriterFormat, GroupsAreTwoLinesEndedByCrLf) {
    DxfOutBuffer out;
    out.Group("  0", "LINE");
    out.GroupReal(" 10", 2.25);
    out.GroupInt(" 70", 8);
    EXPECT_EQ(out.view(), "  0\r\nLINE\r\n 10\r\n2.25\r\n 70\r\n     8\r\n");
}

class DxfWriterFile : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id in the folder name keeps parallel test processes apart. TearDown removes
        // the whole folder.
        dir_ = fs::temp_directory_path() / ("kvd-dxf-file-" + std::to_string(::getpid()));
        fs::create_directories(dir_);
        // DxfOptions is global. It is reset so option bits left by another test cannot change the
        // bytes compared with Export(..., kPlain).
        DxfOptions = TDxfOptions{};
    }
    void TearDown() override { fs::remove_all(dir_); }
    static std::string Read(const fs::path& p) {
        // Binary mode keeps the CR LF pairs as written, so the byte comparison holds.
        std::ifstream in(p, std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    fs::path dir_;
};

TEST_F(DxfWriterFile, ReplacesTheOldFileWhole) {
    const fs::path target = dir_ / "top.dxf";
    // The target already holds "old". The written file must equal the export exactly, so nothing
    // of the old content may survive.
    std::ofstream(target) << "old";
    TestDrawing d;
    d.Start(0, 0, 1).Line(10, 0);
    WriteDxfFile(target.string(), nullptr, d.head(), nullptr, 0);
    const std::string written = Read(target);
    EXPECT_EQ(written, Export(d.head(), kPlain));
    // One entry means the folder holds only the target, with no temporary or second file left
    // beside it.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir_), fs::directory_iterator()), 1);
}

TEST_F(DxfWriterFile, AFileThatCannotBeMadeThrowsNamingIt) {
    TestDrawing d;
    d.Start(0, 0, 1).Line(10, 0);
    // The parent folder does not exist, so the file cannot be created.
    const std::string missing = (dir_ / "no-such-folder" / "top.dxf").string();
    try {
        WriteDxfFile(missing, nullptr, d.head(), nullptr, 0);
        FAIL() << "no error";
    } catch (const Error& e) {
        // The message has to contain the full path that was tried.
        EXPECT_NE(std::string(e.what()).find(missing), std::string::npos) << e.what();
    }
    // A folder in the way: the rename fails, the folder and its content stay,
    // and no temporary file is left behind.
    const fs::path folder = dir_ / "taken.dxf";
    fs::create_directories(folder / "inside");
    EXPECT_THROW(WriteDxfFile(folder.string(), nullptr, d.head(), nullptr, 0), Error);
    EXPECT_TRUE(fs::is_directory(folder / "inside"));
    // The count is 1 because only the folder "taken.dxf" remains in the scratch folder.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir_), fs::directory_iterator()), 1);
}

}  // namespace
}  // namespace kvd::dxf::test
