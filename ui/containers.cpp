/*
 * Provides the container controls: a group box; a panel that can host an OpenGL view; and a page
 * control with its tab sheets. A TabSheet registers itself with its parent PageControl when
 * constructed and removes itself when destroyed, and the page control keeps sheets_ in the same
 * order as the tabs of its QTabWidget. In multi-line mode the tab widget's own bar is hidden and a
 * TabRows header drawn above it; SyncRows rebuilds that header from the sheets after every change.
 * The flag updating_ keeps OnChange quiet for page changes made by the code, so it fires only for
 * a person's choice. Each sheet is a scroll area whose client grows to where its controls reach.
 */
#include "ui/containers.h"

#include <algorithm>

#include <QChildEvent>
#include <QCursor>
#include <QFrame>
#include <QGroupBox>
#include <QMouseEvent>
#include <QScrollArea>
#include <QStyleOptionTab>
#include <QStylePainter>
#include <QTabBar>
#include <QOpenGLContext>
#include <QOpenGLWidget>
#include <QSurfaceFormat>
#include <QTabWidget>

#include "kvd/error.h"
#include "ui/hooked_widget.h"
#include "ui/picture.h"
#include "ui/ui_log.h"

namespace kvd::ui {

namespace {
QString Q(const std::string& s) { return QString::fromStdString(s); }

// Forwards the three OpenGL callbacks to the hooks; each hook may be empty, and the call is then
// skipped.
class OpenGLView : public QOpenGLWidget {
public:
    // The format is set in the constructor, before the widget is shown, because a QOpenGLWidget
    // takes its format only before it is first shown.
    explicit OpenGLView(OpenGLHooks hooks, QWidget* parent) : QOpenGLWidget(parent), hooks_(std::move(hooks)) {
        QSurfaceFormat f = format();
        f.setRenderableType(QSurfaceFormat::OpenGL);
        f.setProfile(QSurfaceFormat::CompatibilityProfile);
        f.setDepthBufferSize(24);
        setFormat(f);
    }

protected:
    void initializeGL() override {
        if (hooks_.initialize) hooks_.initialize();
    }
    void resizeGL(int w, int h) override {
        if (hooks_.resize) hooks_.resize(w, h);
    }
    void paintGL() override {
        if (hooks_.paint) hooks_.paint();
    }

private:
    OpenGLHooks hooks_;
};
}  // namespace

// ---- GroupBox

GroupBox::GroupBox(Form* owner, std::string name, Control* parent)
    : Control(owner, std::move(name), parent, new QGroupBox()), box_(static_cast<QGroupBox*>(Widget())) {
    SetClickFromMouse(true);
}

std::string GroupBox::Caption() const { return box_->title().toStdString(); }
void GroupBox::SetCaption(const std::string& text) { box_->setTitle(Q(text)); }

// ---- Panel

Panel::Panel(Form* owner, std::string name, Control* parent)
    : Control(owner, std::move(name), parent, new Hooked<QFrame>()), frame_(static_cast<QFrame*>(Widget())) {
    auto* h = static_cast<Hooked<QFrame>*>(frame_);
    // The caption is drawn centred only while no OpenGL view covers the panel.
    h->onPaint = [this](QPainter& p, QPaintEvent*) {
        if (gl_ || Caption().empty()) return;
        p.setPen(frame_->palette().color(QPalette::WindowText));
        p.drawText(frame_->rect(), Qt::AlignCenter, Q(Caption()));
    };
    // Keeps the OpenGL view over the frame's contents, inside the bevel.
    h->onResize = [this] {
        if (gl_) gl_->setGeometry(frame_->contentsRect());
    };
    SetBevel(Bevel::Raised);
    SetClickFromMouse(true);
}

Panel::~Panel() = default;

void Panel::SetCaption(const std::string& text) {
    Control::SetCaption(text);
    frame_->update();
}

// The frame style changes the width of the bevel and with it contentsRect, so the OpenGL view is
// fitted again.
void Panel::SetBevel(Bevel outer) {
    switch (outer) {
    case Bevel::None: frame_->setFrameStyle(QFrame::NoFrame); break;
    case Bevel::Lowered: frame_->setFrameStyle(QFrame::Panel | QFrame::Sunken); break;
    case Bevel::Raised: frame_->setFrameStyle(QFrame::Panel | QFrame::Raised); break;
    }
    if (gl_) gl_->setGeometry(frame_->contentsRect());
}

bool OpenGLViewsAvailable() {
    // An OpenGL widget on a platform without OpenGL (offscreen) takes the
    // whole window down when it is painted: ask once whether a context can be made.
    static const bool available = [] {
        QOpenGLContext probe;
        return probe.create();
    }();
    return available;
}

void Panel::HostOpenGL(OpenGLHooks hooks) {
    // Leaves gl_ unset, so UpdateOpenGL then does nothing and GrabOpenGL throws.
    if (!OpenGLViewsAvailable()) {
        LogLine("Panel " + Name() + ": no OpenGL on this platform, the view is not shown");
        return;
    }
    // Hosting again replaces the previous view; deleting a null gl_ does nothing.
    delete gl_;
    gl_ = new OpenGLView(std::move(hooks), frame_);
    gl_->setGeometry(frame_->contentsRect());
    gl_->show();
    WatchWidget(gl_);
}

void Panel::UpdateOpenGL() {
    if (gl_) gl_->update();
}

Picture Panel::GrabOpenGL() {
    // Throws when no view is hosted, including when HostOpenGL found no OpenGL.
    if (!gl_) throw Error("panel " + Name() + " hosts no OpenGL view");
    Picture pic;
    pic.Assign(gl_->grabFramebuffer());
    return pic;
}

// ---- multi-line tabs and scrolling sheets

// The tab header of a multi-line page control: the visible tabs flow into
// rows as wide as the control, every row stretched to the full width, drawn
// with the style's own tab shapes.
class TabRows : public QWidget {
public:
    explicit TabRows(QWidget* parent) : QWidget(parent) { setAttribute(Qt::WA_Hover); }

