// Block inserts: insertion point, rotation, scales and the block's base
// point, composed through nested inserts, mirrored by negative scales; a
// block that inserts itself stops with one warning.
#include <gtest/gtest.h>

#include <cmath>

#include "dxf_test_support.h"

using namespace dxftest;

namespace {

class DxfInserts : public ::testing::Test {
protected:
    void SetUp() override { ResetOptions(); }
};

std::string Block(const char* name, const char* bx, const char* by, const std::string& entities) {
    return Pairs({{0, "BLOCK"}, {8, "0"}, {2, name}, {70, "0"}, {10, bx}, {20, by}, {30, "0"}}) + entities +
           Pairs({{0, "ENDBLK"}});
}

std::string Blocks(const std::string& blocks) {
    return Pairs({{0, "SECTION"}, {2, "BLOCKS"}}) + blocks + Pairs({{0, "ENDSEC"}});
}

const std::string kSquare = Pairs({{0, "LWPOLYLINE"}, {8, "0"}, {90, "4"}, {70, "1"}, {10, "0"}, {20, "0"},
                                   {10, "10"}, {20, "0"}, {10, "10"}, {20, "10"}, {10, "0"}, {20, "10"}});

void ExpectPath(const std::vector<kvd::TTempElement>& records, std::size_t from,
                const std::vector<std::pair<double, double>>& fileXY, const char* what) {
    ASSERT_GE(records.size(), from + fileXY.size()) << what;
    for (std::size_t i = 0; i < fileXY.size(); ++i) {
        EXPECT_NEAR(X(records[from + i]), fileXY[i].first, 1e-9) << what << " point " << i;
        EXPECT_NEAR(Y(records[from + i]), -fileXY[i].second, 1e-9) << what << " point " << i;
    }
}

TEST_F(DxfInserts, ScaleRotationAndBasePoint) {
    // world = (100,50) + R(90) * 2 * (p - (5,5))
    const auto r = Import(EntitiesFile(Pairs({{0, "INSERT"}, {2, "SQ"}, {10, "100"}, {20, "50"}, {41, "2"},
                                               {42, "2"}, {50, "90"}}),
                                       Blocks(Block("SQ", "5", "5", kSquare))));
    ASSERT_EQ(r.records.size(), 5u);
    ExpectPath(r.records, 0, {{110, 40}, {110, 60}, {90, 60}, {90, 40}, {110, 40}}, "square");
    EXPECT_NEAR(r.info.MinX.ToDouble(), 90, 1e-9);
    EXPECT_NEAR(r.info.Width.ToDouble(), 20, 1e-9);
}

TEST_F(DxfInserts, PlainInsertKeepsTheOffsetOnly) {
    const auto r = Import(EntitiesFile(Pairs({{0, "INSERT"}, {2, "SQ"}, {10, "3"}, {20, "4"}}),
                                       Blocks(Block("SQ", "0", "0", kSquare))));
    ExpectPath(r.records, 0, {{3, 4}, {13, 4}, {13, 14}, {3, 14}, {3, 4}}, "offset");
}

TEST_F(DxfInserts, NestedInsertsTurnWithTheirParent) {
    // OUTER holds SQ at (20,0); OUTER is inserted turned by 90 degrees at (0,0):
    // SQ's corner (0,0) is at (15,-5) in OUTER, then (5,15) in the drawing.
    const std::string blocks =
        Blocks(Block("SQ", "5", "5", kSquare) +
               Block("OUTER", "0", "0", Pairs({{0, "INSERT"}, {8, "0"}, {2, "SQ"}, {10, "20"}, {20, "0"}})));
    const auto r = Import(EntitiesFile(Pairs({{0, "INSERT"}, {2, "OUTER"}, {10, "0"}, {20, "0"}, {50, "90"}}), blocks));
    ASSERT_EQ(r.records.size(), 5u);
    ExpectPath(r.records, 0, {{5, 15}, {5, 25}, {-5, 25}, {-5, 15}, {5, 15}}, "nested");
    // Scaled parent: the child's offset scales too.
    const auto s = Import(EntitiesFile(Pairs({{0, "INSERT"}, {2, "OUTER"}, {10, "0"}, {20, "0"}, {41, "3"}, {42, "3"}}),
                                       blocks));
    ExpectPath(s.records, 0, {{45, -15}, {75, -15}}, "scaled parent");
}

TEST_F(DxfInserts, MirroringSwapsArcSense) {
    // Quarter arc about (0,0) from (1,0) to (0,1); mirrored in X it runs
    // clockwise from (-1,0) to (0,1).
    const std::string blocks = Blocks(
        Block("A", "0", "0", Pairs({{0, "ARC"}, {8, "0"}, {10, "0"}, {20, "0"}, {40, "1"}, {50, "0"}, {51, "90"}})));
    const auto plain = Import(EntitiesFile(Pairs({{0, "INSERT"}, {2, "A"}}), blocks));
    const auto r = Import(EntitiesFile(Pairs({{0, "INSERT"}, {2, "A"}, {41, "-1"}}), blocks));
    ASSERT_EQ(r.records.size(), 2u);
    EXPECT_EQ(Code(plain.records[1]), kvd::ecArcPos);
    EXPECT_EQ(Code(r.records[1]), kvd::ecArcNeg);
    ExpectPath(r.records, 0, {{-1, 0}, {0, 1}}, "mirrored arc");
    EXPECT_NEAR(r.records[1].Bulge.ToDouble(), -plain.records[1].Bulge.ToDouble(), 1e-12);
    double cx, cy, rad;
    ArcCentre(r.records[0], r.records[1], cx, cy, rad);
    EXPECT_NEAR(cx, 0, 1e-9);
    EXPECT_NEAR(cy, 0, 1e-9);
    EXPECT_NEAR(rad, 1, 1e-9);
    // The extents hold the mirrored quarter only.
    EXPECT_NEAR(r.info.MinX.ToDouble(), -1, 1e-9);
    EXPECT_NEAR(r.info.Width.ToDouble(), 1, 1e-9);
}

TEST_F(DxfInserts, SelfInsertingBlocksStopWithOneWarning) {
    const std::string line = Pairs({{0, "LINE"}, {8, "0"}, {10, "0"}, {20, "0"}, {11, "1"}, {21, "0"}});
    const std::string blocks = Blocks(
        Block("A", "0", "0", line + Pairs({{0, "INSERT"}, {8, "0"}, {2, "B"}, {10, "5"}, {20, "0"}})) +
        Block("B", "0", "0", line + Pairs({{0, "INSERT"}, {8, "0"}, {2, "A"}, {10, "5"}, {20, "0"}})) +
        Block("C", "0", "0", line + Pairs({{0, "INSERT"}, {8, "0"}, {2, "C"}})));
    const auto r = Import(EntitiesFile(Pairs({{0, "INSERT"}, {2, "A"}, {0, "INSERT"}, {2, "C"}, {0, "INSERT"},
                                               {2, "C"}, {0, "LINE"}, {11, "7"}}),
                                       blocks));
    // A, then B inside it (A again is left out), C twice, then the line.
    EXPECT_EQ(r.records.size(), 2u * 5);
    std::size_t warnings = 0;
    for (std::size_t at = r.messages.find("inserts itself"); at != std::string::npos;
         at = r.messages.find("inserts itself", at + 1))
        ++warnings;
    EXPECT_EQ(warnings, 2u) << r.messages;  // one for A, one for C
    ExpectPath(r.records, 2, {{5, 0}, {6, 0}}, "B inside A");
}

TEST_F(DxfInserts, BlockLabelFollowsTheInsert) {
    const std::string blocks = Blocks(Block(
        "L", "0", "0", Pairs({{0, "TEXT"}, {8, "0"}, {10, "1"}, {20, "0"}, {40, "2"}, {1, "Tap M8"}})));
    const auto r = Import(EntitiesFile(Pairs({{0, "INSERT"}, {2, "L"}, {10, "10"}, {20, "10"}, {50, "90"}}), blocks));
    ASSERT_GE(r.records.size(), 2u);
    EXPECT_EQ(r.records[0].Kind, kvd::rkMarkingName);
    ExpectPath(r.records, 0, {{10, 11}}, "label");
    kvd::TTempElement* head = nullptr;
    kvd::TTempElement* tail = nullptr;
    for (const auto& e : r.records) kvd::AppendElement(head, tail, e);
    EXPECT_EQ(kvd::dxf::ReadTextRecords(head), "Tap M8");
    kvd::DisposeElementList(head);
}

}  // namespace

