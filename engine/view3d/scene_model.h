// What the 3D view shows: the slab's contours with the background picture,
// the extent of the drawing and the relief items placed on the slab.
#pragma once
#include <QImage>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/files/relief_surface.h"
#include "engine/view3d/slab_outline.h"

namespace kvd::view3d {

// One item of the tombstone as the 3D view needs it. Coordinates are
// millimetres of the drawing (Y grows downwards, as on the preview).
struct SceneItem {
    int index = -1;             // item slot, 0..15
    double x = 0, y = 0;        // centre of the item
    double width = 0, height = 0;  // size on the slab
    double reliefSizeX = 0, reliefSizeY = 0;  // size the relief file gives
    std::string file;           // first file name; reliefs end in ".ZCS"
};

// Whether an item is a relief the 3D view draws: a positive size and a
// first file name containing ".ZCS" (any case).
bool IsReliefItem(const SceneItem& item);

struct SceneExtent {
    double minX = 0, minY = 0, maxX = 0, maxY = 0;
};

struct SceneModel {
    std::vector<Contour> contours;  // the first container's contours
    QImage background;              // the stone; null: outlines only
    std::uint32_t backgroundColour = 0;  // 0x00BBGGRR, behind the slab
    SceneExtent extent;             // of the last regeneration
    std::vector<SceneItem> items;
};

// The meshes of the relief items, read once per item and kept until the item
// is reset. A file that cannot be read is remembered as missing (and logged
// once), so it is not read again on every drawing.
class ReliefMeshes {
public:
    // The mesh of item `index` from `path`; null when it cannot be read.
    const files::ReliefSurface* Get(int index, const std::string& path);
    bool Loaded(int index) const;
    void Release(int index);
    void ReleaseAll() { meshes_.clear(); }

private:
    struct Entry {
        std::string path;
        std::shared_ptr<files::ReliefSurface> mesh;
    };
    std::map<int, Entry> meshes_;
};

}  // namespace kvd::view3d
