/*
 * Decides which scene items are reliefs, and caches one relief mesh for each item index. Get reads
 * the file only when the index has no entry or its path has changed. A failed read is stored as a
 * null mesh, so later calls return null without reading the file again. Loaded tells a real mesh
 * apart from such a remembered failure.
 */
#include "engine/view3d/scene_model.h"

#include <algorithm>
#include <cctype>

#include "base/log.h"
#include "engine/files/relief_file.h"
#include "kvd/error.h"

namespace kvd::view3d {

bool IsReliefItem(const SceneItem& item) {
    // The comparisons are negated so that NaN sizes also reject the item.
    if (!(item.width > 0) || !(item.height > 0)) return false;
    std::string upper = item.file;
    std::transform(upper.begin(), upper.end(), upper.begin(), [](unsigned char c) { return std::toupper(c); });
    return upper.find(".ZCS") != std::string::npos;
}

const files::ReliefSurface* ReliefMeshes::Get(int index, const std::string& path) {
    auto it = meshes_.find(index);
    // A matching path returns the cached result, including a cached null.
    if (it != meshes_.end() && it->second.path == path) return it->second.mesh.get();
    Entry entry{path, nullptr};
    try {
        entry.mesh = std::make_shared<files::ReliefSurface>(files::ReadRelief(path));
    } catch (const Error& e) {
        WriteLog(std::string("Relief of item ") + std::to_string(index) + " not read: " + e.what());
    }
    auto* mesh = entry.mesh.get();
    meshes_[index] = std::move(entry);
    return mesh;
}

bool ReliefMeshes::Loaded(int index) const {
    auto it = meshes_.find(index);
    return it != meshes_.end() && it->second.mesh;
}

void ReliefMeshes::Release(int index) { meshes_.erase(index); }

}  // namespace kvd::view3d
