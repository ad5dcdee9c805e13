// The viewing angles of the 3D view and how dragging the mouse turns them.
#pragma once
#include <optional>

namespace kvd::view3d {

struct PointerJump {
    int x = 0, y = 0;  // where the pointer is put, in form coordinates
};

class ViewRotation {
public:
    static constexpr double kDegreesPerPixel = 0.25;
    static constexpr double kAzimuthLimit = 180.0;
    static constexpr double kElevationLimit = 90.0;

    double Azimuth() const { return azimuth_; }
    double Elevation() const { return elevation_; }
    bool Dragging() const { return dragging_; }

    // Positions are form coordinates: the pointer is kept inside the form.
    void BeginDrag(int x, int y);
    // Turns the view for the pointer at (x, y) of a form of the given size.
    // Near an edge the pointer wraps to the other side (the start of the drag
    // is kept, so the angle jumps with it); the jump is returned so the
    // caller can move the pointer.
    std::optional<PointerJump> DragTo(int x, int y, int formWidth, int formHeight);
    void EndDrag();

    // Straight from above (the "XY" button).
    void TopView();
    void Set(double azimuth, double elevation);

private:
    double azimuth_ = 0, elevation_ = 0;
    double startAzimuth_ = 0, startElevation_ = 0;
    int startX_ = 0, startY_ = 0;
    bool dragging_ = false;
};

}  // namespace kvd::view3d
