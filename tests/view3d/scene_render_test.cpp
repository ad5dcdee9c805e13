// Scenes drawn off screen: the slab with its stone inside the outline and
// the background colour outside, holes by the odd rule, lit reliefs, the
// scene list's life, relief pictures and saved renderings.
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QPainter>
#include <fstream>

#include "engine/view3d/view3d.h"
#include "kvd/error.h"
#include "ui/clock.h"
#include "ui/containers.h"
#include "ui/canvas.h"
#include "ui/form.h"
#include "ui/image.h"
#include "ui/timer.h"
#include "view3d_fixture.h"

namespace kvd::view3d::test {
namespace {

constexpr QRgb kRed = qRgb(220, 30, 30), kGreen = qRgb(30, 200, 30), kBlue = qRgb(40, 40, 220);
constexpr ui::Color kBackground = 0x5A0000;  // 0x00BBGGRR: dark blue
constexpr QRgb kBackgroundRgb = qRgb(0, 0, 0x5A);

// The stone, one pixel per millimetre over a 200 x 300 slab: a blue band
// along the top, red on the left and green on the right below it.
QImage Stone() {
    QImage img(200, 300, QImage::Format_RGB32);
    QPainter p(&img);
    p.fillRect(0, 0, 100, 300, QColor(kRed));
    p.fillRect(100, 0, 100, 300, QColor(kGreen));
    p.fillRect(0, 0, 200, 60, QColor(kBlue));
    return img;
}

SceneItem Relief(int index, const std::string& file, double x, double y, double w, double h) {
    SceneItem item;
    item.index = index;
    item.x = x;
    item.y = y;
    item.width = w;
    item.height = h;
    item.reliefSizeX = w;
    item.reliefSizeY = h;
    item.file = file;
    return item;
}

class SceneRender : public RenderTest {
protected:
    void SlabScene(bool withHole) {
        slab.Rectangle(0, 0, 200, 300);
        if (withHole) slab.Rectangle(80, 130, 120, 170);
        view.SetSlab(slab.Head(), 0.1);
        view.SetExtent({0, 0, 200, 300});
        view.SetBackgroundColour(kBackground);
    }
    QImage Frame(int w, int h) {
        auto picture = view.Render(w, h);
        EXPECT_TRUE(picture);
        return picture ? picture->Image().convertToFormat(QImage::Format_RGB32) : QImage();
    }
    std::string DomeFile(const std::string& name, float sx, float sy) {
        auto dome = Dome(sx, 20);
        dome.SizeY = sy;
        for (auto& v : dome.Vertices) v.Y *= sy / sx;
        const std::string path = File(name);
        files::WriteRelief(path, dome);
        return path;
    }

