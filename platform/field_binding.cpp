#include "platform/field_binding.h"

#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextCursor>
#include <QTimer>
#include <QToolTip>
#include <QValidator>
#include <algorithm>

#include "platform/code_page.h"

namespace zelmor {
namespace {

// Where two texts differ: `after` holds `inserted` characters from `at` where `before`
// held `removed`.
struct Difference {
    qsizetype at, removed, inserted;
};
Difference differenceOf(const QString& before, const QString& after) {
    const qsizetype shorter = std::min(before.size(), after.size());
    qsizetype p = 0;
    while (p < shorter && before[p] == after[p]) ++p;
    qsizetype s = 0;
    while (s < shorter - p && before[before.size() - 1 - s] == after[after.size() - 1 - s]) ++s;
    return {p, before.size() - p - s, after.size() - p - s};
}

// The change of a one-line box whose cursor stands at `cursor`: the box puts it after
// what was typed or pasted, which says where that went where the text around repeats it
// ("a" typed before "a").
Difference changeBefore(const QString& before, const QString& after, int cursor) {
    Difference d = differenceOf(before, after);
    const qsizetype at = cursor - d.inserted;
    if (at >= 0 && at <= after.size() - d.inserted && after.left(at) == before.left(at) &&
        after.mid(at + d.inserted) == before.mid(at + d.removed))
        d.at = at;
    return d;
}

// A one-line box checks each change before it is shown.
class FieldValidator final : public QValidator {
  public:
    FieldValidator(FieldBinding& binding, QObject* parent) : QValidator(parent), binding_(binding) {}
    State validate(QString& input, int& cursor) const override {
        return binding_.takesCut(input, cursor) ? Acceptable : Invalid;
    }

