/*
 * Makes an OpenGL context current with no window, drawing into an EGL pbuffer. One EGL display is
 * set up once per process, trying Mesa's surfaceless platform first and then the default display.
 * Each OffscreenContext owns one EGL context and one pbuffer on that display. Calls go in this
 * order: Begin makes the context current and saves whatever Qt context was current, the caller
 * draws, ReadPixels copies the colour buffer into a QImage, End gives the thread back to Qt, and
 * Release destroys the EGL objects. Available makes a test context once per process and caches the
 * result.
 */
#include "engine/view3d/offscreen_context.h"

#include <EGL/egl.h>
#include <EGL/eglext.h>
#include <GL/gl.h>

#include <QOpenGLContext>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "base/log.h"

namespace kvd::view3d {

namespace {

// eglGetError reports the thread's last EGL error and clears it, so this must run straight after
// the failing call. The code is padded to at least four upper-case hex digits.
std::string EglErrorText(const char* step) {
    char code[16];
    std::snprintf(code, sizeof code, "0x%04X", static_cast<unsigned>(eglGetError()));
    return std::string(step) + " failed (EGL error " + code + ")";
}

struct Display {
    EGLDisplay dpy = EGL_NO_DISPLAY;
    std::string why;  // empty when usable
};

// One display for the process: it is never terminated, as other parts of the
// process may hold contexts on it.
const Display& TheDisplay() {
    static const Display display = [] {
        Display d;
        auto getPlatformDisplay =
            reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(eglGetProcAddress("eglGetPlatformDisplayEXT"));
        // The surfaceless platform is an extension, so its entry point is looked up at run time.
        // When the lookup gives null, or the platform gives no display, the default display below
        // is tried.
        if (getPlatformDisplay) d.dpy = getPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
        if (d.dpy == EGL_NO_DISPLAY) d.dpy = eglGetDisplay(EGL_DEFAULT_DISPLAY);
        if (d.dpy == EGL_NO_DISPLAY) {
            d.why = "no EGL display (neither surfaceless nor default)";
            return d;
        }
        EGLint major = 0, minor = 0;
        if (!eglInitialize(d.dpy, &major, &minor)) {
            d.why = EglErrorText("eglInitialize");
            // The handle is cleared so that End and Release, which test only `dpy`, leave this
            // display alone.
            d.dpy = EGL_NO_DISPLAY;
            return d;
        }
        // This binding holds only for the thread that builds the display, which is why Begin binds
        // again.
        if (!eglBindAPI(EGL_OPENGL_API)) {
            d.why = "EGL offers no desktop OpenGL";
            d.dpy = EGL_NO_DISPLAY;
        }
        return d;
    }();
    return display;
}

EGLConfig ChooseConfig(EGLDisplay dpy) {
    // Requests a pbuffer-capable config with 8-bit red, green and blue, a 24-bit depth buffer and
    // desktop OpenGL rendering. No alpha channel is asked for.
    const EGLint attributes[] = {EGL_SURFACE_TYPE, EGL_PBUFFER_BIT, EGL_RED_SIZE, 8, EGL_GREEN_SIZE, 8,
                                 EGL_BLUE_SIZE, 8, EGL_DEPTH_SIZE, 24, EGL_RENDERABLE_TYPE, EGL_OPENGL_BIT,
                                 EGL_NONE};
    EGLConfig config = nullptr;
    EGLint count = 0;
    // Only one config is asked for: the first of EGL's sorted matches.
    if (!eglChooseConfig(dpy, attributes, &config, 1, &count) || count < 1) return nullptr;
    return config;
}

}  // namespace

std::string OffscreenContext::SwitchedOff() {
    const char* off = std::getenv("KVD_NO_OPENGL");
    return off ? "OpenGL switched off by KVD_NO_OPENGL" : "";
}

bool OffscreenContext::Available(std::string* why) {
    // The environment is checked on every call, before the cached result, so the switch works even
    // after a successful probe.
    if (std::string off = SwitchedOff(); !off.empty()) {
        if (why) *why = off;
        return false;
    }
    static const std::string reason = [] {
        const Display& d = TheDisplay();
        if (!d.why.empty()) return d.why;
        // The probe goes through the same steps as real use, on a 4x4 pbuffer. An empty reason
        // therefore means a context could really be made current.
        OffscreenContext probe;
        std::string w;
        if (!probe.Begin(4, 4, &w)) return w;
        probe.End();
        probe.Release();
        return std::string();
    }();
    if (why) *why = reason;
    return reason.empty();
}

OffscreenContext::~OffscreenContext() { Release(); }

bool OffscreenContext::Begin(int width, int height, std::string* why) {
    auto fail = [&](const std::string& text) {
        if (why) *why = text;
        return false;
    };
    if (std::string off = SwitchedOff(); !off.empty()) return fail(off);
    const Display& d = TheDisplay();
    if (!d.why.empty()) return fail(d.why);
    // A pbuffer needs positive sides, so zero or negative sizes become 1.
    width = std::max(width, 1);
    height = std::max(height, 1);

    // Remember Qt's context, to give it back in End.
    if (QOpenGLContext* qt = QOpenGLContext::currentContext()) {
        // Only the latest Begin's Qt context is kept, so every Begin needs its own End.
        previousQtContext_ = qt;
        previousQtSurface_ = qt->surface();
    } else {
        previousQtContext_ = previousQtSurface_ = nullptr;
    }

    // The API binding is per thread, so it is repeated here in case Begin runs on a thread other
    // than the one that built the display.
    eglBindAPI(EGL_OPENGL_API);
    // The context and its config are made once and then reused by every later Begin, until
    // Release.
    if (!context_) {
        config_ = ChooseConfig(d.dpy);
        if (!config_) return fail("no EGL configuration with RGB, depth and desktop OpenGL");
        context_ = eglCreateContext(d.dpy, static_cast<EGLConfig>(config_), EGL_NO_CONTEXT, nullptr);
        if (!context_) return fail(EglErrorText("eglCreateContext"));
    }
    // The surface only grows, one side at a time. For example, after 800x600, a request for
    // 640x480 reuses the surface, and a request for 1024x480 recreates it at 1024x600.
    if (surface_ && (width > width_ || height > height_)) {
        eglDestroySurface(d.dpy, static_cast<EGLSurface>(surface_));
        surface_ = nullptr;
    }
    if (!surface_) {
        width_ = std::max(width, width_);
        height_ = std::max(height, height_);
        const EGLint size[] = {EGL_WIDTH, width_, EGL_HEIGHT, height_, EGL_NONE};
        surface_ = eglCreatePbufferSurface(d.dpy, static_cast<EGLConfig>(config_), size);
        if (!surface_) return fail(EglErrorText("eglCreatePbufferSurface"));
    }
    if (!eglMakeCurrent(d.dpy, static_cast<EGLSurface>(surface_), static_cast<EGLSurface>(surface_),
                        static_cast<EGLContext>(context_)))
        return fail(EglErrorText("eglMakeCurrent"));
    return true;
}

QImage OffscreenContext::ReadPixels(int width, int height) {
    // The read is kept inside the pbuffer. A width of 2000 on an 800-wide surface reads 800
    // columns, and with no surface at all it reads 1x1.
    width = std::clamp(width, 1, std::max(width_, 1));
    height = std::clamp(height, 1, std::max(height_, 1));
    std::vector<unsigned char> rgb(static_cast<std::size_t>(width) * height * 3);
    // An alignment of 1 packs the rows at exactly width*3 bytes, matching the buffer. The default
    // of 4 would pad any row whose width is not a multiple of 4.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGB, GL_UNSIGNED_BYTE, rgb.data());
    QImage image(width, height, QImage::Format_RGB888);
    // OpenGL gives the bottom row first, so rows are flipped. With a height of 3, image row 0
    // comes from buffer row 2.
    for (int row = 0; row < height; ++row)
        std::copy_n(rgb.data() + static_cast<std::size_t>(height - 1 - row) * width * 3, width * 3,
                    image.scanLine(row));
    return image;
}

void OffscreenContext::End() {
    const Display& d = TheDisplay();
    // The EGL context is unbound first, so Qt's makeCurrent does not compete with it.
    if (d.dpy != EGL_NO_DISPLAY) eglMakeCurrent(d.dpy, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
    if (previousQtContext_) {
        auto* qt = static_cast<QOpenGLContext*>(previousQtContext_);
        qt->makeCurrent(static_cast<QSurface*>(previousQtSurface_));
    }
    // Cleared so that a second End does not make Qt's context current again.
    previousQtContext_ = previousQtSurface_ = nullptr;
}

void OffscreenContext::Release() {
    const Display& d = TheDisplay();
    if (d.dpy == EGL_NO_DISPLAY) return;
    if (surface_) eglDestroySurface(d.dpy, static_cast<EGLSurface>(surface_));
    if (context_) eglDestroyContext(d.dpy, static_cast<EGLContext>(context_));
    surface_ = context_ = nullptr;
    // Zeroing the sizes lets the next Begin create a surface of exactly the requested size.
    width_ = height_ = 0;
}

}  // namespace kvd::view3d
