/*
 * Wraps Qt text widgets as the Label, Edit and Memo controls. Each constructor hands a new widget
 * to Control and keeps a typed pointer to it, and Edit and Memo forward every text change to
 * OnChange. Edit can work out a width for a given text and can mark itself unreadable with a red
 * style and an explanatory hint. Memo enforces its own maximum length by cutting the text after
 * each change.
 */
#include "ui/text_controls.h"

#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QStyle>
#include <QTextBlock>

#include "ui/text_util.h"

namespace kvd::ui {

namespace {
QString Q(const std::string& s) { return QString::fromStdString(s); }
}  // namespace

Label::Label(Form* owner, std::string name, Control* parent)
    : Control(owner, std::move(name), parent, new QLabel()), label_(static_cast<QLabel*>(Widget())) {
    label_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    label_->setTextFormat(Qt::PlainText);
    SetClickFromMouse(true);
}

std::string Label::Caption() const { return label_->text().toStdString(); }
void Label::SetCaption(const std::string& text) { label_->setText(Q(text)); }
void Label::SetWordWrap(bool on) { label_->setWordWrap(on); }

Edit::Edit(Form* owner, std::string name, Control* parent)
    : Control(owner, std::move(name), parent, new QLineEdit()), edit_(static_cast<QLineEdit*>(Widget())) {
    QObject::connect(edit_, &QLineEdit::textChanged, [this](const QString&) {
        if (OnChange) OnChange();
    });
}

std::string Edit::Text() const { return edit_->text().toStdString(); }
void Edit::SetText(const std::string& text) { edit_->setText(Q(text)); }

// Negative lengths become 0. A stored 0 means no limit of the control's own, and Qt is then given
// 32767.
void Edit::SetMaxLength(int n) {
    maxLength_ = n < 0 ? 0 : n;
    edit_->setMaxLength(maxLength_ > 0 ? maxLength_ : 32767);
}

void Edit::SetReadOnly(bool on) { edit_->setReadOnly(on); }

// Example: a text advance of 50, no margins and a frame metric of 1 give 50 + 0 + 2 + 4 + 4 = 60.
int Edit::WidthForText(const std::string& text) const {
    const QFontMetrics fm(edit_->font());
    const QMargins m = edit_->textMargins();
    // Qt's line edit keeps 2 px of its own on each side inside the frame.
    const int frame = edit_->hasFrame() ? 2 * edit_->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, edit_) : 0;
    return fm.horizontalAdvance(QString::fromStdString(text)) + m.left() + m.right() + frame + 2 * 2 + 4;
}

// The normal hint is saved when the edit turns unreadable and restored when it turns back. The
// shown hint is "why - hint", or just whichever one is non-empty; "bad number" with hint "Port"
// shows "bad number - Port". Calling again while unreadable only updates the hint.
void Edit::SetUnreadable(bool on, const std::string& why) {
    if (on == unreadable_) {
        if (on) SetHint(why.empty() ? readableHint_ : why + (readableHint_.empty() ? "" : " - " + readableHint_));
        return;
    }
    unreadable_ = on;
    if (on) {
        readableHint_ = Hint();
        edit_->setStyleSheet(QStringLiteral("QLineEdit { border: 2px solid #E00000; background: #FFE4E4; }"));
        SetHint(why.empty() ? readableHint_ : why + (readableHint_.empty() ? "" : " - " + readableHint_));
    } else {
        edit_->setStyleSheet(QString());
        SetHint(readableHint_);
        readableHint_.clear();
    }
}
void Edit::SelectAll() { edit_->selectAll(); }

Memo::Memo(Form* owner, std::string name, Control* parent)
    : Control(owner, std::move(name), parent, new QPlainTextEdit()), memo_(static_cast<QPlainTextEdit*>(Widget())) {
    memo_->setTabChangesFocus(true);
    // setPlainText inside this handler emits textChanged again. cutting_ makes that nested call
    // return at once, so the text is cut once and OnChange fires once, from the outer call.
    QObject::connect(memo_, &QPlainTextEdit::textChanged, [this] {
        if (cutting_) return;
        if (maxLength_ > 0 && memo_->toPlainText().size() > maxLength_) {
            cutting_ = true;
            memo_->setPlainText(memo_->toPlainText().left(maxLength_));
            memo_->moveCursor(QTextCursor::End);
            cutting_ = false;
        }
        if (OnChange) OnChange();
    });
}

std::string Memo::Text() const { return memo_->toPlainText().toStdString(); }
void Memo::SetText(const std::string& text) { memo_->setPlainText(Q(text)); }

// An empty document still has one empty block, which is reported as no lines. A trailing newline
// gives a final empty line.
std::vector<std::string> Memo::Lines() const {
    std::vector<std::string> lines;
    for (QTextBlock b = memo_->document()->begin(); b.isValid(); b = b.next()) lines.push_back(b.text().toStdString());
    if (lines.size() == 1 && lines[0].empty()) lines.clear();
    return lines;
}

// Lines are joined with '\n' and no trailing newline, so Lines() returns the same list, except
// that a single empty line comes back as no lines.
void Memo::SetLines(const std::vector<std::string>& lines) {
    std::string text;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (i) text += '\n';
        text += lines[i];
    }
    SetText(text);
}

// The limit is only stored here and applies on the next text change, so text that is already
// longer stays until it is edited.
void Memo::SetMaxLength(int n) { maxLength_ = n < 0 ? 0 : n; }
void Memo::SetReadOnly(bool on) { memo_->setReadOnly(on); }
void Memo::SetWordWrap(bool on) { memo_->setLineWrapMode(on ? QPlainTextEdit::WidgetWidth : QPlainTextEdit::NoWrap); }

}  // namespace kvd::ui
