// The export's entities and skeleton for the cases that matter: the entity
// each contour becomes in each flavour, layers, texts, handles, extents, the
// options and the work plane, and records that are not geometry.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <set>
#include <string>
#include <vector>

#include "base/low_heap.h"
#include "exchange/import_list.h"
#include "tests/exchange/dxf_writer_support.h"

namespace kvd::dxf::test {
namespace {

using GroupList = std::vector<std::pair<std::string, std::string>>;

// The entities of the ENTITIES section, each as its groups after "0 TYPE".
std::vector<std::pair<std::string, GroupList>> Entities(const std::string& file) {
    const GroupList g = Groups(file);
    std::vector<std::pair<std::string, GroupList>> out;
    bool inside = false;
    for (std::size_t i = 0; i < g.size(); ++i) {
        if (g[i].first == "2" && g[i].second == "ENTITIES" && i > 0 && g[i - 1].second == "SECTION") {
            inside = true;
            continue;
        }
        if (!inside) continue;
        if (g[i].first == "0") {
            if (g[i].second == "ENDSEC") break;
            out.push_back({g[i].second, {}});
        } else if (!out.empty()) {
            out.back().second.push_back(g[i]);
        }
    }
    return out;
}

std::vector<std::string> Types(const std::string& file) {
    std::vector<std::string> t;
    for (auto& e : Entities(file)) t.push_back(e.first);
    return t;
}

std::vector<std::string> ValuesOf(const GroupList& g, const std::string& code) {
    std::vector<std::string> v;
    for (auto& [c, value] : g)
        if (c == code) v.push_back(value);
    return v;
}

std::string ValueOf(const GroupList& g, const std::string& code) {
    auto v = ValuesOf(g, code);
    return v.empty() ? "<none>" : v.front();
}

// The group after the variable `name` of the header with `code`.
std::string HeaderValue(const std::string& file, const std::string& name, const std::string& code) {
    const GroupList g = Groups(file);
    for (std::size_t i = 0; i < g.size(); ++i) {
        if (g[i].first != "9" || g[i].second != name) continue;
        for (std::size_t j = i + 1; j < g.size() && g[j].first != "9"; ++j)
            if (g[j].first == code) return g[j].second;
    }
    return "<none>";
}

TEST(DxfWriterEntities, SingleLineInThePlainFlavour) {
    TestDrawing d;
    d.Start(0, 0, 7).Line(10, -5);
    const auto e = Entities(Export(d.head(), kPlain));
    ASSERT_EQ(e.size(), 1u);
    EXPECT_EQ(e[0].first, "LINE");
    EXPECT_EQ(e[0].second, (GroupList{{"8", "TZOLAYER7"},
                                      {"39", "0.0"},
                                      {"10", "0.0"},
                                      {"20", "0.0"},
                                      {"30", "0.0"},
                                      {"11", "10"},
                                      {"21", "5"},
                                      {"31", "0.0"},
                                      {"62", "256"}}));
}

TEST(DxfWriterEntities, ThreeSegmentContourInEachFlavour) {
    TestDrawing d;
    d.Start(0, 0, 1).Line(10, 0).Line(10, 10).Line(0, 10);

    const std::string plain = Export(d.head(), kPlain);
    EXPECT_EQ(Types(plain), (std::vector<std::string>{"POLYLINE", "VERTEX", "VERTEX", "VERTEX", "VERTEX", "SEQEND"}));
    const auto pe = Entities(plain);
    EXPECT_EQ(ValueOf(pe[0].second, "70"), "8");
    for (int i = 1; i <= 4; ++i) EXPECT_EQ(ValueOf(pe[i].second, "70"), "32");

    const auto lw = Entities(Export(d.head(), kLightweight));
    ASSERT_EQ(lw.size(), 1u);
    EXPECT_EQ(lw[0].first, "LWPOLYLINE");
    EXPECT_EQ(ValueOf(lw[0].second, "90"), "4");
    EXPECT_EQ(ValuesOf(lw[0].second, "10"), (std::vector<std::string>{"0.0", "10", "10", "0.0"}));
    EXPECT_EQ(ValuesOf(lw[0].second, "20"), (std::vector<std::string>{"0.0", "0.0", "-10", "-10"}));
    EXPECT_EQ(ValuesOf(lw[0].second, "30").size(), 4u);

    const std::string natural = Export(d.head(), kNatural);
    EXPECT_EQ(Types(natural), (std::vector<std::string>{"POLYLINE", "VERTEX", "VERTEX", "VERTEX", "VERTEX", "SEQEND"}));
    EXPECT_EQ(HeaderValue(natural, "$ACADVER", "1"), "AC1018");
    EXPECT_EQ(HeaderValue(plain, "$ACADVER", "1"), "AC1006");
    EXPECT_EQ(HeaderValue(Export(d.head(), kLightweight), "$ACADVER", "1"), "AC1014");
    // The work-plane flag asks for the lightweight flavour whatever the options say.
    EXPECT_EQ(HeaderValue(Export(d.head(), kNatural, 1), "$ACADVER", "1"), "AC1014");
}

// The plain flavour has no bulges: every arc is an ARC entity, also one that
// ends a contour after straight segments (a filleted rectangle's last corner).
TEST(DxfWriterEntities, PlainFlavourWritesEveryArcAsAnArc) {
    TestDrawing d;
    const double b = -0.41421356237309503;  // a quarter circle
    d.Start(10, 0, 2).Line(90, 0).Arc(ecArcNeg, 100, 10, b).Line(100, 40).Arc(ecArcNeg, 90, 50, b).Line(10, 50)
        .Arc(ecArcNeg, 0, 40, b).Line(0, 10).Arc(ecArcNeg, 10, 0, b);
    const auto e = Entities(Export(d.head(), kPlain));
    std::vector<std::string> types;
    for (auto& [t, g] : e) types.push_back(t);
    EXPECT_EQ(types, (std::vector<std::string>{"LINE", "ARC", "LINE", "ARC", "LINE", "ARC", "LINE", "ARC"}));
    for (auto& [t, g] : e) {
        if (t == "ARC") {
            EXPECT_EQ(ValueOf(g, "40"), "10");
        }
    }
    // The last arc: centre (10, 10) in the drawing, (10, -10) in the file,
    // from 180 to 90 degrees clockwise there, so written from 90 to 180.
    const GroupList& last = e.back().second;
    EXPECT_EQ(ValueOf(last, "10"), "10");
    EXPECT_EQ(ValueOf(last, "20"), "-10");
    EXPECT_EQ(ValueOf(last, "50"), "90");
    EXPECT_EQ(ValueOf(last, "51"), "180");
}

// The bulge's sign in the file comes from the code: a half circle of code 2
// stored with a positive bulge (as the rectangle's hole circles are) still
// turns the way its code says.
TEST(DxfWriterEntities, BulgeSignFollowsTheCode) {
    TestDrawing d;
    d.Start(0, 0, 1).Arc(ecArcNeg, 20, 0, 1.0).Arc(ecArcPos, 0, 0, -1.0);
    const auto lw = Entities(Export(d.head(), kLightweight));
    EXPECT_EQ(ValuesOf(lw[0].second, "42"), (std::vector<std::string>{"-1", "1"}));
    const auto natural = Entities(Export(d.head(), kNatural));
    std::vector<std::string> bulges;
    for (auto& [t, g] : natural)
        for (auto& v : ValuesOf(g, "42")) bulges.push_back(v);
    EXPECT_EQ(bulges, (std::vector<std::string>{"-1", "1"}));
}

TEST(DxfWriterEntities, ColourLayersInOrderOfFirstAppearance) {
    TestDrawing d;
    d.Start(0, 0, 3).Line(1, 0).Start(0, 0, 1).Line(1, 0).Start(5, 5, 3).Line(6, 6);
    for (std::uint32_t flavour : {kPlain, kNatural, kLightweight}) {
        const GroupList g = Groups(Export(d.head(), flavour));
        std::vector<std::string> names, colours;
        for (std::size_t i = 0; i + 3 < g.size(); ++i) {
            if (g[i].first != "0" || g[i].second != "LAYER") continue;
            for (std::size_t j = i + 1; j < g.size() && g[j].first != "0"; ++j) {
                if (g[j].first == "2") names.push_back(g[j].second);
                if (g[j].first == "62") colours.push_back(g[j].second);
            }
        }
        std::vector<std::string> wantNames = {"TZOLAYER3", "TZOLAYER1"};
        std::vector<std::string> wantColours = {"  3", "  1"};
        if (flavour == kLightweight) wantNames.push_back("0"), wantColours.push_back("     7");
        EXPECT_EQ(names, wantNames) << flavour;
        EXPECT_EQ(colours, wantColours) << flavour;
    }
}

TEST(DxfWriterEntities, ClassLayersWithOptionBit9) {
    TestDrawing d;
    d.Start(0, 0, 2, clsSuctionCup).Line(1, 0).Start(0, 0, 2, clsStopper).Line(1, 0).Start(0, 0, 2).Line(1, 0);
    const std::uint32_t classes = 1u << obExportLayerClasses;
    const std::string file = Export(d.head(), kLightweight | classes);
    std::vector<std::string> layers;
    for (auto& [t, g] : Entities(file)) layers.push_back(ValueOf(g, "8"));
    EXPECT_EQ(layers, (std::vector<std::string>{"TZOLAYER_CUPS", "TZOLAYER_STOPPER", "TZOLAYER2"}));
    // Every layer an entity names is in the table.
    for (const std::string& l : layers) EXPECT_NE(file.find("\r\n" + l + "\r\n 70\r\n"), std::string::npos) << l;
    // Without the bit the class makes no difference.
    layers.clear();
    for (auto& [t, g] : Entities(Export(d.head(), kLightweight))) layers.push_back(ValueOf(g, "8"));
    EXPECT_EQ(layers, (std::vector<std::string>{"TZOLAYER2", "TZOLAYER2", "TZOLAYER2"}));
}

TEST(DxfWriterEntities, TextHeightPositionAndOwner) {
    TestDrawing d;
    d.Text("Lapis", 12.5, 40, 0.0f, 15.0f);
    for (std::uint32_t flavour : {kPlain, kNatural, kLightweight}) {
        const auto e = Entities(Export(d.head(), flavour));
        ASSERT_EQ(e.size(), 1u);
        EXPECT_EQ(e[0].first, "TEXT");
        const GroupList& g = e[0].second;
        EXPECT_EQ(ValueOf(g, "1"), "Lapis");
        EXPECT_EQ(ValueOf(g, "40"), "30");
        EXPECT_EQ(ValueOf(g, "10"), "12.5");
        EXPECT_EQ(ValueOf(g, "20"), "-40");  // Y mirrored like the geometry
        EXPECT_EQ(ValueOf(g, "21"), "-40");
        EXPECT_EQ(ValueOf(g, "50"), "15");
        // The owner is the model space's block record where the tables have one.
        EXPECT_EQ(ValueOf(g, "330"), flavour == kLightweight ? "18" : "<none>");
    }
}

// Texts of many records, a text cut at 255 characters, a line break inside
// a text, and a text whose records end early.
TEST(DxfWriterEntities, TextRecordsOfEveryLength) {
    struct Case {
        std::string text, written;
    };
    const std::string long300(300, 'x');
    const std::vector<Case> cases = {
        {"A", "A"},
        {std::string(28, 'b'), std::string(28, 'b')},
        {std::string(29, 'c'), std::string(29, 'c')},
        {"caf\xE9 \x80 \xFF\xFF\xFF\xFF" + std::string(20, '\0') + "!", "caf\xE9 \x80 \xFF\xFF\xFF\xFF"},
        {long300, long300.substr(0, 255)},
        {"two\r\nlines", "two  lines"},
    };
    for (const Case& c : cases) {
        TestDrawing d;
        d.Text(c.text, 1, 2, 3, 0);
        const auto e = Entities(Export(d.head(), kPlain));
        ASSERT_EQ(e.size(), 1u) << c.written;
        EXPECT_EQ(ValueOf(e[0].second, "1"), c.written);
    }
    // A header without characters writes nothing; a text whose records end
    // before its characters do is dropped with a message.
    TestDrawing cut;
    cut.Text("abc", 0, 0, 1, 0);
    cut.Record(rkMarkingName);
    cut.Text(std::string(40, 'z'), 0, 0, 1, 0);
    DisposeElementList(cut.tail()->Prev->Next);  // the last record of the last text
    ImportMessages().clear();
    const std::string file = Export(cut.head(), kPlain);
    EXPECT_EQ(Types(file), (std::vector<std::string>{"TEXT"}));
    EXPECT_NE(ImportMessages().find("text"), std::string::npos);
    ImportMessages().clear();
}

TEST(DxfWriterEntities, HandlesAreUniqueAndBelowTheSeed) {
    TestDrawing d;
    for (int i = 0; i < 300; ++i) d.Start(i, 0, static_cast<std::uint8_t>(1 + i % 250)).Line(i, 10);
    d.Start(5, 5, 9);
    d.Text("t", 0, 0, 1, 0);
    const std::string file = Export(d.head(), kLightweight);
    const GroupList g = Groups(file);
    const std::string seedText = HeaderValue(file, "$HANDSEED", "5");
    std::set<std::string> handles;
    unsigned long long highest = 0;
    for (auto& [code, value] : g) {
        // Group 5 is also the dimension style's (empty) arrow block name.
        if ((code != "5" && code != "105") || value.empty() || value == seedText) continue;
        EXPECT_TRUE(handles.insert(value).second) << "handle used twice: " << value;
        highest = std::max(highest, std::stoull(value, nullptr, 16));
    }
    const unsigned long long seed = std::stoull(seedText, nullptr, 16);
    EXPECT_GT(seed, highest);
    EXPECT_EQ(ValueOf(Entities(file).front().second, "5"), "29");
}

TEST(DxfWriterEntities, ExtentsTakeArcExtremesAndTheFileOrientation) {
    TestDrawing d;
    // A half circle from (1, 0) to (-1, 0) through (0, 1) in the drawing.
    d.Start(1, 0, 1).Arc(ecArcNeg, -1, 0, -1.0);
    const std::string file = Export(d.head(), kLightweight);
    EXPECT_EQ(HeaderValue(file, "$EXTMIN", "10"), "-1");
    EXPECT_EQ(HeaderValue(file, "$EXTMIN", "20"), "-1");
    EXPECT_EQ(HeaderValue(file, "$EXTMAX", "10"), "1");
    EXPECT_EQ(HeaderValue(file, "$EXTMAX", "20"), "0.0");
}

TEST(DxfWriterEntities, ZWrittenNegatedOrAsZero) {
    TestDrawing d;
    d.Start(0, 0, 1, 0, 0, 2.5).Line(1, 0, -4);
    auto zs = [](const std::string& file) {
        std::vector<std::string> v;
        for (auto& [t, g] : Entities(file))
            for (auto& z : ValuesOf(g, "31")) v.push_back(z);
        for (auto& [t, g] : Entities(file))
            for (auto& z : ValuesOf(g, "30")) v.push_back(z);
        return v;
    };
    EXPECT_EQ(zs(Export(d.head(), kPlain)), (std::vector<std::string>{"4", "-2.5"}));
    EXPECT_EQ(zs(Export(d.head(), kPlain | (1u << obExportZeroZ))), (std::vector<std::string>{"0.0", "0.0"}));
}

// The records of markings, attributes and the closing record are no
// geometry: they write nothing and do not widen the extents.
TEST(DxfWriterEntities, NonGeometricRecordsWriteNothing) {
    TestDrawing d;
    d.Start(0, 0, 1).Line(10, 0).Record(rkMarking, 5000, 5000).Record(rkText, 1, 1).Record(rkTextMore, 7, 7);
    d.Record(rkClosing, -9000, 3).Record(rkMarkingNameMore, 4, 4).Start(0, 5, 1).Line(10, 5);
    for (std::uint32_t flavour : {kPlain, kNatural, kLightweight}) {
        const std::string file = Export(d.head(), flavour);
        EXPECT_EQ(Types(file).size(), flavour == kNatural ? 8u : 2u) << flavour;
        EXPECT_EQ(HeaderValue(file, "$EXTMAX", "10"), "10");
        EXPECT_EQ(HeaderValue(file, "$EXTMIN", "20"), "-5");
    }
}

TEST(DxfWriterEntities, SegmentsBeforeTheFirstStartAreReported) {
    TestDrawing d;
    d.Line(5, 5).Start(0, 0, 1).Line(1, 1);
    ImportMessages().clear();
    EXPECT_EQ(Types(Export(d.head(), kPlain)), (std::vector<std::string>{"LINE"}));
    EXPECT_NE(ImportMessages().find("1 segments"), std::string::npos);
    ImportMessages().clear();
}

// A lone start element is a POINT in every flavour (a polyline of one
// vertex draws nothing).
TEST(DxfWriterEntities, LoneStartIsAPoint) {
    TestDrawing d;
    d.Start(3, 4, 1);
    for (std::uint32_t flavour : {kPlain, kNatural, kLightweight}) {
        const auto e = Entities(Export(d.head(), flavour));
        ASSERT_EQ(e.size(), 1u);
        EXPECT_EQ(e[0].first, "POINT");
        EXPECT_EQ(ValueOf(e[0].second, "20"), "-4");
    }
}

// Work plane: list A's items name the contours (by Param) that are left out,
// list C follows the drawing, and the flavour is the lightweight one.
TEST(DxfWriterEntities, WorkPlaneLeavesOutTheItemsContoursAndAddsListC) {
    TestDrawing d;
    d.Start(0, 0, 1, 0, 7).Line(1, 0).Start(0, 0, 2, 0, 8).Line(2, 0);
    TestDrawing c;
    c.Start(0, 0, 4).Line(3, 0);
    // One host item of 80 bytes: Param 7 at offset 2, no next item at 76.
    auto* item = static_cast<std::uint8_t*>(lowheap::Allocate(80));
    std::memset(item, 0, 80);
    item[0] = 1;
    item[2] = 7;
    const auto* listA = reinterpret_cast<const TTempElement*>(item);
    std::vector<std::string> layers;
    for (auto& [t, g] : Entities(Export(d.head(), kPlain, 1, listA, c.head()))) layers.push_back(ValueOf(g, "8"));
    EXPECT_EQ(layers, (std::vector<std::string>{"TZOLAYER2", "TZOLAYER4"}));
    // Without the flag, list A and list C are not looked at.
    layers.clear();
    for (auto& [t, g] : Entities(Export(d.head(), kPlain, 0, listA, c.head()))) layers.push_back(ValueOf(g, "8"));
    EXPECT_EQ(layers, (std::vector<std::string>{"TZOLAYER1", "TZOLAYER2"}));
    // An item that begins with four zero bytes leaves out every contour.
    item[0] = 0;
    item[2] = 0;
    layers.clear();
    for (auto& [t, g] : Entities(Export(d.head(), kPlain, 1, listA, c.head()))) layers.push_back(ValueOf(g, "8"));
    EXPECT_EQ(layers, (std::vector<std::string>{"TZOLAYER4"}));
    lowheap::Free(item);
}

TEST(DxfWriterEntities, EmptyDrawingHasTheWholeSkeleton) {
    for (std::uint32_t flavour : {kPlain, kNatural, kLightweight}) {
        const std::string file = Export(nullptr, flavour);
        const GroupList g = Groups(file);
        std::vector<std::string> sections;
        for (std::size_t i = 0; i + 1 < g.size(); ++i)
            if (g[i].second == "SECTION") sections.push_back(g[i + 1].second);
        std::vector<std::string> want = {"HEADER", "TABLES", "BLOCKS", "ENTITIES"};
        if (flavour == kLightweight) want = {"HEADER", "CLASSES", "TABLES", "BLOCKS", "ENTITIES", "OBJECTS"};
        EXPECT_EQ(sections, want);
        EXPECT_EQ(g.back(), (std::pair<std::string, std::string>{"0", "EOF"}));
        EXPECT_NE(file.find("\r\nTZOLAYER\r\n 70\r\n  0\r\n 62\r\n  7\r\n"), std::string::npos);
        EXPECT_TRUE(Entities(file).empty());
    }
}

}  // namespace
}  // namespace kvd::dxf::test
