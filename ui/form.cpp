/*
 * Implements the top-level window of the UI layer. A form owns its components, builds them from a
 * table of specs, and turns the Qt window's close, key, resize and paint events into calls on its
 * own handlers. ShowModal runs its own loop: it pushes the form on a modal stack, polls
 * modalResult_, lets automation act, and cancels when headless with nothing left to play. Closing
 * goes through OnCloseQuery and then OnClose, whose CloseAction chooses between hiding, staying
 * open and releasing. Close on a modal form only sets mrCancel, so the modal loop does the
 * closing. Window messages reach the form through a registered receiver and are sent on by message
 * number to handlers set with SetMessageHandler.
 */
#include "ui/form.h"

#include <QApplication>
#include <QCursor>
#include <QScreen>
#include <QWidget>
#include <algorithm>

#include "kvd/ui_process.h"
#include "ui/application.h"
#include "ui/automation.h"
#include "ui/canvas.h"
#include "ui/controls.h"
#include "ui/hooked_widget.h"
#include "ui/picture.h"
#include "ui/text_util.h"
#include "ui/ui_log.h"

namespace kvd::ui {

namespace {
// Forms currently inside ShowModal, innermost last. ActiveModalForm reads the back entry, and both
// ShowModal and the destructor erase the form's entry.
std::vector<Form*>& ModalStack() {
    static std::vector<Form*> stack;
    return stack;
}

// Splits on '\n'. Empty input gives no items, but a trailing newline gives a final empty item:
// "a\nb\n" gives {"a", "b", ""}.
std::vector<std::string> ItemsOf(std::string_view items) {
    std::vector<std::string> out;
    if (items.empty()) return out;
    std::size_t start = 0;
    for (;;) {
        std::size_t nl = items.find('\n', start);
        out.emplace_back(items.substr(start, nl == std::string_view::npos ? std::string_view::npos : nl - start));
        if (nl == std::string_view::npos) break;
        start = nl + 1;
    }
    return out;
}

// The control classes that accept any child from a spec. A PageControl takes only tab sheets,
// which Create checks separately.
bool HoldsControls(const Control* c) {
    return dynamic_cast<const GroupBox*>(c) || dynamic_cast<const Panel*>(c) || dynamic_cast<const TabSheet*>(c) ||
           dynamic_cast<const Form*>(c);
}

// The application singleton is touched before the window widget is made. WA_DeleteOnClose is
// turned off, so closing the window does not delete the widget under the form.
QWidget* NewFormWidget() {
    Application::Instance();
    auto* w = new Hooked<QWidget>(nullptr, Qt::Window);
    w->setAttribute(Qt::WA_DeleteOnClose, false);
    QFont f = w->font();
    f.setPointSize(8);  // the forms are laid out for small dialog text
    w->setFont(f);
    return w;
}
}  // namespace

Form* ActiveModalForm() { return ModalStack().empty() ? nullptr : ModalStack().back(); }

// Wraps the platform receiver so its callback forwards each message to Deliver on this form. The
// destructor resets it early, before the controls are taken down.
struct Form::Receiver {
    uiproc::WindowReceiver receiver;
    explicit Receiver(Form* f)
        : receiver([f](std::uint32_t msg, std::uintptr_t w, std::intptr_t l) { f->Deliver(msg, w, l); }) {}
};

// A handle of 0 means the window registry had no free slot. The form is still built and only the
// failure is logged.
Form::Form(std::string name) : Control(this, std::move(name), nullptr, NewFormWidget()) {
    auto* w = static_cast<Hooked<QWidget>*>(Widget());
    w->resize(320, 240);
    w->onClose = [this](QCloseEvent* e) {
        e->ignore();  // the form decides, through its close handlers
        Close();
    };
    w->onKeyPress = [this](QKeyEvent* e) {
        return HandleKey(VirtualKeyFromQt(e->key()), ShiftFromQt(e->modifiers(), 0), true);
    };
    w->onKeyRelease = [this](QKeyEvent* e) {
        // Auto-repeated releases are dropped, so a held key repeats OnKeyDown but gives a single
        // OnKeyUp when it is let go.
        if (e->isAutoRepeat()) return false;
        return HandleKey(VirtualKeyFromQt(e->key()), ShiftFromQt(e->modifiers(), 0), false);
    };
    w->onResize = [this] {
        if (canvasPicture_) canvasPicture_->SetSize(Width(), Height());
        if (OnResize) OnResize();
    };
    w->onPaint = [this](QPainter& p, QPaintEvent*) {
        // OnPaint draws into the canvas picture first, so the drawImage below shows what the
        // handler painted on this pass.
        if (OnPaint) OnPaint(GetCanvas());
        if (canvasPicture_) p.drawImage(0, 0, canvasPicture_->Image());
    };
    Application::Instance().Register(this);
    receiver_ = std::make_unique<Receiver>(this);
    handle_ = receiver_->receiver.Handle();
    if (handle_ == 0) LogLine("Form " + Name() + ": the window registry is full, the form has no handle");
}

// Taking the form off the modal stack keeps ActiveModalForm from returning a pointer to a
// destroyed form.
Form::~Form() {
    Application::Instance().Unregister(this);
    auto& stack = ModalStack();
    stack.erase(std::remove(stack.begin(), stack.end(), this), stack.end());
    receiver_.reset();
    // The derived form is gone already: nothing its controls' widgets signal
    // while they are taken down may reach its handlers.
    for (const auto& c : components_)
        if (auto* ctl = dynamic_cast<Control*>(c.get()); ctl && ctl->Widget())
            QObject::disconnect(ctl->Widget(), nullptr, nullptr, nullptr);
    while (!components_.empty()) components_.pop_back();
}

// Names compare without case through FindComponent, so "Edit1" and "EDIT1" clash. An empty name is
// never checked.
void Form::CheckNewName(const std::string& name) const {
    if (!name.empty() && FindComponent(name))
        throw Error("form " + Name() + " already has a component named " + name);
}

Component* Form::FindComponent(std::string_view name) const {
    for (const auto& c : components_)
        if (EqualsNoCase(c->Name(), name)) return c.get();
    return nullptr;
}

// Removes c and every control whose parent chain reaches c, so removing a panel also drops the
// controls inside it. The walk runs from the back, so erasing at i leaves the indices below i
// valid.
void Form::RemoveComponent(Component* c) {
    auto within = [c](const Component* x) {
        auto* ctl = dynamic_cast<const Control*>(x);
        for (const Control* p = ctl; p; p = p->Parent())
            if (p == c) return true;
        return x == c;
    };
    for (std::size_t i = components_.size(); i-- > 0;)
        if (within(components_[i].get())) components_.erase(components_.begin() + static_cast<std::ptrdiff_t>(i));
}

// Specs are created in table order, so a parent must come before its children. A bad entry throws
// and leaves the earlier entries created.
void Form::Build(std::span<const ControlSpec> table) {
    for (const ControlSpec& spec : table) Create(spec);
}

// Timer and PopupMenu return straight from the switch. They skip the bounds, hint, enabled and
// visible steps below, so only controls reach the static_cast.
Component& Form::Create(const ControlSpec& spec) {
    std::string name(spec.name);
    Control* parent = nullptr;
    if (!spec.parent.empty()) {
        parent = dynamic_cast<Control*>(FindComponent(spec.parent));
        if (!parent)
            throw Error("form " + Name() + ": the parent " + std::string(spec.parent) + " of " + name + " does not exist");
        // A PageControl fails HoldsControls, so any child of it other than a tab sheet throws
        // here.
        bool sheetInPages = spec.cls == ControlClass::TabSheet && dynamic_cast<PageControl*>(parent);
        if (!sheetInPages && !HoldsControls(parent))
            throw Error("form " + Name() + ": " + std::string(spec.parent) + " cannot hold the control " + name);
    }
    // This also catches a tab sheet with no parent at all, because dynamic_cast of a null parent
    // gives null.
    if (spec.cls == ControlClass::TabSheet && !dynamic_cast<PageControl*>(parent))
        throw Error("form " + Name() + ": the tab sheet " + name + " needs a page control as its parent");
    const std::string caption(spec.caption);
    const auto items = ItemsOf(spec.items);

    Component* made = nullptr;
    switch (spec.cls) {
    case ControlClass::Label: {
        auto& c = Add<Label>(name, parent);
        c.SetCaption(caption);
        made = &c;
        break;
    }
    case ControlClass::Edit: {
        auto& c = Add<Edit>(name, parent);
        c.SetMaxLength(spec.maxLength);
        c.SetText(caption);
        made = &c;
        break;
    }
    case ControlClass::Memo: {
        auto& c = Add<Memo>(name, parent);
        c.SetMaxLength(spec.maxLength);
        // For a memo, items win over the caption: the items become its lines if there are any,
        // otherwise the caption is its whole text.
        if (!items.empty())
            c.SetLines(items);
        else
            c.SetText(caption);
        made = &c;
        break;
    }
    case ControlClass::CheckBox: {
        auto& c = Add<CheckBox>(name, parent);
        c.SetCaption(caption);
        made = &c;
        break;
    }
    case ControlClass::RadioGroup: {
        auto& c = Add<RadioGroup>(name, parent);
        c.SetCaption(caption);
        c.SetColumns(spec.columns);
        c.SetItems(items);
        made = &c;
        break;
    }
    case ControlClass::ListBox: {
        auto& c = Add<ListBox>(name, parent);
        c.SetItems(items);
        made = &c;
        break;
    }
    case ControlClass::CheckListBox: {
        auto& c = Add<CheckListBox>(name, parent);
        c.SetItems(items);
        made = &c;
        break;
    }
    case ControlClass::ComboBox: {
        auto& c = Add<ComboBox>(name, parent);
        c.SetItems(items);
        // Only a non-empty caption sets the combo text, so an empty caption leaves the text as
        // SetItems left it.
        if (!caption.empty()) c.SetText(caption);
        made = &c;
        break;
    }
    case ControlClass::ColorBox: made = &Add<ColorBox>(name, parent); break;
    case ControlClass::GroupBox: {
        auto& c = Add<GroupBox>(name, parent);
        c.SetCaption(caption);
        made = &c;
        break;
    }
    case ControlClass::Panel: {
        auto& c = Add<Panel>(name, parent);
        c.SetCaption(caption);
        made = &c;
        break;
    }
    case ControlClass::PageControl: made = &Add<PageControl>(name, parent); break;
    case ControlClass::TabSheet: {
        auto& c = Add<TabSheet>(name, parent);
        c.SetCaption(caption);
        made = &c;
        break;
    }
    case ControlClass::Button: {
        auto& c = Add<Button>(name, parent);
        c.SetCaption(caption);
        c.SetModalResult(spec.modalResult);
        made = &c;
        break;
    }
    case ControlClass::BitButton: {
        auto& c = Add<BitButton>(name, parent);
        c.SetCaption(caption);
        c.SetKind(spec.kind);
        // Unlike Button, mrNone in the spec leaves the button's modal result as it is after
        // SetKind.
        if (spec.modalResult != mrNone) c.SetModalResult(spec.modalResult);
        made = &c;
        break;
    }
    case ControlClass::Image: made = &Add<Image>(name, parent); break;
    case ControlClass::Shape: made = &Add<Shape>(name, parent); break;
    case ControlClass::Timer: {
        auto& t = Add<Timer>(name, parent);
        // The timer stays disabled until its interval is in place, and only then takes the enabled
        // state from the spec.
        t.SetEnabled(false);
        t.SetInterval(spec.interval);
        t.SetEnabled(spec.enabled);
        return t;
    }
    case ControlClass::PopupMenu: return Add<PopupMenu>(name, parent);
    }
    auto* ctl = static_cast<Control*>(made);
    // TabSheet::SetBounds does nothing, so spec bounds for sheets are ignored and the page control
    // places them.
    ctl->SetBounds(spec.left, spec.top, spec.width, spec.height);
    if (!spec.hint.empty()) ctl->SetHint(std::string(spec.hint));
    if (!spec.enabled) ctl->SetEnabled(false);
    if (!spec.visible) ctl->SetVisible(false);
    return *made;
}

std::string Form::Caption() const { return caption_; }

void Form::SetCaption(const std::string& text) {
    caption_ = text;
    Widget()->setWindowTitle(QString::fromStdString(text));
}

void Form::SetClientSize(int width, int height) { Widget()->resize(width, height); }

// Negative sizes clamp to 0. The position is used as given.
void Form::SetBounds(int left, int top, int width, int height) {
    Widget()->move(left, top);
    Widget()->resize(std::max(0, width), std::max(0, height));
}

// Dialog style pins the minimum and maximum size to the current size, so size the form before
// calling this. Switching back lifts both limits.
void Form::SetBorderStyle(BorderStyle b) {
    QWidget* w = Widget();
    if (b == BorderStyle::Dialog) {
        w->setWindowFlags((w->windowFlags() & ~Qt::Window) | Qt::Dialog);
        w->setFixedSize(w->size());
    } else {
        w->setWindowFlags((w->windowFlags() & ~Qt::Dialog) | Qt::Window);
        w->setMinimumSize(0, 0);
        w->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    }
}

// The state is stored even while the form is hidden. Show later applies a stored Maximized.
void Form::SetWindowState(WindowState s) {
    state_ = s;
    if (!Widget()->isVisible()) return;
    if (s == WindowState::Maximized)
        Widget()->showMaximized();
    else if (s == WindowState::Minimized)
        Widget()->showMinimized();
    else
        Widget()->showNormal();
}

// Example: a screen area of 1920x1040 at (0,0) and a 400x300 frame give (760,370). A 2000-wide
// frame gets x = 0.
void Form::Centre() {
    QScreen* screen = QGuiApplication::primaryScreen();
    if (!screen) return;
    QRect area = screen->availableGeometry();
    QSize size = Widget()->frameGeometry().size();
    // A form larger than the screen keeps its top left corner (title bar,
    // first controls) on the screen.
    Widget()->move(area.x() + std::max(0, (area.width() - size.width()) / 2),
                   area.y() + std::max(0, (area.height() - size.height()) / 2));
}

// Centring and OnShow happen only when the form goes from hidden to shown. Calling Show on a
// visible form neither moves it nor fires OnShow again.
void Form::Show() {
    bool wasShown = Widget()->isVisible();
    if (position_ == FormPosition::ScreenCenter && !wasShown) Centre();
    Control::SetVisible(true);
    if (state_ == WindowState::Maximized) Widget()->showMaximized();
    if (!wasShown && OnShow) OnShow();
}

void Form::Hide() { Control::SetVisible(false); }

void Form::SetVisible(bool on) {
    if (on)
        Show();
    else
        Hide();
}

// Runs the close handlers for the modal loop. A veto from OnCloseQuery, or CloseAction::None,
// resets modalResult_ to mrNone so the loop keeps waiting. Otherwise it hides the form, releases
// it on Free, and returns true so ShowModal leaves its loop.
bool Form::CloseModal() {
    bool canClose = true;
    if (OnCloseQuery) OnCloseQuery(canClose);
    if (!canClose) {
        modalResult_ = mrNone;
        return false;
    }
    CloseAction action = CloseAction::Hide;
    if (OnClose) OnClose(action);
    if (action == CloseAction::None) {
        modalResult_ = mrNone;
        return false;
    }
    Hide();
    if (action == CloseAction::Free) Release();
    return true;
}

// Each pass of the loop does one of these, in order: a set result tries to close; a failed script
// aborts; automation gets a turn; headless with nothing to play cancels; otherwise it blocks for
// Qt events and then processes application messages. After the loop, modality is cleared and the
// form leaves the modal stack.
int Form::ShowModal() {
    if (modal_) throw Error("form " + Name() + " is already shown modally");
    Application& app = Application::Instance();
    modalResult_ = mrNone;
    modal_ = true;
    ModalStack().push_back(this);
    Widget()->setWindowModality(Qt::ApplicationModal);
    // Hiding a visible form first makes the modality apply when it is shown again. Show also
    // treats the form as newly shown, so it is centred if set and OnShow fires.
    if (Widget()->isVisible()) Widget()->hide();
    Show();
    app.ProcessMessages();
    for (;;) {
        if (modalResult_ != mrNone) {
            if (CloseModal()) break;
            continue;
        }
        if (ScriptFailed()) {
            modalResult_ = mrAbort;
            LogLine("ShowModal " + Name() + ": the automation script stopped, closed with mrAbort");
            // CloseModal resets the result to mrNone on a veto, so mrAbort is set again and the
            // form is hidden anyway.
            if (!CloseModal()) {
                modalResult_ = mrAbort;
                Hide();
            }
            break;
        }
        // A true return goes round the loop again, so a result the action set is seen before
        // anything else happens.
        if (automation::PlayModal(*this)) continue;
        if (app.Headless()) {
            LogLine("ShowModal " + Name() + ": no automation action left, closed with mrCancel");
            modalResult_ = mrCancel;
            if (!CloseModal()) {
                LogLine("ShowModal " + Name() + ": kept open by its close handlers, closed anyway");
                modalResult_ = mrCancel;
                Hide();
            }
            break;
        }
        // WaitForMoreEvents blocks until an event arrives instead of spinning.
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
        app.ProcessMessages();
    }
    Widget()->setWindowModality(Qt::NonModal);
    auto& stack = ModalStack();
    stack.erase(std::remove(stack.begin(), stack.end(), this), stack.end());
    modal_ = false;
    return modalResult_;
}

// Outside a modal run, the same veto and action steps as CloseModal apply directly. Inside one,
// only mrCancel is set, and ShowModal's loop runs the handlers.
void Form::Close() {
    if (modal_) {
        modalResult_ = mrCancel;
        return;
    }
    bool canClose = true;
    if (OnCloseQuery) OnCloseQuery(canClose);
    if (!canClose) return;
    CloseAction action = CloseAction::Hide;
    if (OnClose) OnClose(action);
    if (action == CloseAction::None) return;
    Hide();
    if (action == CloseAction::Free) Release();
}

// A modal form is cancelled and handed to ReleaseForm rather than DestroyForm while ShowModal is
// still running on it.
void Form::Free() {
    if (modal_) {
        modalResult_ = mrCancel;
        Release();
        return;
    }
    Application::Instance().DestroyForm(this);
}

void Form::Release() { Application::Instance().ReleaseForm(this); }

// The canvas picture is made on first use, at least 1x1 and filled with clBtnFace. Each change to
// it schedules a repaint, and the resize hook keeps it the form's size.
Canvas& Form::GetCanvas() {
    if (!canvasPicture_) {
        canvasPicture_ = std::make_unique<Picture>(std::max(1, Width()), std::max(1, Height()), clBtnFace);
        canvasPicture_->GetCanvas().onChange = [this] { Widget()->update(); };
    }
    return canvasPicture_->GetCanvas();
}

// An empty function removes the handler for msg. Deliver drops messages that have no handler.
void Form::SetMessageHandler(std::uint32_t msg, std::function<void(std::uintptr_t, std::intptr_t)> fn) {
    if (fn)
        messageHandlers_[msg] = std::move(fn);
    else
        messageHandlers_.erase(msg);
}

void Form::Deliver(std::uint32_t msg, std::uintptr_t w, std::intptr_t l) {
    auto it = messageHandlers_.find(msg);
    if (it != messageHandlers_.end()) it->second(w, l);
}

void Form::MoveMouseTo(int x, int y) { QCursor::setPos(Widget()->mapToGlobal(QPoint(x, y))); }

// OnCreate runs at most once; later calls return at once.
void Form::DoCreate() {
    if (created_) return;
    created_ = true;
    if (OnCreate) OnCreate();
}

// Enter (13) and Escape (27) presses click the first usable default or cancel button, in component
// order, and return true. Every other case, including Enter or Escape with no such button, goes to
// OnKeyDown or OnKeyUp and returns false.
bool Form::HandleKey(int vk, ShiftState shift, bool press) {
    if (press) {
        if (vk == 13 || vk == 27) {
            for (const auto& c : components_) {
                auto* b = dynamic_cast<Button*>(c.get());
                if (b && b->Usable() && ((vk == 13 && b->IsDefault()) || (vk == 27 && b->IsCancel()))) {
                    b->Click();
                    return true;
                }
            }
        }
        if (OnKeyDown) OnKeyDown(vk, shift);
        return false;
    }
    if (OnKeyUp) OnKeyUp(vk, shift);
    return false;
}

// Letters and digits keep their Qt codes, which equal their ASCII codes. F1 to F24 map to 112 to
// 135, so F5 gives 116. Keys not listed give 0.
int VirtualKeyFromQt(int k) {
    if (k >= Qt::Key_A && k <= Qt::Key_Z) return k;
    if (k >= Qt::Key_0 && k <= Qt::Key_9) return k;
    if (k >= Qt::Key_F1 && k <= Qt::Key_F24) return 112 + (k - Qt::Key_F1);
    switch (k) {
    case Qt::Key_Return:
    case Qt::Key_Enter: return 13;
    case Qt::Key_Escape: return 27;
    case Qt::Key_Tab: return 9;
    case Qt::Key_Backspace: return 8;
    case Qt::Key_Space: return 32;
    case Qt::Key_PageUp: return 33;
    case Qt::Key_PageDown: return 34;
    case Qt::Key_End: return 35;
    case Qt::Key_Home: return 36;
    case Qt::Key_Left: return 37;
    case Qt::Key_Up: return 38;
    case Qt::Key_Right: return 39;
    case Qt::Key_Down: return 40;
    case Qt::Key_Insert: return 45;
    case Qt::Key_Delete: return 46;
    case Qt::Key_Shift: return 16;
    case Qt::Key_Control: return 17;
    case Qt::Key_Alt: return 18;
    default: return 0;
    }
}

}  // namespace kvd::ui
