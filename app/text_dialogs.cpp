// The header fonts, the title dialog baslik, the lyric-block dialog güfte and the
// expression dialog ifade, with the cursor that waits for an expression's place.

#include <QApplication>
#include <QCheckBox>
#include <QFontDatabase>
#include <QFontDialog>
#include <QFontInfo>
#include <QFontMetrics>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <cmath>
#include <cstdlib>
#include <limits>

#include "app/edit_tools.h"
#include "app/main_window.h"
#include "app/picture_box.h"
#include "app/program.h"
#include "model/fixed_text.h"
#include "model/font_face.h"
#include "platform/field_binding.h"
#include "session/document_session.h"

namespace zelmor {
namespace {

const QString kTitleBox = QStringLiteral("Text1(%1)");

QPushButton* button(QWidget* parent, const char* name, const char* caption, QRect g) {
    auto* b = new QPushButton(QString::fromUtf8(caption), parent);
    b->setObjectName(QString::fromUtf8(name));
    b->setGeometry(g);
    return b;
}

QWidget* dialogWindow(QWidget* owner, const char* name, const char* caption, QSize size) {
    auto* d = new QWidget(owner, Qt::Window | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    d->setObjectName(QString::fromUtf8(name));
    d->setWindowTitle(QString::fromUtf8(caption));
    d->setFixedSize(size);
    return d;
}

QFont qFontOf(const FontChoice& c) {
    QFont f(QString::fromStdString(c.name));
    if (c.size > 0) f.setPointSizeF(c.size);
    f.setBold(c.bold);
    f.setItalic(c.italic);
    return f;
}

FontChoice choiceOf(const QFont& f) {
    return FontChoice{f.family().toStdString(), f.pointSizeF(), f.bold(), f.italic()};
}

// The face a choice is drawn in, as the font dialog lists it: the family the machine draws
// it with (a stand-in for one it lacks) and that family's style of the choice's weight and
// slant. The dialog matches a style by its name alone and takes its first style when the
// name is not among them (an oblique one for a plain text, a plain one for a bold text in a
// family the machine lacks), so it is given the very name.
QFont drawnFace(const FontChoice& c) {
    const QFontInfo drawn(qFontOf(c));
    const QString family = drawn.family();
    QString style = drawn.styleName();
    const QStringList styles = QFontDatabase::styles(family);
    if (!styles.contains(style)) {
        const int weight = c.bold ? QFont::Bold : QFont::Normal;
        int best = std::numeric_limits<int>::max();
        for (const QString& s : styles) {
            const QFont f = QFontDatabase::font(family, s, 12);
            const int distance =
                std::abs(f.weight() - weight) + ((f.style() != QFont::StyleNormal) != c.italic ? 1000 : 0);
            if (distance < best) best = distance, style = s;
        }
    }
    QFont face(family);
    face.setStyleName(style);
    face.setBold(c.bold);
    face.setItalic(c.italic);
    if (c.size > 0) face.setPointSizeF(c.size);
    return face;
}

}  // namespace

static QLineEdit* fontSizeBox(QFontDialog& d) {
    // The size is the one editable box that checks what is typed.
    for (QLineEdit* e : d.findChildren<QLineEdit*>())
        if (!e->isReadOnly() && e->validator()) return e;
    return nullptr;
}

void QtFontPicker::ShowFont(FontChoice& choice) {
    QFontDialog d(drawnFace(choice), parent_);
    d.setOption(QFontDialog::DontUseNativeDialog);
    // The dialog's own size box takes whole numbers only and reads "11.5" or "11,5"
    // as 115 under a locale that groups digits with one of them. The box here takes a
    // fraction with either mark, and its text is what is chosen.
    QLineEdit* size = fontSizeBox(d);
    if (size)
        size->setValidator(
            new QRegularExpressionValidator(QRegularExpression("^[0-9]{0,3}([.,][0-9]{0,2})?$"), size));
    // A family this machine lacks (a piece's "MS Sans Serif") is shown as the family it
    // is drawn in; left as shown, the piece keeps the family it had, not the stand-in.
    const QString shownFamily = d.currentFont().family();
    if (d.exec() != QDialog::Accepted) return;
    FontChoice c = choiceOf(d.selectedFont());
    if (d.selectedFont().family() == shownFamily) c.name = choice.name;
    if (size) {
        bool ok = false;
        const double typed = QString(size->text()).replace(',', '.').toDouble(&ok);
        if (ok && typed > 0) c.size = typed;
    }
    choice = c;
}

void EditTools::headerFont(int fontNo) {
    if (auto refusal = session().headerFont(fontNo, *fontPicker)) warn(*refusal);
}

void EditTools::createTextDialogs() {
    createTitleDialog();
    createLyricDialog();
    createExpressionDialog();
    connectTextHandles();
}

// baslik: the nine title boxes, laid out as the titles stand on the page.
void EditTools::createTitleDialog() {
    QWidget* b = dialogWindow(&window_, "baslik", "başlık dosyası", QSize(640, 290));
    for (int i = 1; i <= 9; ++i) {
        auto* box = new QLineEdit(b);
        box->setObjectName(kTitleBox.arg(i));
        baslikControls_.Text1[static_cast<std::size_t>(i)] = box;
        FieldBinding::bind(*box, kTitleBoxLength);
        box->setAutoFillBackground(true);
        // The boxes mirror the page: three centred rows, then a left and a right column.
        box->setAlignment(i <= 3 ? Qt::AlignCenter : i <= 6 ? Qt::AlignLeft : Qt::AlignRight);
        box->installEventFilter(this);
    }
    auto& buttons = baslikControls_.buttons;
    buttons[0] = button(b, "başlık_font_butonu", "font", QRect(10, 245, 100, 32));
    buttons[1] = button(b, "başlık_vazgeç_butonu", "VAZGEÇ", QRect(420, 245, 100, 32));
    buttons[2] = button(b, "başlık_tamam_butonu", "TAMAM", QRect(530, 245, 100, 32));
    connect(buttons[0], &QPushButton::clicked, this, [this] { titleFontButton(); });
    connect(buttons[1], &QPushButton::clicked, b, &QWidget::hide);
    connect(buttons[2], &QPushButton::clicked, this, [this] { titleOk(); });
    baslik_ = b;
    layoutTitleBoxes();
}

// Each row of boxes is as tall as its largest title font needs (32 pixels at the
// least), so a large bold title shows whole; the buttons and the window follow.
void EditTools::layoutTitleBoxes() {
    const auto& boxes = baslikControls_.Text1;
    auto height = [&](std::size_t i) { return std::max(32, boxes[i]->sizeHint().height()); };
    int y = 10;
    for (std::size_t i = 1; i <= 3; ++i) {
        boxes[i]->setGeometry(10, y, 620, height(i));
        y += height(i) + 4;
    }
    y += 6;
    for (std::size_t i = 4; i <= 6; ++i) {
        const int h = std::max(height(i), height(i + 3));
        boxes[i]->setGeometry(10, y, 305, h);
        boxes[i + 3]->setGeometry(325, y, 305, h);
        y += h + 4;
    }
    y += 13;
    for (QPushButton* b : baslikControls_.buttons) b->move(b->x(), y);
    baslik_->setFixedSize(640, y + 32 + 13);
}

// güfte: a lyric block's text, its page and the character counters.
void EditTools::createLyricDialog() {
    QWidget* g = dialogWindow(&window_, "güfte", "güfte dosyası", QSize(420, 330));
    auto* text = new QPlainTextEdit(g);
    text->setObjectName(QString::fromUtf8("GüfteKutusu"));
    güfteControls_.GüfteKutusu = text;
    text->setGeometry(10, 10, 400, 200);
    FieldBinding::bind(*text, kLyricBoxLength);
    connect(text, &QPlainTextEdit::textChanged, this, [this] { lyricCounters(); });
    const QString before = QString::fromUtf8("Bu güfte, eserin"), blanks(10, QChar(' '));
    auto* sentence = new QLabel(before + blanks + QString::fromUtf8("numaralı sayfasında çıksın"), g);
    sentence->setObjectName("Label1");
    sentence->setGeometry(10, 220, 400, 22);
    // The page box stands in the sentence's blanks. Where they are narrower than the box
    // with a little room on either side, the sentence's letters are set apart until they
    // are not (evenly, blanks included), so the box covers no letter.
    constexpr int kPageBoxWidth = 40, kRoom = 4;
    QFont spaced = sentence->font();
    const auto blankRun = [&](const QFont& f) {
        const QFontMetrics fm(f);
        return fm.horizontalAdvance(before + blanks) - fm.horizontalAdvance(before);
    };
    const int missing = kPageBoxWidth + 2 * kRoom - blankRun(spaced);
    if (missing > 0)
        spaced.setLetterSpacing(QFont::AbsoluteSpacing,
                                std::ceil(missing / static_cast<double>(blanks.size())));
    sentence->setFont(spaced);
    auto* page = new QLineEdit(g);
    page->setObjectName("Text1");
    güfteControls_.Text1 = page;
    const int gapLeft = QFontMetrics(spaced).horizontalAdvance(before);
    page->setGeometry(10 + gapLeft + (blankRun(spaced) - kPageBoxWidth) / 2, 220, kPageBoxWidth, 22);
    auto* typed = new QLabel(g);
    typed->setObjectName("Label2");
    güfteControls_.Label2 = typed;
    typed->setGeometry(10, 250, 200, 20);
    auto* left = new QLabel(g);
    left->setObjectName("Label3");
    güfteControls_.Label3 = left;
    left->setGeometry(210, 250, 200, 20);
    connect(button(g, "güfte_tamam_butonu", "TAMAM", QRect(310, 285, 100, 32)), &QPushButton::clicked, this,
            [this] { lyricOk(); });
    connect(button(g, "güfte_vazgeç_butonu", "VAZGEÇ", QRect(200, 285, 100, 32)), &QPushButton::clicked, g,
            &QWidget::hide);
    güfte_ = g;
    lyricCounters();
}

// ifade: an expression's text, its metronome mark and whether it is a dolap text.
void EditTools::createExpressionDialog() {
    QWidget* f = dialogWindow(&window_, "ifade", "ifade", QSize(330, 220));
    auto* box = new QLineEdit(f);
    box->setObjectName(QString::fromUtf8("İfadeKutusu"));
    ifadeControls_.İfadeKutusu = box;
    box->setGeometry(10, 10, 310, 36);
    FieldBinding::bind(*box, kExpressionBoxLength);
    box->setAlignment(Qt::AlignCenter);
    QFont design(QString::fromUtf8(kDefaultFontFace));
    design.setPointSize(12);
    design.setBold(true);
    box->setFont(design);
    auto* frame = new QGroupBox(QStringLiteral("Metronom"), f);
    frame->setObjectName("Frame1");
    frame->setGeometry(10, 54, 150, 118);
    const char* notes[] = {"Hiçbiri", "4 lük", "8 lik", "16 lık"};
    for (int i = 0; i < 4; ++i) {
        auto* r = new QRadioButton(QString::fromUtf8(notes[i]), frame);
        r->setObjectName(QString("Option1(%1)").arg(i));
        r->setGeometry(10, 20 + 23 * i, 130, 22);
        r->setChecked(i == 0);
        ifadeControls_.Option1[static_cast<std::size_t>(i)] = r;
    }
    auto* dolap = new QCheckBox(QString::fromUtf8("Dolap metni olarak kullan"), f);
    dolap->setObjectName("Check1");
    ifadeControls_.Check1 = dolap;
    dolap->setGeometry(10, 180, 200, 24);
    connect(button(f, "ifade_font_butonu", "FONT", QRect(170, 60, 150, 26)), &QPushButton::clicked, this,
            [this] { expressionFont(); });
    connect(button(f, "ifade_sil_butonu", "TEMİZLE", QRect(170, 90, 150, 26)), &QPushButton::clicked, box,
            &QLineEdit::clear);
    connect(button(f, "ifade_tamam_butonu", "TAMAM", QRect(170, 120, 150, 26)), &QPushButton::clicked, this,
            [this] { expressionOk(); });
    connect(button(f, "ifade_vazgeç_butonu", "VAZGEÇ", QRect(170, 150, 150, 26)), &QPushButton::clicked, this,
            [this] {
                session().cancelExpressionWindow();
                ifade_->hide();
            });
    // What the boxes hold is the session's, so leaving the view asks about what is typed.
    connect(box, &QLineEdit::textChanged, this, [this] { expressionBoxChanged(); });
    for (QRadioButton* r : ifadeControls_.Option1)
        connect(r, &QRadioButton::toggled, this, [this] { expressionBoxChanged(); });
    connect(dolap, &QCheckBox::toggled, this, [this] { expressionBoxChanged(); });
    ifade_ = f;
}

// The header-font menu items, and the handles that open the dialogs above.
void EditTools::connectTextHandles() {
    struct Item {
        const char* name;
        int font;
    } items[] = {{"Mn_hecefont", 3},
                 {"Mn_sazpayıfontu", 4},
                 {"Mn_UsulFontu", 6},
                 {"Mn_dolapfontu", 5},
                 {"Mn_GüfteFontu", 2}};
    for (const Item& it : items)
        if (QAction* a = window_.menuItem(QString::fromUtf8(it.name)))
            connect(a, &QAction::triggered, this, [this, font = it.font] { headerFont(font); });

    // The page view's title and lyric handles open their dialogs on a double click, the
    // edit canvas's expression handles on a click.
    for (std::size_t i = 1; i <= 9; ++i) controls_.BaşlıkEtiketi1[i]->installEventFilter(this);
    for (std::size_t i = 1; i <= 6; ++i) controls_.GüfteEtiketi[i]->installEventFilter(this);
    for (std::size_t i = 1; i <= 3; ++i) {
        QLabel* l = controls_.İfadeEtiketi[i];
        l->installEventFilter(this);
        l->setCursor(Qt::PointingHandCursor);
        l->show();
    }
}

QWidget* EditTools::baslik() { return baslik_; }
QWidget* EditTools::güfte() { return güfte_; }
QWidget* EditTools::ifade() { return ifade_; }

// --- Titles -----------------------------------------------------------------------------------

void EditTools::BaşlıkEtiketi1_DblClick() {
    baslik_->setWindowTitle(QString::fromUtf8("başlık dosyası"));
    loadTitleBoxes();
    FocusedTitle = 1;
    baslik_->show();
    baslik_->raise();
    baslik_->activateWindow();
    QLineEdit* first = baslikControls_.Text1[1];
    first->setFocus();
    // The focus event may come later than the window's activation; the mark does not wait.
    QPalette p = first->palette();
    p.setColor(QPalette::Base, QColor(255, 192, 192));
    first->setPalette(p);
}

void EditTools::loadTitleBoxes() {
    const auto boxes = loadTitles(program_.score.Header);
    for (int i = 1; i <= 9; ++i) {
        QLineEdit* box = baslikControls_.Text1[static_cast<std::size_t>(i)];
        QPalette p = box->palette();
        p.setColor(QPalette::Base, Qt::white);
        box->setPalette(p);
        box->setFont(qFontOf(boxes[static_cast<std::size_t>(i - 1)].font));
        FieldBinding::bind(*box, kTitleBoxLength).load(boxes[static_cast<std::size_t>(i - 1)].text);
    }
    layoutTitleBoxes();
}

void EditTools::titleFontButton() {
    QLineEdit* box = baslikControls_.Text1.at(static_cast<std::size_t>(FocusedTitle));
    FontChoice c = choiceOf(box->font());
    fontPicker->ShowFont(c);
    box->setFont(qFontOf(c));
    layoutTitleBoxes();
}

void EditTools::titleOk() {
    std::array<TitleBox, 9> boxes;
    for (int i = 1; i <= 9; ++i) {
        QLineEdit* box = baslikControls_.Text1[static_cast<std::size_t>(i)];
        boxes[static_cast<std::size_t>(i - 1)] = TitleBox{box->text().toStdString(), choiceOf(box->font())};
    }
    // The dialog goes before the page is drawn, which may leave the edit view with its
    // question; a refusal brings it back.
    baslik_->hide();
    if (auto refusal = session().confirmTitles(boxes)) {
        baslik_->show();
        program_.dialogs.message(*refusal, MsgButtons::Ok);
    }
}

// --- Lyric blocks -----------------------------------------------------------------------------

void EditTools::GüfteEtiketi_DblClick(int n) {
    QPlainTextEdit* text = güfteControls_.GüfteKutusu;
    text->setVisible(true);
    güfte_->setWindowTitle(QString::number(n) + QString::fromUtf8(" numaralı  güfte"));
    AçılanGüfte = n;
    const LyricBlockRecord& block = program_.score.Header.LyricBlocks.at(static_cast<std::size_t>(n - 1));
    FieldBinding::bind(*text, kLyricBoxLength).load(trimBlanks(block.Text.str()));
    güfteControls_.Text1->setText(QString::number(block.Page));
    güfte_->show();
    güfte_->raise();
    güfte_->activateWindow();
    text->setFocus();
}

void EditTools::lyricCounters() {
    // The box takes no more than the record keeps (its binding), a line break two.
    const int n = static_cast<int>(FieldBinding::bind(*güfteControls_.GüfteKutusu, kLyricBoxLength).length());
    güfteControls_.Label2->setText(QString::fromStdString(typedCounter(n)));
    güfteControls_.Label3->setText(QString::fromStdString(remainingCounter(n)));
}

void EditTools::lyricOk() {
    const std::string text = FieldBinding::bind(*güfteControls_.GüfteKutusu, kLyricBoxLength).text();
    const std::string page = güfteControls_.Text1->text().toStdString();
    güfte_->hide();
    if (auto refusal = session().confirmLyricBlock(AçılanGüfte, text, page)) {
        güfte_->show();
        program_.dialogs.message(*refusal, MsgButtons::Ok);
    }
}

// --- Expressions ------------------------------------------------------------------------------

void EditTools::İfadeEtiketi_Click(int n) {
    if (!session().openExpressionWindow(n)) return;
    const ExpressionBox model = session().windows().expression->box;
    QLineEdit* box = ifadeControls_.İfadeKutusu;
    // The boxes tell the session what they load; once all are loaded they hold what the
    // window opened on.
    box->setFont(qFontOf(model.font));
    FieldBinding::bind(*box, kExpressionBoxLength).load(model.text);
    ifadeControls_.Check1->setChecked(model.dolap);
    ifadeControls_.Option1.at(static_cast<std::size_t>(model.metronome))->setChecked(true);
    ifade_->show();
    ifade_->raise();
    ifade_->activateWindow();
    box->setFocus();
}

void EditTools::expressionBoxChanged() {
    if (!session().windows().expression) return;
    const ExpressionControls& c = ifadeControls_;
    ExpressionBox model = session().windows().expression->box;
    model.text = c.İfadeKutusu->text().toStdString();
    for (int i = 0; i < 4; ++i)
        if (c.Option1[static_cast<std::size_t>(i)]->isChecked()) model.metronome = i;
    model.dolap = c.Check1->isChecked();
    session().editExpressionBox(model);
}

void EditTools::expressionFont() {
    session().chooseExpressionFont(*fontPicker);
    if (session().windows().expression)
        ifadeControls_.İfadeKutusu->setFont(qFontOf(session().windows().expression->box.font));
}

void EditTools::expressionOk() {
    expressionBoxChanged();
    switch (session().confirmExpressionWindow()) {
        case ExpressionResult::Refused:
            // A window the session no longer holds (its line was left) goes.
            if (session().windows().expression) return;
            break;
        case ExpressionResult::Cleared:
            setCrossPointer();
            break;
        case ExpressionResult::Armed:
            setPlacingPointer();
            break;
    }
    ifade_->hide();
}

}  // namespace zelmor
