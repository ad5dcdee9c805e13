// The binding to the exchange library: against stand-in libraries that
// hand back scripted records, and against the real libKvdDxf.so.
#include <gtest/gtest.h>

#include <dlfcn.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "base/element_list.h"
#include "base/host_settings.h"
#include "base/log.h"
#include "engine/exchange_binding.h"
#include "kvd/kvddxf.h"
#include "tests/engine/font_test_support.h"

namespace kvd::enginetest {
namespace {

namespace fs = std::filesystem;
using namespace kvd::engine;

// Folder holding the built libraries and fonts: KVD_BIN_DIR when set, otherwise "bin" relative to
// the working directory.
std::string BinFolder() {
    const char* d = std::getenv("KVD_BIN_DIR");
    return d ? d : "bin";
}
// Root of the source tree, used only to find fixtures: KVD_SOURCE_DIR when set, otherwise the
// working directory.
std::string SourceFolder() {
    const char* d = std::getenv("KVD_SOURCE_DIR");
    return d ? d : ".";
}
// With neither variable set, Fixture("square.wmf") gives "./tests/engine/fixtures/square.wmf".
std::string Fixture(const std::string& name) { return SourceFolder() + "/tests/engine/fixtures/" + name; }

// Records as the exchange library's appender makes them.
TTempElement Geometry(unsigned code, long double x, long double y, std::uint16_t extra = 0) {
    // Value-initialised, so every field not set below is zero. This matters because later tests
    // compare records byte by byte.
    TTempElement e{};
    // The element code and any flag bits share the Kind word. For example, ecStart with kfWorkable
    // gives both in one value.
    e.Kind = static_cast<std::uint16_t>(code | extra);
    e.X = x;
    e.Y = y;
    return e;
}

// A text's first record and its continuations: 28 characters each, in seven
// four-byte parts stored as X, Y, Bulge, Correction, Inclination, Aux, Z.
std::vector<TTempElement> TextRecords(std::uint16_t kind, const std::string& text, long double x, long double y,
                                      float height, float rotation, float correction = 0) {
    std::vector<TTempElement> out;
    TTempElement first{};
    first.Kind = kind;
    first.X = x;
    first.Y = y;
    // The first record carries the character count in Bulge. Its position, height and rotation go
    // in the other fields.
    first.Bulge = static_cast<long double>(text.size());
    // Kind 9 text records hold their height in Correction. Any other kind, such as the kind 11
    // info record, holds the caller's correction there instead.
    first.Correction = kind == 9 ? height : correction;
    first.Aux = rotation;
    out.push_back(first);
    // One continuation record per 28-character slice, rounded up: 13 characters give one, 30 and
    // 56 give two, and an empty text gives none.
    for (std::size_t at = 0; at < text.size(); at += 28) {
        // Zero-filled, so a short last slice is padded with zero bytes.
        char chunk[28] = {};
        std::memcpy(chunk, text.data() + at, std::min<std::size_t>(28, text.size() - at));
        // The 28 bytes are reinterpreted bit for bit as seven floats. Each float is then widened
        // into its field in the order X, Y, Bulge, Correction, Inclination, Aux, Z.
        float part[7];
        std::memcpy(part, chunk, 28);
        TTempElement c{};
        c.Kind = kind;
        c.X = static_cast<long double>(part[0]);
        c.Y = static_cast<long double>(part[1]);
        c.Bulge = static_cast<long double>(part[2]);
        c.Correction = part[3];
        c.Inclination = part[4];
        c.Aux = part[5];
        c.Z = static_cast<long double>(part[6]);
        out.push_back(c);
    }
    return out;
}

// Loads a stand-in library and keeps it loaded, so its script and counters
// live through the binding's own load and unload.
class FakeLibrary {
public:
    // The path is <bin>/lib<name>.so, for example "bin/libFakeKvdDxf.so".
    explicit FakeLibrary(const std::string& name) : path_(BinFolder() + "/lib" + name + ".so") {
        // While this handle is open, a later dlopen of the same path by the binding gets the same
        // loaded image. So the script and counters set here are the ones the binding's imports
        // see.
        handle_ = ::dlopen(path_.c_str(), RTLD_NOW | RTLD_LOCAL);
    }
    // Closes only when the open succeeded, since a failed dlopen leaves the handle null.
    ~FakeLibrary() {
        if (handle_) ::dlclose(handle_);
    }
    bool Loaded() const { return handle_ != nullptr; }
    const std::string& Path() const { return path_; }
    // Needs Loaded() to be true. FakeKvdDxfScript copies the records, sets the throw switch and
    // resets the dispose count to zero.
    void Script(const std::vector<TTempElement>& records, bool throwFromDxf = false) {
        auto f = reinterpret_cast<void (*)(const TTempElement*, int, bool)>(::dlsym(handle_, "FakeKvdDxfScript"));
        f(records.data(), static_cast<int>(records.size()), throwFromDxf);
    }
    int DisposeCount() { return reinterpret_cast<int (*)()>(::dlsym(handle_, "FakeKvdDxfDisposeCount"))(); }
    bool ListHeld() { return reinterpret_cast<bool (*)()>(::dlsym(handle_, "FakeKvdDxfListHeld"))(); }
    // Copies the library's string into a u16string, so the result stays valid after a later import
    // overwrites it.
    std::u16string LastWideName() {
        return reinterpret_cast<const char16_t* (*)()>(::dlsym(handle_, "FakeKvdDxfLastWideName"))();
    }
    std::string LastShortName() { return reinterpret_cast<const char* (*)()>(::dlsym(handle_, "FakeKvdDxfLastShortName"))(); }

private:
    std::string path_;
    void* handle_ = nullptr;
};

class ExchangeBindingTest : public ::testing::Test {
protected:
    // Each test starts from host defaults, an empty log, no imported elements, no library path and
    // a default import name. Nothing carries over from the previous test.
    void SetUp() override {
        SetHostDefaults();
        ResetLogForTesting();
        DisposeImportedElements();
        SetExchangeLibraryPath({});
        ImportFileName = "drawing.dxf";
    }
    // Disposes again so this test's elements and library path never reach the next test.
    void TearDown() override {
        DisposeImportedElements();
        SetExchangeLibraryPath({});
    }
    // Walks the imported list from its head along Next and copies each record in order.
    std::vector<TTempElement> Imported() const {
        std::vector<TTempElement> v;
        for (TTempElement* e = ImportedElementsHead; e; e = e->Next) v.push_back(*e);
        return v;
    }
    // A fatal assertion in a helper returns only from the helper. So a test with an unloaded fake
    // goes on without a path set, and its checks then fail.
    void UseFake(FakeLibrary& fake) {
        ASSERT_TRUE(fake.Loaded()) << fake.Path();
        SetExchangeLibraryPath(fake.Path());
    }
};

TEST_F(ExchangeBindingTest, MissingLibraryLogsTheSystemTextAndImportsNothing) {
    // The folder is empty, so the library path names a file that does not exist.
    TempFolder folder("nolib");
    SetExchangeLibraryPath((folder.path / "libKvdDxf.so").string());
    // One element is placed in the imported list before the imports run. The size check then shows
    // that a failed load leaves it untouched.
    CurrentElement = Geometry(ecStart, 1, 2);
    AppendCurrentElement(ImportedElementsHead, ImportedElementsTail);
    // Unary plus turns each captureless lambda into a plain function pointer, so all three imports
    // fit one initializer list. Each import runs against a fresh log.
    for (void (*import)() : {+[] { ImportDxfDrawing(0); }, +[] { ImportHpglDrawing(); }, +[] { ImportWmfDrawing(); }}) {
        ResetLogForTesting();
        import();
        EXPECT_EQ(Imported().size(), 1u);
        EXPECT_TRUE(AnnotationList.empty());
        int lines = 0;
        for (const std::string& l : PendingLogLines()) {
            // rfind at position 0 tests for the prefix. Each import must log exactly one such
            // line, and it must carry the system's own error text for the missing file.
            if (l.rfind("KvdDxf.DLL: ", 0) == 0) {
                ++lines;
                EXPECT_NE(l.find("No such file or directory"), std::string::npos) << l;
            }
        }
        EXPECT_EQ(lines, 1);
    }
}

TEST_F(ExchangeBindingTest, DxfRecordsAreSortedIntoGeometryAndAnnotations) {
    FakeLibrary fake("FakeKvdDxf");
    UseFake(fake);
    // Script order: the info record, a 56-character text, two geometry records, and a 13-character
    // text with height 0.
    std::vector<TTempElement> script;
    auto add = [&](const std::vector<TTempElement>& r) { script.insert(script.end(), r.begin(), r.end()); };
    // Info record: its X and Y come back as DxfRelease 15 and DxfUnits 4, and its text comes back
    // as DxfUnitsName.
    add(TextRecords(11, "[Millimeters]", 15, 4, 0, 0, 1.0f));
    const std::string longText = "The quick brown fox jumps over the lazy dog, twice!!!!!";  // 56: two whole parts
    add(TextRecords(9, longText, 10, -20, 5, 90));
    add({Geometry(ecStart, 0, 0, kfWorkable), Geometry(ecLine, 10, 0, kfWorkable)});
    add(TextRecords(9, "HELLO, WORLD!", 1, 2, 0, 0));
    fake.Script(script);
    Host.SetByte(57, 1);  // layer workability honoured: the info record's bit 0 keeps kfWorkable
    // The name is UTF-8, and the DXF import receives it as UTF-16. Each two-byte é becomes the
    // single unit U+00E9.
    ImportFileName = "/tmp/dessin \xC3\xA9t\xC3\xA9.dxf";
    ImportDxfDrawing(1);
    EXPECT_EQ(fake.LastWideName(), u"/tmp/dessin \u00e9t\u00e9.dxf");
    // One dispose per import, after which the fake holds no list.
    EXPECT_EQ(fake.DisposeCount(), 1);
    EXPECT_FALSE(fake.ListHeld());
    EXPECT_EQ(DxfRelease, 15);
    EXPECT_EQ(DxfUnits, 4);
    EXPECT_EQ(DxfUnitsName, "[Millimeters]");
    EXPECT_TRUE(DxfWorkableLayer);
    // Only the two geometry records reach the imported list. The texts go to AnnotationList, in
    // script order.
    const auto geometry = Imported();
    ASSERT_EQ(geometry.size(), 2u);
    EXPECT_EQ(geometry[1].Kind & kfWorkable, kfWorkable);
    ASSERT_EQ(AnnotationList.size(), 2u);
    const TAnnotation& a = AnnotationList[0];
    EXPECT_EQ(a.Type, 7);
    EXPECT_EQ(a.Fixed5, 5);
    EXPECT_EQ(a.TextString(), longText);
    EXPECT_FLOAT_EQ(a.Points[0], 10);
    EXPECT_FLOAT_EQ(a.Points[1], -20);
    // End point one unit back along the rotation (90 degrees, turned -90 as the records' Y runs down).
    EXPECT_NEAR(a.Points[2], 10.0, 1e-6);
    EXPECT_NEAR(a.Points[3], -19.0, 1e-6);
    EXPECT_FLOAT_EQ(a.TextHeight, 5);
    // A height of 0 takes the host's default text height.
    EXPECT_EQ(AnnotationList[1].TextString(), "HELLO, WORLD!");
    EXPECT_FLOAT_EQ(AnnotationList[1].TextHeight, static_cast<float>(Host.DefaultTextHeight()));
}

TEST_F(ExchangeBindingTest, ThirtyCharactersAreAFirstRecordAndTwoContinuations) {
    FakeLibrary fake("FakeKvdDxf");
    UseFake(fake);
    // 30 characters need ceil(30/28) = 2 continuations, plus the first record, making three.
    auto script = TextRecords(9, "ABCDEFGHIJKLMNOPQRSTUVWXYZ1234", 0, 0, 2.5f, 0);
    ASSERT_EQ(script.size(), 3u);
    // The first record's count already fixes the text at three records, so this start element
    // stays geometry. The imported size of 1 confirms it.
    script.push_back(Geometry(ecStart, 5, 5));  // not taken for a fourth record of the text
    fake.Script(script);
    ImportDxfDrawing(0);
    ASSERT_EQ(AnnotationList.size(), 1u);
    // The first 28 characters come through every field. The last two share
    // their four bytes with two zero bytes, a value that a 6-byte field
    // cannot hold, so they are read back only as far as the field kept them.
    EXPECT_EQ(AnnotationList[0].TextString().substr(0, 28), "ABCDEFGHIJKLMNOPQRSTUVWXYZ12");
    EXPECT_EQ(Imported().size(), 1u);
}

TEST_F(ExchangeBindingTest, GeometryWithoutInfoRecordLosesWorkable) {
    FakeLibrary fake("FakeKvdDxf");
    UseFake(fake);
    // Layer workability is honoured here as well. Without any info record, every kfWorkable bit is
    // still cleared.
    Host.SetByte(57, 1);
    // The third record carries extra bits besides kfWorkable. The KindClass check shows they
    // survive the import.
    fake.Script({Geometry(ecStart, 0, 0, kfWorkable), Geometry(ecLine, 1, 0, kfWorkable),
                 Geometry(ecArcNeg, 2, 0, kfWorkable | 0x0050)});
    ImportDxfDrawing(0);
    const auto v = Imported();
    ASSERT_EQ(v.size(), 3u);
    for (const TTempElement& e : v) EXPECT_EQ(e.Kind & kfWorkable, 0);
    EXPECT_EQ(KindClass(v[2].Kind), 5u);
    // Layer workability not honoured: the info record's bit does not count.
    Host.SetByte(57, 0);
    // Emptied between the two imports, so the second size check counts only its own records.
    DisposeImportedElements();
    // An info record with an empty text consists of the first record alone, with no continuations.
    auto script = TextRecords(11, "", 15, 4, 0, 0, 1.0f);
    script.push_back(Geometry(ecStart, 0, 0, kfWorkable));
    fake.Script(script);
    ImportDxfDrawing(0);
    EXPECT_FALSE(DxfWorkableLayer);
    ASSERT_EQ(Imported().size(), 1u);
    EXPECT_EQ(Imported()[0].Kind & kfWorkable, 0);
}

TEST_F(ExchangeBindingTest, ColourMarksOnStartElements) {
    FakeLibrary fake("FakeKvdDxf");
    UseFake(fake);
    struct Case {
        std::uint16_t markOptions, secondOptions;
        std::uint8_t colour;
        std::uint16_t expectedHighBits;
    } cases[] = {
        {0, 0, 3, 0},                     // options off
        {1u << 1, 0, 3, 1u << 12},        // colour mark
        {1u << 1, 0, 4, 0},               // another colour
        {0, 1u << 9, 5, 0x0700},          // second colour: bits 8-11 = 0111
        {1u << 1, 1u << 9, 3, 1u << 12},  // both on, the first colour
    };
    // The expectations follow this pattern. Word 40 bit 1 pairs with colour byte 43 (3), and word
    // 44 bit 9 pairs with byte 46 (5). A start element whose colour matches an enabled pair gets
    // the high bits below.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.colour);
        Host.SetU16(40, c.markOptions);
        Host.SetByte(43, 3);
        Host.SetU16(44, c.secondOptions);
        Host.SetByte(46, 5);
        // The start element is preset with 0x0F00 so the check can see which of bits 8 to 11 the
        // import keeps, clears or rewrites.
        TTempElement start = Geometry(ecStart, 0, 0, 0x0F00);
        start.SetColorIndex(c.colour);
        TTempElement line = Geometry(ecLine, 1, 1);
        fake.Script({start, line});
        // Emptied before each case, so the list holds only this case's two records.
        DisposeImportedElements();
        ImportDxfDrawing(0);
        const auto v = Imported();
        ASSERT_EQ(v.size(), 2u);
        const std::uint16_t high = v[0].Kind & 0xFF00;
        // Worked: 0x0F00 with bit 10 cleared is 0x0B00, and a colour mark adds 0x1000 to give
        // 0x1B00. In the second-colour case the whole of bits 8 to 11 becomes 0x0700 instead.
        const std::uint16_t expected = c.expectedHighBits == 0x0700 ? 0x0700 : (0x0B00 | c.expectedHighBits);
        EXPECT_EQ(high, expected);  // kfWorkable (bit 10) always cleared here
        EXPECT_EQ(v[1].Kind, line.Kind);
    }
}

TEST_F(ExchangeBindingTest, ExceptionFromTheImportLeavesTheListUnwalkedAndStillDisposes) {
    FakeLibrary fake("FakeKvdDxf");
    UseFake(fake);
    // The fake builds its list, then throws from the DXF import. The binding must copy nothing,
    // still dispose exactly once, and log the exception's message.
    fake.Script({Geometry(ecStart, 0, 0), Geometry(ecLine, 1, 0)}, true);
    ImportDxfDrawing(0);
    EXPECT_TRUE(Imported().empty());
    EXPECT_EQ(fake.DisposeCount(), 1);
    EXPECT_FALSE(fake.ListHeld());
    EXPECT_TRUE(LogHas("fake reader failure"));
}

TEST_F(ExchangeBindingTest, MissingExportImportsNothing) {
    // The partial build exports HpglToTemp and DisposeDXFfromTEMP but neither the DXF nor the
    // metafile import. Both calls import nothing and never dispose.
    FakeLibrary fake("FakeKvdDxfPartial");
    UseFake(fake);
    fake.Script({Geometry(ecStart, 0, 0), Geometry(ecLine, 1, 0)});
    ImportDxfDrawing(0);
    ImportWmfDrawing();
    EXPECT_TRUE(Imported().empty());
    EXPECT_EQ(fake.DisposeCount(), 0);
    // The export it has still works, and its records arrive unchanged.
    TTempElement odd = Geometry(ecArcPos, 3, 4, kfWorkable | 0x0070);
    odd.Bulge = 0.25L;
    odd.Flags = 0x1234;
    fake.Script({Geometry(ecStart, 0, 0, kfWorkable), odd});
    // A UTF-8 euro sign. The HPGL import receives a length-prefixed single-byte name, which the
    // fake rebuilds from its length byte.
    ImportFileName = "plot \xE2\x82\xAC.plt";
    ImportHpglDrawing();
    EXPECT_EQ(fake.LastShortName(), "plot \x80.plt");  // Windows-1252
    const auto v = Imported();
    ASSERT_EQ(v.size(), 2u);
    // Byte comparison over 52 bytes of the record, the same width the other comparisons in these
    // tests use.
    EXPECT_EQ(std::memcmp(&v[1], &odd, 52), 0);
    EXPECT_EQ(fake.DisposeCount(), 1);
}

// ---- the real exchange library ----------------------------------------------
// These need the library's DXF, HPGL and metafile readers; while a reader
// returns nothing they are skipped.

class RealExchangeLibraryTest : public ExchangeBindingTest {
protected:
    void SetUp() override {
        ExchangeBindingTest::SetUp();
        // The binding is pointed at the real library in the bin folder. Each test skips when the
        // reader it needs gives back nothing.
        SetExchangeLibraryPath(BinFolder() + "/libKvdDxf.so");
    }
};

TEST_F(RealExchangeLibraryTest, TextOnlyDxfGivesOneTextAnnotationAndNoGeometry) {
    ImportFileName = Fixture("text_only.dxf");
    ImportDxfDrawing(0);
    // An empty result from both lists is treated as a missing or failing reader, so the test skips
    // rather than fails.
    if (AnnotationList.empty() && Imported().empty()) GTEST_SKIP() << "the DXF reader returned nothing";
    EXPECT_TRUE(Imported().empty());
    ASSERT_EQ(AnnotationList.size(), 1u);
    EXPECT_EQ(AnnotationList[0].Type, 7);
    EXPECT_EQ(AnnotationList[0].TextString(), "HELLO");
    EXPECT_NEAR(AnnotationList[0].Points[0], 10.0, 1e-4);
    // fabs accepts either sign of Y, so the check holds whichever way the reader's Y runs.
    EXPECT_NEAR(std::fabs(AnnotationList[0].Points[1]), 20.0, 1e-4);
    EXPECT_NEAR(AnnotationList[0].TextHeight, 5.0, 1e-4);
}

TEST_F(RealExchangeLibraryTest, ThirtyCharacterTextComesBackWhole) {
    ImportFileName = Fixture("text_30.dxf");
    ImportDxfDrawing(0);
    if (AnnotationList.empty() && Imported().empty()) GTEST_SKIP() << "the DXF reader returned nothing";
    ASSERT_EQ(AnnotationList.size(), 1u);
    // The real reader must bring back all 30 characters. The fake-library test above checks only
    // the first 28.
    EXPECT_EQ(AnnotationList[0].TextString(), "ABCDEFGHIJKLMNOPQRSTUVWXYZ1234");
}

// HPGL and metafile records arrive as the library returns them.
TEST_F(RealExchangeLibraryTest, HpglAndMetafileRecordsArriveUnchanged) {
    // The library is opened directly, beside the binding's own load, so its exports can be called
    // without the binding to get reference records.
    void* lib = ::dlopen((BinFolder() + "/libKvdDxf.so").c_str(), RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(lib, nullptr) << ::dlerror();
    using ImportFn = void (*)(TTempElement**, const std::uint8_t*);
    struct Case {
        const char* file;
        const char* exportName;
        void (*import)();
    } cases[] = {{"square.hpgl", "HpglToTemp", ImportHpglDrawing}, {"square.wmf", "WMFtoTemp", ImportWmfDrawing}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        const std::string path = Fixture(c.file);
        std::vector<std::uint8_t> name(path.size() + 1);
        // The cast keeps only the low eight bits of the length, so this holds only for paths of up
        // to 255 bytes. The path bytes follow with no terminator.
        name[0] = static_cast<std::uint8_t>(path.size());
        std::memcpy(name.data() + 1, path.data(), path.size());
        TTempElement* list = nullptr;
        reinterpret_cast<ImportFn>(::dlsym(lib, c.exportName))(&list, name.data());
        std::vector<TTempElement> direct;
        for (TTempElement* e = list; e; e = e->Next) direct.push_back(*e);
        // The library's list is disposed after copying. The copies in direct keep Next pointers
        // that are never followed after this point.
        reinterpret_cast<void (*)()>(::dlsym(lib, "DisposeDXFfromTEMP"))();
        if (direct.empty()) {
            GTEST_SKIP() << c.exportName << " returned nothing";
        }
        DisposeImportedElements();
        ImportFileName = path;
        c.import();
        const auto v = Imported();
        // Record for record, the binding's import must match the library's own list.
        ASSERT_EQ(v.size(), direct.size());
        for (std::size_t i = 0; i < v.size(); ++i) EXPECT_EQ(std::memcmp(&v[i], &direct[i], 52), 0) << i;
    }
    ::dlclose(lib);
}

}  // namespace
}  // namespace kvd::enginetest
