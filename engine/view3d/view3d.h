// The 3D view of the tombstone: a panel laid over the preview image shows the
// slab with its stone and the reliefs, turned by dragging the mouse; off
// screen the same scene gives the pictures of single reliefs for the 2D
// preview and the saved renderings.
//
// Use from the tombstone tab:
//   view.AttachPanel(PanelGL, Image1, TimerDrawScene);   // once, after the form is built
//   after each regeneration: SetSlab, SetExtent, SetBackgroundPicture, SetItems
//   "Rendering 2D/3D":  view.Toggle();  show BitBtn20 and "XY" when view.Is3D()
//   "XY":               view.TopView();
//   "Save as picture":  view.SaveRendering(path);
//   a relief item without a preview picture:  view.MakeReliefPicture(item)
//   an item reset:       view.ResetItem(k);  a new relief file chosen: view.ReliefFileChosen()
//   the form destroyed:  view.Leave();
#pragma once
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/view3d/offscreen_context.h"
#include "engine/view3d/scene_model.h"
#include "engine/view3d/scene_renderer.h"
#include "engine/view3d/view_rotation.h"
#include "kvd/element.h"
#include "ui/color.h"
#include "ui/picture.h"

class QLabel;

namespace kvd::ui {
class Control;
class Panel;
class Timer;
}  // namespace kvd::ui

namespace kvd::view3d {

// The picture of one relief for the 2D preview, with the size the relief
// file gives (the item keeps it as its relief size).
struct ReliefPicture {
    ui::Picture picture;  // black is transparent
    double sizeX = 0, sizeY = 0;
};

// Side of the square off-screen surface a relief is rendered on.
inline constexpr int kReliefRenderSize = 512;

class View3D {
public:
    View3D();
    ~View3D();
    View3D(const View3D&) = delete;
    View3D& operator=(const View3D&) = delete;

    // Whether 3D can be shown on this machine (on screen or off screen);
    // `why` says what is missing when not.
    static bool Available(std::string* why = nullptr);

    // --- What is shown (each change makes the scene list be built again) ---
    // The slab: the contours of the first container's list. `arcFactor` is
    // the preview's 0.1 * pixels per millimetre (arcs get 4..30 points).
    void SetSlab(const TTempElement* head, double arcFactor);
    void SetExtent(const SceneExtent& extent);
    // The stone's picture; an empty path or an unreadable file (logged)
    // leaves the slab drawn as outlines.
    void SetBackgroundPicture(const std::string& path);
    void SetBackgroundPicture(const QImage& picture);
    void SetBackgroundColour(ui::Color colour);  // black by default
    void SetItems(std::vector<SceneItem> items);
    // An item was reset: its mesh is released (read again on next use).
    void ResetItem(int index);
    // A new relief file was chosen.
    void ReliefFileChosen();
    // Called with the index of a relief item whose mesh cannot be read; its
    // owner empties the item's first file name and its size.
    std::function<void(int index)> OnItemCleared;

    const SceneModel& Model() const { return model_; }

    // --- The panel ---
    // `panel` becomes the 3D panel placed over `image` (kept hidden in 2D);
    // its mouse events turn the view. `drawTimer` (optional) becomes the
    // 100 ms one-shot redraw timer; without one every redraw happens at once.
    void AttachPanel(ui::Panel* panel, ui::Control* image, ui::Timer* drawTimer = nullptr);

    // --- Mode ---
    bool Is3D() const { return is3D_; }
    // Switches between 2D and 3D; stays in 2D (and logs why) without OpenGL.
    void Toggle();
    // Leaves 3D if it is on (the form is going).
    void Leave();
    // Called after the mode changed: "Save as picture" and "XY" are visible
    // exactly in 3D.
    std::function<void(bool is3D)> OnModeChanged;

    // --- Turning the view; positions are the panel's ---
    void MouseDown(int x, int y);
    void MouseMove(int x, int y);
    void MouseUp();
    void TopView();  // "XY"
    // Sets the angles directly (degrees, held within the limits) and redraws.
    void SetRotation(double azimuth, double elevation);
    const ViewRotation& Rotation() const { return rotation_; }

    // --- Drawing ---
    void ScheduleDraw();  // starts the redraw timer
    void DrawNow();       // the timer's handler
    void Rebuild();       // deletes the scene list and draws again
    bool HasSceneList() const;
    // How often a scene list was built (on screen and off screen).
    int SceneListBuilds() const;
    // The last frame drawn off screen for the panel (on platforms without
    // OpenGL windows), null before.
    const QImage& LastPanelFrame() const { return panelFrame_; }

    // --- Pictures ---
    // The scene at the current angles, width x height pixels; nullopt (and
    // logged) without an off-screen context.
    std::optional<ui::Picture> Render(int width, int height);
    // Saves the rendering at the panel's size (or `width` x `height` when
    // given) in the format of the path's extension (.JPG, .BMP, .PNG; others
    // PNG), through a temporary file. Throws kvd::Error naming the file.
    void SaveRendering(const std::string& path, int width = 0, int height = 0);
    // The picture of one relief item for the 2D preview: the relief alone,
    // from above, cut to its rectangle and resampled to its size in
    // millimetres. nullopt when the mesh cannot be read (the reason is
    // logged) or there is no off-screen OpenGL.
    std::optional<ReliefPicture> MakeReliefPicture(const SceneItem& item);

private:
    void PlacePanel();
    void ShowFrame(const QImage& frame);
    void PaintOnScreen(int width, int height);
    bool UsesOnScreenView() const;
    void ReleaseOnScreen();
    Viewpoint CurrentViewpoint(int width, int height) const;
    void Invalidate();

    SceneModel model_;
    ReliefMeshes meshes_;
    ViewRotation rotation_;
    SceneRenderer onScreen_;   // lists of the panel's own context
    SceneRenderer offScreen_;  // lists of the off-screen context
    OffscreenContext offscreen_;
    bool is3D_ = false;

    ui::Panel* panel_ = nullptr;
    ui::Control* image_ = nullptr;
    ui::Timer* timer_ = nullptr;
    QLabel* frameLabel_ = nullptr;  // shows off-screen frames in the panel
    QImage panelFrame_;
};

}  // namespace kvd::view3d
