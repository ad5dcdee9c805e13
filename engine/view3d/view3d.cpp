/*
 * Holds the scene to show in a SceneModel and draws it in one of two ways: through the panel's own
 * OpenGL widget (onScreen_), or in an off-screen context whose frames are shown in a label on the
 * panel (offScreen_ with offscreen_). Every setter changes the model and calls Invalidate, which
 * deletes both renderers' scene lists and starts the redraw timer; the timer then calls DrawNow.
 * Mouse drags go to ViewRotation, whose angles make the Viewpoint of each draw. Relief pictures
 * for the 2D preview use the off-screen context with a renderer of their own, and Toggle frees the
 * GL resources when leaving 3D.
 */
#include "engine/view3d/view3d.h"

#include <QBuffer>
#include <QCursor>
#include <QLabel>
#include <QOpenGLContext>
#include <QOpenGLWidget>
#include <QPixmap>
#include <QWidget>
#include <algorithm>
#include <cctype>
#include <cmath>

#include "base/log.h"
#include "base/streams.h"
#include "kvd/error.h"
#include "ui/application.h"
#include "ui/containers.h"
#include "ui/timer.h"

namespace kvd::view3d {

namespace {

// Zeroes every byte that lies below kReliefPictureFloor, channel by channel rather than pixel by
// pixel. Rows are walked as width * 3 bytes, so the image must be in a 3-byte format such as
// RGB888, which MakeReliefPicture converts to first. Pixels that smoothing pulled towards black
// become exactly black, the transparent colour.
void FloorDarkValues(QImage& image) {
    for (int y = 0; y < image.height(); ++y) {
        unsigned char* row = image.scanLine(y);
        for (int i = 0; i < image.width() * 3; ++i)
            if (row[i] < kReliefPictureFloor) row[i] = 0;
    }
}

// Returns the extension with its dot, in upper case, or empty when there is no dot after the last
// '/': "shot.jpg" gives ".JPG", "dir.v2/shot" gives "".
std::string UpperExtension(const std::string& path) {
    const auto slash = path.find_last_of('/');
    const auto dot = path.find_last_of('.');
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return {};
    std::string ext = path.substr(dot);
    std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return std::toupper(c); });
    return ext;
}

}  // namespace

// Both renderers report an unreadable relief mesh through this one handler, which frees the mesh,
// drops the item from the model and then tells the owner through OnItemCleared.
View3D::View3D() {
    auto cleared = [this](int index) {
        meshes_.Release(index);
        // The item is dropped from what is drawn until its owner hands it again.
        std::erase_if(model_.items, [&](const SceneItem& i) { return i.index == index; });
        if (OnItemCleared) OnItemCleared(index);
    };
    onScreen_.onItemCleared = cleared;
    offScreen_.onItemCleared = cleared;
}

View3D::~View3D() = default;

// Off-screen support is enough by itself. On-screen OpenGL views count only while the off-screen
// context has not been switched off; when it has, why holds only the off-screen reason.
bool View3D::Available(std::string* why) {
    std::string offscreenWhy;
    if (OffscreenContext::Available(&offscreenWhy)) return true;
    if (OffscreenContext::SwitchedOff().empty() && ui::OpenGLViewsAvailable()) return true;
    if (why) *why = OffscreenContext::SwitchedOff().empty() ? "no OpenGL on screen, and off screen: " + offscreenWhy
                                                              : offscreenWhy;
    return false;
}

// --- What is shown ---

void View3D::Invalidate() {
    // Both lists go, because a change to the model holds for what either context draws.
    onScreen_.DeleteSceneList();
    offScreen_.DeleteSceneList();
    // In 3D a new scene shows at the next tick of the redraw timer.
    if (is3D_ && timer_) timer_->SetEnabled(true);
}

void View3D::SetSlab(const TTempElement* head, double arcFactor) {
    model_.contours = ContoursOfList(head, arcFactor);
    Invalidate();
}

void View3D::SetExtent(const SceneExtent& extent) { model_.extent = extent; }

void View3D::SetBackgroundPicture(const std::string& path) {
    QImage picture;
    // An unreadable file falls back to the null image, just as an empty path does, so the slab is
    // drawn as outlines.
    if (!path.empty() && !picture.load(QString::fromStdString(path))) {
        WriteLog("3D view: background picture " + path + " not read, the slab is drawn as outlines");
        picture = QImage();
    }
    SetBackgroundPicture(picture);
}

