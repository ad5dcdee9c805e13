#include "engine/view3d/scene_renderer.h"

#include <GL/gl.h>
#include <GL/glu.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <deque>
#include <vector>

#include "base/log.h"
#include "base/precision.h"

#ifndef GL_MIRRORED_REPEAT
#define GL_MIRRORED_REPEAT 0x8370
#endif

namespace kvd::view3d {

namespace {

// Every OpenGL error pending after a step is logged under the step's name.
void LogGlErrors(const char* step) {
    for (int guard = 0; guard < 16; ++guard) {
        const GLenum err = glGetError();
        if (err == GL_NO_ERROR) return;
        const auto* text = reinterpret_cast<const char*>(gluErrorString(err));
        WriteLog(std::string("OpenGL error in ") + step + ": " + (text ? text : "code " + std::to_string(err)));
    }
}

// Tessellator callbacks: the plain primitive calls, and new vertices where
// contours cross (kept alive until the polygon is done).
struct TessState {
    std::deque<std::array<GLdouble, 3>> extra;
    bool failed = false;
};

void GLAPIENTRY TessBegin(GLenum mode) { glBegin(mode); }
void GLAPIENTRY TessVertex(void* data) { glVertex3dv(static_cast<const GLdouble*>(data)); }
void GLAPIENTRY TessEnd() { glEnd(); }
void GLAPIENTRY TessCombine(const GLdouble coords[3], void*[4], const GLfloat[4], void** out, void* user) {
    auto* state = static_cast<TessState*>(user);
    state->extra.push_back({coords[0], coords[1], coords[2]});
    *out = state->extra.back().data();
}
void GLAPIENTRY TessError(GLenum err, void* user) {
    auto* state = static_cast<TessState*>(user);
    if (!state->failed) {
        const auto* text = reinterpret_cast<const char*>(gluErrorString(err));
        WriteLog(std::string("Slab outline not tessellated: ") + (text ? text : "GLU error"));
    }
    state->failed = true;
}

struct Frame {
    double cx = 0, cy = 0, radius = 1;
};

Frame FrameOf(double minX, double minY, double maxX, double maxY) {
    Frame f;
    f.cx = (minX + maxX) / 2;
    f.cy = (minY + maxY) / 2;
    f.radius = std::hypot(maxX - minX, maxY - minY) / 2;
    if (!(f.radius > 0) || !std::isfinite(f.radius)) f.radius = 1;
    return f;
}

const SceneItem* FindItem(const SceneModel& model, int index) {
    for (const auto& item : model.items)
        if (item.index == index) return &item;
    return nullptr;
}

}  // namespace

SceneRenderer::~SceneRenderer() = default;  // GL objects die with their context

void SceneRenderer::DeleteSceneList() {
    if (list_ != 0) listStale_ = true;
}

void SceneRenderer::ReleaseGL() {
    if (list_ != 0) glDeleteLists(list_, 1);
    if (texture_ != 0) glDeleteTextures(1, &texture_);
    ForgetGL();
}

void SceneRenderer::ForgetGL() {
    list_ = 0;
    texture_ = 0;
    listStale_ = false;
}

bool SceneRenderer::UploadTexture(const QImage& picture) {
    if (picture.isNull()) return false;
    // Power-of-two sides keep to what every OpenGL 1.x accepts; coordinates
    // are generated from the picture's own size, so the scaling does not show.
    GLint maxSize = 1024;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &maxSize);
    auto pot = [&](int v) {
        int p = 1;
        while (p < v && p < std::min(maxSize, 2048)) p *= 2;
        return p;
    };
    const QImage rgb = picture.convertToFormat(QImage::Format_RGB888)
                           .scaled(pot(picture.width()), pot(picture.height()), Qt::IgnoreAspectRatio,
                                   Qt::SmoothTransformation);
    if (texture_ == 0) glGenTextures(1, &texture_);
    glBindTexture(GL_TEXTURE_2D, texture_);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    std::vector<unsigned char> rows(static_cast<std::size_t>(rgb.width()) * rgb.height() * 3);
    for (int y = 0; y < rgb.height(); ++y)
        std::copy_n(rgb.constScanLine(y), rgb.width() * 3, rows.data() + static_cast<std::size_t>(y) * rgb.width() * 3);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGB, rgb.width(), rgb.height(), 0, GL_RGB, GL_UNSIGNED_BYTE, rows.data());
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    // The stone repeats mirrored beyond the picture, as on the 2D preview.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_MIRRORED_REPEAT);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_MIRRORED_REPEAT);
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
    return glGetError() == GL_NO_ERROR;
}

