// Renders a sample tombstone with the 3D view and saves pictures of it.
//
//   kvd-view3d-shot PICTURES-FOLDER OUT-FOLDER [--screen]
//
// PICTURES-FOLDER holds GRANITO.JPG and ROSA.ZCS (laid out by the build
// beside kvdhost). Writes view3d-front.png, view3d-rotated.png and
// view3d-relief-on-preview.png; with --screen (needs a display, e.g. under
// xvfb-run) also view3d-screen.png, grabbed from the panel's on-screen view.
#include <QApplication>
#include <QElapsedTimer>
#include <QPainter>
#include <QPainterPath>
#include <cstdio>
#include <string>

#include "base/element_list.h"
#include "base/log.h"
#include "engine/files/relief_file.h"
#include "engine/view3d/view3d.h"
#include "kvd/error.h"
#include "ui/application.h"
#include "ui/containers.h"
#include "ui/form.h"
#include "ui/image.h"

using namespace kvd;

namespace {

// A slab 600 x 800 mm with a round top, as the tombstone tab draws one.
struct Slab {
    TTempElement* head = nullptr;
    // The outline's element list: head is what the view receives and what the destructor disposes
    // of, and tail is kept beside it for AppendElement.
    TTempElement* tail = nullptr;
    // Starts from a value-initialised element, so every field not set here is zero, and the code
    // is narrowed to the 16-bit Kind.
    void Add(unsigned code, double x, double y, double bulge = 0) {
        TTempElement e{};
        e.Kind = static_cast<std::uint16_t>(code);
        e.X = x;
        e.Y = y;
        e.Bulge = bulge;
        AppendElement(head, tail, e);
    }
    // Traces the outline in millimetres from the bottom-left corner up the left side, over the top
    // to (600, 300), down the right side and back to the start; the arc is the half circle that
    // the preview below draws with arcTo, its top at y 0.
    Slab() {
        Add(ecStart, 0, 800);
        Add(ecLine, 0, 300);
        Add(ecArcNeg, 600, 300, -1.0);
        Add(ecLine, 600, 800);
        Add(ecLine, 0, 800);
    }
    // The Slab in main is declared before the View3D, so the view is destroyed first and the list
    // outlives whatever the view keeps of it.
    ~Slab() { DisposeElementList(head); }
};

// Returns 1 so that every error path can be written as return Fail(...) and becomes main's exit
// code.
int Fail(const std::string& text) {
    std::fprintf(stderr, "kvd-view3d-shot: %s\n", text.c_str());
    return 1;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) return Fail("usage: kvd-view3d-shot PICTURES-FOLDER OUT-FOLDER [--screen]");
    const std::string in = argv[1], out = argv[2];
    // Only the third argument is looked at, and only an exact --screen counts; anything after it
    // is ignored.
    const bool screen = argc > 3 && std::string(argv[3]) == "--screen";
    // Creates the Qt application before any Qt object is made, falling back to the offscreen
    // platform when no display variable is set.
    ui::Application::Instance();
    std::string why;
    if (!view3d::View3D::Available(&why)) return Fail("no OpenGL: " + why);

