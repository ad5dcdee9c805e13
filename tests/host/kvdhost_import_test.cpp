// kvdhost import and dxf-options, run as processes against libKvdDxf.so.
#include <gtest/gtest.h>

#include "run_kvdhost.h"

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "host/element_json.h"

namespace fs = std::filesystem;

namespace {

class KvdhostImport : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = fs::temp_directory_path() /
               ("kvdhost-import-" + std::to_string(::getpid()) + "-" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir_);
        fs::create_directories(dir_);
    }
    void TearDown() override { fs::remove_all(dir_); }
    std::string Path(const std::string& n) const { return (dir_ / n).string(); }
    static std::string Fixture(const std::string& n) {
        const char* src = std::getenv("KVD_SOURCE_DIR");
        return std::string(src ? src : ".") + "/tests/fixtures/" + n;
    }
    static std::string Read(const std::string& path) {
        std::ifstream in(path);
        return {std::istreambuf_iterator<char>(in), {}};
    }
    KvdhostRun Import(const std::string& file, const std::string& more = "") {
        return RunKvdhost("import " + file + " --host-dir " + Path("host") + " " + more);
    }
    fs::path dir_;
};

TEST_F(KvdhostImport, EachKindOfFileGivesItsSummaryAndList) {
    const struct {
        const char* fixture;
        const char* summary;
        std::size_t elements;
    } cases[] = {
        {"hpgl/pic2plot_shapes.hpgl", "pic2plot_shapes.hpgl: HPGL, 13 elements, 4 contours (2 closed), x 2227.5..9652.5",
         13},
        {"hpgl/pstoedit_shapes.hpgl", "pstoedit_shapes.hpgl: HPGL, 7 elements, 2 contours (1 closed), x 508..3048 "
                                      "y -2540..-1016 plotter units (0.025 mm), no warnings",
         7},
        {"wmf/libreoffice_filled.wmf", "libreoffice_filled.wmf: WMF, 14 elements, 3 contours (3 closed), x 6.87..86.86 "
                                       "y 6.87..46.86 mm, no warnings",
         14},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.fixture);
        KvdhostRun r = Import(Fixture(c.fixture), "--json " + Path("out.json") + " --svg " + Path("out.svg"));
        ASSERT_EQ(r.status, 0) << r.out;
        EXPECT_NE(r.out.find(c.summary), std::string::npos) << r.out;
        EXPECT_EQ(kvdhost::ElementsFromJson(Read(Path("out.json"))).size(), c.elements);
        EXPECT_NE(Read(Path("out.svg")).find("<svg"), std::string::npos);
    }
}

TEST_F(KvdhostImport, HpglPicturesAreInMillimetres) {
    KvdhostRun r = Import(Fixture("hpgl/pstoedit_shapes.hpgl"), "--json " + Path("p.json") + " --svg " + Path("p.svg"));
    ASSERT_EQ(r.status, 0) << r.out;
    EXPECT_NE(r.out.find("SVG in millimetres"), std::string::npos) << r.out;
    // The list keeps plotter units: the rectangle's corner at 1016 (1 inch).
    const auto e = kvdhost::ElementsFromJson(Read(Path("p.json")));
    ASSERT_FALSE(e.empty());
    EXPECT_NEAR(e[0].X.ToDouble(), 1016, 1e-9);
    // The picture draws it at 25.4 mm.
    EXPECT_NE(Read(Path("p.svg")).find("25.4"), std::string::npos);
}

TEST_F(KvdhostImport, ByContentWhenTheExtensionSaysNothing) {
    fs::copy_file(Fixture("wmf/inkscape_shapes.wmf"), Path("drawing.bin"));
    fs::copy_file(Fixture("hpgl/pic2plot_shapes.hpgl"), Path("plot.out"));
    KvdhostRun wmf = Import(Path("drawing.bin"));
    EXPECT_EQ(wmf.status, 0) << wmf.out;
    EXPECT_NE(wmf.out.find("drawing.bin: WMF, 45 elements"), std::string::npos) << wmf.out;
    KvdhostRun hpgl = Import(Path("plot.out"));
    EXPECT_EQ(hpgl.status, 0) << hpgl.out;
    EXPECT_NE(hpgl.out.find("plot.out: HPGL, 13 elements"), std::string::npos) << hpgl.out;
    std::ofstream(Path("empty.txt")) << "0\nSECTION\n2\nENTITIES\n0\nENDSEC\n0\nEOF\n";
    KvdhostRun dxf = Import(Path("empty.txt"));
    EXPECT_EQ(dxf.status, 0) << dxf.out;
    EXPECT_NE(dxf.out.find("empty.txt: DXF, "), std::string::npos) << dxf.out;
    std::ofstream(Path("notes.txt")) << "nothing to draw here\n";
    KvdhostRun text = Import(Path("notes.txt"));
    EXPECT_EQ(text.status, 2);
    EXPECT_NE(text.out.find("neither the extension"), std::string::npos) << text.out;
}