    struct Tab {
        QString text;
        bool visible = true;
    };
    std::vector<Tab> tabs;
    int current = -1;
    std::function<void(int)> onChoose;

    // Places the tabs for `width`; returns the height of the rows.
    int Arrange(int width) {
        rects_.assign(tabs.size(), QRect());
        rowCount_ = 0;
        int h = 0;
        // The height is taken over all tabs, hidden ones included, so every row has the same
        // height.
        for (std::size_t i = 0; i < tabs.size(); ++i) h = std::max(h, TabSize(tabs[i].text).height());
        std::vector<std::vector<int>> rows(1);
        int x = 0;
        for (std::size_t i = 0; i < tabs.size(); ++i) {
            if (!tabs[i].visible) continue;
            const int w = TabSize(tabs[i].text).width();
            // A tab wider than the control still gets a row of its own, because a new row is
            // started only when x > 0.
            if (x > 0 && x + w > width) {
                rows.emplace_back();
                x = 0;
            }
            rects_[i] = QRect(x, 0, w, h);
            rows.back().push_back(static_cast<int>(i));
            x += w;
        }
        // The row list starts with one empty row, which is left empty only when no tab is visible;
        // the count is then 0.
        if (rows.back().empty()) rows.pop_back();
        rowCount_ = static_cast<int>(rows.size());
        for (std::size_t r = 0; r < rows.size(); ++r) {
            int used = 0;
            for (int i : rows[r]) used += rects_[static_cast<std::size_t>(i)].width();
            const int n = static_cast<int>(rows[r].size());
            // Clamped so that an over-wide lone tab keeps its own width instead of shrinking.
            const int extra = std::max(0, width - used);
            int left = 0;
            for (int k = 0; k < n; ++k) {
                QRect& q = rects_[static_cast<std::size_t>(rows[r][static_cast<std::size_t>(k)])];
                // Spreads the spare pixels evenly, giving the remainder one pixel each to the
                // first tabs: an extra of 7 over 3 tabs gives 3, 2 and 2.
                const int w = q.width() + extra / n + (k < extra % n ? 1 : 0);
                q = QRect(left, static_cast<int>(r) * h, w, h);
                left += w;
            }
        }
        update();
        return rowCount_ * h;
    }
    int RowCount() const { return rowCount_; }
    int RowHeight() const {
        int h = 0;
        for (const Tab& t : tabs) h = std::max(h, TabSize(t.text).height());
        return h;
    }
    // Rows the visible tabs take at `width`, without placing them.
    int RowsAt(int width) const {
        int rows = 0, x = 0;
        for (const Tab& t : tabs) {
            if (!t.visible) continue;
            const int w = TabSize(t.text).width();
            if (rows == 0 || (x > 0 && x + w > width)) {
                ++rows;
                x = 0;
            }
            x += w;
        }
        return rows;
    }
    // Every visible tab has the room the style asks for its caption.
    bool AllWhole() const {
        for (std::size_t i = 0; i < tabs.size(); ++i)
            if (tabs[i].visible && (rects_.size() <= i || rects_[i].width() < TabSize(tabs[i].text).width()))
                return false;
        return true;
    }

protected:
    // Every tab is drawn as a middle tab without focus; only the current one is marked as
    // selected.
    void paintEvent(QPaintEvent*) override {
        QStylePainter p(this);
        for (std::size_t i = 0; i < tabs.size() && i < rects_.size(); ++i) {
            if (!tabs[i].visible) continue;
            QStyleOptionTab opt;
            opt.initFrom(this);
            opt.rect = rects_[i];
            opt.text = tabs[i].text;
            opt.shape = QTabBar::RoundedNorth;
            opt.position = QStyleOptionTab::Middle;
            opt.state &= ~QStyle::State_HasFocus;
            if (static_cast<int>(i) == current) opt.state |= QStyle::State_Selected;
            // initFrom marks the whole widget as hovered, so the hover state is kept only on the
            // tab under the cursor.
            if (!opt.rect.contains(mapFromGlobal(QCursor::pos()))) opt.state &= ~QStyle::State_MouseOver;
            p.drawControl(QStyle::CE_TabBarTab, opt);
        }
    }
    // A left click on a visible tab passes its index to onChoose; a click outside every tab is
    // ignored.
    void mousePressEvent(QMouseEvent* e) override {
        if (e->button() != Qt::LeftButton) return;
        for (std::size_t i = 0; i < tabs.size() && i < rects_.size(); ++i)
            if (tabs[i].visible && rects_[i].contains(e->position().toPoint())) {
                if (onChoose) onChoose(static_cast<int>(i));
                return;
            }
    }

private:
    // The size a tab bar gives a tab with this caption, the style's margins included.
    QSize TabSize(const QString& text) const {
        QStyleOptionTab opt;
        opt.initFrom(this);
        opt.text = text;
        opt.shape = QTabBar::RoundedNorth;
        const QFontMetrics fm(font());
        const QSize contents(fm.horizontalAdvance(text) + style()->pixelMetric(QStyle::PM_TabBarTabHSpace, &opt, this),
                             fm.height() + style()->pixelMetric(QStyle::PM_TabBarTabVSpace, &opt, this));
        QSize size = style()->sizeFromContents(QStyle::CT_TabBarTab, &opt, contents, this);
        // Rows of tabs stack: a little less height than a lone tab bar keeps
        // them compact without touching the caption.
        size.setHeight(std::max(fm.height() + 6, size.height() - 4));
        return size;
    }