    ElementList slab;
    View3D view;
};

TEST_F(SceneRender, TheStoneFillsTheOutlineInItsPlaceAndTheBackgroundLiesOutside) {
    SlabScene(false);
    view.SetBackgroundPicture(Stone());
    const QImage f = Frame(200, 200);
    // 180 mm of scene radius seen from 450 mm with 50 degrees: 0.476 px per mm.
    const QRgb left = f.pixel(100 - 24, 110), right = f.pixel(100 + 24, 110), top = f.pixel(100, 100 - 55);
    EXPECT_GT(qRed(left), 150);
    EXPECT_LT(qGreen(left), 80);
    EXPECT_GT(qGreen(right), 150);
    EXPECT_LT(qRed(right), 80);
    // The top of the drawing is at the top of the picture, as on the preview.
    EXPECT_GT(qBlue(top), 150);
    EXPECT_LT(qRed(top), 80);
    for (QPoint p : {QPoint(3, 3), QPoint(196, 100), QPoint(100, 196)}) EXPECT_EQ(f.pixel(p), kBackgroundRgb) << p.x();
}

TEST_F(SceneRender, AContourInsideTheOutlineIsAHoleByTheOddRule) {
    SlabScene(true);
    view.SetBackgroundPicture(Stone());
    const QImage f = Frame(200, 200);
    EXPECT_EQ(f.pixel(100, 100), kBackgroundRgb);
    EXPECT_GT(qGreen(f.pixel(100 + 24, 100)), 150);
}

TEST_F(SceneRender, WithoutAStoneTheContoursAreDrawnAsLines) {
    SlabScene(false);
    view.SetBackgroundPicture(std::string(File("MISSING.JPG")));
    EXPECT_TRUE(Logged("MISSING.JPG"));
    const QImage f = Frame(200, 200);
    EXPECT_EQ(f.pixel(100, 100), kBackgroundRgb);  // not filled
    int bright = 0;
    for (int x = 40; x < 65; ++x) bright = std::max(bright, Brightness(f.pixel(x, 100)));
    EXPECT_GT(bright, 600);  // the left edge, white
}

TEST_F(SceneRender, AReliefIsLitWhiteWithABrightnessGradientAboveTheStone) {
    SlabScene(false);
    view.SetBackgroundPicture(Stone());
    view.SetItems({Relief(3, DomeFile("DOME.ZCS", 100, 100), 100, 150, 100, 100)});
    const QImage f = Frame(300, 300);
    // The dome spans +-50 mm around the centre (about +-36 px).
    const QRgb centre = f.pixel(150, 150);
    EXPECT_LT(std::abs(qRed(centre) - qGreen(centre)), 12) << "white, not the stone";
    const int upperLeft = Brightness(f.pixel(150 - 18, 150 - 18));
    const int lowerRight = Brightness(f.pixel(150 + 18, 150 + 18));
    // The light comes from the upper left.
    EXPECT_GT(upperLeft, lowerRight + 90);
}

TEST_F(SceneRender, AReliefThatCannotBeReadIsClearedAndTheRestIsDrawn) {
    SlabScene(false);
    view.SetBackgroundPicture(Stone());
    std::ofstream(File("BAD.ZCS")) << "not a relief";
    std::vector<int> cleared;
    view.OnItemCleared = [&](int k) { cleared.push_back(k); };
    view.SetItems({Relief(5, File("BAD.ZCS"), 100, 150, 100, 100), Relief(6, File("GONE.ZCS"), 50, 50, 20, 20)});
    const QImage f = Frame(200, 200);
    EXPECT_EQ(cleared, (std::vector<int>{5, 6}));
    EXPECT_TRUE(Logged("BAD.ZCS"));
    EXPECT_GT(qGreen(f.pixel(100 + 24, 110)), 150);  // the slab is there
    EXPECT_TRUE(view.Model().items.empty());
}

TEST_F(SceneRender, LeavingAndEnteringTheViewBuildsTheSceneListAgain) {
    SlabScene(false);
    view.SetBackgroundPicture(Stone());
    ui::Form form("TestForm");
    form.SetBounds(0, 0, 700, 500);
    ui::Image image(&form, "Image1", nullptr);
    image.SetBounds(10, 20, 600, 400);
    ui::Panel panel(&form, "PanelGL", nullptr);
    view.AttachPanel(&panel, &image);
    EXPECT_FALSE(panel.Visible());
    std::vector<bool> modes;
    view.OnModeChanged = [&](bool on) { modes.push_back(on); };
    form.Show();
    // On a display the panel's own view draws when it is painted.
    auto settle = [&] {
        QElapsedTimer t;
        t.start();
        while (t.elapsed() < 300) QCoreApplication::processEvents();
    };

    view.Toggle();
    settle();
    ASSERT_TRUE(view.Is3D());
    EXPECT_TRUE(panel.Visible());
    EXPECT_FALSE(image.Visible());
    EXPECT_EQ(panel.Left(), 10);
    EXPECT_EQ(panel.Top(), 20);
    EXPECT_EQ(panel.Width(), 400);
    EXPECT_EQ(panel.Height(), 400);
    EXPECT_EQ(view.SceneListBuilds(), 1);
    EXPECT_TRUE(view.HasSceneList());
    if (!panel.HostsOpenGL()) {
        EXPECT_EQ(view.LastPanelFrame().size(), QSize(400, 400));
        EXPECT_GT(qGreen(view.LastPanelFrame().pixel(200 + 48, 220)), 150);
    }

    // Turning the view replays the list.
    view.MouseDown(100, 100);
    view.MouseMove(140, 100);
    view.MouseUp();
    EXPECT_DOUBLE_EQ(view.Rotation().Azimuth(), 10);
    view.TopView();
    settle();
    EXPECT_EQ(view.SceneListBuilds(), 1);

    view.Toggle();
    EXPECT_FALSE(view.Is3D());
    EXPECT_FALSE(view.HasSceneList());
    EXPECT_FALSE(panel.Visible());
    EXPECT_TRUE(image.Visible());
    view.Toggle();
    settle();
    EXPECT_EQ(view.SceneListBuilds(), 2);
    view.Leave();
    EXPECT_FALSE(view.Is3D());
    EXPECT_EQ(modes, (std::vector<bool>{true, false, true, false}));
}

TEST_F(SceneRender, AReliefPictureHoldsTheWholeReliefLitFromTheUpperLeft) {
    // The item is drawn twice its relief's size: the picture keeps the relief's own.
    const SceneItem item = Relief(2, DomeFile("OVAL.ZCS", 120, 80), 300, 300, 240, 160);
    auto made = view.MakeReliefPicture(item);
    ASSERT_TRUE(made);
    const ui::Picture& pic = made->picture;
    EXPECT_EQ(pic.Width(), 120);
    EXPECT_EQ(pic.Height(), 80);
    EXPECT_DOUBLE_EQ(made->sizeX, 120);
    EXPECT_DOUBLE_EQ(made->sizeY, 80);
    EXPECT_TRUE(pic.transparent);
    EXPECT_EQ(pic.transparentColor, ui::clBlack);
    const QImage img = pic.Image().convertToFormat(QImage::Format_RGB32);
    // The relief's flat ground reaches every corner: the cut is the relief's rectangle.
    for (QPoint p : {QPoint(2, 2), QPoint(117, 2), QPoint(2, 77), QPoint(117, 77)})
        EXPECT_GT(Brightness(img.pixel(p)), 400) << p.x() << "," << p.y();
    EXPECT_GT(Brightness(img.pixel(60 - 20, 40 - 13)), Brightness(img.pixel(60 + 20, 40 + 13)) + 90);
    // Nothing of the relief picture is left in the scene's list.
    EXPECT_FALSE(view.HasSceneList());
}

TEST_F(SceneRender, AReliefPictureOfAnEmptyGroundIsBlackAndThereforeTransparent) {
    // A relief whose mesh covers only its left half: the right half is ground.
    auto half = Dome(100, 20);
    half.SizeX = 200;
    const std::string path = File("HALF.ZCS");
    files::WriteRelief(path, half);
    auto made = view.MakeReliefPicture(Relief(1, path, 100, 50, 200, 100));
    ASSERT_TRUE(made);
    const QImage img = made->picture.Image().convertToFormat(QImage::Format_RGB32);
    EXPECT_EQ(img.pixel(190, 50), qRgb(0, 0, 0));
    EXPECT_GT(Brightness(img.pixel(10, 50)), 400);

    // Painted on a preview, stretched into the item's rectangle: the ground
    // under the black half stays as it was.
    ui::Picture preview(400, 200, 0x336699);
    preview.GetCanvas().StretchDraw({0, 0, 400, 200}, made->picture);
    const QImage painted = preview.Image().convertToFormat(QImage::Format_RGB32);
    EXPECT_EQ(painted.pixel(380, 100), qRgb(0x99, 0x66, 0x33));
    EXPECT_GT(Brightness(painted.pixel(20, 100)), 400);
}

TEST_F(SceneRender, AReliefThatCannotBeReadGivesNoPicture) {
    std::ofstream(File("BAD.ZCS")) << "KVDZCS\r\n but nothing after";
    EXPECT_FALSE(view.MakeReliefPicture(Relief(4, File("BAD.ZCS"), 50, 50, 100, 100)));
    EXPECT_TRUE(Logged("BAD.ZCS"));
    EXPECT_FALSE(view.MakeReliefPicture(Relief(4, File("NONE.ZCS"), 50, 50, 100, 100)));
    // Not a relief at all: nothing is attempted.
    EXPECT_FALSE(view.MakeReliefPicture(Relief(4, File("ROSE.JPG"), 50, 50, 100, 100)));
}

TEST_F(SceneRender, SavedRenderingsHaveTheAskedSizeAndShowTheSlab) {
    SlabScene(false);
    view.SetBackgroundPicture(Stone());
    for (const char* name : {"VIEW.PNG", "VIEW.JPG", "VIEW.BMP"}) {
        const std::string path = File(name);
        view.SaveRendering(path, 160, 200);
        QImage back;
        ASSERT_TRUE(back.load(QString::fromStdString(path))) << name;
        EXPECT_EQ(back.size(), QSize(160, 200)) << name;
        EXPECT_GT(qGreen(back.pixel(80 + 24, 110)), 140) << name;
        EXPECT_LT(Brightness(back.pixel(3, 3)), 120) << name;
    }
    // An old file stays whole when the new one cannot be written.
    EXPECT_THROW(view.SaveRendering(File("NO/SUCH/FOLDER.PNG"), 100, 100), Error);
    EXPECT_THROW(view.SaveRendering(File("X.PNG")), Error);  // no size and no panel
}

}  // namespace
}  // namespace kvd::view3d::test