namespace {

// Blocks B0 .. B{levels-1}, each inserting the next twice; the last holds
// `leaf` (nothing, or one line). Inserting B0 asks for 2^(levels-1) copies
// of the leaf, a walk that doubles with every level.
std::string DoublingBlocks(int levels, const std::string& leaf) {
    std::string blocks;
    for (int i = 0; i < levels; ++i) {
        const std::string name = "B" + std::to_string(i), next = "B" + std::to_string(i + 1);
        const std::string body = i + 1 < levels ? Pairs({{0, "INSERT"}, {8, "0"}, {2, next.c_str()}, {0, "INSERT"},
                                                         {8, "0"}, {2, next.c_str()}, {10, "1"}})
                                                : leaf;
        blocks += Block(name.c_str(), "0", "0", body);
    }
    return Blocks(blocks);
}

class DxfInsertBudget : public DxfInserts {
protected:
    void TearDown() override {
        kvd::dxf::DxfInsertRecordLimit = savedLimit_;
        kvd::dxf::DxfImportTimeLimitMs = 10000;
    }
    std::uint64_t savedLimit_ = kvd::dxf::DxfInsertRecordLimit;
};

TEST_F(DxfInsertBudget, DoublingInsertsStopAtTheBudgetEvenWhenTheBlocksAreEmpty) {
    kvd::dxf::DxfInsertRecordLimit = 50000;
    const std::string line = Pairs({{0, "LINE"}, {8, "0"}, {10, "0"}, {20, "0"}, {11, "1"}, {21, "0"}});
    // With a line at the bottom the records fill the budget; with empty
    // blocks nothing is copied, and the walk of 2^59 inserts must stop all the same.
    for (const std::string& leaf : {line, std::string()}) {
        SCOPED_TRACE(leaf.empty() ? "empty blocks" : "a line at the bottom");
        const auto r = Import(EntitiesFile(Pairs({{0, "INSERT"}, {2, "B0"}}), DoublingBlocks(60, leaf)));
        EXPECT_LE(r.records.size(), 50000u);
        EXPECT_NE(r.messages.find("Block inserts would make more than 50000 records"), std::string::npos)
            << r.messages;
    }
}

TEST_F(DxfInsertBudget, DoublingInsertsStopAtTheTimeLimit) {
    // No record budget to speak of: the import's clock must stop the walk,
    // though no block holds a record to copy.
    kvd::dxf::DxfInsertRecordLimit = ~std::uint64_t{0};
    kvd::dxf::DxfImportTimeLimitMs = 200;
    const auto r = Import(EntitiesFile(Pairs({{0, "INSERT"}, {2, "B0"}}), DoublingBlocks(60, "")));
    EXPECT_NE(r.messages.find("the time limit of"), std::string::npos) << r.messages;
}

}  // namespace
