#pragma once

// A picture control: shows a canvas image inside a sunken border. The canvas is what
// the drawing code draws on and what tests inspect; this widget only shows it.

#include <QColor>
#include <QImage>
#include <QWidget>
#include <functional>

namespace zelmor {

class PictureBox : public QWidget {
    Q_OBJECT
  public:
    // `border` is the width the frame takes on each side (2 for the drawing surfaces,
    // 0 for the palette strips).
    PictureBox(QWidget* parent, const QString& name, int border = 2);

    int border() const { return border_; }
    // Shows `image` (not owned; it must outlive the widget or be replaced first).
    void setImage(const QImage* image);
    const QImage* image() const { return image_; }
    // What is shown is drawn afresh for every part painted: `drawing` gives the rows
    // [top, top + rows) of the image's width. The image still gives the size.
    using Drawing = std::function<QImage(int top, int rows)>;
    void setDrawing(Drawing drawing) { drawing_ = std::move(drawing); }
    // Sizes the widget so that its drawing area is w × h.
    void setDrawingSize(int w, int h) { resize(w + 2 * border_, h + 2 * border_); }
    int drawingWidth() const { return width() - 2 * border_; }
    int drawingHeight() const { return height() - 2 * border_; }
    // Places a child by coordinates inside the drawing area.
    void placeChild(QWidget* child, int x, int y) { child->move(x + border_, y + border_); }
    void setBackColor(QColor c);

  signals:
    void pressed(QPoint drawingPos, Qt::MouseButton button);

  protected:
    void paintEvent(QPaintEvent*) override;
    void mousePressEvent(QMouseEvent* e) override;

  private:
    const QImage* image_ = nullptr;
    Drawing drawing_;
    int border_;
    QColor back_ = Qt::white;
};

}  // namespace zelmor