    std::vector<QRect> rects_;
    int rowCount_ = 0;
};

namespace {

// The widget of a page control: the tab widget, with the multi-line header
// above it when that is on.
class PagesFrame : public QWidget {
public:
    PagesFrame() = default;
    QTabWidget* tabs = nullptr;
    TabRows* rows = nullptr;
    // The rows take their height at the current width, and the tab widget gets what is left, never
    // a negative height.
    void Arrange() {
        if (!tabs || !rows) return;
        int top = 0;
        if (rows->isVisibleTo(this)) {
            top = rows->Arrange(width());
            rows->setGeometry(0, 0, width(), top);
        }
        tabs->setGeometry(0, top, width(), std::max(0, height() - top));
    }

protected:
    void resizeEvent(QResizeEvent*) override { Arrange(); }
};

// The surface of a tab sheet: as large as the page, or as large as its
// controls reach when they need more, with scroll bars then.
class SheetScroller : public QScrollArea {
public:
    SheetScroller() {
        setFrameShape(QFrame::NoFrame);
        // The client is stretched to the viewport unless its minimum size is larger; only then do
        // the scroll bars appear.
        setWidgetResizable(true);
        setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
        setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
        auto* client = new QWidget();
        client->setAutoFillBackground(false);
        setWidget(client);
        viewport()->setAutoFillBackground(false);
        client->installEventFilter(this);
    }

protected:
    // The client's minimum size follows where its controls reach.
    bool eventFilter(QObject* o, QEvent* e) override {
        QWidget* client = widget();
        if (o == client && e->type() == QEvent::ChildAdded) {
            // Controls are placed after they are made: watch them move.
            if (auto* w = qobject_cast<QWidget*>(static_cast<QChildEvent*>(e)->child())) w->installEventFilter(this);
            Fit();
        } else if (o == client && e->type() == QEvent::Show) {
            Fit();
        } else if (o != client && o->parent() == client &&
                   (e->type() == QEvent::Move || e->type() == QEvent::Resize || e->type() == QEvent::ShowToParent ||
                    e->type() == QEvent::HideToParent)) {
            Fit();
        }
        return QScrollArea::eventFilter(o, e);
    }
    void showEvent(QShowEvent* e) override {
        Fit();
        QScrollArea::showEvent(e);
    }
    void resizeEvent(QResizeEvent* e) override {
        Fit();
        QScrollArea::resizeEvent(e);
    }

private:
    // Example: a single visible child at (10, 10) sized 100 x 20 reaches right 109 and bottom 29,
    // so the client needs 111 x 31; with no visible child the need is 1 x 1.
    void Fit() {
        QWidget* client = widget();
        QRect reach;
        for (QObject* o : client->children())
            if (auto* w = qobject_cast<QWidget*>(o); w && !w->isHidden()) reach |= w->geometry();
        const QSize need(std::max(0, reach.right() + 2), std::max(0, reach.bottom() + 2));
        // Set only on change, so the many calls caused by each move and resize do nothing while
        // the reach stays the same.
        if (client->minimumSize() != need) client->setMinimumSize(need);
    }
};

}  // namespace

// ---- TabSheet

TabSheet::TabSheet(Form* owner, std::string name, Control* parent)
    : Control(owner, std::move(name), parent, new SheetScroller()), pages_(dynamic_cast<PageControl*>(parent)) {
    // A parent that is not a PageControl makes the cast give null, and construction fails.
    if (!pages_) throw Error("the tab sheet " + Name() + " needs a page control as its parent");
    client_ = static_cast<QScrollArea*>(Widget())->widget();
    // Registers after the scroll area exists, because AddSheet adds the sheet's widget as a tab.
    pages_->AddSheet(this);
}

TabSheet::~TabSheet() { pages_->RemoveSheet(this); }

void TabSheet::SetCaption(const std::string& text) {
    Control::SetCaption(text);
    pages_->SyncTab(this);
}

void TabSheet::SetTabVisible(bool on) {
    tabVisible_ = on;
    pages_->SyncTab(this);
}

int TabSheet::PageIndex() const {
    // Linear search; -1 when the sheet is not listed.
    for (int i = 0; i < pages_->PageCount(); ++i)
        if (pages_->Page(i) == this) return i;
    return -1;
}

// ---- PageControl

PageControl::PageControl(Form* owner, std::string name, Control* parent)
    : Control(owner, std::move(name), parent, new PagesFrame()) {
    auto* frame = static_cast<PagesFrame*>(Widget());
    tabs_ = new QTabWidget(frame);
    rows_ = new TabRows(frame);
    // Hidden by default: a new page control is in one-row mode.
    rows_->hide();
    frame->tabs = tabs_;
    frame->rows = rows_;
    // A click on the rows goes through Choose, which fires OnChange only when the page really
    // changes.
    rows_->onChoose = [this](int i) { Choose(Page(i)); };
    // Also called when the code changes the page; updating_ is set then, and OnChange does not
    // fire from here.
    QObject::connect(tabs_, &QTabWidget::currentChanged, [this](int i) {
        rows_->current = i;
        rows_->update();
        if (!updating_ && OnChange) OnChange();
    });
    frame->Arrange();
}

void PageControl::SetMultiLine(bool on) {
    multiLine_ = on;
    tabs_->tabBar()->setVisible(!on);
    rows_->setVisible(on);
    SyncRows();
}

void PageControl::SyncRows() {
    rows_->tabs.clear();
    for (TabSheet* s : sheets_) rows_->tabs.push_back({Q(s->Caption()), s->TabVisible()});
    rows_->current = tabs_->currentIndex();
    static_cast<PagesFrame*>(Widget())->Arrange();
}

// At least one row, even when no tab is visible.
int PageControl::TabRowsAt(int width) const { return multiLine_ ? std::max(1, rows_->RowsAt(width)) : 1; }

int PageControl::ExtraTabRowsHeight() const {
    if (!multiLine_) return 0;
    // The height beyond the first row: three rows 24 pixels high give 48.
    return (TabRowsAt(Width()) - 1) * rows_->RowHeight();
}

int PageControl::TabRowCount() const { return multiLine_ ? std::max(1, rows_->RowCount()) : 1; }

bool PageControl::AllTabsShown() const {
    if (multiLine_) return rows_->AllWhole();
    // One row: the tab bar shows every tab whole only without scroll arrows.
    return tabs_->tabBar()->sizeHint().width() <= tabs_->width();
}

void PageControl::AddSheet(TabSheet* sheet) {
    // Adding the first tab makes it current and emits currentChanged; updating_ keeps that from
    // counting as a person's choice.
    updating_ = true;
    sheets_.push_back(sheet);
    tabs_->addTab(sheet->Widget(), Q(sheet->Caption()));
    updating_ = false;
    SyncRows();
}

// A sheet that goes away is no change of page by a person.
void PageControl::RemoveSheet(TabSheet* sheet) {
    updating_ = true;
    int i = sheet->PageIndex();
    if (i >= 0) {
        // The widgets may already be gone during teardown; sheets_ is still updated, so the list
        // stays free of the dead sheet.
        if (Widget() && sheet->Widget()) tabs_->removeTab(i);
        sheets_.erase(sheets_.begin() + i);
    }
    updating_ = false;
    if (Widget()) SyncRows();
}

void PageControl::SyncTab(TabSheet* sheet) {
    int i = sheet->PageIndex();
    if (i < 0) return;
    // Hiding the current tab can move the current page, which is likewise no person's choice.
    updating_ = true;
    tabs_->setTabText(i, Q(sheet->Caption()));
    tabs_->setTabVisible(i, sheet->TabVisible());
    updating_ = false;
    SyncRows();
}

TabSheet* PageControl::Page(int index) const {
    // Out of range gives null; with no pages currentIndex is -1, so ActivePage is null.
    return index >= 0 && index < PageCount() ? sheets_[static_cast<std::size_t>(index)] : nullptr;
}

TabSheet* PageControl::ActivePage() const { return Page(tabs_->currentIndex()); }
int PageControl::ActivePageIndex() const { return tabs_->currentIndex(); }

void PageControl::SetActivePage(TabSheet* sheet) {
    if (!sheet) return;
    SetActivePageIndex(sheet->PageIndex());
}

void PageControl::SetActivePageIndex(int index) {
    // Indices out of range are ignored; OnChange is never fired here.
    if (index < 0 || index >= PageCount()) return;
    updating_ = true;
    tabs_->setCurrentIndex(index);
    updating_ = false;
    rows_->current = tabs_->currentIndex();
    rows_->update();
}

void PageControl::Choose(TabSheet* sheet) {
    TabSheet* before = ActivePage();
    SetActivePage(sheet);
    // Choosing the active page or a null sheet leaves the page as it was and fires nothing.
    if (ActivePage() != before && OnChange) OnChange();
}

}  // namespace kvd::ui
