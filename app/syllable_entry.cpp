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

namespace zelmor {

void EditTools::createSyllableEntry() {
    auto* d = new QWidget(&window_, Qt::Window | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    d->setObjectName("HeceGir");
    d->setWindowTitle(QString::fromUtf8("Hece Girişi"));
    d->setAttribute(Qt::WA_DeleteOnClose);
    d->setFixedSize(900, 180);
    d->installEventFilter(this);
    const char* names[] = {"But_hece_manuel", "But_hece_otomatik", "But_hece_vazgeç"};
    const char* captions[] = {"Manuel", "Otomatik", "VAZGEÇ"};
    for (int i = 0; i < 3; ++i) {
        auto* b = new QPushButton(QString::fromUtf8(captions[i]), d);
        b->setObjectName(QString::fromUtf8(names[i]));
        b->setGeometry(8, 8 + 42 * i, 90, 36);
        const int how = i == 0 ? 1 : i == 1 ? 2 : 0;
        connect(b, &QPushButton::clicked, this,
                [this, how] { edit([this, how] { closeSyllableEntry(how); }); });
    }
    QFont f("Arial");
    f.setPointSizeF(15.75);
    f.setBold(true);
    for (int k = 1; k <= 4; ++k) {
        auto* box = new QLineEdit(d);
        box->setObjectName(QString("HeceKutusu(%1)").arg(k));
        HeceKutusu_[static_cast<std::size_t>(k)] = box;
        box->setGeometry(106, 6 + 42 * (k - 1), 786, 38);
        box->setFont(f);
        FieldBinding::bind(*box, kVerseBoxLength);
        connect(box, &QLineEdit::textChanged, box, [box](const QString& t) {
            const std::string emptied = blankVerseBox(t.toStdString());
            if (emptied.empty() && !t.isEmpty()) box->clear();
        });
    }
    heceGir_ = d;
}

void EditTools::Mn_Hece_Click() {
    if (!heceGir_) createSyllableEntry();
    const auto verses = loadVerses(program_.score.CurrentLine);
    for (std::size_t k = 1; k <= 4; ++k)
        FieldBinding::bind(*HeceKutusu_[k], kVerseBoxLength).load(verses[k - 1]);
    controls_.Frame3->hide();
    // Beside the panel of the following line.
    QWidget* next = controls_.Picture7;
    heceGir_->move(window_.mapToGlobal(next->mapTo(&window_, QPoint(40, 40))));
    heceGir_->show();
    heceGir_->raise();
    heceGir_->activateWindow();
    HeceKutusu_[1]->setFocus();
    controls_.Image2->hide();
    SECILEN = window_.editor.SelectedElement;
}

void EditTools::closeSyllableEntry(int how) {
    if (!heceGir_) return;
    std::array<std::string, 4> boxes;
    for (std::size_t k = 1; k <= 4; ++k) boxes[k - 1] = HeceKutusu_[k]->text().toStdString();
    const SyllableButton button = how == 0   ? SyllableButton::Cancel
                                  : how == 1 ? SyllableButton::Manual
                                             : SyllableButton::Automatic;
    if (auto refusal = zelmor::closeSyllableEntry(program_.score.CurrentLine, button, boxes, SECILEN)) {
        program_.dialogs.message(*refusal, MsgButtons::Ok);
        return;
    }
    heceGir_->hide();
    controls_.Frame3->show();
    controls_.Image2->show();
    if (how != 0) redraw();
}

}  // namespace zelmor
