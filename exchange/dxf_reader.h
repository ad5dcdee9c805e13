// The import context of one DXF import: the pair stream with the storage of
// ReadGroup, the layer and block tables, the per-entity state the entity
// handlers share, and the handlers themselves (one file per family).
#pragma once
#include <array>
#include <cstring>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "exchange/dxf_pairs.h"
#include "exchange/list_extents.h"
#include "kvd/element.h"
#include "kvd/real48.h"

namespace kvd::dxf {

struct DxfPoint {
    double x = 0.0, y = 0.0, z = 0.0;
};

struct DxfLayer {
    std::string name;
    std::uint8_t colour = 0;
    std::uint8_t flags = 0;
};

// The machining state a layer name gives (colour from the layer table, the
// layer class, correction, inclination, forced depth); kept per name.
struct LayerState {
    std::uint8_t colour = 0;
    std::uint8_t mode = 0;
    bool correctionFound = false;
    bool inclinationFound = false;
    bool depthFound = false;
    double correction = 0.0;
    double inclination = 0.0;
    double depth = 0.0;
};

// An INSERT met inside a block definition.
struct BlockChild {
    std::string name;
    double x = 0.0, y = 0.0, z = 0.0;
    double rotation = 0.0;  // degrees
    double scaleX = 1.0, scaleY = 1.0;
};

struct DxfBlock {
    std::string name;
    std::string label;  // from a TEXT inside the block
    std::uint8_t labelFlag = 0;  // 9 when the block has a label
    double labelX = 0.0, labelY = 0.0;
    double baseX = 0.0, baseY = 0.0;  // BLOCK group 10/20
    TTempElement* head = nullptr;  // the block's own records, in the file frame
    TTempElement* tail = nullptr;
    std::vector<BlockChild> children;
};

// A record's 6-byte real as a double, straight from its bits (exact: 39
// fraction bits fit in 52).
inline double FastReal48(const Real48& r) { return r.ToDouble(); }

// A plane transform: world = (a x + b y + e, c x + d y + f).
struct Affine {
    double a = 1, b = 0, c = 0, d = 1, e = 0, f = 0;
    Affine Then(const Affine& outer) const;  // outer after this
    double Det() const { return a * d - b * c; }
    bool IsIdentity() const { return a == 1 && b == 0 && c == 0 && d == 1 && e == 0 && f == 0; }
};
// world = insertion + R(rotation) . S(sx, sy) . (p - base)
Affine InsertAffine(double x, double y, double rotationDeg, double sx, double sy, double baseX, double baseY);

class DxfImport {
public:
    DxfImport(PairReader& pairs, bool reportInvalidCodes);
    ~DxfImport();

    // Header phase, entity phase, then the end of the import.
    void Run();

    // ---- the pair stream -------------------------------------------------
    // ReadGroup: the pending pair again, or the next pair stored by code.
    // False when no data remain or the import was stopped.
    bool ReadGroup();
    std::int64_t code = -1;
    std::string_view value;
    bool pairPending = false;
    // Real value of the current pair (first comma read as a point); throws
    // kvd::Error naming the line when it is not a number.
    double Real() const;
    std::int64_t LenientInt() const;
    // Skips to the next code-0 pair (left as the current pair).
    void SkipEntity();
    bool Stopped() const { return aborted_ || pairs_.AtEnd(); }
    bool aborted() const { return aborted_; }
    void CheckUserAbort();
    // The time limit and the right button, checked now (long expansions).
    void CheckUserAbortNow();

    // ---- slots filled by ReadGroup ----------------------------------------
    std::array<DxfPoint, 7> p{};
    std::uint16_t mask = 0;
    double real38to49 = 0.0;
    bool real38to49Seen = false;
    double real50to59 = 0.0;
    std::int64_t int60to69 = 0;
    std::int64_t int70 = 0;
    DxfPoint extrusion{0, 0, 1};
    std::string xdataText;
    double elevation = 0.0;  // groups 38/39 of the current entity

