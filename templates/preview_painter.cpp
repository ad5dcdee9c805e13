/*
 * Draws the template preview. Closed contours of the element list are filled with a material
 * picture or with the canvas brush, outlined with pens chosen from each contour's start element,
 * and then finished with inclination triangles and extras for some tabs. BackgroundPicture keeps
 * one loaded picture, keyed on its path and file time, and bumps PictureGeneration on each reload;
 * the tiled layer compares that counter to know when to rebuild. PaintPreview walks the list one
 * contour at a time, feeding pixel points into a Painter whose EndContour draws them and then
 * clears them. ComputeHoleMarkers works apart from the painter, from TemplateParams and the same
 * geometry.
 */
#include "templates/preview_painter.h"

#include <cmath>
#include <filesystem>
#include <memory>
#include <vector>

#include "base/arcs.h"
#include "base/precision.h"
#include "kvd/error.h"
#include "platform/host_folder.h"
#include "templates/template_parameters.h"
#include "ui/picture.h"

namespace kvd {

namespace {

constexpr std::uint32_t kContourRoleMask = 0x3;  // low bits of a start element's Flags
constexpr std::uint32_t kRoleSlabOutline = 1;
constexpr std::uint32_t kRoleGrey = 2;
// Bit of an element's Kind that, on a contour's start element, selects the dashed pen for the
// whole contour.
constexpr std::uint16_t kKindDashed = 1u << 12;

int RoundInt(long double v) { return static_cast<int>(std::llrint(v)); }

// The background picture, kept between paintings while its file stays the same.
struct PictureCache {
    std::string path;
    std::filesystem::file_time_type stamp{};
    std::unique_ptr<ui::Picture> picture;
};

// Counts the pictures loaded, so that what is made from one knows when it changed.
unsigned PictureGeneration = 0;

// Returns null for an empty path or a file whose time cannot be read, and leaves the cache
// untouched in those cases. A changed path or modification time discards the old picture before
// loading the new one.
const ui::Picture* BackgroundPicture(const std::string& path) {
    static PictureCache cache;
    if (path.empty()) return nullptr;
    std::error_code ec;
    const auto stamp = std::filesystem::last_write_time(path, ec);
    if (ec) return nullptr;
    // Only a picture that is actually held counts as a hit. After a failed or empty load, each
    // later call with the same path retries the load and bumps the generation again.
    if (cache.picture && cache.path == path && cache.stamp == stamp) return cache.picture.get();
    cache.picture.reset();
    // Bumped before the load, even if it fails, so the tiled layer never reuses tiles made from
    // the previous picture.
    ++PictureGeneration;
    cache.path = path;
    cache.stamp = stamp;
    try {
        auto p = std::make_unique<ui::Picture>();
        p->LoadFromFile(path);
        if (!p->Empty()) cache.picture = std::move(p);
    } catch (const Error&) {
        // An unreadable picture paints like a missing one: plain fill.
    }
    return cache.picture.get();
}

struct Painter {
    ui::Canvas& canvas;
    const PreviewGeometry& g;
    const PreviewStyle& style;
    const ui::Picture* picture;
    // Pixel points of the contour being built; EndContour empties the list after drawing.
    std::vector<ui::Point> points;

    void Add(ui::Point p) {
        // Points past the cap are silently dropped, so a very long contour is drawn truncated.
        if (points.size() < static_cast<std::size_t>(kPreviewMaxContourPoints)) points.push_back(p);
    }

    // Adds an arc as n-1 intermediate points followed by its end point. The arc's start is the
    // previous element's end, which is already in the list. For example, with n = 4 the points lie
    // at a quarter, a half and three quarters of the sweep, and then at the end. If no centre can
    // be found from the bulge, only the end point is added, giving a straight chord.
    void AddElement(const TTempElement& e, const TTempElement* prev) {
        const unsigned code = KindCode(e.Kind);
        const double x = e.X.ToDouble(), y = e.Y.ToDouble();
        if (IsArcCode(code) && prev) {
            const long double x0 = prev->X, y0 = prev->Y;
            Real48 cx, cy, r;
            if (CentreFromBulge(cx, cy, r, code, e.Bulge, x0, y0, x, y)) {
                Real48 a0, a1;
                const long double sweep = ArcSweep(code, a0, a1, cx, cy, x0, y0, x, y);
                const long double start = std::atan2(y0 - cy.ToLongDouble(), x0 - cx.ToLongDouble());
                const int n = ArcPointCount(sweep, r, g.S);
                for (int i = 1; i < n; ++i) {
                    const long double a = start + sweep * i / n;
                    Add(g.ToPixel(static_cast<double>(cx + r * std::cos(a)), static_cast<double>(cy + r * std::sin(a))));
                }
            }
        }
        Add(g.ToPixel(x, y));  // the end point (the last of an arc's points)
    }

