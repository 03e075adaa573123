/*
 * The genus editor window: its list shows the names in `program_.genera`, and choosing one draws
 * the ruler with that genus on it and loads its name into the name box. A click on the ruler
 * writes a degree straight into the chosen genus's offsets and redraws, while moving the pointer
 * only fills the six readouts. Each name change goes into the table at once and tells the main
 * window, which passes it to the session and the performance plan. "Kaydet" renames, refills the
 * list and writes the genus file; "Vazgeç" reads the table back from that file. The main window's
 * menu item makes the editor once and disables itself until the editor closes.
 */
#include "app/genus_editor.h"

#include <QCloseEvent>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QLocale>
#include <QMouseEvent>
#include <QPushButton>

#include "analysis/genus_ruler.h"
#include "app/main_window.h"
#include "app/performance_plan.h"
#include "app/picture_box.h"
#include "app/program.h"
#include "platform/field_binding.h"

namespace zelmor {

namespace {

// The genus file's name in the program folder, which both saving and reloading resolve through
// `program_.pathOf`.
const char* const kGenusFile = "Cinsler.dat";

// The ruler reports the pointer moving over it as well as clicks.
class RulerBox : public PictureBox {
  public:
    // Mouse tracking makes moves arrive with no button held, so the readouts follow the bare
    // pointer.
    RulerBox(QWidget* parent, std::function<void(QPoint)> moved)
        : PictureBox(parent, QStringLiteral("PicCins")), moved_(std::move(moved)) {
        setMouseTracking(true);
        setCursor(Qt::CrossCursor);
    }

  protected:
    void mouseMoveEvent(QMouseEvent* e) override {
        // The widget position less the box's border on each axis gives the drawing-area
        // coordinates the editor's handlers take.
        moved_(e->position().toPoint() - QPoint(border(), border()));
        // Passing the event on keeps the picture box's own move handling.
        PictureBox::mouseMoveEvent(e);
    }