void View3D::SetBackgroundPicture(const QImage& picture) {
    model_.background = picture;
    Invalidate();
}

void View3D::SetBackgroundColour(ui::Color colour) { model_.backgroundColour = colour & 0xFFFFFFu; }

void View3D::SetItems(std::vector<SceneItem> items) {
    model_.items = std::move(items);
    Invalidate();
}

void View3D::ResetItem(int index) {
    meshes_.Release(index);
    Invalidate();
}

void View3D::ReliefFileChosen() { Invalidate(); }

// --- The panel ---

void View3D::AttachPanel(ui::Panel* panel, ui::Control* image, ui::Timer* drawTimer) {
    panel_ = panel;
    image_ = image;
    timer_ = drawTimer;
    if (timer_) {
        timer_->SetEnabled(false);
        timer_->SetInterval(100);
        // The timer is one-shot: its handler switches it off before drawing, so all ScheduleDraw
        // and Invalidate calls within one 100 ms interval lead to a single DrawNow.
        timer_->OnTimer = [this] {
            timer_->SetEnabled(false);
            DrawNow();
        };
    }
    if (panel_) {
        panel_->SetVisible(false);
        panel_->OnMouseDown = [this](ui::MouseButton, ui::ShiftState, int x, int y) { MouseDown(x, y); };
        panel_->OnMouseMove = [this](ui::ShiftState, int x, int y) { MouseMove(x, y); };
        panel_->OnMouseUp = [this](ui::MouseButton, ui::ShiftState, int, int) { MouseUp(); };
    }
}

void View3D::PlacePanel() {
    if (!panel_ || !image_) return;
    // The panel's width is the smaller of the image's two sides, while its height is the image's
    // full height.
    const int w = std::min(image_->Width(), image_->Height());
    panel_->SetBounds(image_->Left(), image_->Top(), w, image_->Height());
}

bool View3D::UsesOnScreenView() const { return panel_ && panel_->HostsOpenGL(); }

void View3D::PaintOnScreen(int width, int height) {
    onScreen_.Draw(model_, meshes_, CurrentViewpoint(width, height));
}

void View3D::ShowFrame(const QImage& frame) {
    panelFrame_ = frame;
    if (!panel_) return;
    if (!frameLabel_) {
        frameLabel_ = new QLabel(panel_->ClientWidget());
        // Mouse events go on to the panel, which turns the view.
        frameLabel_->setAttribute(Qt::WA_TransparentForMouseEvents);
    }
    frameLabel_->setGeometry(0, 0, panel_->Width(), panel_->Height());
    frameLabel_->setPixmap(QPixmap::fromImage(frame));
    frameLabel_->show();
}

void View3D::ReleaseOnScreen() {
    if (!panel_) return;
    auto* gl = panel_->Widget()->findChild<QOpenGLWidget*>();
    if (!gl) return;
    // The widget's context has to be current for its GL objects to be deleted; if it never got
    // one, the renderer only drops its handles.
    gl->makeCurrent();
    if (gl->context() && QOpenGLContext::currentContext() == gl->context())
        onScreen_.ReleaseGL();
    else
        onScreen_.ForgetGL();  // never drawn: nothing to free
    gl->doneCurrent();
}

// --- Mode ---