    // Needs a non-empty list; it is only called for closed contours, which have more than three
    // points.
    static ui::Rect BoundsOf(const std::vector<ui::Point>& pts) {
        ui::Rect r{pts[0].x, pts[0].y, pts[0].x, pts[0].y};
        for (const auto& p : pts) {
            r.left = std::min(r.left, p.x);
            r.top = std::min(r.top, p.y);
            r.right = std::max(r.right, p.x);
            r.bottom = std::max(r.bottom, p.y);
        }
        return r;
    }

    // The material tiled over the whole image from its top left (every second
    // tile and row mirrored), made once per picture, scale and image size and
    // then only copied through each contour's clip.
    const ui::Picture& TiledLayer() const {
        struct Layer {
            unsigned generation = 0;
            double S = 0;
            int w = 0, h = 0;
            ui::Picture picture;
        };
        static Layer layer;
        const int w = canvas.Width(), h = canvas.Height();
        // The layer is static and shared by all painters; it is rebuilt when the picture
        // generation, the scale or the canvas size changes.
        if (layer.generation != PictureGeneration || layer.S != g.S || layer.w != w || layer.h != h) {
            layer.picture = ui::Picture(w, h);
            // Tile size is the picture's pixel size times the scale, and at least 1. For example,
            // a 64-pixel-wide picture at S = 0.5 tiles every 32 pixels.
            const int tw = std::max(1, RoundInt(picture->Width() * g.S));
            const int th = std::max(1, RoundInt(picture->Height() * g.S));
            layer.picture.GetCanvas().TileDraw({0, 0, w, h}, *picture, tw, th, true);
            layer.generation = PictureGeneration;
            layer.S = g.S;
            layer.w = w;
            layer.h = h;
        }
        return layer.picture;
    }

    // A single point is drawn as a cross. Two or more points are drawn as a polyline, after a fill
    // when the contour is closed. A closed contour needs more than three points with its last
    // equal to its first. The pen is reset to black, width 2, afterwards, so each contour must set
    // its own pen before it starts.
    void EndContour(bool fill, bool stretch) {
        if (points.empty()) return;
        if (points.size() == 1) {
            Cross(points[0]);
        } else {
            const bool closed = points.size() > 3 && points.front().x == points.back().x &&
                                points.front().y == points.back().y;
            if (fill && closed) {
                if (picture) {
                    // The picture is only drawn inside the contour; the clip is cleared again
                    // before the outline is drawn.
                    canvas.SetClipPolygon(points);
                    if (stretch) {
                        canvas.StretchDraw(BoundsOf(points), *picture);
                    } else {
                        canvas.Draw(0, 0, TiledLayer());
                    }
                    canvas.ClearClip();
                } else {
                    const ui::Pen pen = canvas.pen;
                    // The brush polygon is drawn without an outline; the Polyline below draws the
                    // outline, so it is not drawn twice in different pens.
                    canvas.pen.style = ui::PenStyle::Clear;
                    canvas.Polygon(points);
                    canvas.pen = pen;
                }
            }
            canvas.Polyline(points);
        }
        points.clear();
        canvas.pen = {ui::clBlack, 2, ui::PenStyle::Solid};
    }