    try {
        Slab slab;
        view3d::View3D view;
        view.SetSlab(slab.head, 0.1);
        // Matches the 600 x 800 mm outline of the slab.
        view.SetExtent({0, 0, 600, 800});
        view.SetBackgroundPicture(in + "/GRANITO.JPG");
        view.SetBackgroundColour(0x302820);
        const auto header = files::ReadReliefHeader(in + "/ROSA.ZCS");
        view3d::SceneItem rose;
        rose.index = 0;
        // Centred across the slab (half of 600) and a little above its middle.
        rose.x = 300;
        rose.y = 380;
        // The relief is shown at 2.5 mm per relief sample: a header with SizeX 200 gives a width
        // of 500 mm.
        rose.width = header.SizeX * 2.5;
        rose.height = header.SizeY * 2.5;
        rose.reliefSizeX = header.SizeX;
        rose.reliefSizeY = header.SizeY;
        rose.file = in + "/ROSA.ZCS";
        view.SetItems({rose});

        view.SaveRendering(out + "/view3d-front.png", 480, 600);
        view.SetRotation(-30, 55);
        std::printf("turned to azimuth %.2f, elevation %.2f\n", view.Rotation().Azimuth(), view.Rotation().Elevation());
        view.SaveRendering(out + "/view3d-rotated.png", 480, 600);

        // The relief's picture drawn over the stone inside the slab, black
        // left out, as on the 2D preview.
        auto relief = view.MakeReliefPicture(rose);
        // This early return skips the log lines printed at the end, so the message points to the
        // log instead.
        if (!relief) return Fail("no relief picture (see the log)");
        // With 0.6 the slab becomes 360 x 480 pixels; the 20 extra pixels and the translate by 10
        // leave a 10-pixel white margin all round.
        const double s = 0.6;  // pixels per millimetre
        QImage preview(static_cast<int>(600 * s) + 20, static_cast<int>(800 * s) + 20, QImage::Format_RGB32);
        preview.fill(Qt::white);
        QPainter p(&preview);
        p.translate(10, 10);
        QPainterPath outline;
        outline.moveTo(0, 800 * s);
        outline.lineTo(0, 300 * s);
        // Goes from the left end at (0, 300s) clockwise over the top to (600s, 300s), matching the
        // arc of the slab.
        outline.arcTo(0, 0, 600 * s, 600 * s, 180, -180);
        outline.lineTo(600 * s, 800 * s);
        outline.closeSubpath();
        QImage stone(QString::fromStdString(in + "/GRANITO.JPG"));
        p.setClipPath(outline);
        // The stone is scaled by the same factor and tiled from the top-left until the slab's box
        // is covered; the clip path keeps the tiles inside the outline.
        const QImage tile = stone.scaled(static_cast<int>(stone.width() * s), static_cast<int>(stone.height() * s));
        for (int ty = 0; ty < 800 * s; ty += tile.height())
            for (int tx = 0; tx < 600 * s; tx += tile.width()) p.drawImage(tx, ty, tile);
        p.setClipping(false);
        // Converted to ARGB32 so that setting a pixel to 0 makes it fully transparent: pure-black
        // pixels let the stone show through.
        QImage pic = relief->picture.Image().convertToFormat(QImage::Format_ARGB32);
        for (int y = 0; y < pic.height(); ++y)
            for (int x = 0; x < pic.width(); ++x)
                if ((pic.pixel(x, y) & 0xFFFFFF) == 0) pic.setPixel(x, y, 0);
        // The rectangle is centred on the item's position and scaled into preview pixels like the
        // outline.
        p.drawImage(QRectF((rose.x - rose.width / 2) * s, (rose.y - rose.height / 2) * s, rose.width * s,
                           rose.height * s),
                    pic);
        p.setPen(QPen(Qt::black, 2));
        p.drawPath(outline);
        p.end();
        preview.save(QString::fromStdString(out + "/view3d-relief-on-preview.png"));

        if (screen) {
            ui::Form form("FormShot");
            form.SetBounds(0, 0, 520, 640);
            ui::Image image(&form, "Image1", nullptr);
            image.SetBounds(10, 10, 500, 600);
            ui::Panel panel(&form, "PanelGL", nullptr);
            // The view is attached before the form is shown, so the panel is ready when the first
            // paint arrives.
            view.AttachPanel(&panel, &image);
            form.Show();
            view.Toggle();
            QElapsedTimer t;
            t.start();
            while (t.elapsed() < 1500) QApplication::processEvents();
            if (!panel.HostsOpenGL()) return Fail("the panel shows no OpenGL view on this display");
            panel.GrabOpenGL().SavePng(out + "/view3d-screen.png");
            view.Leave();
        }
    } catch (const Error& e) {
        return Fail(e.what());
    }
    // Reached only when every step succeeded.
    for (const auto& line : PendingLogLines()) std::printf("log: %s\n", line.c_str());
    return 0;
}
