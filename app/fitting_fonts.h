#pragma once

// Faces for texts that must fit a width the window's layout fixes: the control keeps its
// size, and its face narrows, then shrinks, until the longest text fits.

#include <QFont>
#include <QStringList>

class QAbstractButton;
class QListWidget;

namespace zelmor {

// The first face in which every text is at most `width` pixels wide: `start` itself,
// then `start`'s face a pixel smaller at a time down to 10 pixels, then the narrow
// dialog face from `start`'s size down to 8 pixels (where the search ends, fitting or
// not).
QFont fontFittingWidth(const QFont& start, const QStringList& texts, int width);

// The width an item's text has in `list` when its vertical scroll bar is shown.
int listTextWidth(const QListWidget& list);
// The list's items as they read: blanks at their ends carry nothing to see.
QStringList listTexts(const QListWidget& list);
// Gives `list` the face in which its longest item fits, and its items rows of that face.
void fitListFont(QListWidget& list);

// The width a caption has on `button`, clear of its edges.
int buttonTextWidth(const QAbstractButton& button);
// Gives `button` the face in which its caption fits clear of its edges.
void fitButtonFont(QAbstractButton& button);

}  // namespace zelmor