    void Cross(ui::Point p) {
        // Each arm of the cross is half of kPreviewCrossMm, scaled to pixels, on either side of
        // the point.
        const int h = RoundInt(kPreviewCrossMm / 2 * g.S);
        canvas.MoveTo(p.x - h, p.y);
        canvas.LineTo(p.x + h, p.y);
        canvas.MoveTo(p.x, p.y - h);
        canvas.LineTo(p.x, p.y + h);
    }
};

// Line and arc elements only; non-geometric kinds and codes above ecArcPos are skipped by the
// contour walk.
bool Geometric(const TTempElement& e) { return !IsNonGeometricKind(e.Kind) && KindCode(e.Kind) <= ecArcPos; }

// Inclination triangle of one segment (codes 1-3 with a previous element).
void InclinationMark(ui::Canvas& canvas, const PreviewGeometry& g, int c, const TTempElement& e,
                     const TTempElement& prev) {
    const unsigned code = KindCode(e.Kind);
    const long double x0 = prev.X, y0 = prev.Y, x1 = e.X, y1 = e.Y;
    // For a straight segment the mark sits at the chord's midpoint, with the chord as the tangent.
    // For an arc both are replaced by the point halfway along the sweep and the tangent there.
    long double mx = (x0 + x1) / 2, my = (y0 + y1) / 2;
    long double tx = x1 - x0, ty = y1 - y0;
    Real48 cx, cy, r;
    if (IsArcCode(code) && CentreFromBulge(cx, cy, r, code, e.Bulge, x0, y0, x1, y1)) {
        Real48 a0, a1;
        const long double sweep = ArcSweep(code, a0, a1, cx, cy, x0, y0, x1, y1);
        const long double a = std::atan2(y0 - cy.ToLongDouble(), x0 - cx.ToLongDouble()) + sweep / 2;
        mx = cx + r * std::cos(a);
        my = cy + r * std::sin(a);
        const long double rx = mx - cx, ry = my - cy;
        // The tangent is the radius vector turned a quarter turn; the turning direction depends on
        // the arc's sense.
        if (code == ecArcNeg) {
            tx = -ry;
            ty = rx;
        } else {
            tx = ry;
            ty = -rx;
        }
    }
    const long double len = std::hypot(tx, ty);
    if (len > 0) {
        tx /= len;
        ty /= len;
    } else {
        // A zero-length segment gives a zero direction, so the three triangle corners fall on the
        // midpoint.
        tx = ty = 0;
    }
    long double dx, dy;
    // The sign of the inclination chooses which side of the segment the triangle points to.
    if (e.Inclination > 0) {
        dx = -ty;
        dy = tx;
    } else {
        dx = ty;
        dy = -tx;
    }
    const ui::Point m = g.ToPixel(static_cast<double>(mx), static_cast<double>(my));
    const ui::Point tri[3] = {
        {m.x - RoundInt(c * dx), m.y - RoundInt(c * dy)},
        {m.x + RoundInt(c * (dx + dy)), m.y + RoundInt(c * (dy - dx))},
        {m.x + RoundInt(c * (dx - dy)), m.y + RoundInt(c * (dx + dy))},
    };
    canvas.Polygon(tri);
}

}  // namespace

std::string MaterialPicturePath(std::string_view materialName) {
    return platform::JoinHostPath(platform::HostFolder(), "KOVA/UTILS/MATERIAL/" + std::string(materialName) + ".BMP");
}

// The solid brush set here stays on the canvas. A later PaintPreview without a picture fills
// closed contours in this colour unless the caller changes the brush.
void ClearPreview(ui::Canvas& canvas) {
    canvas.brush = {kPreviewBackground, ui::BrushStyle::Solid};
    canvas.pen = {ui::clBlack, 1, ui::PenStyle::Solid};
    canvas.Rectangle(0, 0, canvas.Width(), canvas.Height());
}

void PaintPreview(ui::Canvas& canvas, const TTempElement* head, const PreviewGeometry& g, const PreviewStyle& style) {
    if (!g.valid) return;
    const ui::Brush callerBrush = canvas.brush;
    Painter p{canvas, g, style, BackgroundPicture(style.backgroundPicture), {}};
    // Straight-cut drawings are outlined only.
    bool fill = style.tab != TemplateTab::TagliRettilinei;
    const bool lapide = style.tab == TemplateTab::Lapide;
    canvas.pen = {ui::clBlack, 2, ui::PenStyle::Solid};

    // Adds the start point and then every geometric element up to the next start element. Skipped
    // elements never become the arc's previous element. It returns that next start, or null at the
    // end of the list.
    auto walkContour = [&](const TTempElement* start) -> const TTempElement* {
        p.Add(g.ToPixel(start->X.ToDouble(), start->Y.ToDouble()));
        const TTempElement* prev = start;
        const TTempElement* e = start->Next;
        for (; e && KindCode(e->Kind) != ecStart; e = e->Next) {
            if (!Geometric(*e)) continue;
            p.AddElement(*e, prev);
            prev = e;
        }
        return e;
    };

    // On the tombstone tab the first slab-outline contour is drawn first, in grey, with the
    // picture stretched to its bounds. Every later contour is then only outlined, so the slab fill
    // is not covered.
    if (lapide) {
        for (const TTempElement* e = head; e; e = e->Next) {
            if (KindCode(e->Kind) == ecStart && !IsNonGeometricKind(e->Kind) &&
                (e->Flags & kContourRoleMask) == kRoleSlabOutline) {
                canvas.pen = {kPreviewGrey, 2, ui::PenStyle::Solid};
                walkContour(e);
                p.EndContour(fill, true);
                break;
            }
        }
        fill = false;
    }

    // Keeps the points of the last contour drawn, for the Irregolare diagonal below, because
    // EndContour clears the painter's list.
    std::vector<ui::Point> lastContour;
    const TTempElement* e = head;
    while (e && (KindCode(e->Kind) != ecStart || IsNonGeometricKind(e->Kind))) e = e->Next;
    while (e) {
        const std::uint32_t role = e->Flags & kContourRoleMask;
        // Slab outlines are skipped here: on Lapide they were drawn above, and on other tabs they
        // are not drawn at all.
        if (role == kRoleSlabOutline) {
            e = e->Next;
            while (e && KindCode(e->Kind) != ecStart) e = e->Next;
            continue;
        }
        if (e->Kind & kKindDashed)
            canvas.pen = {kPreviewDashed, 2, ui::PenStyle::Dash};
        else
            canvas.pen = {role == kRoleGrey ? kPreviewGrey : ui::clBlack, 2, ui::PenStyle::Solid};
        const TTempElement* next = walkContour(e);
        lastContour = p.points;
        // The lapide flag chooses a stretched picture on that tab and the shared tiled layer
        // elsewhere.
        p.EndContour(fill, lapide);
        e = next;
    }

    // Items are painted after the contours so they lie over them, and before the inclination
    // marks.
    if (lapide && style.paintItems) style.paintItems(canvas, g);

    // Inclination marks.
    canvas.pen = {kPreviewInclination, 2, ui::PenStyle::Solid};
    canvas.brush = {kPreviewInclination, ui::BrushStyle::Solid};
    // Triangle size in pixels; for example, a screen width of 1024 gives 3.
    const int c = style.screenWidth / 300;
    for (const TTempElement* q = head; q; q = q->Next) {
        const unsigned code = KindCode(q->Kind);
        // Only line and arc elements that have a previous element get a mark, and only when their
        // inclination does not round to zero.
        if (IsNonGeometricKind(q->Kind) || code < ecLine || code > ecArcPos || !q->Prev) continue;
        if (RoundToPrecision(q->Inclination) == 0) continue;
        InclinationMark(canvas, g, c, *q, *q->Prev);
    }

    // On this tab the diagonal runs from the last contour's first point to its third.
    if (style.tab == TemplateTab::Irregolare && style.irregularKind == 0 && lastContour.size() > 3) {
        canvas.MoveTo(lastContour[0].x, lastContour[0].y);
        canvas.LineTo(lastContour[2].x, lastContour[2].y);
    }
    // Only the brush is restored; the pen stays as the inclination pen.
    canvas.brush = callerBrush;
}

HoleMarkers ComputeHoleMarkers(const PreviewGeometry& g, int imageWidth, int selectedHole) {
    HoleMarkers m;
    const TemplateParameters& p = TemplateParams;
    // Returns an invisible marker when the geometry is invalid, there are no holes, or the index
    // is outside both 0..7 and the hole count.
    if (!g.valid || p.CircularHoleCount < 1 || selectedHole < 0 || selectedHole >= 8 ||
        selectedHole >= p.CircularHoleCount)
        return m;
    const CircularHoleItem& h = p.CircularHoles[selectedHole];
    const double W = p.RectWidth.ToDouble(), H = p.RectHeight.ToDouble();
    // Corners 1 and 3 are on the right and 2 and 3 on the top, with the top at y = 0. Hole offsets
    // are measured inward from that corner. For example, with W = 1000, H = 600 and corner 1, X =
    // 100 and Y = 50 give the corner (1000, 600) and the hole (900, 550).
    const bool right = h.Corner == 1 || h.Corner == 3;
    const bool top = h.Corner == 2 || h.Corner == 3;
    const double rx = right ? W : 0, ry = top ? 0 : H;
    const double hx = right ? W - h.X.ToDouble() : h.X.ToDouble();
    const double hy = top ? h.Y.ToDouble() : H - h.Y.ToDouble();
    const ui::Point c = g.ToPixel(rx, ry);
    const int s1 = imageWidth / 100;
    m.corner = {c.x - s1, c.y - s1, c.x + s1, c.y + s1};
    const ui::Point d = g.ToPixel(hx, hy);
    // The centre marker's half-size comes from the diameter directly, without the preview scale.
    const int s2 = RoundInt(1.2L * p.CircularHoleDiameter.ToLongDouble());
    m.centre = {d.x - s2, d.y - s2, d.x + s2, d.y + s2};
    m.visible = true;
    return m;
}

}  // namespace kvd