void SceneRenderer::DrawSlab(const SceneModel& model, bool textured) {
    glColor3f(1, 1, 1);
    glNormal3f(0, 0, 1);
    if (!textured) {
        glDisable(GL_LIGHTING);
        glLineWidth(2);
        for (const auto& c : model.contours) {
            glBegin(GL_LINE_LOOP);
            for (const auto& p : c) glVertex3d(p.x, p.y, 0);
            glEnd();
        }
        glEnable(GL_LIGHTING);
        return;
    }
    GLUtesselator* tess = gluNewTess();
    if (!tess) {
        WriteLog("Slab outline not tessellated: no tessellator");
        return;
    }
    TessState state;
    gluTessProperty(tess, GLU_TESS_WINDING_RULE, GLU_TESS_WINDING_ODD);
    gluTessNormal(tess, 0, 0, 1);
    gluTessCallback(tess, GLU_TESS_BEGIN, reinterpret_cast<void(GLAPIENTRY*)()>(&TessBegin));
    gluTessCallback(tess, GLU_TESS_VERTEX, reinterpret_cast<void(GLAPIENTRY*)()>(&TessVertex));
    gluTessCallback(tess, GLU_TESS_END, reinterpret_cast<void(GLAPIENTRY*)()>(&TessEnd));
    gluTessCallback(tess, GLU_TESS_COMBINE_DATA, reinterpret_cast<void(GLAPIENTRY*)()>(&TessCombine));
    gluTessCallback(tess, GLU_TESS_ERROR_DATA, reinterpret_cast<void(GLAPIENTRY*)()>(&TessError));
    // The tessellator keeps pointers to the coordinates until the polygon ends.
    std::vector<std::array<GLdouble, 3>> coords;
    std::size_t total = 0;
    for (const auto& c : model.contours) total += c.size();
    coords.reserve(total);
    gluTessBeginPolygon(tess, &state);
    for (const auto& c : model.contours) {
        gluTessBeginContour(tess);
        for (const auto& p : c) {
            coords.push_back({p.x, p.y, 0});
            gluTessVertex(tess, coords.back().data(), coords.back().data());
        }
        gluTessEndContour(tess);
    }
    gluTessEndPolygon(tess);
    gluDeleteTess(tess);
}

void SceneRenderer::DrawRelief(const files::ReliefSurface& mesh, const SceneItem& item, bool alone) {
    // In the whole tombstone the relief fills the item's rectangle; drawn
    // alone it keeps its own size, so its picture holds all of it.
    const double w = alone ? mesh.SizeX : item.width;
    const double h = alone ? mesh.SizeY : item.height;
    const double left = alone ? 0 : item.x - w / 2;
    const double top = alone ? 0 : item.y - h / 2;
    const double kx = w / mesh.SizeX, ky = h / mesh.SizeY;
    glColor3f(1, 1, 1);
    glBegin(GL_TRIANGLES);
    const auto nv = mesh.Vertices.size();
    for (const auto& t : mesh.Triangles) {
        if (t.A >= nv || t.B >= nv || t.C >= nv) continue;
        const auto n = mesh.TriangleNormal(t);
        // Scaling X and Y bends the normal by the inverse factors.
        glNormal3d(n[0] / kx, n[1] / ky, n[2]);
        for (auto i : {t.A, t.B, t.C}) {
            const auto& v = mesh.Vertices[i];
            glTexCoord2d(v.X / mesh.SizeX, v.Y / mesh.SizeY);
            glVertex3d(left + v.X * kx, top + v.Y * ky, v.Z);
        }
    }
    glEnd();
}

