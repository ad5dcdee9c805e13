// Drawings made by other programs, read by our import, written in each
// flavour and read again: the same segments (end points, arc centres and
// radii to 0.001 mm), the same contour colours and the same texts.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "exchange/dxf_import.h"
#include "exchange/dxf_writer_prepare.h"
#include "exchange/import_list.h"
#include "tests/exchange/dxf_writer_support.h"

namespace kvd::dxf::test {
namespace {

namespace fs = std::filesystem;

// Collects every .dxf file under tests/fixtures/dxf of the tree named by KVD_SOURCE_DIR, sorted
// because directory_iterator gives no fixed order. If the variable is unset the list is empty, and
// the test's first assertion fails with a hint about it.
std::vector<fs::path> Fixtures() {
    const char* src = std::getenv("KVD_SOURCE_DIR");
    std::vector<fs::path> files;
    if (!src) return files;
    for (const auto& e : fs::directory_iterator(fs::path(src) / "tests/fixtures/dxf"))
        if (e.path().extension() == ".dxf") files.push_back(e.path());
    std::sort(files.begin(), files.end());
    return files;
}

class DxfFixtureRoundTrip : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id in the directory name keeps runs of this test in parallel processes from
        // sharing one temporary tree.
        dir_ = fs::temp_directory_path() / ("kvd-dxf-fixture-round-trip-" + std::to_string(::getpid()));
        fs::create_directories(dir_ / "host");
        const char* old = std::getenv("KVD_HOST_DIR");
        // Remembers whether KVD_HOST_DIR was set, and to what, so that TearDown can restore the
        // old value or unset it.
        if (old) oldHostDir_ = old, hadHostDir_ = true;
        ::setenv("KVD_HOST_DIR", (dir_ / "host").c_str(), 1);
    }
    void TearDown() override {
        // Frees any ImportList an assertion left behind before the temporary tree is removed.
        DisposeImportList();
        if (hadHostDir_) ::setenv("KVD_HOST_DIR", oldHostDir_.c_str(), 1);
        else ::unsetenv("KVD_HOST_DIR");
        fs::remove_all(dir_);
    }
    // Frees a list the import handed over and that is no longer ImportList.
    static void Free(TTempElement* head) {
        // DisposeImportList frees the list at ImportListHead. Pointing the head at the detached
        // list for one call frees that list instead; restoring both ends afterwards leaves the
        // current ImportList untouched.
        TTempElement* keepHead = ImportListHead;
        TTempElement* keepTail = ImportListTail;
        ImportListHead = head;
        DisposeImportList();
        ImportListHead = keepHead;
        ImportListTail = keepTail;
    }
    fs::path dir_;
    std::string oldHostDir_;
    bool hadHostDir_ = false;
};

TEST_F(DxfFixtureRoundTrip, EveryFixtureComesBackInEveryFlavour) {
    const std::vector<fs::path> files = Fixtures();
    ASSERT_FALSE(files.empty()) << "KVD_SOURCE_DIR names the source tree";
    const struct {
        const char* name;
        std::uint32_t bits;
    } flavours[] = {{"lw", kLightweight}, {"natural", kNatural}, {"plain", kPlain}};
    for (const fs::path& fixture : files) {
        // Options are reset before each import so that bits set for a previous flavour cannot
        // change how a fixture is read.
        DxfOptions = TDxfOptions{};
        TDxfImportInfo info{};
        ImportDxfFile(fixture.string(), info);
        TTempElement* first = ImportListHead;
        // Detaches the imported list so the writes and re-imports that follow start from an empty
        // ImportList. The detached list stays the reference for every flavour and is freed by Free
        // once all three flavours are done.
        ImportListHead = ImportListTail = nullptr;
        const std::vector<Item> want = Expected(first, false);
        EXPECT_FALSE(want.empty()) << fixture;
        // Texts from the first import, summarised once, are the reference that each re-read
        // drawing is compared against, position by position.
        const DxfDrawingSummary written = SummariseDrawing(first, nullptr, nullptr, DxfFlavour::Plain, false);

        for (const auto& flavour : flavours) {
            SCOPED_TRACE(fixture.filename().string() + " " + flavour.name);
            const std::string file = (dir_ / (fixture.stem().string() + "." + flavour.name + ".dxf")).string();
            DxfOptions = TDxfOptions{};
            DxfOptions.OptionBits = flavour.bits;
            WriteDxfFile(file, nullptr, first, nullptr, 0);
            DxfOptions = TDxfOptions{};
            TDxfImportInfo again{};
            ImportDxfFile(file, again);
            const std::vector<Item> got = Expected(ImportListHead, false);
            ExpectSameItems(want, got);
            const DxfDrawingSummary read = SummariseDrawing(ImportListHead, nullptr, nullptr, DxfFlavour::Plain, false);
            // ASSERT rather than EXPECT, because the index loop below would run past the shorter
            // list if the counts differed.
            ASSERT_EQ(read.texts.size(), written.texts.size());
            for (std::size_t i = 0; i < read.texts.size(); ++i) {
                EXPECT_EQ(read.texts[i].text, written.texts[i].text);
                EXPECT_NEAR(read.texts[i].x, written.texts[i].x, 0.001);
                EXPECT_NEAR(read.texts[i].y, written.texts[i].y, 0.001);
            }
            // Frees the re-imported list so the next flavour's import starts from an empty
            // ImportList.
            DisposeImportList();
        }
        Free(first);
    }
}

}  // namespace
}  // namespace kvd::dxf::test