void View3D::Toggle() {
    if (!is3D_) {
        std::string why;
        if (!Available(&why)) {
            WriteLog("3D view not available: " + why);
            return;
        }
        is3D_ = true;
        PlacePanel();
        Invalidate();
        if (panel_) {
            panel_->SetVisible(true);
            if (image_) image_->SetVisible(false);
            // The panel's own OpenGL view where the platform shows one; else
            // frames rendered off screen are shown in it.
            if (!panel_->HostsOpenGL() && ui::OpenGLViewsAvailable())
                panel_->HostOpenGL({nullptr, nullptr, [this] {
                                        auto* gl = panel_->Widget()->findChild<QOpenGLWidget*>();
                                        if (!gl) return;
                                        // Sizes are in device pixels: a widget 400 wide at a ratio
                                        // of 1.5 is drawn 600 pixels wide.
                                        const qreal ratio = gl->devicePixelRatioF();
                                        PaintOnScreen(static_cast<int>(std::lround(gl->width() * ratio)),
                                                      static_cast<int>(std::lround(gl->height() * ratio)));
                                    }});
        }
        // Pending UI events are handled before OnModeChanged and the first draw.
        ui::ProcessMessages();
        if (OnModeChanged) OnModeChanged(true);
        ScheduleDraw();
    } else {
        is3D_ = false;
        // Order on leaving: the lists are deleted, the panel's GL objects are freed in its own
        // context, the off-screen context is released, and only then does offScreen_ forget its
        // handles, since their context is already gone.
        Invalidate();
        ReleaseOnScreen();
        offscreen_.Release();
        offScreen_.ForgetGL();
        if (panel_) panel_->SetVisible(false);
        if (image_) image_->SetVisible(true);
        if (OnModeChanged) OnModeChanged(false);
    }
}

void View3D::Leave() {
    if (is3D_) Toggle();
}

// --- Turning the view ---

void View3D::MouseDown(int x, int y) {
    QPoint p(x, y);
    // ViewRotation works in window coordinates and wraps the pointer at the window's edges, so the
    // panel's position is mapped to the window first.
    if (panel_) p = panel_->Widget()->mapTo(panel_->Widget()->window(), p);
    rotation_.BeginDrag(p.x(), p.y());
}

void View3D::MouseMove(int x, int y) {
    if (!rotation_.Dragging()) return;
    QPoint p(x, y);
    // Without a window the form is taken as 100000 pixels square, which keeps the right and bottom
    // wrap edges out of reach; the left and top ones still apply.
    int formWidth = 100000, formHeight = 100000;
    QWidget* window = panel_ ? panel_->Widget()->window() : nullptr;
    if (window) {
        p = panel_->Widget()->mapTo(window, p);
        formWidth = window->width();
        formHeight = window->height();
    }
    // The pointer is moved only when there is a window to map the jump through; the angle has
    // already changed either way.
    if (auto jump = rotation_.DragTo(p.x(), p.y(), formWidth, formHeight); jump && window)
        QCursor::setPos(window->mapToGlobal(QPoint(jump->x, jump->y)));
    ScheduleDraw();
}

void View3D::MouseUp() { rotation_.EndDrag(); }

void View3D::TopView() {
    rotation_.TopView();
    ScheduleDraw();
}

void View3D::SetRotation(double azimuth, double elevation) {
    rotation_.Set(azimuth, elevation);
    ScheduleDraw();
}

// --- Drawing ---

void View3D::ScheduleDraw() {
    if (timer_)
        timer_->SetEnabled(true);
    else
        DrawNow();
}

Viewpoint View3D::CurrentViewpoint(int width, int height) const {
    return {width, height, rotation_.Azimuth(), rotation_.Elevation(), -1};
}

void View3D::DrawNow() {
    if (!is3D_) return;
    // With the panel's own OpenGL view, DrawNow only asks for a repaint, which arrives in
    // PaintOnScreen through the callback set up in Toggle.
    if (UsesOnScreenView()) {
        panel_->UpdateOpenGL();
        return;
    }
    // Off screen the frame has the panel's size; without a panel, or with an empty one, nothing is
    // drawn.
    const int w = panel_ ? panel_->Width() : 0, h = panel_ ? panel_->Height() : 0;
    if (w <= 0 || h <= 0) return;
    if (auto frame = Render(w, h)) ShowFrame(frame->Image());
}

void View3D::Rebuild() {
    Invalidate();
    ScheduleDraw();
}

bool View3D::HasSceneList() const { return onScreen_.HasSceneList() || offScreen_.HasSceneList(); }

int View3D::SceneListBuilds() const { return onScreen_.SceneListBuilds() + offScreen_.SceneListBuilds(); }

// --- Pictures ---

std::optional<ui::Picture> View3D::Render(int width, int height) {
    std::string why;
    // Begin makes the off-screen surface current at this size; the pixels are read before End
    // releases it.
    if (!offscreen_.Begin(width, height, &why)) {
        WriteLog("3D view not rendered off screen: " + why);
        return std::nullopt;
    }
    offScreen_.Draw(model_, meshes_, CurrentViewpoint(width, height));
    QImage image = offscreen_.ReadPixels(width, height);
    offscreen_.End();
    ui::Picture picture;
    picture.Assign(image);
    return picture;
}

