#pragma once

// The one way a text box is bound to a fixed-width text field of one of our files (a
// verse, a title, a lyric block, an expression, a genus's or a passage's name). The box
// shows the field's text without the blanks and NULs that pad it, and takes no more than
// the field keeps, counted in bytes of the files' code page (platform/code_page.h), one a
// character. A character the code page lacks is refused as it is typed or pasted and named
// in a tip beside the box; what does not fit is not taken past the field's end. So the
// text a box shows is the text its field will hold.

#include <QObject>
#include <QString>
#include <cstddef>
#include <string>
#include <string_view>

class QLineEdit;
class QPlainTextEdit;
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

    // Whether the box may change to `after` from what it holds: what comes in holds no
    // character the code page lacks (the first is named in the tip when it does), and the
    // text fits the field or is no longer than before.
    bool takes(const QString& after);

  private:
    FieldBinding(QWidget& box, QLineEdit* line, QPlainTextEdit* lines, std::size_t bytes);
    // The bytes `text` takes in the field.
    std::size_t lengthOf(const QString& text) const;
    // A many-line box changed: what it cannot take is taken out again.
    void linesChanged();

    QWidget& box_;
    QLineEdit* line_ = nullptr;
    QPlainTextEdit* lines_ = nullptr;
    std::size_t bytes_;
    // The text the box held after its last change it took.
    QString accepted_;
    QString refusal_;
    bool mending_ = false;
};

}  // namespace zelmor
