// Draws the scene with OpenGL 1.x into whatever context is current: the
// on-screen panel's or an off-screen one. The geometry is compiled into a
// display list on the first drawing and replayed until the list is deleted.
#pragma once
#include <QImage>
#include <functional>
#include <optional>

#include "engine/view3d/scene_model.h"

namespace kvd::view3d {

struct Viewpoint {
    int width = 1, height = 1;  // viewport, pixels
    double azimuth = 0, elevation = 0;
    int reliefTarget = -1;      // item index drawn alone, or -1 for the whole tombstone
};

// Light 0 comes from the upper left, in front of the slab.
inline constexpr float kLightPosition[4] = {-1000.0f, 1000.0f, 1600.0f, 0.0f};
inline constexpr float kLightAmbient[4] = {0.2f, 0.2f, 0.2f, 0.2f};
// Pixel values of a relief picture below this are taken as background.
inline constexpr int kReliefPictureFloor = 20;

class SceneRenderer {
public:
    ~SceneRenderer();
    SceneRenderer() = default;
    SceneRenderer(const SceneRenderer&) = delete;
    SceneRenderer& operator=(const SceneRenderer&) = delete;

    // Draws one frame (the context must be current). With a relief target the
    // picture of that relief is captured after the flush and returned.
    std::optional<QImage> Draw(const SceneModel& model, ReliefMeshes& meshes, const Viewpoint& view);

    // The list is deleted in the context it belongs to: at once when that
    // context is current (`contextCurrent`), otherwise before the next drawing.
    void DeleteSceneList();
    // Frees the list and the texture; the context must be current. The
    // renderer can draw again afterwards (in a new context).
    void ReleaseGL();
    // Forgets the GL objects without freeing them: their context is gone.
    void ForgetGL();

    bool HasSceneList() const { return list_ != 0 && !listStale_; }
    int SceneListBuilds() const { return builds_; }

    // Called with the index of a relief item whose mesh is missing or has no
    // size; its owner empties the item so it is drawn nowhere.
    std::function<void(int index)> onItemCleared;

private:
    void BuildSceneList(const SceneModel& model, ReliefMeshes& meshes, int target);
    void DrawSlab(const SceneModel& model, bool textured);
    void DrawRelief(const files::ReliefSurface& mesh, const SceneItem& item, bool alone);
    bool UploadTexture(const QImage& picture);

    unsigned list_ = 0;       // 0: none
    bool listStale_ = false;  // delete before the next drawing
    unsigned texture_ = 0;
    int builds_ = 0;
};

// The relief's rectangle cut out of the framebuffer: the corners
// (-sx/2, -sy/2, 0) and (sx/2, sy/2, 0) projected with the matrices in force,
// pixels read with a row alignment of 1 and the rows turned so that the
// window's top row comes first, values below the floor set to 0.
QImage CaptureReliefRectangle(double sizeX, double sizeY);

}  // namespace kvd::view3d