TEST_F(KvdhostImport, EmptyImportsAndFailures) {
    std::ofstream(Path("nine.wmf")) << "123456789";
    KvdhostRun nine = Import(Path("nine.wmf"), "--json " + Path("nine.json"));
    EXPECT_EQ(nine.status, 0) << nine.out;
    EXPECT_NE(nine.out.find("nine.wmf: WMF, nothing imported"), std::string::npos) << nine.out;
    EXPECT_EQ(Read(Path("nine.json")).find("\"Kind\""), std::string::npos);
    // The export throws for a file it cannot open: its message, exit 2.
    KvdhostRun missing = Import(Path("missing.plt"));
    EXPECT_EQ(missing.status, 2);
    EXPECT_NE(missing.out.find("missing.plt"), std::string::npos) << missing.out;
}

TEST_F(KvdhostImport, WarningsAreThoseOfThisImport) {
    // A block inserting itself warns; a plain line after it, in the same host
    // folder (one log), warns of nothing.
    std::ofstream(Path("ring.dxf")) << "0\nSECTION\n2\nBLOCKS\n0\nBLOCK\n2\nA\n10\n0\n20\n0\n0\nINSERT\n2\nA\n"
                                      "0\nENDBLK\n0\nENDSEC\n0\nSECTION\n2\nENTITIES\n0\nINSERT\n2\nA\n0\nENDSEC\n"
                                      "0\nEOF\n";
    std::ofstream(Path("line.dxf")) << "0\nSECTION\n2\nENTITIES\n0\nLINE\n10\n0\n20\n0\n11\n5\n21\n0\n0\nENDSEC\n"
                                      "0\nEOF\n";
    KvdhostRun ring = Import(Path("ring.dxf"));
    EXPECT_NE(ring.out.find("inserts itself"), std::string::npos) << ring.out;
    EXPECT_NE(ring.out.find("1 warnings"), std::string::npos) << ring.out;
    KvdhostRun line = Import(Path("line.dxf"));
    EXPECT_EQ(line.status, 0) << line.out;
    EXPECT_NE(line.out.find("no warnings"), std::string::npos) << line.out;
    EXPECT_EQ(line.out.find("inserts itself"), std::string::npos) << line.out;
}

class KvdhostDxfOptions : public KvdhostImport {};

TEST_F(KvdhostDxfOptions, ScriptTicksAndSaves) {
    std::ofstream(Path("ok.kvds")) << "check CheckBox14 on\nset Edit2 CORREZIONE\nclick BitBtn1\n";
    KvdhostRun r = RunKvdhost("dxf-options --script " + Path("ok.kvds") + " --host-dir " + Path("host"));
    EXPECT_EQ(r.status, 0) << r.out;
    EXPECT_NE(r.out.find("options saved; work-plane option on"), std::string::npos) << r.out;
    const std::string saved = Read(Path("host/KvdDxf.DEF"));
    EXPECT_NE(saved.find("CORREZIONE"), std::string::npos);

    std::ofstream(Path("cancel.kvds")) << "check CheckBox14 off\nclick BitBtn2\n";
    KvdhostRun c = RunKvdhost("dxf-options --language ENGLISH --script " + Path("cancel.kvds") + " --host-dir " +
                              Path("host"));
    EXPECT_EQ(c.status, 1) << c.out;
    EXPECT_NE(c.out.find("not saved (dialog cancelled); work-plane option on"), std::string::npos) << c.out;
    EXPECT_EQ(Read(Path("host/KvdDxf.DEF")), saved);

    std::ofstream(Path("bad.kvds")) << "click NoSuchButton\n";
    KvdhostRun bad = RunKvdhost("dxf-options --script " + Path("bad.kvds") + " --host-dir " + Path("host"));
    EXPECT_EQ(bad.status, 2) << bad.out;
}

}  // namespace