void SceneRenderer::BuildSceneList(const SceneModel& model, ReliefMeshes& meshes, int target) {
    list_ = glGenLists(1);
    if (list_ == 0) {
        LogGlErrors("glGenLists");
        return;
    }
    ++builds_;
    glNewList(list_, GL_COMPILE);
    glEnable(GL_COLOR_MATERIAL);
    glColorMaterial(GL_FRONT_AND_BACK, GL_AMBIENT_AND_DIFFUSE);

    // The slab, drawn alone only when no relief is shown by itself: the
    // picture of a relief holds the relief and nothing of the stone.
    if (target < 0) {
        const bool textured = UploadTexture(model.background);
        if (textured) {
            glBindTexture(GL_TEXTURE_2D, texture_);
            const GLdouble planeS[4] = {1.0 / model.background.width(), 0, 0, 0};
            const GLdouble planeT[4] = {0, 1.0 / model.background.height(), 0, 0};
            glTexGeni(GL_S, GL_TEXTURE_GEN_MODE, GL_OBJECT_LINEAR);
            glTexGeni(GL_T, GL_TEXTURE_GEN_MODE, GL_OBJECT_LINEAR);
            glTexGendv(GL_S, GL_OBJECT_PLANE, planeS);
            glTexGendv(GL_T, GL_OBJECT_PLANE, planeT);
            glEnable(GL_TEXTURE_GEN_S);
            glEnable(GL_TEXTURE_GEN_T);
            glEnable(GL_TEXTURE_2D);
        }
        // The slab sits a little behind the reliefs' bases that lie on it.
        glEnable(GL_POLYGON_OFFSET_FILL);
        glPolygonOffset(1, 1);
        DrawSlab(model, textured);
        glDisable(GL_POLYGON_OFFSET_FILL);
        glDisable(GL_TEXTURE_2D);
        glDisable(GL_TEXTURE_GEN_S);
        glDisable(GL_TEXTURE_GEN_T);
    }

    // The reliefs: lit white surfaces. Items whose mesh is missing are told
    // to the owner after the walk (it may drop them from the model).
    std::vector<int> cleared;
    for (const auto& item : model.items) {
        if (target >= 0 && item.index != target) continue;
        if (!IsReliefItem(item)) continue;
        const files::ReliefSurface* mesh = meshes.Get(item.index, item.file);
        const bool sized = RoundToPrecision(item.reliefSizeX) > 0 && RoundToPrecision(item.reliefSizeY) > 0;
        if (!mesh || !sized || !(mesh->SizeX > 0) || !(mesh->SizeY > 0)) {
            cleared.push_back(item.index);
            continue;
        }
        DrawRelief(*mesh, item, target >= 0);
    }
    glDisable(GL_COLOR_MATERIAL);
    glEndList();
    LogGlErrors("glNewList");
    if (onItemCleared)
        for (int index : cleared) onItemCleared(index);
}

