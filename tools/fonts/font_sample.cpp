// kvd_font_sample: one line of text laid out by the text engine with each
// font named, drawn from the contours it produced into a PNG (for looking
// at the fonts; the documentation's font picture is made with it).
//   kvd_font_sample OUT.png "text" FONT.ZF7...
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPainterPath>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "base/element_list.h"
#include "base/host_settings.h"
#include "engine/vector_font.h"

namespace {

constexpr double kHeight = 40;  // character height in pixels
constexpr double kMargin = 20;
constexpr double kLabelWidth = 130;
constexpr double kRow = 80;

// One contour list as a painter path: arcs through their centre and sweep.
QPainterPath PathOf(const kvd::TTempElement* head) {
    QPainterPath path;
    QPointF pen;
    for (const kvd::TTempElement* e = head; e; e = e->Next) {
        const QPointF p(static_cast<double>(e->X.ToLongDouble()), static_cast<double>(e->Y.ToLongDouble()));
        const unsigned code = kvd::KindCode(e->Kind);
        if (code == kvd::ecStart) {
            path.moveTo(p);
        } else if (kvd::IsArcCode(code) && e->Bulge.ToLongDouble() != 0) {
            // Code 2 turns from +X towards +Y: on screen (Y down) clockwise.
            const double sweep = 4 * std::atan(std::fabs(static_cast<double>(e->Bulge.ToLongDouble()))) *
                                 (code == kvd::ecArcNeg ? 1 : -1);
            const double dx = p.x() - pen.x(), dy = p.y() - pen.y(), c = std::hypot(dx, dy);
            const double cot = std::cos(sweep / 2) / std::sin(sweep / 2);
            const QPointF centre((pen.x() + p.x()) / 2 - dy / c * c / 2 * cot, (pen.y() + p.y()) / 2 + dx / c * c / 2 * cot);
            const double r = std::hypot(pen.x() - centre.x(), pen.y() - centre.y());
            const int steps = std::max(2, int(std::fabs(sweep) * r / 2));
            const double a0 = std::atan2(pen.y() - centre.y(), pen.x() - centre.x());
            for (int i = 1; i <= steps; ++i) {
                const double a = a0 + sweep * i / steps;
                path.lineTo(centre.x() + r * std::cos(a), centre.y() + r * std::sin(a));
            }
        } else {
            path.lineTo(p);
        }
        pen = p;
    }
    return path;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 4) {
        std::fprintf(stderr, "usage: kvd_font_sample OUT.png TEXT FONT.ZF7...\n");
        return 2;
    }
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    kvd::SetHostDefaults();
    const QString text = QString::fromUtf8(argv[2]);
    const int fonts = argc - 3;
    QImage image(1400, int(2 * kMargin + kRow * fonts), QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    for (int i = 0; i < fonts; ++i) {
        auto& p = kvd::fonts::TextEngine();
        p.FontFileName = argv[3 + i];
        p.OriginX = kMargin + kLabelWidth;
        p.OriginY = -(kMargin + kRow * i + kHeight + 10);  // records have Y down
        p.CharacterHeight = kHeight;
        p.Justification = kvd::fonts::kJustifyLeft;
        p.CharacterDistance = 2;
        p.Lines = {text.toStdU16String()};
        kvd::TTempElement* head = nullptr;
        kvd::TTempElement* tail = nullptr;
        if (!kvd::fonts::LoadVectorFont()) {
            std::fprintf(stderr, "%s: no font\n", argv[3 + i]);
            return 1;
        }
        kvd::fonts::TextToContours(head, tail);
        const QPainterPath path = PathOf(head);
        const bool outline = kvd::fonts::CurrentFont()->fontType == 2;
        if (outline) {
            QPainterPath filled = path;
            filled.setFillRule(Qt::WindingFill);  // holes show only when they run the other way
            painter.fillPath(filled, QColor(200, 210, 230));
        }
        painter.setPen(QPen(QColor(30, 40, 120), 1.5));
        painter.drawPath(path);
        painter.setPen(Qt::gray);
        painter.drawText(QPointF(kMargin, kMargin + kRow * i + kHeight + 10),
                         QString::fromStdString(std::filesystem::path(argv[3 + i]).filename().string()));
        std::printf("%s: %zu elements\n", argv[3 + i], kvd::ElementCount(head));
        kvd::DisposeElementList(head);
    }
    painter.end();
    return image.save(QString::fromUtf8(argv[1])) ? 0 : 1;
}
