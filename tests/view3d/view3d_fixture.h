// Common ground of the 3D view tests: element lists built by hand, relief
// files of a dome, a scratch folder, and a skip where no off-screen OpenGL
// context can be made.
#pragma once
#include <gtest/gtest.h>
#include <unistd.h>

#include <QColor>
#include <QImage>
#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "base/element_list.h"
#include "base/log.h"
#include "engine/files/relief_file.h"
#include "engine/files/relief_from_heights.h"
#include "engine/view3d/offscreen_context.h"
#include "ui/application.h"

namespace kvd::view3d::test {

// An element list freed when it goes.
class ElementList {
public:
    ~ElementList() { DisposeElementList(head_); }
    void Start(double x, double y) { Add(ecStart, x, y, 0); }
    void Line(double x, double y) { Add(ecLine, x, y, 0); }
    void Arc(unsigned code, double x, double y, double bulge) { Add(code, x, y, bulge); }
    // A closed rectangle as one contour.
    void Rectangle(double x0, double y0, double x1, double y1) {
        Start(x0, y0);
        Line(x1, y0);
        Line(x1, y1);
        Line(x0, y1);
        Line(x0, y0);
    }
    TTempElement* Head() const { return head_; }

private:
    void Add(unsigned code, double x, double y, double bulge) {
        TTempElement e{};
        e.Kind = static_cast<std::uint16_t>(code);
        e.X = x;
        e.Y = y;
        e.Bulge = bulge;
        AppendElement(head_, tail_, e);
    }
    TTempElement* head_ = nullptr;
    TTempElement* tail_ = nullptr;
};

// A round dome filling a square relief: its slopes face every way.
inline files::ReliefSurface Dome(float size, float depth) {
    files::HeightGrid grid;
    grid.Columns = grid.Rows = 41;
    const double c = (grid.Columns - 1) / 2.0;
    for (int r = 0; r < grid.Rows; ++r)
        for (int col = 0; col < grid.Columns; ++col) {
            const double d = std::hypot(col - c, r - c) / c;
            grid.Heights.push_back(d < 1 ? static_cast<float>(depth * std::sqrt(1 - d * d)) : 0.0f);
        }
    return files::BuildReliefFromHeights(grid, {size, size, depth, 0.05f});
}

class View3DTest : public ::testing::Test {
protected:
    void SetUp() override {
        ui::Application::Instance();
        ResetLogForTesting();
        dir_ = std::filesystem::temp_directory_path() /
               ("kvd_view3d_" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) + "_" +
                std::to_string(::getpid()));
        std::filesystem::create_directories(dir_);
    }
    void TearDown() override {
        std::error_code ec;
        std::filesystem::remove_all(dir_, ec);
        ResetLogForTesting();
    }
    std::string File(const std::string& name) const { return (dir_ / name).string(); }

    bool Logged(const std::string& part) const {
        for (const auto& l : PendingLogLines())
            if (l.find(part) != std::string::npos) return true;
        return false;
    }

    std::filesystem::path dir_;
};

// Rendering tests need an off-screen OpenGL context; a machine without one
// skips them, saying why.
class RenderTest : public View3DTest {
protected:
    void SetUp() override {
        View3DTest::SetUp();
        std::string why;
        if (!OffscreenContext::Available(&why)) GTEST_SKIP() << "no off-screen OpenGL here: " << why;
    }
};

inline int Brightness(QRgb c) { return qRed(c) + qGreen(c) + qBlue(c); }

}  // namespace kvd::view3d::test