std::optional<QImage> SceneRenderer::Draw(const SceneModel& model, ReliefMeshes& meshes, const Viewpoint& view) {
    if (listStale_) {
        if (list_ != 0) glDeleteLists(list_, 1);
        list_ = 0;
        listStale_ = false;
    }
    const int w = std::max(1, view.width), h = std::max(1, view.height);
    glViewport(0, 0, w, h);

    // Extent: the drawing, or the target relief's own rectangle.
    const SceneItem* target = view.reliefTarget >= 0 ? FindItem(model, view.reliefTarget) : nullptr;
    double sx = 0, sy = 0;
    Frame f;
    if (target) {
        const files::ReliefSurface* mesh = meshes.Get(target->index, target->file);
        sx = mesh ? mesh->SizeX : target->reliefSizeX;
        sy = mesh ? mesh->SizeY : target->reliefSizeY;
        f = FrameOf(0, 0, sx, sy);
    } else {
        f = FrameOf(model.extent.minX, model.extent.minY, model.extent.maxX, model.extent.maxY);
    }

    glMatrixMode(GL_PROJECTION);
    LogGlErrors("glMatrixMode");
    glLoadIdentity();
    // The scene's circle (radius r at 2.5 r) fits the height with room to turn.
    gluPerspective(50.0, static_cast<double>(w) / h, f.radius * 0.1, f.radius * 6.0);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glTranslated(0, 0, -2.5 * f.radius);
    glEnable(GL_DEPTH_TEST);
    const std::uint32_t c = model.backgroundColour;
    glClearColor((c & 0xFF) / 255.0f, ((c >> 8) & 0xFF) / 255.0f, ((c >> 16) & 0xFF) / 255.0f, 1.0f);
    glClearDepth(1.0);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glEnable(GL_NORMALIZE);
    glShadeModel(GL_SMOOTH);
    glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
    glLightModeli(GL_LIGHT_MODEL_TWO_SIDE, GL_TRUE);
    // All ambient light is the light's own.
    const GLfloat noAmbient[4] = {0, 0, 0, 1};
    glLightModelfv(GL_LIGHT_MODEL_AMBIENT, noAmbient);
    glEnable(GL_LIGHTING);
    glEnable(GL_LIGHT0);
    glLightfv(GL_LIGHT0, GL_POSITION, kLightPosition);
    glLightfv(GL_LIGHT0, GL_AMBIENT, kLightAmbient);
    LogGlErrors("glLightfv");

    glPushMatrix();
    glRotated(-view.elevation, 1, 0, 0);
    glRotated(view.azimuth, 0, 0, 1);
    // Drawing Y grows downwards: turned over, the top view shows the slab as
    // the 2D preview does.
    // The mirror turns the faces' winding on screen: counter-clockwise in the
    // drawing's frame (normals out of the slab) is clockwise there.
    glScaled(1, -1, 1);
    glFrontFace(GL_CW);
    glTranslated(-f.cx, -f.cy, 0);
    if (list_ == 0) BuildSceneList(model, meshes, view.reliefTarget);
    if (list_ != 0) glCallList(list_);
    glPopMatrix();
    glFlush();
    LogGlErrors("Rendering-glFlush");

    if (!target) return std::nullopt;
    return CaptureReliefRectangle(sx, sy);
}

QImage CaptureReliefRectangle(double sizeX, double sizeY) {
    GLdouble model[16], projection[16];
    GLint viewport[4];
    glGetDoublev(GL_MODELVIEW_MATRIX, model);
    glGetDoublev(GL_PROJECTION_MATRIX, projection);
    glGetIntegerv(GL_VIEWPORT, viewport);
    GLdouble x1, y1, z1, x2, y2, z2;
    // The rectangle centred on the axis of view (the scene's centre was
    // taken off inside the pushed matrix).
    if (!gluProject(-sizeX / 2, -sizeY / 2, 0, model, projection, viewport, &x1, &y1, &z1) ||
        !gluProject(sizeX / 2, sizeY / 2, 0, model, projection, viewport, &x2, &y2, &z2))
        return {};
    int left = static_cast<int>(std::lround(x1)), bottom = static_cast<int>(std::lround(y1));
    int w = static_cast<int>(std::lround(x2 - x1)), h = static_cast<int>(std::lround(y2 - y1));
    // Keep the read inside the viewport.
    left = std::max(left, 0);
    bottom = std::max(bottom, 0);
    w = std::min(w, viewport[2] - left);
    h = std::min(h, viewport[3] - bottom);
    if (w <= 0 || h <= 0) return {};
    std::vector<unsigned char> rgb(static_cast<std::size_t>(w) * h * 3);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(left, bottom, w, h, GL_RGB, GL_UNSIGNED_BYTE, rgb.data());
    LogGlErrors("glReadPixels");
    QImage picture(w, h, QImage::Format_RGB888);
    for (int row = 0; row < h; ++row) {
        const unsigned char* src = rgb.data() + static_cast<std::size_t>(h - 1 - row) * w * 3;
        unsigned char* dst = picture.scanLine(row);
        for (int i = 0; i < w * 3; ++i) dst[i] = src[i] < kReliefPictureFloor ? 0 : src[i];
    }
    return picture;
}

}  // namespace kvd::view3d
