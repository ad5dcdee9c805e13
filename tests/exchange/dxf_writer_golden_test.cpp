// The small drawing in each flavour, byte for byte against the files under
// tests/fixtures/dxf_out/. A change of the export's bytes shows here and is
// reviewed; the files are made again only on purpose (see the README there).
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <ostream>
#include <string>

#include "tests/exchange/dxf_writer_support.h"

namespace kvd::dxf::test {
namespace {

std::string FixturePath(const std::string& name) {
    const char* src = std::getenv("KVD_SOURCE_DIR");
    return std::string(src ? src : ".") + "/tests/fixtures/dxf_out/" + name;
}

struct Golden {
    const char* file;
    std::uint32_t bits;
};
// Shown by name in test listings (not as bytes, which hold addresses).
void PrintTo(const Golden& c, std::ostream* os) { *os << c.file; }


class DxfWriterGolden : public ::testing::TestWithParam<Golden> {};

TEST_P(DxfWriterGolden, SmallDrawingMatchesItsFile) {
    TestDrawing d;
    SmallDrawing(d);
    const std::string made = Export(d.head(), GetParam().bits);
    const std::string path = FixturePath(GetParam().file);
    if (const char* update = std::getenv("KVD_UPDATE_DXF_GOLDEN"); update && std::string(update) == "1") {
        std::ofstream(path, std::ios::binary) << made;
        GTEST_SKIP() << "wrote " << path;
    }
    std::ifstream in(path, std::ios::binary);
    ASSERT_TRUE(in) << path;
    std::stringstream expected;
    expected << in.rdbuf();
    ASSERT_EQ(made.size(), expected.str().size()) << path;
    EXPECT_TRUE(made == expected.str()) << path << " differs";
}

INSTANTIATE_TEST_SUITE_P(Flavours, DxfWriterGolden,
                         ::testing::Values(Golden{"small_lw.dxf", kLightweight}, Golden{"small_natural.dxf", kNatural},
                                           Golden{"small_plain.dxf", kPlain}),
                         [](const auto& info) {
                             std::string n = info.param.file;
                             return n.substr(6, n.size() - 10);
                         });

}  // namespace
}  // namespace kvd::dxf::test
