// The syllable entry window HeceGir.

#include <QCloseEvent>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "app/edit_tools.h"
#include "app/main_window.h"
#include "app/program.h"
#include "edit/syllables.h"
#include "platform/field_binding.h"
#include "session/document_session.h"

namespace zelmor {

// Builds the entry window once and keeps it in heceGir_, which Mn_Hece_Click reuses on every later
// opening.
void EditTools::createSyllableEntry() {
    auto* d = new QWidget(&window_, Qt::Window | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    d->setObjectName("HeceGir");
    d->setWindowTitle(QString::fromUtf8("Hece Girişi"));
    d->setAttribute(Qt::WA_DeleteOnClose);
    d->setFixedSize(900, 180);
    d->installEventFilter(this);
    const char* names[] = {"But_hece_manuel", "But_hece_otomatik", "But_hece_vazgeç"};
    const char* captions[] = {"Manuel", "Otomatik", "VAZGEÇ"};
    const SyllableButton buttons[] = {SyllableButton::Manual, SyllableButton::Automatic,
                                      SyllableButton::Cancel};
    // The three buttons are stacked 42 pixels apart, with tops at 8, 50 and 92, and each closes
    // through closeSyllableEntry with its own SyllableButton.
    for (int i = 0; i < 3; ++i) {
        auto* b = new QPushButton(QString::fromUtf8(captions[i]), d);
        b->setObjectName(QString::fromUtf8(names[i]));
        b->setGeometry(8, 8 + 42 * i, 90, 36);
        connect(b, &QPushButton::clicked, this, [this, button = buttons[i]] { closeSyllableEntry(button); });
    }
    QFont f("Arial");
    f.setPointSizeF(15.75);
    f.setBold(true);
    // Boxes are numbered 1 to 4 to match HeceKutusu_, while the session's verses count from 0, so
    // box k edits verse k - 1. Their tops fall at 6, 48, 90 and 132.
    for (int k = 1; k <= 4; ++k) {
        auto* box = new QLineEdit(d);
        box->setObjectName(QString("HeceKutusu(%1)").arg(k));
        HeceKutusu_[static_cast<std::size_t>(k)] = box;
        box->setGeometry(106, 6 + 42 * (k - 1), 786, 38);
        box->setFont(f);
        FieldBinding::bind(*box, kVerseBoxLength);
        connect(box, &QLineEdit::textChanged, this, [this, box, k](const QString& t) {
            // A box of blanks is emptied as soon as it changes.
            const std::string emptied = blankVerseBox(t.toStdString());
            // When blankVerseBox reduces a change such as "   " to nothing, the box is cleared
            // instead. The clear fires textChanged again with "", which passes this test and
            // reaches typeVerse as an empty verse.
            if (emptied.empty() && !t.isEmpty()) {
                box->clear();
                return;
            }
            session().typeVerse(k - 1, t.toStdString());
        });
    }
    heceGir_ = d;
}

void EditTools::Mn_Hece_Click() {
    session().openVerseWindow();
    // The session may refuse to open the verse window, and then nothing is shown.
    if (!session().windows().verses) return;
    if (!heceGir_) createSyllableEntry();
    // The boxes are copied by value, so the four loads below cannot change what is being read.
    const auto verses = session().windows().verses->boxes;
    // The boxes tell the session what they load: the verses it opened on.
    for (std::size_t k = 1; k <= 4; ++k)
        FieldBinding::bind(*HeceKutusu_[k], kVerseBoxLength).load(verses[k - 1]);
    controls_.Frame3->hide();
    // Beside the panel of the following line.
    QWidget* next = controls_.Picture7;
    // The window's corner goes to the point 40 pixels right of and below Picture7's corner, mapped
    // through the main window to the screen.
    heceGir_->move(window_.mapToGlobal(next->mapTo(&window_, QPoint(40, 40))));
    heceGir_->show();
    heceGir_->raise();
    heceGir_->activateWindow();
    HeceKutusu_[1]->setFocus();
    controls_.Image2->hide();
}

void EditTools::closeSyllableEntry(SyllableButton button) {
    if (!heceGir_) return;
    // A refusal from the session keeps the window open with its message. Otherwise the window is
    // only hidden, for reuse, and the panels hidden on opening come back.
    if (auto refusal = session().closeVerseWindow(button)) {
        program_.dialogs.message(*refusal, MsgButtons::Ok);
        return;
    }
    heceGir_->hide();
    controls_.Frame3->show();
    controls_.Image2->show();
}

}  // namespace zelmor
