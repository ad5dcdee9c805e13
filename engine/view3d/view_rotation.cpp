/*
 * Turns a mouse drag into azimuth and elevation. BeginDrag records the angles and the pointer
 * position. Each DragTo recomputes the angles from that start rather than adding to the last step,
 * and EndDrag or Set makes the current angles the new start.
 */
#include "engine/view3d/view_rotation.h"

#include <algorithm>

namespace kvd::view3d {

void ViewRotation::BeginDrag(int x, int y) {
    dragging_ = true;
    startAzimuth_ = azimuth_;
    startElevation_ = elevation_;
    startX_ = x;
    startY_ = y;
}

std::optional<PointerJump> ViewRotation::DragTo(int x, int y, int formWidth, int formHeight) {
    if (!dragging_) return std::nullopt;
    bool jumped = false;
    if (x > formWidth - 10) {
        x = 11;
        jumped = true;
    } else if (x < 10) {
        x = formWidth - 11;
        jumped = true;
    }
    if (y > formHeight - 10) {
        y = 26;
        jumped = true;
    } else if (y < 25) {
        y = formHeight - 11;
        jumped = true;
    }
    // The angles follow the distance from the drag start at 0.25 degrees per pixel: starting at x
    // 200 with azimuth 0, x 240 gives 10 degrees. A wrap keeps the start, so the angle jumps with
    // the pointer.
    azimuth_ = std::clamp(startAzimuth_ - (startX_ - x) * kDegreesPerPixel, -kAzimuthLimit, kAzimuthLimit);
    elevation_ = std::clamp(startElevation_ + (startY_ - y) * kDegreesPerPixel, -kElevationLimit, kElevationLimit);
    if (!jumped) return std::nullopt;
    return PointerJump{x, y};
}

void ViewRotation::EndDrag() {
    startAzimuth_ = azimuth_;
    startElevation_ = elevation_;
    dragging_ = false;
}

void ViewRotation::TopView() { Set(0, 0); }

void ViewRotation::Set(double azimuth, double elevation) {
    azimuth_ = std::clamp(azimuth, -kAzimuthLimit, kAzimuthLimit);
    elevation_ = std::clamp(elevation, -kElevationLimit, kElevationLimit);
    startAzimuth_ = azimuth_;
    startElevation_ = elevation_;
}

}  // namespace kvd::view3d
