// INSERT: a block's records placed at the insertion point, turned, scaled
// (mirrored by a negative scale) about the block's base point, with the
// inserts inside the block composed through every level.
#include <algorithm>
#include <cmath>

#include "base/appender.h"
#include "base/element_list.h"
#include "exchange/dxf_reader.h"
#include "exchange/dxf_text_records.h"
#include "exchange/import_list.h"

namespace kvd::dxf {

// 4 million records take 256 MB of the low heap, about half of what it can
// place; past that a nested insert would fail the whole import for want of
// low memory instead of leaving the rest out with a warning.
std::uint64_t DxfInsertRecordLimit = 4'000'000;

namespace {
constexpr double kMillimetresPerInch = 25.4;
// Nesting deeper than this is taken as a runaway definition.
constexpr std::size_t kMaxInsertDepth = 64;
}  // namespace

void DxfImport::ReadInsert() {
    BlockChild child;
    std::string name;
    while (ReadGroup() && code != 0) {
        switch (code) {
            case 2: child.name.assign(value); break;
            case 41: child.scaleX = real38to49; break;
            case 42: child.scaleY = real38to49; break;
            case 50: child.rotation = real50to59; break;
            default: break;
        }
    }
    child.x = p[0].x;
    child.y = p[0].y;
    child.z = p[0].z;
    if (extrusion.z < 0) {
        // The insertion point is in the plane's own axes; seen from below the
        // block is mirrored in X and turns the other way.
        child.x = -child.x;
        child.scaleX = -child.scaleX;
        child.rotation = -child.rotation;
    }
    if (inBlock) {
        if (currentBlock) currentBlock->children.push_back(std::move(child));
        return;
    }
    DxfBlock* block = FindBlock(child.name);
    if (!block) return;
    const double k = InchUnits ? kMillimetresPerInch : 1.0;
    const Affine t = InsertAffine(child.x * k, child.y * k, child.rotation, child.scaleX, child.scaleY,
                                  block->baseX * k, block->baseY * k);
    std::vector<const DxfBlock*> stack{block};
    ExpandBlock(*block, t, stack);
    // Records after the insert start where the last block record ended.
    if (const TTempElement* tail = CurrentListTail) {
        penX = tail->X.ToDouble() / k;
        penY = -tail->Y.ToDouble() / k;
    }
}

void DxfImport::ExpandBlock(DxfBlock& block, const Affine& t, std::vector<const DxfBlock*>& stack) {
    const double k = InchUnits ? kMillimetresPerInch : 1.0;
    // Every expansion counts against the budget, not only the records it
    // copies: blocks that only insert other blocks, each twice, cost a walk
    // that doubles with every level even when nothing is copied. The clock
    // is checked on the running count, since most blocks are small.
    auto spend = [this] {
        if (++expandedRecords_ > DxfInsertRecordLimit) {
            WarnOnce("budget", "Block inserts would make more than " + std::to_string(DxfInsertRecordLimit) +
                                   " records: the inserts beyond were left out");
            return false;
        }
        if ((expandedRecords_ & 4095u) == 0) CheckUserAbortNow();
        return !aborted();
    };
    if (!spend()) return;
    if (block.labelFlag == 9) {
        const double lx = block.labelX * k, ly = block.labelY * k;
        const double wx = t.a * lx + t.b * ly + t.e, wy = t.c * lx + t.d * ly + t.f;
        const std::uint8_t slot = MarkingTextSlot, extra = MarkingTextExtra;
        MarkingTextSlot = MarkingTextExtra = 0;
        BracePosition = 0;
        AddText(block.label, rkMarkingName, wx / k, wy / k, 0.0, 1.0, 0.0);
        MarkingTextSlot = slot;
        MarkingTextExtra = extra;
    }
    const bool identity = t.IsIdentity();
    const bool mirrored = t.Det() < 0;
    if (!nonUniformScaleWarned && std::fabs(std::fabs(t.a * t.a + t.c * t.c) - std::fabs(t.b * t.b + t.d * t.d)) >
                                      1e-9 * (t.a * t.a + t.c * t.c)) {
        nonUniformScaleWarned = true;
        AddImportMessage("Block " + block.name +
                         " is inserted with unequal X and Y scales: its arcs are kept as circular arcs");
    }
    for (const TTempElement* e = block.head; e; e = e->Next) {
        if (!spend()) return;
        TTempElement copy = *e;
        const unsigned c = KindCode(copy.Kind);
        if (!identity && !IsNonGeometricKind(copy.Kind) && c <= 6) {
            // Records hold the host's Y; the transform works in the file's.
            const double x = FastReal48(copy.X), y = -FastReal48(copy.Y);
            copy.X = Real48::FromDouble(t.a * x + t.b * y + t.e);
            copy.Y = Real48::FromDouble(-(t.c * x + t.d * y + t.f));
            if (mirrored && IsArcCode(c)) {
                copy.Bulge = -copy.Bulge.ToLongDouble();
                copy.Kind = static_cast<std::uint16_t>((copy.Kind & ~0xFu) | (5u - c));
            }
        }
        TTempElement* added = AppendElement(CurrentListHead, CurrentListTail, copy);
        if (c == ecStart) CurrentContourStart = added;
    }
    for (const BlockChild& child : block.children) {
        if (aborted()) return;
        DxfBlock* inner = FindBlock(child.name);
        if (!inner) continue;
        if (std::find(stack.begin(), stack.end(), inner) != stack.end()) {
            WarnOnce("cycle:" + inner->name, "Block " + inner->name +
                                                 " inserts itself (directly or through other blocks): the repeated "
                                                 "insert was left out");
            continue;
        }
        if (stack.size() >= kMaxInsertDepth) {
            WarnOnce("depth", "Blocks nested more than " + std::to_string(kMaxInsertDepth) +
                                  " levels deep: the deeper inserts were left out");
            continue;
        }
        const Affine local = InsertAffine(child.x * k, child.y * k, child.rotation, child.scaleX, child.scaleY,
                                          inner->baseX * k, inner->baseY * k);
        stack.push_back(inner);
        ExpandBlock(*inner, local.Then(t), stack);
        stack.pop_back();
    }
}

}  // namespace kvd::dxf
