#include "platform/field_binding.h"

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextCursor>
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

// A one-line box checks each change before it is shown.
class FieldValidator final : public QValidator {
  public:
    FieldValidator(FieldBinding& binding, QObject* parent) : QValidator(parent), binding_(binding) {}
    State validate(QString& input, int&) const override {
        return binding_.takes(input) ? Acceptable : Invalid;
    }

  private:
    FieldBinding& binding_;
};

}  // namespace

FieldBinding::FieldBinding(QWidget& box, QLineEdit* line, QPlainTextEdit* lines, std::size_t bytes)
    : QObject(&box), box_(box), line_(line), lines_(lines), bytes_(bytes) {}

FieldBinding& FieldBinding::bind(QLineEdit& box, std::size_t bytes) {
    if (FieldBinding* bound = of(box)) return *bound;
    auto* b = new FieldBinding(box, &box, nullptr, bytes);
    b->accepted_ = box.text();
    // Every character the box may hold is one UTF-16 unit, so the box's own limit is the
    // field's: a paste is cut at the field's end before it is checked.
    box.setMaxLength(static_cast<int>(bytes));
    box.setValidator(new FieldValidator(*b, b));
    connect(&box, &QLineEdit::textChanged, b, [b](const QString& t) { b->accepted_ = t; });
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

bool FieldBinding::takes(const QString& after) {
    const Difference d = differenceOf(accepted_, after);
    // Only what came in is checked: a text loaded with a byte the code page leaves
    // unassigned can still be edited around it.
    const std::string in = after.mid(d.at, d.inserted).toStdString();
    if (const std::string c = firstCharacterOutsideCp1254(in); !c.empty()) {
        refusal_ = QString::fromStdString(characterNotKept(c));
        QToolTip::showText(box_.mapToGlobal(QPoint(0, box_.height())), refusal_, &box_);
        return false;
    }
    const std::size_t length = lengthOf(after);
    return length <= bytes_ || length <= lengthOf(accepted_);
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
    accepted_ = lines_->toPlainText();
}

}  // namespace zelmor