namespace kvd::view3d::test {
namespace {

// Without OpenGL the tab stays in 2D, the log says why, and no relief
// picture is made (its item stays an empty rectangle).
TEST_F(View3DTest, WithoutOpenGLTheViewStaysFlatAndSaysWhy) {
    ::setenv("KVD_NO_OPENGL", "1", 1);
    View3D view;
    ui::Form form("TestForm");
    ui::Image image(&form, "Image1", nullptr);
    image.SetBounds(0, 0, 300, 300);
    ui::Panel panel(&form, "PanelGL", nullptr);
    view.AttachPanel(&panel, &image);
    view.Toggle();
    EXPECT_FALSE(view.Is3D());
    EXPECT_FALSE(panel.Visible());
    EXPECT_TRUE(Logged("3D view not available: OpenGL switched off by KVD_NO_OPENGL"));

    files::WriteRelief(File("DOME.ZCS"), Dome(50, 5));
    SceneItem item;
    item.index = 0;
    item.x = item.y = 25;
    item.width = item.height = item.reliefSizeX = item.reliefSizeY = 50;
    item.file = File("DOME.ZCS");
    EXPECT_FALSE(view.MakeReliefPicture(item));
    EXPECT_TRUE(Logged("Relief picture of item 0 not made: OpenGL switched off"));
    EXPECT_THROW(view.SaveRendering(File("X.PNG"), 50, 50), Error);
    ::unsetenv("KVD_NO_OPENGL");
}

}  // namespace
}  // namespace kvd::view3d::test

