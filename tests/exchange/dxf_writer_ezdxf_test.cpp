// The export read back by an independent reader: ezdxf (Debian's python3)
// reads every flavour, its auditor finds no error, and what it draws is the
// drawing that was written: segment end points, arc centres and radii,
// colours and texts. Skipped when python3-ezdxf is not installed.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <ostream>
#include <string>
#include <vector>

#include "base/cp1252.h"
#include "exchange/dxf_arc_geometry.h"
#include "tests/exchange/dxf_writer_support.h"

namespace kvd::dxf::test {
namespace {

namespace fs = std::filesystem;

// status is the reader's exit code, or -1 when the pipe could not be opened or the process did not
// exit normally; output holds its standard output and error together.
struct ReadBack {
    int status = -1;
    std::string output;
};

// Runs the read-back script on the written file with python3 and collects everything it prints.
// The script is looked up under KVD_SOURCE_DIR, or under the current directory when that variable
// is unset.
ReadBack RunReader(const std::string& dxf) {
    const char* src = std::getenv("KVD_SOURCE_DIR");
    const std::string script = std::string(src ? src : ".") + "/tests/exchange/dxf_writer_read_back.py";
    ReadBack r;
    // 2>&1 folds a Python traceback into the output, so a failed run shows why in the assertion
    // message.
    std::FILE* p = ::popen(("/usr/bin/python3 '" + script + "' '" + dxf + "' 2>&1").c_str(), "r");
    if (!p) return r;
    char buf[4096];
    std::size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, p)) > 0) r.output.append(buf, n);
    // pclose gives a wait status, not the exit code; WEXITSTATUS is read only when WIFEXITED says
    // the process ended normally.
    const int st = ::pclose(p);
    r.status = WIFEXITED(st) ? WEXITSTATUS(st) : -1;
    return r;
}

// The import exits with 0 only when the ezdxf module can be loaded, which decides whether the test
// is skipped.
bool EzdxfPresent() {
    return std::system("/usr/bin/python3 -c 'import ezdxf' >/dev/null 2>&1") == 0;
}

// name becomes both the test's name and the DXF file's name, bits become DxfOptions.OptionBits,
// and draw fills the drawing.
struct Case {
    const char* name;
    std::uint32_t bits;
    void (*draw)(TestDrawing&);
};
// Shown by name in test listings (not as bytes, which hold addresses).
void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }


class DxfWriterEzdxf : public ::testing::TestWithParam<Case> {};

TEST_P(DxfWriterEzdxf, ReadsBackWhatWasDrawn) {
    if (!EzdxfPresent()) GTEST_SKIP() << "python3-ezdxf is not installed";
    TestDrawing d;
    GetParam().draw(d);
    // The layer-classes bit changes the layer names written, so Expected must build its items with
    // the same choice.
    const bool classLayers = (GetParam().bits >> obExportLayerClasses) & 1u;
    std::vector<Item> expected = Expected(d.head(), classLayers);

    // A directory named by process id keeps concurrent test processes from writing over each
    // other's files.
    const fs::path dir = fs::temp_directory_path() / ("kvd-dxf-ezdxf-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    const std::string file = (dir / (std::string(GetParam().name) + ".dxf")).string();
    // Options are reset first so that bits left by an earlier test do not mix with this case's
    // bits.
    DxfOptions = TDxfOptions{};
    DxfOptions.OptionBits = GetParam().bits;
    WriteDxfFile(file, nullptr, d.head(), nullptr, 0);

    const ReadBack r = RunReader(file);
    ASSERT_EQ(r.status, 0) << r.output;
    std::istringstream lines(r.output);
    std::string line;
    std::vector<Item> got;
    while (std::getline(lines, line)) {
        std::istringstream f(line);
        Item it;
        f >> it.type;
        // The AUDIT line carries the auditor's error count, which must be zero.
        if (it.type == "AUDIT") {
            int errors = -1;
            f >> errors;
            EXPECT_EQ(errors, 0) << r.output;
            continue;
        }
        ASSERT_NE(it.type, "OTHER") << line;
        if (it.type == "ERROR") continue;  // counted by AUDIT, shown with the output
        const int numbers = it.type == "LINE" ? 4 : it.type == "ARC" ? 7 : it.type == "POINT" ? 2 : 4;
        it.v.resize(numbers);
        for (double& v : it.v) f >> v;
        // A text arrives as one hex token, so spaces in it do not split the stream read.
        if (it.type == "TEXT") f >> it.text;
        else f >> it.colour;
        got.push_back(it);
    }
    // Texts: as written, Y mirrored like all geometry, height 0 made 30.
    std::vector<Item> texts;
    // rfind at position 0 tests for the "small" prefix; SmallDrawing has two texts, ArcDrawing
    // one.
    if (std::string(GetParam().name).rfind("small", 0) == 0) {
        texts.push_back({"TEXT", {10, -30, 5, 0}, 0, Hex("Piano 1")});
        // The text is written in CP1252, while the reader reports UTF-8, so the expected value is
        // converted before hexing.
        texts.push_back({"TEXT", {120, -60, 30, 90}, 0, Hex(Cp1252ToUtf8("\xD8 40 lavello sottotop centrato"))});
    } else {
        texts.push_back({"TEXT", {300, -20, 12.5, 30}, 0, Hex("Stop")});
    }
    expected.insert(expected.end(), texts.begin(), texts.end());

    // Each expected item claims the first unclaimed equal item read back, so duplicates must match
    // one for one; any unclaimed item is reported as extra.
    std::vector<bool> used(got.size(), false);
    for (const Item& want : expected) {
        bool found = false;
        for (std::size_t i = 0; i < got.size() && !found; ++i)
            if (!used[i] && SameItem(want, got[i])) used[i] = found = true;
        EXPECT_TRUE(found) << "missing " << Show(want) << "\nread back:\n" << r.output;
    }
    for (std::size_t i = 0; i < got.size(); ++i) EXPECT_TRUE(used[i]) << "extra " << Show(got[i]);
    fs::remove_all(dir);
}

constexpr std::uint32_t kZeroZAndClasses = (1u << obExportZeroZ) | (1u << obExportLayerClasses);

// The name lambda turns each Case's name into the test's name, so names may only use letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Flavours, DxfWriterEzdxf,
    ::testing::Values(Case{"small_lw", kLightweight, SmallDrawing}, Case{"small_natural", kNatural, SmallDrawing},
                      Case{"small_plain", kPlain, SmallDrawing}, Case{"arcs_lw", kLightweight, ArcDrawing},
                      Case{"arcs_natural", kNatural, ArcDrawing}, Case{"arcs_plain", kPlain, ArcDrawing},
                      Case{"arcs_lw_classes", kLightweight | kZeroZAndClasses, ArcDrawing},
                      Case{"arcs_natural_classes", kNatural | kZeroZAndClasses, ArcDrawing},
                      Case{"arcs_plain_classes", kPlain | kZeroZAndClasses, ArcDrawing}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace kvd::dxf::test