void View3D::SaveRendering(const std::string& path, int width, int height) {
    if (width <= 0 || height <= 0) {
        if (!panel_) throw Error("3D rendering not saved to " + path + ": no size given and no panel");
        width = panel_->Width();
        height = panel_->Height();
    }
    std::optional<ui::Picture> picture = Render(width, height);
    // When no off-screen context exists, the image of the on-screen widget is taken instead.
    if (!picture && UsesOnScreenView()) picture = panel_->GrabOpenGL();
    if (!picture) throw Error("3D rendering not saved to " + path + ": no OpenGL to render with");
    const std::string ext = UpperExtension(path);
    // The extension picks the encoder. ".jpeg" gives JPEG at quality 92 and ".bmp" gives BMP;
    // anything else, such as ".tif" or no extension, gives PNG at Qt's default setting (-1).
    const char* format = ext == ".JPG" || ext == ".JPEG" ? "JPEG" : ext == ".BMP" ? "BMP" : "PNG";
    QByteArray bytes;
    QBuffer buffer(&bytes);
    // Encoding goes to memory first, so a failed encoding throws before anything is written to
    // path.
    buffer.open(QIODevice::WriteOnly);
    if (!picture->Image().save(&buffer, format, format[0] == 'J' ? 92 : -1))
        throw Error("3D rendering not saved to " + path + ": cannot encode " + format);
    WriteFileAtomically(path, std::vector<std::uint8_t>(bytes.begin(), bytes.end()));
}

std::optional<ReliefPicture> View3D::MakeReliefPicture(const SceneItem& item) {
    if (!IsReliefItem(item)) return std::nullopt;
    const files::ReliefSurface* mesh = meshes_.Get(item.index, item.file);
    if (!mesh) return std::nullopt;  // the reader logged why
    // The item is drawn alone on black at the mesh's own size, so the picture covers just the
    // relief and black can serve as its transparent colour.
    SceneItem target = item;
    target.reliefSizeX = mesh->SizeX;
    target.reliefSizeY = mesh->SizeY;
    SceneModel alone;
    alone.items = {target};
    alone.backgroundColour = 0;

    std::string why;
    if (!offscreen_.Begin(kReliefRenderSize, kReliefRenderSize, &why)) {
        WriteLog("Relief picture of item " + std::to_string(item.index) + " not made: " + why);
        return std::nullopt;
    }
    // A list of its own, deleted after: the scene's list stays the tombstone's.
    SceneRenderer renderer;
    renderer.onItemCleared = offScreen_.onItemCleared;
    // Here the last viewpoint field gets the item's index, where the scene's own drawing passes
    // -1.
    std::optional<QImage> captured =
        renderer.Draw(alone, meshes_, {kReliefRenderSize, kReliefRenderSize, 0, 0, item.index});
    // Its GL objects are freed while the off-screen context is still current, before End.
    renderer.ReleaseGL();
    offscreen_.End();
    if (!captured || captured->isNull()) {
        WriteLog("Relief picture of item " + std::to_string(item.index) + " not made: nothing captured");
        return std::nullopt;
    }
    QImage image = *captured;
    // The image is resampled to the mesh size rounded to whole pixels: SizeX 120.4 and SizeY 80.6
    // give 120 x 81. When either side rounds to 1 or less, the 512-pixel square is kept as
    // captured.
    const int w = static_cast<int>(std::lround(mesh->SizeX)), h = static_cast<int>(std::lround(mesh->SizeY));
    if (w > 1 && h > 1) {
        image = image.scaled(w, h, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                    .convertToFormat(QImage::Format_RGB888);
        // Smoothing greys the edge against the black ground: keep black black.
        FloorDarkValues(image);
    }
    ReliefPicture out;
    out.picture.Assign(image);
    out.picture.transparent = true;
    out.picture.transparentColor = ui::clBlack;
    out.sizeX = mesh->SizeX;
    out.sizeY = mesh->SizeY;
    return out;
}

}  // namespace kvd::view3d