  private:
    FieldBinding& binding_;
};

}  // namespace

FieldBinding::FieldBinding(QWidget& box, QLineEdit* line, QPlainTextEdit* lines, std::size_t bytes)
    : QObject(&box), box_(box), line_(line), lines_(lines), bytes_(bytes) {
    tipTimer_ = new QTimer(this);
    tipTimer_->setSingleShot(true);
    connect(tipTimer_, &QTimer::timeout, this, &FieldBinding::hideTip);
    // The tip goes when the box is left or goes away: whatever the user turns to next is
    // not covered by it.
    box.installEventFilter(this);
}

FieldBinding::~FieldBinding() {
    // The tip belongs to the window, which may outlive the box.
    if (tip_) tip_->deleteLater();
}

FieldBinding& FieldBinding::bind(QLineEdit& box, std::size_t bytes) {
    if (FieldBinding* bound = of(box)) return *bound;
    auto* b = new FieldBinding(box, &box, nullptr, bytes);
    b->accepted_ = box.text();
    // The field's end is found by the check, by whole characters. The box's own limit
    // counts UTF-16 units and would cut a character outside the Basic Multilingual Plane (a
    // surrogate pair) to its first half, which the code page takes as "?"; twice the field
    // lets every character that starts within the field reach the check whole.
    box.setMaxLength(static_cast<int>(2 * bytes));
    box.setValidator(new FieldValidator(*b, b));
    connect(&box, &QLineEdit::textChanged, b, [b](const QString& t) {
        b->accepted_ = t;
        b->hideTip();
    });
    return *b;
}

FieldBinding& FieldBinding::bind(QPlainTextEdit& box, std::size_t bytes) {
    if (FieldBinding* bound = of(box)) return *bound;
    auto* b = new FieldBinding(box, nullptr, &box, bytes);
    b->accepted_ = box.toPlainText();
    connect(&box, &QPlainTextEdit::textChanged, b, [b] { b->linesChanged(); });
    return *b;
}

FieldBinding* FieldBinding::of(const QWidget& box) {
    return box.findChild<FieldBinding*>(QString(), Qt::FindDirectChildrenOnly);
}

void FieldBinding::load(std::string_view text) {
    QString shown = QString::fromStdString(withoutPadding(text));
    if (lines_) {
        shown.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
        accepted_ = shown;
        lines_->setPlainText(shown);
    } else {
        line_->setText(shown);
    }
}

std::string FieldBinding::text() const {
    if (line_) return line_->text().toStdString();
    return lines_->toPlainText().replace('\n', QStringLiteral("\r\n")).toStdString();
}

std::size_t FieldBinding::length() const { return lengthOf(line_ ? line_->text() : lines_->toPlainText()); }

std::size_t FieldBinding::lengthOf(const QString& text) const {
    // A line break is kept as carriage return and line feed.
    return cp1254Length(text.toStdString()) + static_cast<std::size_t>(text.count('\n'));
}

bool FieldBinding::refuses(const QString& in) {
    const std::string c = firstCharacterOutsideCp1254(in.toStdString());
    if (c.empty()) return false;
    refusal_ = QString::fromStdString(characterNotKept(c));
    showTip();
    return true;
}

bool FieldBinding::takes(const QString& after) {
    const Difference d = differenceOf(accepted_, after);
    // Only what came in is checked: a text loaded with a byte the code page leaves
    // unassigned can still be edited around it.
    if (refuses(after.mid(d.at, d.inserted))) return false;
    const std::size_t length = lengthOf(after);
    return length <= bytes_ || length <= lengthOf(accepted_);
}

bool FieldBinding::takesCut(QString& after, int& cursor) {
    const Difference d = changeBefore(accepted_, after, cursor);
    const QString in = after.mid(d.at, d.inserted);
    const QString around = after.left(d.at) + after.mid(d.at + d.inserted);
    // What came in is taken up to the field's end, by whole characters, one byte each.
    const std::size_t limit = std::max(bytes_, lengthOf(accepted_));
    const std::size_t room = limit - std::min(limit, lengthOf(around));
    qsizetype end = 0;
    for (std::size_t taken = 0; end < in.size() && taken < room; ++taken)
        end += in[end].isHighSurrogate() && end + 1 < in.size() && in[end + 1].isLowSurrogate() ? 2 : 1;
    // Only what fits is checked, so a paste is cut at the field's end before it is.
    if (refuses(in.left(end))) return false;
    if (end == in.size()) return true;
    // Nothing of it fits: the box stays as it was.
    if (end == 0 && d.removed == 0) return false;
    after = around.left(d.at) + in.left(end) + around.mid(d.at);
    cursor = static_cast<int>(d.at + end);
    return true;
}

void FieldBinding::linesChanged() {
    if (mending_) return;
    const QString now = lines_->toPlainText();
    const Difference d = differenceOf(accepted_, now);
    const QString in = now.mid(d.at, d.inserted);
    QString kept = in;
    if (!takes(now)) {
        if (!firstCharacterOutsideCp1254(in.toStdString()).empty()) {
            // A character the code page lacks: nothing of the change is taken.
            kept = accepted_.mid(d.at, d.removed);
        } else {
            // Too long: what came in is taken up to the field's end.
            std::size_t excess = lengthOf(now) - std::max(bytes_, lengthOf(accepted_));
            while (excess > 0 && !kept.isEmpty()) {
                excess -= std::min<std::size_t>(excess, kept.back() == '\n' ? 2 : 1);
                kept.chop(1);
            }
        }
    }
    if (kept != in) {
        mending_ = true;
        QTextCursor cursor(lines_->document());
        cursor.setPosition(static_cast<int>(d.at));
        cursor.setPosition(static_cast<int>(d.at + d.inserted), QTextCursor::KeepAnchor);
        cursor.insertText(kept);
        lines_->setTextCursor(cursor);
        mending_ = false;
    }
    if (accepted_ != lines_->toPlainText()) hideTip();
    accepted_ = lines_->toPlainText();
}

void FieldBinding::showTip() {
    QWidget* window = box_.window();
    if (!tip_ || tip_->parentWidget() != window) {
        if (tip_) tip_->deleteLater();
        // A child of the window rather than a window of its own: a tool-tip window over a
        // button takes the press meant for the button and only goes away with it.
        tip_ = new QLabel(window);
        tip_->setObjectName(kTipName);
        tip_->setAttribute(Qt::WA_TransparentForMouseEvents);
        tip_->setFocusPolicy(Qt::NoFocus);
        tip_->setPalette(QToolTip::palette());
        tip_->setFont(QToolTip::font());
        tip_->setForegroundRole(QPalette::ToolTipText);
        tip_->setBackgroundRole(QPalette::ToolTipBase);
        tip_->setAutoFillBackground(true);
        tip_->setFrameStyle(QFrame::Box | QFrame::Plain);
        tip_->setMargin(2);
    }
    tip_->setText(refusal_);
    tip_->setWordWrap(false);
    tip_->adjustSize();
    QSize size = tip_->size();
    if (size.width() > window->width()) {
        tip_->setWordWrap(true);
        size = QSize(window->width(), tip_->heightForWidth(window->width()));
    }
    // Below the box where the window has room for it, else above.
    const QPoint corner = box_.mapTo(window, QPoint(0, 0));
    int y = corner.y() + box_.height();
    if (y + size.height() > window->height()) y = std::max(0, corner.y() - size.height());
    const int x = std::clamp(corner.x(), 0, std::max(0, window->width() - size.width()));
    tip_->setGeometry(QRect(QPoint(x, y), size));
    tip_->raise();
    tip_->show();
    // As long as a tool tip of its length would stay.
    tipTimer_->start(10000 + 40 * static_cast<int>(refusal_.size()));
}

void FieldBinding::hideTip() {
    tipTimer_->stop();
    if (tip_) tip_->hide();
}

bool FieldBinding::eventFilter(QObject* watched, QEvent* e) {
    if (watched == &box_ && (e->type() == QEvent::FocusOut || e->type() == QEvent::Hide)) hideTip();
    return QObject::eventFilter(watched, e);
}

}  // namespace zelmor
