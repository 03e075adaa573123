#include "app/fitting_fonts.h"

#include <QAbstractButton>
#include <QFontInfo>
#include <QFontMetrics>
#include <QListWidget>
#include <QScrollBar>
#include <QStyle>
#include <algorithm>

#include "app/program.h"

namespace zelmor {

namespace {

// The smallest the program's own face is made, where the dots of Ü and İ still stand
// clear of the capitals; the narrow face may go smaller still.
constexpr int kSmallestOwnPixels = 10, kSmallestNarrowPixels = 8;

bool fits(const QFont& font, const QStringList& texts, int width) {
    const QFontMetrics fm(font);
    // Both the text's advance and its ink, which can reach beyond the advance.
    return std::all_of(texts.begin(), texts.end(), [&](const QString& t) {
        return std::max(fm.horizontalAdvance(t), fm.boundingRect(t).width()) <= width;
    });
}

}  // namespace

QFont fontFittingWidth(const QFont& start, const QStringList& texts, int width) {
    if (fits(start, texts, width)) return start;
    const int startPixels = QFontInfo(start).pixelSize();
    // The same face, smaller, keeps the window's look; then the narrow face.
    QFont f = start;
    for (int px = startPixels - 1; px >= kSmallestOwnPixels; --px) {
        f.setPixelSize(px);
        if (fits(f, texts, width)) return f;
    }
    QFont narrow = narrowDialogFont();
    narrow.setBold(start.bold());
    narrow.setItalic(start.italic());
    for (int px = startPixels;; --px) {
        narrow.setPixelSize(px);
        if (px <= kSmallestNarrowPixels || fits(narrow, texts, width)) return narrow;
    }
}

namespace {

// What the style leaves on either side of an item's text.
int itemTextMargin(const QListWidget& list) {
    return list.style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, &list) + 1;
}

}  // namespace

int listTextWidth(const QListWidget& list) {
    // The frame on both sides, the vertical bar, and the item's own text margins.
    const int bar = list.style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, &list);
    return list.width() - 2 * list.frameWidth() - bar - 2 * itemTextMargin(list);
}

QStringList listTexts(const QListWidget& list) {
    QStringList texts;
    for (int i = 0; i < list.count(); ++i) {
        QString t = list.item(i)->text();
        while (t.endsWith(QChar(' '))) t.chop(1);
        texts << t;
    }
    return texts;
}

void fitListFont(QListWidget& list) {
    // Each fitting starts from the face the list had before the first, so new items or a
    // wider list can take a larger face again.
    const char* kDesignFont = "zelmorDesignFont";
    if (!list.property(kDesignFont).isValid()) list.setProperty(kDesignFont, list.font());
    const QFont start = list.property(kDesignFont).value<QFont>();
    const QFont font = fontFittingWidth(start, listTexts(list), listTextWidth(list));
    list.setFont(font);
    // What fits needs no ellipsis, and the blanks after an item's text are not worth one.
    list.setTextElideMode(Qt::ElideNone);
    // Rows of the face's own height would cut the dots of Ü, Ö and İ, which reach above
    // its ascent; an item no wider than the list keeps the horizontal bar away.
    const QFontMetrics fm(font);
    const int row = std::max(fm.height(), fm.boundingRect(QString::fromUtf8("ÜÖİĞ")).height()) + 6;
    const QStringList texts = listTexts(list);
    for (int i = 0; i < list.count(); ++i)
        list.item(i)->setSizeHint(QSize(fm.horizontalAdvance(texts[i]) + 2 * itemTextMargin(list), row));
}

int buttonTextWidth(const QAbstractButton& button) {
    // The button's frame and a blank as wide as it on either side.
    const int frame = button.style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, &button);
    return button.width() - 4 * std::max(frame, 2);
}

void fitButtonFont(QAbstractButton& button) {
    button.setFont(fontFittingWidth(button.font(), {button.text()}, buttonTextWidth(button)));
}

}  // namespace zelmor
