#pragma once

// The one way a text box is bound to a fixed-width text field of one of our files (a
// verse, a title, a lyric block, an expression, a genus's or a passage's name). The box
// shows the field's text without the blanks and NULs that pad it, and takes no more than
// the field keeps, counted in bytes of the files' code page (platform/code_page.h), one a
// character. A character the code page lacks is refused as it is typed or pasted and named
// in a tip beside the box; what does not fit is not taken past the field's end. So the
// text a box shows is the text its field will hold.
//
// The tip lies over the box's window and takes no clicks: a button it covers (a dialog's
// "Tamam", the genus editor's "Kaydet") answers the first click as it would without it.

#include <QObject>
#include <QPointer>
#include <QString>
#include <cstddef>
#include <string>
#include <string_view>

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QTimer;
class QWidget;

namespace zelmor {

class FieldBinding : public QObject {
    Q_OBJECT
  public:
    // Binds `box` to a field of `bytes` bytes, for as long as the box lives; a box bound
    // before keeps its binding. A line break of a many-line box takes two bytes, as the
    // files keep it: carriage return and line feed.
    static FieldBinding& bind(QLineEdit& box, std::size_t bytes);
    static FieldBinding& bind(QPlainTextEdit& box, std::size_t bytes);
    // The binding of `box`, null when it has none.
    static FieldBinding* of(const QWidget& box);
    ~FieldBinding() override;

    std::size_t bytes() const { return bytes_; }
    // Shows a field's text (UTF-8; the lines of a many-line one separated by carriage
    // return and line feed) without the blanks and NULs that pad it.
    void load(std::string_view text);
    // The box's text as the field takes it: UTF-8, lines separated by carriage return and
    // line feed.
    std::string text() const;
    // The bytes that text takes in the field.
    std::size_t length() const;
    // What the box told last of a character it refused; empty before any.
    const QString& refusal() const { return refusal_; }
    // The name of the tip that tells it, a child of the box's window.
    static constexpr const char* kTipName = "FieldRefusalTip";

    // Whether the box may change to `after` from what it holds: what comes in holds no
    // character the code page lacks (the first is named in the tip when it does), and the
    // text fits the field or is no longer than before.
    bool takes(const QString& after);
    // The same for a one-line box, whose change is first cut at the field's end, between
    // whole characters; `after` and the `cursor` after the change follow the cut.
    bool takesCut(QString& after, int& cursor);

  private:
    FieldBinding(QWidget& box, QLineEdit* line, QPlainTextEdit* lines, std::size_t bytes);
    // The bytes `text` takes in the field.
    std::size_t lengthOf(const QString& text) const;
    // Whether `in`, come into the box, holds a character the code page lacks: the first
    // is named in the tip.
    bool refuses(const QString& in);
    // A many-line box changed: what it cannot take is taken out again.
    void linesChanged();
    // The refusal shown beside the box, over its window; and taken away again.
    void showTip();
    void hideTip();
    bool eventFilter(QObject* watched, QEvent* e) override;

    QWidget& box_;
    QLineEdit* line_ = nullptr;
    QPlainTextEdit* lines_ = nullptr;
    std::size_t bytes_;
    // The text the box held after its last change it took.
    QString accepted_;
    QString refusal_;
    bool mending_ = false;
    QPointer<QLabel> tip_;
    QTimer* tipTimer_ = nullptr;
};

}  // namespace zelmor
