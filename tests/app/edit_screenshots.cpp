// Starts the program under an X server and makes, through the editing windows, a page
// with titles, a lyric block, an expression with a metronome mark, ornaments and
// dynamics and the piece's own key signature; photographs each window and the page and
// exports page 1 as JPEG. Expressions and ornaments are placed with the mouse on the
// edit canvas, and the canvas is photographed while the first of each follows the pointer.
// Usage: edit_screenshots OUTDIR

#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QScrollBar>
#include <QTest>
#include <cstdio>

#include "app/edit_tools.h"
#include "app/page_view.h"
#include "tests/app/app_fixture.h"
#include "tests/app/screenshot_run.h"
#include "tests/support/scripted_font_picker.h"

namespace {

template <class T>
T* child(QWidget* parent, const char* name) {
    T* c = parent->findChild<T*>(QString::fromUtf8(name));
    if (!c) std::fprintf(stderr, "missing control %s\n", name);
    return c;
}

void settle() {
    for (int i = 0; i < 5; ++i) QApplication::processEvents();
}

}  // namespace

int main(int argc, char** argv) {
    zelmor::testing::ScreenshotRun run(argc, argv);
    run.dialogs.echo = true;
    if (!run.start()) return 1;
    run.splash().close();
    zelmor::Program& program = run.program();
    zelmor::ARAYUZ& w = run.window();
    const QString& out = run.out();
    zelmor::EditTools& tools = w.editTools();
    auto grab = [&](QWidget* widget, const char* name) {
        settle();
        widget->grab().save(out + "/" + name);
    };
    zelmor::LineRecord& line = program.score.CurrentLine;
    // A pointer move and then a press at a point of the edit canvas's drawing.
    auto place = [&](int x, int y, const char* shot) {
        QWidget* canvas = w.findChild<QWidget*>("Picture1");
        const QPoint at(x + 2, y + 2);  // inside the canvas's frame
        QMouseEvent move(QEvent::MouseMove, QPointF(at), canvas->mapToGlobal(QPointF(at)), Qt::NoButton,
                         Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(canvas, &move);
        if (shot) grab(canvas, shot);
        QTest::mouseClick(canvas, Qt::LeftButton, {}, at);
    };

    run.dialogs.piecePath = run.pieceFile("saba.EVD");
    w.menuItem(QString::fromUtf8("Mn_aç"))->trigger();
    zelmor::testing::fillPiece(w, program.score, 8);
    program.score.Header.Titles = {};
    program.score.Header.LyricBlocks = {};
    w.session().saveFile();
    w.menuItem(QString::fromUtf8("Mn_aç"))->trigger();  // the page shows the lines as saved

    // --- The edit view: the user key signature, ornaments, expressions, syllables. -------
    w.Mn_SatırEdit_Click();
    // The user key signature's dialog, as "KULLANICI TANIMLI" in the key signature list opens it.
    w.session().openKeySignatureWindow();
    tools.openKeySignatureDialog();
    QWidget* key = tools.donanım();
    child<QScrollBar>(key, "VScroll1(6)")->setValue(5);   // Puselik
    child<QScrollBar>(key, "VScroll1(3)")->setValue(3);   // Hüseyni
    child<QScrollBar>(key, "VScroll1(2)")->setValue(-4);  // Acem
    grab(key, "donanim.png");
    child<QPushButton>(key, "Command1")->click();
    for (int i = 1; i <= line.Count; ++i)
        if (line.Elements[static_cast<std::size_t>(i)].Kind == 40)
            line.Elements[static_cast<std::size_t>(i)].SubCode = 49;

    std::vector<int> notes;
    for (int i = 1; i <= line.Count; ++i)
        if (line.Elements[static_cast<std::size_t>(i)].Kind < 30 &&
            line.Elements[static_cast<std::size_t>(i)].NoteValue)
            notes.push_back(i);
    struct Ornament {
        int note;
        const char* kind;
        const char* more;
        int step;
    } ornaments[] = {{0, "Option3(9)", "Option5(7)", -60},
                     {2, "Option3(0)", "Option2(1)", 20},
                     {4, "Option3(5)", nullptr, 40},
                     {6, "Option3(9)", "Option5(3)", -60}};
    bool shotOrnament = false;
    for (const Ornament& o : ornaments) {
        const int e = notes.at(static_cast<std::size_t>(o.note));
        w.session().openOrnamentWindow(e);
        tools.showOrnamentDialog();
        QWidget* d = tools.takılar();
        QTest::mouseClick(child<QRadioButton>(d, o.kind), Qt::LeftButton);
        if (o.more) QTest::mouseClick(child<QRadioButton>(d, o.more), Qt::LeftButton);
        if (!shotOrnament) grab(d, "takilar.png"), shotOrnament = true;
        child<QPushButton>(d, "takı_tamam_butonu")->click();
        // The placing click, o.step above the note head.
        const zelmor::ElementRecord& el = line.Elements[static_cast<std::size_t>(e)];
        place(el.X + el.XShift, 5 * el.Kind + 10 - o.step, o.note == 0 ? "taki_yerlesim.png" : nullptr);
    }

    QTest::mouseClick(w.findChild<QWidget*>(QString::fromUtf8("İfadeEtiketi(1)")), Qt::LeftButton);
    QWidget* ifade = tools.ifade();
    child<QLineEdit>(ifade, "İfadeKutusu")->setText("= 76");
    child<QRadioButton>(ifade, "Option1(1)")->setChecked(true);
    grab(ifade, "ifade.png");
    child<QPushButton>(ifade, "ifade_tamam_butonu")->click();
    place(40, 2, "ifade_yerlesim.png");
    QTest::mouseClick(w.findChild<QWidget*>(QString::fromUtf8("İfadeEtiketi(2)")), Qt::LeftButton);
    child<QLineEdit>(ifade, "İfadeKutusu")->setText("Ağır");
    child<QRadioButton>(ifade, "Option1(0)")->setChecked(true);
    child<QPushButton>(ifade, "ifade_tamam_butonu")->click();
    place(160, 8, nullptr);

    w.menuItem(QString::fromUtf8("Mn_Hece"))->trigger();
    QWidget* hece = tools.heceGir();
    child<QLineEdit>(hece, "HeceKutusu(1)")->setText("  Gel gü zel gön lü mü al  ");
    child<QLineEdit>(hece, "HeceKutusu(2)")->setText("Sev di ğim bu ya re sar");
    grab(hece, "hecegir.png");
    child<QPushButton>(hece, "But_hece_otomatik")->click();

    w.menuItem(QString::fromUtf8("Mn_Elemanlar"))->trigger();
    grab(w.findChild<QWidget*>("Picture1"), "handles_elements.png");
    w.leaveHandleMode();  // as opening the menu does
    w.menuItem(QString::fromUtf8("Mn_Takılar"))->trigger();
    grab(w.findChild<QWidget*>("Picture1"), "handles_ornaments.png");
    // A slur handle dragged: the curvature changes by one step per move.
    w.leaveHandleMode();
    w.menuItem(QString::fromUtf8("Mn_YayBombe"))->trigger();
    const auto curves =
        w.findChild<QWidget*>("Picture1")->findChildren<QLabel*>(QRegularExpression("^YayEtiketi\\("));
    QLabel* h = nullptr;
    for (QLabel* c : curves)
        if (const int kind = c->property("handleIndex").toInt() % 10; kind >= 1 && kind <= 4) h = c;
    if (h) {
        grab(w.findChild<QWidget*>("Picture1"), "handles_curves_before.png");
        QTest::mousePress(h, Qt::LeftButton, {}, QPoint(4, 4));
        for (int i = 0; i < 20; ++i) {
            QMouseEvent move(QEvent::MouseMove, QPointF(4, 8), h->mapToGlobal(QPointF(4, 8)), Qt::NoButton,
                             Qt::LeftButton, Qt::NoModifier);
            QApplication::sendEvent(h, &move);
        }
        grab(w.findChild<QWidget*>("Picture1"), "handles_curve_drag.png");
        QTest::mouseRelease(h, Qt::LeftButton, {}, QPoint(4, 0));
    }
    grab(w.findChild<QWidget*>("Picture1"), "handles_curves.png");
    w.leaveHandleMode();
    grab(&w, "edit_view.png");
    child<QPushButton>(&w, "Command2")->click();

    // --- The page view: titles and a lyric block. ------------------------------------------
    w.drawPage(false, false);
    QTest::mouseDClick(w.findChild<QWidget*>(QString::fromUtf8("BaşlıkEtiketi1(1)")), Qt::LeftButton);
    QWidget* baslik = tools.baslik();
    // The font dialog's answers, as a user would pick them.
    zelmor::ScriptedFontPicker fonts;
    tools.fontPicker = &fonts;
    fonts.answers.push_back(zelmor::FontChoice{"Times New Roman", 24, true, false});
    child<QPushButton>(baslik, "başlık_font_butonu")->click();
    for (const char* box : {"Text1(2)", "Text1(4)", "Text1(7)"}) {
        child<QLineEdit>(baslik, box)->setFocus();
        settle();
        fonts.answers.push_back(zelmor::FontChoice{"Times New Roman", 14, false, true});
        child<QPushButton>(baslik, "başlık_font_butonu")->click();
    }
    child<QLineEdit>(baslik, "Text1(1)")->setText("SABA PEŞREV");
    child<QLineEdit>(baslik, "Text1(2)")->setText("Usulü: Devr-i Kebir");
    child<QLineEdit>(baslik, "Text1(4)")->setText("Makamı: Saba");
    child<QLineEdit>(baslik, "Text1(7)")->setText("Bestekârı: Anonim");
    child<QLineEdit>(baslik, "Text1(3)")->setText("- * -");
    grab(baslik, "baslik.png");
    child<QPushButton>(baslik, "başlık_tamam_butonu")->click();
    QTest::mouseDClick(w.findChild<QWidget*>(QString::fromUtf8("GüfteEtiketi(1)")), Qt::LeftButton);
    QWidget* guf = tools.güfte();
    child<QPlainTextEdit>(guf, "GüfteKutusu")->setPlainText("Gel güzel gönlümü al\nSevdiğim bu yâre sar");
    child<QLineEdit>(guf, "Text1")->setText("1");
    grab(guf, "gufte.png");
    child<QPushButton>(guf, "güfte_tamam_butonu")->click();
    program.score.Header.LyricBlockPositions[0] = {240, 905};
    w.drawPage(false, false);
    grab(&w, "page_view.png");
    w.canvases().sayfa.image().save(out + "/page_canvas.png");

    // The export lands beside the piece.
    child<QPushButton>(&w, "but_JPG")->click();
    const QImage jpg(QString::fromStdString(program.exportFolder()) + "/saba_1.jpg");
    std::printf("exported JPEG: %d x %d\n", jpg.width(), jpg.height());
    jpg.copy(0, 0, 2112, 900)
        .scaled(1056, 450, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
        .save(out + "/jpg_top.png");
    jpg.scaled(704, 1006, Qt::IgnoreAspectRatio, Qt::SmoothTransformation).save(out + "/jpg_page.png");
    run.closeProgram();
    return 0;
}