    // ---- pen and entity state ---------------------------------------------
    double penX = 0.0, penY = 0.0, penZ = 0.0;
    bool inEntities = false;
    bool inBlock = false;
    DxfBlock* currentBlock = nullptr;

    void ResetEntityState();
    // The layer conventions for a group 8 value.
    void ApplyLayer(std::string_view name);
    // Appender stamping of the current entity's elevation.
    void StampElevation();

    // ---- tables -------------------------------------------------------------
    std::vector<DxfLayer> layers;
    std::vector<std::unique_ptr<DxfBlock>> blocks;
    std::unordered_map<std::string, DxfBlock*> blockIndex;  // first definition of a name
    DxfBlock* FindBlock(std::string_view name) const;
    std::uint16_t release = 0;
    double units = 0.0;
    bool unitsSeen = false;

    // ---- handlers (Part of the entity families) ------------------------------
    // Runs the handler of the current code-0 pair; false when the name is
    // not recognised (the entity is then skipped).
    bool DispatchEntity();
    void ReadLine_();
    void ReadArc();
    void ReadCircle();
    void ReadPoint();
    void ReadEllipse();
    void ReadSpline();
    void ReadLwPolyline();
    void ReadPolyline();
    void ReadVertexAlone();
    void ReadInsert();
    void ReadText(bool attrib);
    void ReadMultiLeader();
    void ReadDimension();
    void ReadBlockDefinition();

    // Segment helpers in the file frame; the pen follows.
    void StartAt(double x, double y);
    void LineTo(double x, double y);
    void ArcTo(unsigned code, double x, double y, double r, double cx, double cy);
    // Polyline segment with the bulge of its start vertex.
    void BulgeSegmentTo(double bulge, double x, double y);
    bool PenDiffers(double x, double y) const;
    // Arbitrary-axis mapping of a point of the plane with normal `n`.
    static DxfPoint ArbitraryAxis(const DxfPoint& n, const DxfPoint& q);

    // Expands a block at `transform` (file frame), `depth` levels deep.
    void ExpandBlock(DxfBlock& block, const Affine& transform, std::vector<const DxfBlock*>& stack);
    // The number in a block's label, following its first INSERT.
    double LabelNumber(const DxfBlock* block, int depth) const;

    // Warnings given once per import.
    void WarnOnce(const std::string& key, const std::string& line);
    std::unordered_map<std::string, std::size_t> skippedEntities;  // unrecognised names
    // After the ENTITIES section the reader still walks the file (OBJECTS of
    // newer files); what it meets there are no drawing entities to count.
    bool entitiesSectionEnded = false;
    std::uint64_t stopLine = 0;
    bool timedOut = false;
    bool userAborted = false;
    bool nonUniformScaleWarned = false;
    std::uint64_t expandedRecords_ = 0;

private:
    void StoreGroup();
    void InvalidCode();
    void HeaderPhase();
    void EntityPhase();
    void FinishImport();
    void CheckTime();

    PairReader& pairs_;
    bool reportInvalidCodes_;
    bool reportNow_ = false;
    bool aborted_ = false;
    ListExtents listExtents_;
    std::uint64_t startMs_ = 0;
    std::uint32_t pairsSinceClock_ = 0;
    std::uint32_t entitiesSinceAbortCheck_ = 0;
    std::unordered_map<std::string, LayerState> layerCache_;
    std::string lastLayerName_;
    LayerState lastLayer_;
    bool haveLastLayer_ = false;
    std::unordered_map<std::string, bool> warned_;
    LayerState ComputeLayer(std::string_view name) const;
    std::vector<std::pair<std::string, LayerState>> recentLayers_;
    void ForgetLayerStates() {
        layerCache_.clear();
        recentLayers_.clear();
        haveLastLayer_ = false;
    }
};


}  // namespace kvd::dxf
