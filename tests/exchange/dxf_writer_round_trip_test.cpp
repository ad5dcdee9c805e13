// The export read back by our own DXF import: in every flavour the same
// segments (end points, arc centres and radii to 0.001 mm), the same contour
// colours and the same texts. Skipped while the library's import reads no
// entities (a build without it).
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

#include "exchange/dxf_import.h"
#include "exchange/dxf_writer_prepare.h"
#include "exchange/import_list.h"
#include "tests/exchange/dxf_writer_support.h"

namespace kvd::dxf::test {
namespace {

namespace fs = std::filesystem;

struct Case {
    const char* name;
    std::uint32_t bits;
    void (*draw)(TestDrawing&);
};
// Shown by name in test listings (not as bytes, which hold addresses).
void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }


class DxfWriterRoundTrip : public ::testing::TestWithParam<Case> {
protected:
    void SetUp() override {
        dir_ = fs::temp_directory_path() / ("kvd-dxf-round-trip-" + std::to_string(::getpid()));
        fs::create_directories(dir_ / "host");
        // The import reads its options from the host folder: none there, all off.
        const char* old = std::getenv("KVD_HOST_DIR");
        if (old) oldHostDir_ = old, hadHostDir_ = true;
        ::setenv("KVD_HOST_DIR", (dir_ / "host").c_str(), 1);
    }
    void TearDown() override {
        DisposeImportList();
        if (hadHostDir_) ::setenv("KVD_HOST_DIR", oldHostDir_.c_str(), 1);
        else ::unsetenv("KVD_HOST_DIR");
        fs::remove_all(dir_);
    }
    fs::path dir_;
    std::string oldHostDir_;
    bool hadHostDir_ = false;
};

TEST_P(DxfWriterRoundTrip, ImportGivesBackTheDrawing) {
    TestDrawing d;
    GetParam().draw(d);
    const bool classLayers = (GetParam().bits >> obExportLayerClasses) & 1u;
    const std::string file = (dir_ / (std::string(GetParam().name) + ".dxf")).string();
    DxfOptions = TDxfOptions{};
    DxfOptions.OptionBits = GetParam().bits;
    WriteDxfFile(file, nullptr, d.head(), nullptr, 0);
    const DxfDrawingSummary written = SummariseDrawing(d.head(), nullptr, nullptr, DxfFlavour::Plain, false);

    TDxfImportInfo info{};
    ImportDxfFile(file, info);
    const std::vector<Item> want = Expected(d.head(), classLayers);
    const std::vector<Item> got = Expected(ImportListHead, false);
    if (got.empty()) GTEST_SKIP() << "the DXF import of this build reads no entities";

    ExpectSameItems(want, got);

    // Texts: the same characters at the same place, height and rotation
    // (a height of 0 was written as 30).
    const DxfDrawingSummary read = SummariseDrawing(ImportListHead, nullptr, nullptr, DxfFlavour::Plain, false);
    ASSERT_EQ(read.texts.size(), written.texts.size());
    for (std::size_t i = 0; i < read.texts.size(); ++i) {
        EXPECT_EQ(read.texts[i].text, written.texts[i].text);
        EXPECT_NEAR(read.texts[i].x, written.texts[i].x, 0.001);
        EXPECT_NEAR(read.texts[i].y, written.texts[i].y, 0.001);
        EXPECT_NEAR(read.texts[i].height, written.texts[i].height, 0.001);
        EXPECT_NEAR(read.texts[i].rotation, written.texts[i].rotation, 0.001);
    }
}

constexpr std::uint32_t kClasses = 1u << obExportLayerClasses;

INSTANTIATE_TEST_SUITE_P(
    Flavours, DxfWriterRoundTrip,
    ::testing::Values(Case{"small_lw", kLightweight, SmallDrawing}, Case{"small_natural", kNatural, SmallDrawing},
                      Case{"small_plain", kPlain, SmallDrawing}, Case{"arcs_lw", kLightweight, ArcDrawing},
                      Case{"arcs_natural", kNatural, ArcDrawing}, Case{"arcs_plain", kPlain, ArcDrawing},
                      Case{"arcs_plain_classes", kPlain | kClasses, ArcDrawing}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace kvd::dxf::test
