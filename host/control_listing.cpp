/*
 * Lists, as text, the controls on the current page of a shown tab widget. ListPageControls finds
 * the visible widget with the given object name and collects the named, visible widgets of its
 * current page. It sorts each by Qt widget type into a kind, caption and value, orders them as
 * they are read and formats aligned columns. Edits and combo boxes take their caption from the
 * nearest label to their left on the same row. ControlLister polls on a zero-interval timer until
 * its ready callback agrees and a non-empty listing comes back, then keeps that listing and stops.
 */
#include "host/control_listing.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>

#include <algorithm>
#include <vector>

namespace kvdhost {

namespace {

// Drops every "&" (so "&&" vanishes too), turns line breaks into spaces and trims the ends.
std::string Text(const QString& s) {
    QString t = s;
    t.remove('&');  // accelerator marks
    t.replace('\n', ' ');
    return t.trimmed().toStdString();
}

QTabWidget* ShownPageControl(const std::string& name) {
    // The named widget is the tab widget itself, or the frame that holds it
    // (a page control that can show its tabs in rows).
    for (QWidget* w : QApplication::allWidgets()) {
        // Hidden widgets with the same name are passed over; the first visible match decides.
        if (w->objectName().toStdString() != name || !w->isVisible()) continue;
        if (auto* tabs = qobject_cast<QTabWidget*>(w)) return tabs;
        // Only a direct child tab widget of the named frame counts.
        if (auto* tabs = w->findChild<QTabWidget*>(QString(), Qt::FindDirectChildrenOnly)) return tabs;
    }
    return nullptr;
}

// The label that names an edit: on its row, to its left, the nearest one.
std::string CaptionLeftOf(QWidget* control, QWidget* page, const std::vector<QLabel*>& labels) {
    // Both rectangles are mapped into page coordinates so labels from different layouts compare.
    const QRect c(control->mapTo(page, QPoint(0, 0)), control->size());
    QLabel* best = nullptr;
    int bestGap = 1 << 30;
    for (QLabel* l : labels) {
        const QRect r(l->mapTo(page, QPoint(0, 0)), l->size());
        // A label qualifies when its right edge is at most 2 pixels past the control's left edge
        // and its centre is within half the taller height plus 2; a 20-pixel control and a
        // 14-pixel label may be 12 pixels apart vertically.
        if (r.right() > c.left() + 2) continue;
        if (std::abs(r.center().y() - c.center().y()) > std::max(c.height(), r.height()) / 2 + 2) continue;
        // The gap can be -1 or -2 for a slight overlap; the smallest wins, and ties keep the
        // earlier label.
        const int gap = c.left() - r.right();
        if (gap < bestGap) bestGap = gap, best = l;
    }
    return best ? Text(best->text()) : std::string();
}

// Pads UTF-8 text to `width` characters (printf counts bytes).
std::string Pad(const std::string& s, std::size_t width) {
    // Counts every byte that is not a UTF-8 continuation byte, so "é" (two bytes) counts once and
    // is padded to 17 with 16 spaces.
    std::size_t chars = 0;
    for (unsigned char c : s)
        if ((c & 0xC0) != 0x80) ++chars;
    // At least one space is added, so an over-long entry never runs into the next column.
    return s + std::string(chars < width ? width - chars : 1, ' ');
}

// y and x are the widget's top-left in page coordinates and only drive the sort.
struct Row {
    int y, x;
    std::string name, kind, caption, value;
};

}  // namespace

std::string ListPageControls(const std::string& pageControl) {
    QTabWidget* tabs = ShownPageControl(pageControl);
    // An empty result is what ControlLister::Look takes as "not shown yet".
    if (!tabs || !tabs->currentWidget()) return {};
    QWidget* page = tabs->currentWidget();
    std::vector<QLabel*> labels;
    for (QLabel* l : page->findChildren<QLabel*>())
        if (l->isVisibleTo(page) && !l->text().isEmpty()) labels.push_back(l);

    std::vector<Row> rows;
    for (QWidget* w : page->findChildren<QWidget*>()) {
        // The object name is the control's name in the listing, so unnamed widgets are skipped.
        if (w->objectName().isEmpty() || !w->isVisibleTo(page)) continue;
        Row r;
        r.name = w->objectName().toStdString();
        if (auto* e = qobject_cast<QLineEdit*>(w)) {
            r.kind = "edit";
            r.caption = CaptionLeftOf(w, page, labels);
            r.value = e->text().toStdString();
        } else if (auto* m = qobject_cast<QPlainTextEdit*>(w)) {
            r.kind = "memo";
            r.value = Text(m->toPlainText());
        } else if (auto* cb = qobject_cast<QCheckBox*>(w)) {
            r.kind = "check box";
            r.caption = Text(cb->text());
            r.value = cb->isChecked() ? "on" : "off";
        } else if (auto* b = qobject_cast<QPushButton*>(w)) {
            r.kind = "button";
            r.caption = Text(b->text());
        } else if (auto* combo = qobject_cast<QComboBox*>(w)) {
            r.kind = "combo box";
            r.caption = CaptionLeftOf(w, page, labels);
            r.value = std::to_string(combo->currentIndex()) + " " + Text(combo->currentText());
        } else if (auto* list = qobject_cast<QListWidget*>(w)) {
            r.kind = "list box";
            std::string ticked;
            for (int i = 0; i < list->count(); ++i) {
                // One checkable item makes the whole list a check-list box.
                if (list->item(i)->flags() & Qt::ItemIsUserCheckable) {
                    r.kind = "check-list box";
                    if (list->item(i)->checkState() == Qt::Checked) ticked += (ticked.empty() ? "" : ",") + std::to_string(i);
                }
            }
            // A plain list shows its current row (-1 when none); a check-list shows the ticked
            // indices joined by commas, or "ticked -".
            r.value = r.kind == "list box" ? std::to_string(list->currentRow()) : "ticked " + (ticked.empty() ? "-" : ticked);
        } else if (auto* g = qobject_cast<QGroupBox*>(w)) {
            QList<QRadioButton*> radios = g->findChildren<QRadioButton*>(Qt::FindDirectChildrenOnly);
            // Only radio buttons that are direct children make a group a control.
            if (radios.isEmpty()) continue;  // a frame, not a control
            r.kind = "radio group";
            r.caption = Text(g->title());
            for (int i = 0; i < radios.size(); ++i)
                if (radios[i]->isChecked()) r.value = std::to_string(i) + " " + Text(radios[i]->text());
        } else {
            // Labels, radio buttons themselves and every other widget type get no row.
            continue;
        }
        if (!w->isEnabled()) r.kind += " (disabled)";
        const QPoint at = w->mapTo(page, QPoint(0, 0));
        r.y = at.y();
        r.x = at.x();
        rows.push_back(std::move(r));
    }
    // Reading order: rows from the top, left to right.
    std::sort(rows.begin(), rows.end(), [](const Row& a, const Row& b) {
        // Tops within 6 pixels count as one row and are ordered by x.
        if (std::abs(a.y - b.y) > 6) return a.y < b.y;
        return a.x < b.x;
    });
    std::string out = "page: " + Text(tabs->tabText(tabs->currentIndex())) + "\n";
    // Column widths 17, 25 and 33 match the padding of each row below.
    out += Pad("control", 17) + Pad("kind", 25) + Pad("caption", 33) + "value\n";
    for (const Row& r : rows)
        out += Pad(r.name, 17) + Pad(r.kind, 25) + Pad(r.caption.empty() ? "-" : r.caption, 33) + r.value + "\n";
    return out;
}

ControlLister::ControlLister(std::string pageControl, std::function<bool()> ready)
    : pageControl_(std::move(pageControl)), ready_(std::move(ready)) {
    // A zero interval fires whenever the event loop processes events, so each script step gives
    // one look.
    timer_.setInterval(0);
    QObject::connect(&timer_, &QTimer::timeout, this, [this] { Look(); });
    timer_.start();
}

void ControlLister::Look() {
    // Waits until the caller's ready check passes; once done, later timer turns do nothing.
    if (done_ || !ready_()) return;
    listing_ = ListPageControls(pageControl_);
    // An empty listing means the page is not shown yet, so the timer keeps polling.
    if (listing_.empty()) return;
    done_ = true;
    timer_.stop();
}

}  // namespace kvdhost
