// An OpenGL context that needs no display: EGL on Mesa's surfaceless
// platform with a pbuffer to draw into (the software renderer serves when
// there is no GPU). Used for relief pictures, saved renderings, tests and
// the view on platforms that cannot show OpenGL windows.
#pragma once
#include <QImage>
#include <string>

namespace kvd::view3d {

class OffscreenContext {
public:
    OffscreenContext() = default;
    ~OffscreenContext();
    OffscreenContext(const OffscreenContext&) = delete;
    OffscreenContext& operator=(const OffscreenContext&) = delete;

    // Whether an off-screen context can be made on this machine; when not,
    // `why` says what was missing. Asked once per process, except that the
    // environment variable KVD_NO_OPENGL (any value) switches OpenGL off for
    // machines whose drivers misbehave.
    static bool Available(std::string* why = nullptr);
    // The reason OpenGL is switched off by the environment, or empty.
    static std::string SwitchedOff();

    // Makes the context current with a drawing surface of at least the given
    // size (created on the first call, kept afterwards). False with the
    // reason in `why` when it cannot.
    bool Begin(int width, int height, std::string* why = nullptr);
    // Reads the colour buffer (top row first) and releases the context, giving
    // the thread back the context that was current before Begin.
    QImage ReadPixels(int width, int height);
    void End();

    bool Exists() const { return context_ != nullptr; }
    // Frees the context and its surface.
    void Release();

private:
    void* context_ = nullptr;  // EGLContext
    void* surface_ = nullptr;  // EGLSurface
    void* config_ = nullptr;   // EGLConfig
    int width_ = 0, height_ = 0;
    void* previousQtContext_ = nullptr;  // QOpenGLContext*
    void* previousQtSurface_ = nullptr;  // QSurface*
};

}  // namespace kvd::view3d