  private:
    std::function<void(QPoint)> moved_;
};

// The first character of the system locale's decimal point, or '.' when the locale gives none; the
// readouts format their distances with it.
QChar userDecimalSeparator() {
    const QString s = QLocale::system().decimalPoint();
    return s.isEmpty() ? QChar('.') : s.at(0);
}

}  // namespace

GenusEditor::GenusEditor(Program& program, QWidget* owner)
    : QWidget(owner, Qt::Window), program_(program), ruler_(kRulerWidth, kRulerHeight) {
    setObjectName("FormCins");
    // Closing destroys the editor rather than only hiding it.
    setAttribute(Qt::WA_DeleteOnClose);
    setFont(narrowDialogFont());
    setWindowTitle(QString::fromUtf8("Çeşni tanımlamaları"));
    setFixedSize(961, 698);
    createControls();
}

void GenusEditor::createControls() {
    auto label = [](QWidget* parent, const char* name, const char* text, QRect r) {
        auto* l = new QLabel(QString::fromUtf8(text), parent);
        l->setObjectName(name);
        l->setGeometry(r);
        return l;
    };
    label(this, "Label1", "         Tanımlı  Çeşniler", QRect(8, 16, 133, 17));
    list_ = new QListWidget(this);
    list_->setObjectName(QString::fromUtf8("CinsListesi"));
    list_->setGeometry(8, 36, 133, 290);
    list_->setSelectionMode(QAbstractItemView::SingleSelection);
    // The signal also fires when the selection is cleared; the check keeps the ruler from being
    // redrawn with no genus chosen.
    connect(list_, &QListWidget::itemSelectionChanged, this, [this] {
        if (selectedGenus() >= 0) CinsListesi_Click();
    });
    label(this, "Label2", "Yeni Ad", QRect(12, 344, 121, 17));
    text1_ = new QLineEdit(QStringLiteral("Text1"), this);
    text1_->setObjectName("Text1");
    text1_->setGeometry(8, 364, 137, 21);
    FieldBinding::bind(*text1_, kGenusNameLength);
    // Loading a genus's name into the box also fires this; `Text1_Change` then finds the text
    // equal to the shown name and returns without renaming.
    connect(text1_, &QLineEdit::textChanged, this, &GenusEditor::Text1_Change);

    auto* vazgec = new QPushButton(QString::fromUtf8("Vazgeç"), this);
    vazgec->setObjectName("But_CinsVazgec");
    vazgec->setGeometry(8, 400, 65, 21);
    connect(vazgec, &QPushButton::clicked, this, &GenusEditor::But_CinsVazgec_Click);
    auto* kaydet = new QPushButton(QString::fromUtf8("Kaydet"), this);
    kaydet->setObjectName("But_CinsTamam");
    kaydet->setGeometry(76, 400, 69, 21);
    connect(kaydet, &QPushButton::clicked, this, &GenusEditor::But_CinsTamam_Click);

    auto* frame = new QGroupBox(QString::fromUtf8("Imlecin Yeri"), this);
    frame->setObjectName("Frame1");
    frame->setGeometry(8, 440, 133, 209);
    const QColor buttonFace = palette().color(QPalette::Button);
    auto caption = [&](const char* name, const char* text, int y) {
        QLabel* l = label(frame, name, text, QRect(8, y, 121, 13));
        QPalette p = l->palette();
        p.setColor(QPalette::WindowText, QColor(255, 0, 0));
        p.setColor(QPalette::Window, buttonFace);
        l->setPalette(p);
        l->setAutoFillBackground(true);
    };
    caption("Label3", "Karara uzaklık", 24);
    caption("Label6", "Üst komşusuna uzaklık", 84);
    caption("Label9", "Alt komşusuna uzaklık", 148);
    // Pairs of label number and row: two rows (komas and cents) under each of the three red
    // captions. The numbers index `readouts_`, whose other slots stay null.
    const std::pair<int, int> readoutRows[] = {{4, 40}, {5, 56}, {7, 100}, {8, 116}, {10, 164}, {11, 180}};
    for (auto [n, y] : readoutRows) {
        QLabel* l = label(frame, "", "", QRect(8, y, 121, 13));
        l->setObjectName(QString("Label%1").arg(n));
        QPalette p = l->palette();
        p.setColor(QPalette::Window, buttonFace);
        l->setPalette(p);
        l->setAutoFillBackground(true);
        readouts_[n] = l;
    }

    // Moves and presses on the ruler reach the editor in drawing-area coordinates; the pressed
    // button is ignored.
    auto* box = new RulerBox(this, [this](QPoint p) { PicCins_MouseMove(p.x(), p.y()); });
    box->setGeometry(148, 4, 804, 660);
    // The box paints `ruler_`'s image directly, so each redraw into `ruler_` needs only an
    // `update()` of the box.
    box->setImage(&ruler_.image());
    connect(box, &PictureBox::pressed, this,
            [this](QPoint p, Qt::MouseButton) { PicCins_MouseDown(p.x(), p.y()); });
    rulerBox_ = box;
}

void GenusEditor::Form_Load() {
    // The ruler's geometry is fixed (analysis/genus_ruler.h); the list shows every name
    // with its trailing blanks.
    refillList(-1);
}

void GenusEditor::refillList(int index) {
    {
        // The blocker keeps clearing and refilling from firing selection changes, which would
        // otherwise redraw against a half-filled list.
        const QSignalBlocker quiet(list_);
        list_->clear();
        for (const GenusEntry& g : program_.genera) list_->addItem(genusNameText(g));
    }
    // Selecting after the blocker has gone lets the selection change redraw the ruler for that
    // genus; with -1 nothing is selected and the ruler keeps its picture.
    if (index >= 0) list_->setCurrentRow(index);
}

int GenusEditor::selectedGenus() const {
    const QList<QListWidgetItem*> items = list_->selectedItems();
    // The list allows one selection at most, so the first selected item is the chosen one.
    return items.isEmpty() ? -1 : list_->row(items.first());
}

void GenusEditor::CinsListesi_Click() { CetvelCiz(); }

void GenusEditor::CetvelCiz() {
    // The whole ruler is drawn with no genus marked (-1), then the chosen genus over it.
    zelmor::CetvelCiz(ruler_, program_.genera, -1);
    std::int16_t chosen = static_cast<std::int16_t>(selectedGenus());
    if (chosen >= 0) CinsCiz(chosen);
    rulerBox_->update();
}

// Any number outside the table draws nothing.
void GenusEditor::CinsCiz(std::int16_t& CinsNo) {
    if (CinsNo < 0 || CinsNo >= static_cast<int>(program_.genera.size())) return;
    const GenusEntry& g = program_.genera[static_cast<std::size_t>(CinsNo)];
    zelmor::CinsCiz(ruler_, g);
    if (selectedGenus() >= 0)
        FieldBinding::bind(*text1_, kGenusNameLength).load(genusNameForEditing(g).toStdString());
    rulerBox_->update();
}

void GenusEditor::PicCins_MouseDown(int x, int y) {
    const int chosen = selectedGenus();
    if (chosen < 0) return;
    // The column under x and the degree at height y go straight into the shared table; `CetvelCiz`
    // then shows the new degree.
    program_.genera[static_cast<std::size_t>(chosen)].Offsets[static_cast<std::size_t>(rulerColumn(x))] =
        degreeAtHeight(y);
    CetvelCiz();
}

void GenusEditor::PicCins_MouseMove(int x, int y) {
    const int chosen = selectedGenus();
    if (chosen < 0) return;
    // The pointer's height above the tonic line, positive above it: a pointer 30 pixels above that
    // line stores 30.
    pointerHeight_ = static_cast<std::int16_t>(kRulerTonicLine - y);
    const PointerReadouts r =
        pointerReadouts(program_.genera[static_cast<std::size_t>(chosen)], x, y, userDecimalSeparator());
    readouts_[4]->setText(r.tonicKoma);
    readouts_[5]->setText(r.tonicCent);
    readouts_[7]->setText(r.upperKoma);
    readouts_[8]->setText(r.upperCent);
    readouts_[10]->setText(r.lowerKoma);
    readouts_[11]->setText(r.lowerCent);
}

void GenusEditor::Text1_Change() {
    const int chosen = selectedGenus();
    if (chosen < 0) return;
    GenusEntry& genus = program_.genera[static_cast<std::size_t>(chosen)];
    // The name as shown is stored back only when it differs, so a never-written name
    // shown empty stays as the file had it.
    if (text1_->text() == genusNameForEditing(genus)) return;
    // The box takes only what the name keeps; were it given more, the name stays as it
    // was and "Kaydet" says why.
    renameGenus(genus, text1_->text());
    // The list keeps its old text until the next refill; only the main window's lists are told
    // here.
    namesChanged();
}

void GenusEditor::But_CinsTamam_Click() {
    const int chosen = selectedGenus();
    if (chosen < 0) return;
    // A refusal shows its message and stops there: the list is not refilled and the file is not
    // written.
    if (auto refusal = renameGenus(program_.genera[static_cast<std::size_t>(chosen)], text1_->text())) {
        program_.dialogs.message(*refusal, MsgButtons::Ok, MsgIcon::Exclamation, kAppTitle);
        return;
    }
    // Refilling shows the new name and selects the same row again, which redraws the ruler.
    refillList(chosen);
    namesChanged();
    // The program folder, where start-up reads the file back.
    if (auto saved = saveGenusFile(program_.pathOf(kGenusFile), program_.genera); !saved.ok())
        program_.dialogs.message("Çeşniler kaydedilemedi.\n\n" + saved.error(), MsgButtons::Ok,
                                 MsgIcon::Exclamation, kAppTitle);
}

void GenusEditor::But_CinsVazgec_Click() {
    const int chosen = selectedGenus();
    if (chosen < 0) return;
    // Whether the program folder holds exactly this file name, which the reload takes into
    // account.
    const bool present = folderHoldsExactly(program_.programFolder, kGenusFile);
    if (auto reloaded = reloadGenusTable(program_.pathOf(kGenusFile), present, program_.genera);
        !reloaded.ok())
        program_.dialogs.message(reloaded.error() + "\n\nÇeşniler olduğu gibi kaldı.", MsgButtons::Ok,
                                 MsgIcon::Exclamation, kAppTitle);
    // The list is refilled whether or not the reload failed, so it shows whatever the table now
    // holds.
    refillList(chosen);
    namesChanged();
}

void GenusEditor::closeEvent(QCloseEvent* e) {
    // Form_Unload: the menu item opens a new editor again.
    if (auto* main = qobject_cast<ARAYUZ*>(parentWidget())) main->setMenuEnabled("Mn_baskılar", true);
    QWidget::closeEvent(e);
}

void GenusEditor::namesChanged() {
    if (auto* main = qobject_cast<ARAYUZ*>(parentWidget())) main->generaChanged();
}

// --- The main window's menu item ------------------------------------------------------------

void ARAYUZ::generaChanged() {
    // The session first, then the performance plan's genus list.
    session_->generaChanged();
    plan_->genusListFollows();
}

void ARAYUZ::Mn_baskılar_Click() {
    // The menu item stays disabled while the editor is open; the editor's close event enables it
    // again.
    setMenuEnabled("Mn_baskılar", false);
    // An editor is made only when `formCins_` holds none; `Form_Load` fills its list before it is
    // first shown.
    if (!formCins_) {
        auto* editor = new GenusEditor(program_, this);
        editor->Form_Load();
        formCins_ = editor;
    }
    // Showing, raising and activating bring an editor that is already open to the front.
    formCins_->show();
    formCins_->raise();
    formCins_->activateWindow();
}

}  // namespace zelmor
