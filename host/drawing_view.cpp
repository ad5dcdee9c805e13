/*
 * Shows an element list as a drawing that can be panned and zoomed. ZoomToFit derives scale_ and
 * origin_ from the box of the contours and text corners, and ToScreen maps record coordinates to
 * pixels as origin_ plus coordinates times scale_, with no Y flip. Render draws the contours, then
 * the texts, through that mapping. Wheel and drag change the mapping directly and clear fitted_,
 * so a resize refits only a view the user has not moved.
 */
#include "host/drawing_view.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>
#include <limits>

#include "host/drawing_geometry.h"
#include "host/drawing_texts.h"

namespace kvdhost {

using kvd::TTempElement;

DrawingView::DrawingView(QWidget* parent) : QWidget(parent) {
    setMinimumSize(320, 240);
    // Without tracking, Qt delivers mouseMoveEvent only while a button is held, which is all the
    // panning needs.
    setMouseTracking(false);
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, Qt::white);
    setPalette(pal);
}

void DrawingView::SetDrawing(std::vector<TTempElement> elements) {
    elements_ = std::move(elements);
    ZoomToFit();
}

void DrawingView::ZoomToFit() {
    Extent box = DrawingExtent(elements_);
    for (const DrawnText& t : DrawnTexts(elements_))
        for (const auto& [x, y] : TextCorners(t)) box.Add(x, y);
    // The floors of 1e-6 keep a lone point, or a purely horizontal or vertical drawing, from
    // dividing by zero.
    double w = std::max(box.maxX - box.minX, 1e-6), h = std::max(box.maxY - box.minY, 1e-6);
    if (box.Empty()) {
        scale_ = 1;
        origin_ = QPointF(width() / 2.0, height() / 2.0);
    } else {
        // The scale is nine tenths of the tighter fit. For example, a 200 by 100 box in a 640 by
        // 480 widget gives min(3.2, 4.8) × 0.9 = 2.88 pixels per unit, and the box centre lands on
        // the widget centre.
        scale_ = 0.9 * std::min(width() / w, height() / h);
        double cx = (box.minX + box.maxX) / 2, cy = (box.minY + box.maxY) / 2;
        origin_ = QPointF(width() / 2.0 - cx * scale_, height() / 2.0 - cy * scale_);
    }
    fitted_ = true;
    update();
}

QPointF DrawingView::ToScreen(double x, double y) const { return origin_ + QPointF(x * scale_, y * scale_); }

void DrawingView::Render(QPainter& p, const QSize&) const {
    p.setRenderHint(QPainter::Antialiasing);
    for (const ContourPath& c : ContourPaths(elements_)) {
        QPainterPath path;
        bool started = false;
        for (const QPointF& q : c.points) {
            QPointF s = ToScreen(q.x(), q.y());
            if (!started) {
                path.moveTo(s);
                started = true;
            } else {
                path.lineTo(s);
            }
        }
        // The low byte of colour is red, the next green, then blue.
        QPen pen(QColor(c.colour & 0xFF, (c.colour >> 8) & 0xFF, (c.colour >> 16) & 0xFF), 1.5);
        p.setPen(pen);
        // A path holding only a moveTo draws nothing, so a lone point becomes a cross of 8 pixels.
        if (c.points.size() == 1) {
            QPointF s = ToScreen(c.points[0].x(), c.points[0].y());
            p.drawLine(s - QPointF(4, 0), s + QPointF(4, 0));
            p.drawLine(s - QPointF(0, 4), s + QPointF(0, 4));
        } else {
            p.drawPath(path);
        }
    }
    // Texts at their baseline's start, as high as their records say.
    p.setPen(Qt::black);
    for (const DrawnText& t : DrawnTexts(elements_)) {
        const double pixels = t.height * scale_;
        // The range is written negated so that NaN heights are skipped too. A height of 3.5 at
        // scale 2 draws at 7 pixels; at scale 0.2 it is skipped.
        if (!(pixels >= 1 && pixels < 10000)) continue;
        QFont font("Sans Serif");
        font.setPixelSize(static_cast<int>(std::lround(pixels)));
        // Saving and restoring keeps each text's translation, rotation and font from reaching the
        // next text.
        p.save();
        p.setFont(font);
        p.translate(ToScreen(t.x, t.y));
        p.rotate(-t.rotation);
        p.drawText(QPointF(0, 0), QString::fromStdString(t.text));
        p.restore();
    }
}

void DrawingView::paintEvent(QPaintEvent*) {
    QPainter p(this);
    Render(p, size());
}

void DrawingView::resizeEvent(QResizeEvent*) {
    // A view the user has zoomed or panned keeps its scale and origin across resizes.
    if (fitted_) ZoomToFit();
}

void DrawingView::wheelEvent(QWheelEvent* e) {
    // One notch of 120 gives 1.0015^120 ≈ 1.197, and a negative delta zooms out by the reciprocal.
    // Moving origin_ this way keeps the record point under the cursor still, because origin_ + p ×
    // scale_ equals at both before and after.
    double factor = std::pow(1.0015, e->angleDelta().y());
    QPointF at = e->position();
    origin_ = at + (origin_ - at) * factor;
    scale_ *= factor;
    fitted_ = false;
    update();
}

void DrawingView::mousePressEvent(QMouseEvent* e) { lastDrag_ = e->pos(); }

void DrawingView::mouseMoveEvent(QMouseEvent* e) {
    if (!(e->buttons() & (Qt::LeftButton | Qt::MiddleButton))) return;
    // Adds the pixel movement since the last event; lastDrag_ follows along so that no movement is
    // counted twice.
    origin_ += QPointF(e->pos() - lastDrag_);
    lastDrag_ = e->pos();
    fitted_ = false;
    update();
}

void DrawingView::mouseDoubleClickEvent(QMouseEvent*) { ZoomToFit(); }

}  // namespace kvdhost
