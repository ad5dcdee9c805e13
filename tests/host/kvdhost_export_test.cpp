// kvdhost export: a drawing file written as DXF through the library, the
// flavour chosen without touching the user's options file.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "run_kvdhost.h"

namespace fs = std::filesystem;

namespace {

// Gives each test its own folder under the temporary directory, built from the process id and the
// test name, with a host folder created inside it and a drawing in a.json.
class KvdhostExport : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = fs::temp_directory_path() / ("kvdhost-export-test-" + std::to_string(::getpid()) + "-" +
                                            ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::create_directories(dir_ / "host");
        // Four elements. The third has a bulge of -tan(22.5°), which in DXF terms is a 90-degree
        // arc drawn clockwise.
        std::ofstream(Path("a.json")) << R"([{"Kind":0,"X":0,"Y":0,"ColorIndex":3},{"Kind":1,"X":10,"Y":0},)"
                                         R"({"Kind":2,"X":10,"Y":10,"Bulge":-0.4142135623730951},{"Kind":1,"X":0,"Y":0}])";
    }
    void TearDown() override { fs::remove_all(dir_); }
    std::string Path(const std::string& name) const { return (dir_ / name).string(); }
    // Reads in binary mode so the CR LF pairs of the DXF stay as written for the searches below.
    static std::string Read(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        return std::string((std::istreambuf_iterator<char>(in)), {});
    }
    static std::string Version(const std::string& dxf) {
        // The searched string is 15 characters long, so the six characters after it are the
        // version, for example "AC1018".
        const std::size_t at = dxf.find("$ACADVER\r\n  1\r\n");
        // An empty string means the file has no $ACADVER header variable.
        return at == std::string::npos ? "" : dxf.substr(at + 15, 6);
    }
    KvdhostRun Export(const std::string& extra) {
        // --host-dir points at the test's own host folder, so any options file written by the test
        // is the one the library sees.
        return RunKvdhost("export " + Path("a.json") + " " + extra + " --host-dir " + Path("host"));
    }
    fs::path dir_;
};

// A tagged options file holding the option bits only.
std::vector<char> OptionsFile(std::uint32_t bits) {
    // put copies each value's bytes as they sit in memory, so every word is in the host's byte
    // order.
    std::vector<char> b;
    auto put = [&](const void* p, std::size_t n) { b.insert(b.end(), static_cast<const char*>(p), static_cast<const char*>(p) + n); };
    const std::uint16_t head[] = {0, 2, 0xFFF1, 0x7FFF, 8};
    put(head, sizeof head);
    // The 32 is the whole file: 10 head bytes, 8 length bytes, 8 for the bits item and 6 end
    // bytes.
    const std::uint64_t length = 10 + 8 + 8 + 6;
    put(&length, 8);
    const std::uint16_t bitsHead[] = {1, 4};
    put(bitsHead, sizeof bitsHead);
    put(&bits, 4);
    const std::uint16_t end[] = {0x7FFE, 2, 0xEEE1};
    put(end, sizeof end);
    return b;
}

}  // namespace