namespace kvd::view3d::test {
namespace {

// The redraw waits for the 100 ms one-shot timer, whatever starts it.
TEST_F(RenderTest, TheSceneIsDrawnWhenTheRedrawTimerFiresOnce) {
    if (ui::OpenGLViewsAvailable()) GTEST_SKIP() << "the panel draws itself on this display";
    ui::ScopedManualClock clock(1000);
    View3D view;
    ElementList slab;
    slab.Rectangle(0, 0, 100, 100);
    view.SetSlab(slab.Head(), 0.1);
    view.SetExtent({0, 0, 100, 100});
    ui::Form form("TestForm");
    ui::Image image(&form, "Image1", nullptr);
    image.SetBounds(0, 0, 200, 200);
    ui::Panel panel(&form, "PanelGL", nullptr);
    ui::Timer timer(&form, "TimerDrawScene");
    view.AttachPanel(&panel, &image, &timer);
    EXPECT_FALSE(timer.Enabled());
    EXPECT_EQ(timer.Interval(), 100);

    view.Toggle();
    EXPECT_TRUE(timer.Enabled());
    EXPECT_EQ(view.SceneListBuilds(), 0);
    ui::LetTimePass(99);
    EXPECT_EQ(view.SceneListBuilds(), 0);
    ui::LetTimePass(1);
    EXPECT_EQ(view.SceneListBuilds(), 1);
    EXPECT_FALSE(timer.Enabled());

    // A new slab while in 3D shows at the next tick.
    view.SetSlab(slab.Head(), 0.1);
    ui::LetTimePass(100);
    EXPECT_EQ(view.SceneListBuilds(), 2);
    view.TopView();
    ui::LetTimePass(100);
    EXPECT_EQ(view.SceneListBuilds(), 2);
    view.Leave();
}

}  // namespace
}  // namespace kvd::view3d::test