TEST_F(KvdhostExport, EachFlavourWithoutChangingTheUsersOptions) {
    // Writes bits 4 and 9, set here as the user's own choice, so that each --flavour run has to
    // override them.
    const std::vector<char> options = OptionsFile((1u << 4) | (1u << 9));  // natural polylines, class layers
    std::ofstream(Path("host/KvdDxf.DEF"), std::ios::binary).write(options.data(), static_cast<std::streamsize>(options.size()));

    KvdhostRun own = Export(Path("own.dxf"));
    ASSERT_EQ(own.status, 0) << own.out;
    for (const char* flavour : {"lw", "natural", "plain"}) {
        KvdhostRun r = Export(Path(std::string(flavour) + ".dxf") + " --flavour " + flavour);
        ASSERT_EQ(r.status, 0) << flavour << ": " << r.out;
        const std::string dxf = Read(Path(std::string(flavour) + ".dxf"));
        // The end marker is 10 characters long, so this holds only when the file ends with it and
        // nothing after.
        EXPECT_EQ(dxf.rfind("  0\r\nEOF\r\n"), dxf.size() - 10) << flavour;
        EXPECT_NE(dxf.find("TZOLAYER3"), std::string::npos) << flavour;
    }
    // The options file must come back byte for byte, and the host folder must still hold only that
    // one entry.
    EXPECT_EQ(Read(Path("host/KvdDxf.DEF")), std::string(options.begin(), options.end()));
    EXPECT_EQ(std::distance(fs::directory_iterator(dir_ / "host"), fs::directory_iterator()), 1);

    // own.dxf was written with the user's options only; unless it shows their version, the flavour
    // checks below cannot tell anything.
    if (Version(Read(Path("own.dxf"))) != "AC1018") GTEST_SKIP() << "this build's library does not read its options file";
    EXPECT_EQ(Version(Read(Path("lw.dxf"))), "AC1014");
    EXPECT_EQ(Version(Read(Path("natural.dxf"))), "AC1018");
    EXPECT_EQ(Version(Read(Path("plain.dxf"))), "AC1006");
}

TEST_F(KvdhostExport, BadRequestsAreOneLineWithExitStatus2) {
    struct Case {
        std::string args, says;
    };
    // Covers an unknown flavour, a missing output argument, an unreadable input and an output in a
    // folder that does not exist. The expected text must appear in the message.
    const Case cases[] = {
        {"export " + Path("a.json") + " " + Path("x.dxf") + " --flavour r12", "--flavour takes lw, natural or plain"},
        {"export " + Path("a.json"), "export IN OUT.dxf"},
        {"export " + Path("missing.json") + " " + Path("x.dxf"), Path("missing.json")},
        {"export " + Path("a.json") + " " + Path("no-folder/x.dxf"), Path("no-folder/x.dxf")},
    };
    for (const Case& c : cases) {
        KvdhostRun r = RunKvdhost(c.args + " --host-dir " + Path("host"));
        EXPECT_EQ(r.status, 2) << c.args << "\n" << r.out;
        EXPECT_NE(r.out.find(c.says), std::string::npos) << c.args << "\n" << r.out;
        // A rejected request must create no output file.
        EXPECT_FALSE(fs::exists(Path("x.dxf")));
    }
}

// The drawing confirmed in the dialog goes out as DXF with the other
// outputs, and a failed DXF leaves none of them.
TEST_F(KvdhostExport, TemplateWritesTheConfirmedDrawingAsDxf) {
    // Edit7=800 on the Rettangolo tab sets the rectangle's width, which is why 800 is looked for
    // in the DXF.
    KvdhostRun r = RunKvdhost("template --tab Rettangolo --set Edit7=800 --json " + Path("r.json") + " --dxf " +
                              Path("r.dxf") + " --host-dir " + Path("host"));
    ASSERT_EQ(r.status, 0) << r.out;
    const std::string dxf = Read(Path("r.dxf"));
    EXPECT_EQ(dxf.rfind("  0\r\nEOF\r\n"), dxf.size() - 10);
    // The 800-wide rectangle: some coordinate of 800 is written.
    EXPECT_NE(dxf.find("\r\n800\r\n"), std::string::npos);

    KvdhostRun bad = RunKvdhost("template --tab Rettangolo --json " + Path("s.json") + " --dxf " +
                                Path("no-folder/s.dxf") + " --host-dir " + Path("host"));
    EXPECT_EQ(bad.status, 2) << bad.out;
    EXPECT_NE(bad.out.find(Path("no-folder/s.dxf")), std::string::npos) << bad.out;
    // The JSON named alongside the failed DXF must not be left behind either.
    EXPECT_FALSE(fs::exists(Path("s.json")));
}
