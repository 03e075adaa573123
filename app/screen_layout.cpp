// The controls of the main window and their one layout for the screen.

#include <QCheckBox>
#include <QGroupBox>
#include <QGuiApplication>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <cmath>

#include "app/colours.h"
#include "app/form_controls.h"
#include "app/main_window.h"
#include "app/page_view.h"
#include "app/program.h"
#include "edit/line_commands.h"
#include "model/rounding.h"

namespace zelmor {
namespace {

// Creates a T as a Qt child of parent, so it is deleted with its parent, and gives it an object
// name and a geometry in the parent's coordinates; every helper below builds on it.
template <class T>
T* make(QWidget* parent, const QString& name, QRect g) {
    auto* w = new T(parent);
    w->setObjectName(name);
    w->setGeometry(g);
    return w;
}

// A group box with a caption; the empty default leaves it without one, and setFlat(false) keeps
// the drawn border.
QGroupBox* frame(QWidget* parent, const QString& name, QRect g, const QString& caption = QString()) {
    auto* f = make<QGroupBox>(parent, name, g);
    f->setTitle(caption);
    f->setFlat(false);
    return f;
}

QLabel* label(QWidget* parent, const QString& name, QRect g, const QString& text = QString()) {
    auto* l = make<QLabel>(parent, name, g);
    l->setText(text);
    return l;
}

// The orientation must be set because a QScrollBar built from a parent alone is vertical.
QScrollBar* scrollBar(QWidget* parent, const QString& name, QRect g, Qt::Orientation o) {
    auto* s = make<QScrollBar>(parent, name, g);
    s->setOrientation(o);
    return s;
}

// Changes only the roles that are given and leaves the others as the palette had them. A null
// widget is ignored, so the colour lists below may hold members that are not set. The background
// goes to the Window, Base and Button roles so that frames, text fields and buttons all take it.
void paint(QWidget* w, std::optional<QColor> back, std::optional<QColor> text) {
    if (!w) return;
    QPalette p = w->palette();
    if (back) {
        p.setColor(QPalette::Window, *back);
        p.setColor(QPalette::Base, *back);
        p.setColor(QPalette::Button, *back);
        // Without auto-fill, a plain widget does not paint its Window colour behind its children.
        w->setAutoFillBackground(true);
    }
    if (text) {
        p.setColor(QPalette::WindowText, *text);
        p.setColor(QPalette::Text, *text);
        p.setColor(QPalette::ButtonText, *text);
    }
    w->setPalette(p);
    // A PictureBox also receives the background through its own setBackColor, besides the palette.
    if (auto* pb = qobject_cast<PictureBox*>(w); pb && back) pb->setBackColor(*back);
}

}  // namespace

// Returns the left edge that centres the shortcut list and the canvas, laid side by side, in the
// window's width; roundHalfEven breaks ties to the even integer. With a window 1280 wide, a list
// 200 wide and a canvas 1007 wide, (1280 − 1207) / 2 = 36.5 rounds to 36. A window too narrow for
// both gives a negative result: at 1024 wide, −91.5 rounds to −92, and placeControls then warns
// the user.
int editCanvasLeft(int windowWidth, int listWidth, int canvasWidth) {
    return static_cast<int>(roundHalfEven((windowWidth - (listWidth + canvasWidth)) / 2.0));
}

// Made in this order, which is also the order in which they stack.
void ARAYUZ::createControls() {
    // Siblings created later stack above earlier ones, so the hidden pick lists and tool bars made
    // by createEditOverlays lie over the canvases and Frame3 when they are shown.
    createEditCanvases();
    createLinePanel();
    createEditOverlays();
    createPageControls();
    createPerformanceControls();
}

// --- Edit view ----------------------------------------------------------------------------

// The edit canvas with the lines above and below it.
void ARAYUZ::createEditCanvases() {
    QWidget* s = surface_;
    MainControls& c = controls_;
    // The three edit boxes get no geometry here: makeViewCanvases sets their drawing sizes and
    // placeControls stacks them at the centred left edge.
    c.Picture3 = new PictureBox(s, "Picture3");
    c.Label3 = label(c.Picture3, "Label3", QRect(6, 4, 400, 16));
    c.Picture1 = new PictureBox(s, "Picture1");
    // With StrongFocus the canvas takes keyboard focus by click or by Tab.
    c.Picture1->setFocusPolicy(Qt::StrongFocus);
    c.Picture1->setCursor(Qt::CrossCursor);
    // A 16 × 16 marker at the canvas's corner; placeControls moves it to the top right, at
    // drawingWidth − 16.
    c.Image2 = label(c.Picture1, "Image2", QRect(0, 0, 16, 16));
    {
        // A cream square with a black cross, drawn once with a 2-pixel pen from (4, 4) to (11, 11)
        // and from (11, 4) to (4, 11); the braces end the painter's life.
        QPixmap x(16, 16);
        x.fill(kCream);
        QPainter p(&x);
        p.setPen(QPen(Qt::black, 2));
        p.drawLine(4, 4, 11, 11);
        p.drawLine(11, 4, 4, 11);
        c.Image2->setPixmap(x);
    }
    // Only slots 1 to 3 are filled, so slot 0 of İfadeEtiketi stays unset; all three labels start
    // hidden.
    for (int i = 1; i <= 3; ++i) {
        auto* l = label(c.Picture1, QString::fromUtf8("İfadeEtiketi(%1)").arg(i), QRect(0, 0, 12, 12));
        l->hide();
        c.İfadeEtiketi[static_cast<std::size_t>(i)] = l;
    }
    c.Picture7 = new PictureBox(s, "Picture7");
    c.Label7 = label(c.Picture7, "Label7", QRect(0, 0, 40, 16));
    // Label7 has a bold 9.75-point Arial face and fills its own background; applyColours leaves it
    // untouched.
    QFont warningFont("Arial");
    warningFont.setPointSizeF(9.75);
    warningFont.setBold(true);
    c.Label7->setFont(warningFont);
    c.Label7->setAutoFillBackground(true);
    c.Label5 = label(c.Picture7, "Label5", QRect(6, 4, 400, 16));
}

// Frame3 under the edit canvas: the modes, the line chooser, the quick corrections, the
// line's sliders and the palette strips.
void ARAYUZ::createLinePanel() {
    QWidget* s = surface_;
    MainControls& c = controls_;
    // Frame3 is built 1007 wide at y 591; placeControls moves it to the canvas's left edge and
    // width and keeps its y and its height of 148.
    c.Frame3 = frame(s, "Frame3", QRect(0, 591, 1007, 148));
    c.Frame4 = frame(c.Frame3, "Frame4", QRect(4, 4, 190, 140), QString::fromUtf8("    Mod penceresi    "));
    // Each button names what a left drag on the canvas does in its mode.
    const std::pair<int, const char*> modes[] = {
        {7, "Normal (yazım)"}, {3, "Kreşendo"}, {4, "Hece çizgisi"}, {5, "Dolap"}};
    // The four buttons sit at y 22, 48, 74 and 100 inside the 140-high frame. Option1 is indexed
    // by the mode numbers 7, 3, 4 and 5, so it needs at least eight slots, and the other slots
    // stay unset. NoFocus leaves keyboard focus where it was when a mode is clicked.
    int y = 22;
    for (auto [index, text] : modes) {
        auto* o = make<QRadioButton>(c.Frame4, QString("Option1(%1)").arg(index), QRect(8, y, 174, 22));
        o->setText(QString::fromUtf8(text));
        o->setFocusPolicy(Qt::NoFocus);
        c.Option1[static_cast<std::size_t>(index)] = o;
        y += 26;
    }
    c.Frame6 = frame(c.Frame3, "Frame6", QRect(198, 4, 120, 140), QString::fromUtf8("Satır"));
    // The range 1..1 and the value 1 offer a single line, matching Text2's starting text.
    c.VScroll1 = scrollBar(c.Frame6, "VScroll1", QRect(8, 20, 18, 80), Qt::Vertical);
    c.VScroll1->setRange(1, 1);
    c.VScroll1->setValue(1);
    c.Text2 = make<QLineEdit>(c.Frame6, "Text2", QRect(32, 20, 80, 24));
    c.Text2->setText("1");
    c.Text2->setAlignment(Qt::AlignCenter);
    c.Command2 = makeButton(c.Frame6, "Command2", QRect(32, 50, 58, 24), "Kaydet");
    c.Command2->setToolTip(QString::fromUtf8("Ekranda görülen satırı kaydeder."));
    // The loaded line's number beside the frame's caption, clear of the play button
    // that lies under the store button.
    c.Label4 = label(c.Frame6, "Label4", QRect(64, 0, 48, 18));
    c.Label4->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // The unstored-line reminder stands beside the button that stores the line, leaving
    // the line chooser free.
    c.Command12 = makeButton(c.Frame6, "Command12", QRect(92, 50, 20, 24), "!");
    c.Command12->setToolTip(QString::fromUtf8("Satırı kaydettiniz mi ?."));
    // The reminder starts hidden.
    c.Command12->hide();
    c.Command26[0] =
        makeButton(c.Frame6, "Command26(0)", QRect(4, 108, 56, 24), QString::fromUtf8("GERİ AL"));
    c.Command26[1] =
        makeButton(c.Frame6, "Command26(1)", QRect(62, 108, 54, 24), QString::fromUtf8("YİNELE"));
    c.Frame8 = frame(c.Frame3, "Frame8", QRect(322, 4, 150, 140),
                     QString::fromUtf8("           Hızlı düzeltmeler           "));
    // Higher and lower rows: a staff step, a koma, a third-koma variant.
    static const char* const kUp[] = {"tiz", "K", "3"};
    static const char* const kDown[] = {"pest", "K", "3"};
    // The columns fall at x = 6 + 46·i, that is 6, 52 and 98, the same columns as the three
    // buttons of the row at y 78. The up row sits at y 20 and the down row at y 46, in the order
    // that wireQuickCorrections binds them to the pitch commands.
    for (std::size_t i = 0; i < 3; ++i) {
        const int x = 6 + 46 * static_cast<int>(i);
        c.düzelt_dahatiz[i] = makeButton(c.Frame8, QString::fromUtf8("düzelt_dahatiz(%1)").arg(i),
                                         QRect(x, 20, 44, 24), QString::fromUtf8(kUp[i]));
        c.düzelt_dahapest[i] = makeButton(c.Frame8, QString::fromUtf8("düzelt_dahapest(%1)").arg(i),
                                          QRect(x, 46, 44, 24), QString::fromUtf8(kDown[i]));
    }
    c.düzelt_çevir = makeButton(c.Frame8, QString::fromUtf8("düzelt_çevir"), QRect(6, 78, 44, 24),
                                QString::fromUtf8("♪♪"));
    c.düzelt_hızlı = makeButton(c.Frame8, QString::fromUtf8("düzelt_hızlı"), QRect(52, 78, 44, 24),
                                QString::fromUtf8("kısa"));
    c.düzelt_yavaş = makeButton(c.Frame8, QString::fromUtf8("düzelt_yavaş"), QRect(98, 78, 44, 24), "uzun");
    // These two buttons are not stored in controls_; Frame8 owns them and they carry only their
    // object names.
    makeButton(c.Frame8, "Command17", QRect(6, 108, 67, 24), "yama");
    makeButton(c.Frame8, "Command25", QRect(75, 108, 67, 24), "TM Enst.");
    // The line's spacing sliders, under the syllable slider.
    c.Label8 = label(c.Frame3, "Label8", QRect(734, 32, 200, 16), QString::fromUtf8("Aralıklar"));
    // Each slider shows one value of the line, within its range.
    for (const LineSliderControl& s : kLineSliderControls) {
        auto* bar =
            scrollBar(c.Frame3, QString::fromUtf8(s.name), QRect(734, s.top, 200, 17), Qt::Horizontal);
        const SliderRange range = lineSliderRange(s.slider);
        bar->setRange(range.minimum, range.maximum);
        bar->setSingleStep(s.smallStep);
        bar->setPageStep(s.pageStep);
        c.*s.bar = bar;
    }
    // The two strips are stacked 70 high at y 4 and y 74, filling the frame's inner height down to
    // 144.
    c.Picture2[0] = new PictureBox(c.Frame3, "Picture2(0)", 0);
    c.Picture2[0]->setGeometry(478, 4, 250, 70);
    c.Picture2[1] = new PictureBox(c.Frame3, "Picture2(1)", 0);
    c.Picture2[1]->setGeometry(478, 74, 250, 70);
    // The end-bar chooser: two columns of three cells, 31 × 77.
    c.SatırSonuPenceresi = new PictureBox(c.Frame3, QString::fromUtf8("SatırSonuPenceresi"));
    // The box is 35 × 81, four pixels more on each axis than the 31 × 77 drawing.
    c.SatırSonuPenceresi->setGeometry(940, 34, 31 + 4, 77 + 4);
    // EditView::placeElementPalette later moves this box out of Frame3 and onto the canvas's
    // parent.
    c.Picture4 = new PictureBox(c.Frame3, "Picture4", 0);
    c.Picture4->setGeometry(734, 84, 169, 33);
    // Shown only by a right click on an element of the edited line.
    c.Picture4->hide();
}

// The shortcut list beside the canvas, and the pick lists and tool bars the editor lays
// over it.
void ARAYUZ::createEditOverlays() {
    QWidget* s = surface_;
    MainControls& c = controls_;
    // The height of 700 is provisional: placeControls puts the list one pixel right of the canvas
    // and stretches it down to Frame3's bottom. It takes no focus and allows one selected row.
    c.Hatırlatma = make<QListWidget>(s, QString::fromUtf8("Hatırlatma"), QRect(0, 2, kHatırlatmaWidth, 700));
    c.Hatırlatma->setFocusPolicy(Qt::NoFocus);
    c.Hatırlatma->setSelectionMode(QAbstractItemView::SingleSelection);

    c.List1 = make<QListWidget>(s, "List1", QRect(200, 60, 140, 200));
    c.List1->hide();
    c.List2 = make<QListWidget>(s, "List2", QRect(350, 60, 140, 200));
    c.List2->hide();
    // Frame9 and Frame5 start empty; EditView::createSelectionToolbar and createBeamWindow resize
    // them and give them their buttons.
    c.Frame9 = frame(s, "Frame9", QRect(60, 420, 300, 40));
    c.Frame9->hide();
    c.Frame5 = frame(s, "Frame5", QRect(60, 470, 300, 40));
    c.Frame5->hide();
}

// --- Page view ----------------------------------------------------------------------------

void ARAYUZ::createPageControls() {
    QWidget* s = surface_;
    MainControls& c = controls_;
    c.sayfa = new PictureBox(s, "sayfa");
    // The nine heading labels sit at y 20 + 20·i, from 40 to 200, and fill slots 1 to 9; the six
    // lyric labels below fill slots 1 to 6, and slot 0 of each array stays unset. Both sets are
    // translucent so the page drawing shows through.
    for (int i = 1; i <= 9; ++i) {
        auto* l =
            label(c.sayfa, QString::fromUtf8("BaşlıkEtiketi1(%1)").arg(i), QRect(20, 20 + 20 * i, 200, 18));
        l->setAttribute(Qt::WA_TranslucentBackground);
        l->setAutoFillBackground(false);
        c.BaşlıkEtiketi1[static_cast<std::size_t>(i)] = l;
    }
    for (int i = 1; i <= 6; ++i) {
        auto* l = label(c.sayfa, QString::fromUtf8("GüfteEtiketi(%1)").arg(i), QRect(20 * i, 970, 100, 18));
        l->setAttribute(Qt::WA_TranslucentBackground);
        l->setAutoFillBackground(false);
        c.GüfteEtiketi[static_cast<std::size_t>(i)] = l;
    }
    // At y −9 the top of the box's border lies above the surface; Text4 is a read-only, centred
    // title strip inside it.
    c.Frame2 = frame(s, "Frame2", QRect(0, -9, 708, 46));
    c.Text4 = make<QLineEdit>(c.Frame2, "Text4", QRect(8, 13, 692, 24));
    c.Text4->setAlignment(Qt::AlignCenter);
    c.Text4->setReadOnly(true);
    c.Text4->setFocusPolicy(Qt::NoFocus);
    c.Frame12 = frame(s, "Frame12", QRect(0, 699, 708, 30));
    c.SayfaSürgüsü = scrollBar(s, QString::fromUtf8("SayfaSürgüsü"), QRect(0, 255, 16, 140), Qt::Vertical);
    // The range runs from 0 to 1010 + 39 − 700 = 349.
    c.SayfaSürgüsü->setRange(0, 1010 + 39 - 700);
    // Moving to value v puts the page's top at 39 − v, keeping its x: at 349 the top is −310, 349
    // pixels above its resting row. The lambda holds the box pointer, and the connection ends with
    // this object.
    connect(c.SayfaSürgüsü, &QScrollBar::valueChanged, this,
            [page = c.sayfa](int v) { page->move(page->x(), 39 - v); });

    c.çer_sayfa1 = frame(s, QString::fromUtf8("çer_sayfa1"), QRect(0, 100, 200, 70), "Sayfa");
    c.but_öncekisayfa =
        makeButton(c.çer_sayfa1, QString::fromUtf8("but_öncekisayfa"), QRect(10, 28, 40, 28), "<");
    c.sayfa_no_etiketi = label(c.çer_sayfa1, "sayfa_no_etiketi", QRect(60, 30, 80, 24), "1");
    c.sayfa_no_etiketi->setAlignment(Qt::AlignCenter);
    c.but_sonrakisayfa = makeButton(c.çer_sayfa1, "but_sonrakisayfa", QRect(150, 28, 40, 28), ">");
    c.çer_ortak =
        frame(s, QString::fromUtf8("çer_ortak"), QRect(0, 180, 200, 170), QString::fromUtf8("Satırlar"));
    c.SeviyeSürgüsü =
        scrollBar(c.çer_ortak, QString::fromUtf8("SeviyeSürgüsü"), QRect(10, 36, 180, 17), Qt::Horizontal);
    c.SıklıkSürgüsü =
        scrollBar(c.çer_ortak, QString::fromUtf8("SıklıkSürgüsü"), QRect(10, 74, 180, 17), Qt::Horizontal);
    c.Label2 = label(c.çer_ortak, "Label2", QRect(10, 20, 180, 14), QString::fromUtf8(" << Satır seviye"));
    c.Label6 = label(c.çer_ortak, "Label6", QRect(10, 58, 180, 14), QString::fromUtf8("Satır sıklık >>"));
    c.But_TamSayfa =
        makeButton(c.çer_ortak, "But_TamSayfa", QRect(10, 98, 85, 28), QString::fromUtf8("Eşitle"));
    c.but_markaj = makeButton(c.çer_ortak, "but_markaj", QRect(105, 98, 85, 28), "markaj");
    c.but_Satır_Geri = makeButton(c.çer_ortak, QString::fromUtf8("but_Satır_Geri"), QRect(10, 132, 85, 28),
                                  QString::fromUtf8("Satır geri"));
    c.but_Satır_İleri = makeButton(c.çer_ortak, QString::fromUtf8("but_Satır_İleri"), QRect(105, 132, 85, 28),
                                   QString::fromUtf8("Satır ileri"));
    c.Çer_Baskı =
        frame(s, QString::fromUtf8("Çer_Baskı"), QRect(0, 340, 200, 120), QString::fromUtf8("Baskı"));
    c.but_yazıcı = makeButton(c.Çer_Baskı, QString::fromUtf8("but_yazıcı"), QRect(10, 24, 56, 28),
                              QString::fromUtf8("Yazıcı"));
    c.but_JPG = makeButton(c.Çer_Baskı, "but_JPG", QRect(72, 24, 56, 28), "JPG");
    c.but_PDF = makeButton(c.Çer_Baskı, "but_PDF", QRect(134, 24, 56, 28), "BMP");
    // The output scale: 0.9, 1.0 and 1.1, without captions.
    const std::pair<const char*, QRadioButton**> scales[] = {
        {"Option2", &c.Option2}, {"Option3", &c.Option3}, {"Option4", &c.Option4}};
    // The three buttons sit at x 10, 72 and 134, the same columns as the print buttons above; only
    // Option3, at i == 1, starts checked.
    for (int i = 0; i < 3; ++i) {
        auto* o = make<QRadioButton>(c.Çer_Baskı, QString::fromUtf8(scales[i].first),
                                     QRect(10 + 62 * i, 70, 24, 20));
        o->setChecked(i == 1);
        o->setFocusPolicy(Qt::NoFocus);
        *scales[i].second = o;
    }
    // placeControls moves this box and gives it a canvas of its own, 66 wide and 4 less than its
    // height.
    c.Picture6 = new PictureBox(s, "Picture6");
    c.Picture6->setGeometry(0, 39, 70, 660);
}

// --- Performance view ---------------------------------------------------------------------

void ARAYUZ::createPerformanceControls() {
    QWidget* s = surface_;
    MainControls& c = controls_;
    c.önizleme = new PictureBox(s, QString::fromUtf8("önizleme"));
    c.önizleme->setFocusPolicy(Qt::StrongFocus);
    // The passage buttons are added by the performance plan (app/performance_plan.cpp).
    c.çer_icra =
        frame(s, QString::fromUtf8("çer_icra"), QRect(0, 34, 260, 360), QString::fromUtf8("icra Planı"));
    c.PasajListesi = make<QListWidget>(c.çer_icra, "PasajListesi", QRect(10, 24, 240, 200));
    c.Check2 = make<QCheckBox>(c.çer_icra, "Check2", QRect(10, 228, 240, 20));
    c.Check2->setText(QString::fromUtf8("Hepsi / hiçbiri"));
    // placeControls moves this frame to 10 pixels under çer_icra, that is to 34 + 360 + 10 = 404.
    c.Çer_PlanıDinle = frame(s, QString::fromUtf8("Çer_PlanıDinle"), QRect(0, 374, 260, 110), "Dinle");
    // Widths by caption: "MP3 e çevir" needs the most.
    c.but_eser_start =
        makeButton(c.Çer_PlanıDinle, "but_eser_start", QRect(10, 24, 46, 28), QString::fromUtf8("Başlat"));
    c.but_eser_pause = makeButton(c.Çer_PlanıDinle, "but_eser_pause", QRect(60, 24, 56, 28), "Duraklat");
    c.but_eser_stop = makeButton(c.Çer_PlanıDinle, "but_eser_stop", QRect(120, 24, 48, 28), "Durdur");
    c.But_Diske_MP3 = makeButton(c.Çer_PlanıDinle, "But_Diske_MP3", QRect(172, 24, 78, 28),
                                 QString::fromUtf8("MP3 e çevir"));
    c.Picture10 = new PictureBox(c.Çer_PlanıDinle, "Picture10");
    c.Picture10->setGeometry(10, 64, 240, 24);
    c.Çer_pasajlar = frame(s, QString::fromUtf8("Çer_pasajlar"), QRect(0, 60, 260, 400),
                           QString::fromUtf8("Pasaj özellikleri"));
    c.List3 = make<QListWidget>(c.Çer_pasajlar, "List3", QRect(10, 24, 240, 300));
    c.Command3 = makeButton(c.Çer_pasajlar, "Command3", QRect(10, 334, 240, 28),
                            QString::fromUtf8("Bu ayarlar her pasajda geçerli olsun"));
    c.Label1 = label(c.Çer_pasajlar, "Label1", QRect(10, 368, 75, 20), "Pasaj");
    // placeControls puts this slider at Çer_pasajlar's x, 60 pixels under that frame's bottom as
    // built here.
    c.icraSürgüsü = scrollBar(s, QString::fromUtf8("icraSürgüsü"), QRect(0, 0, 16, 140), Qt::Vertical);
    c.Frame14 = frame(s, "Frame14", QRect(0, 200, 200, 160), "Ses dengeleri");
    c.Label9 = label(c.Frame14, "Label9", QRect(10, 24, 180, 20), "Ses 1");
    c.Label10 = label(c.Frame14, "Label10", QRect(10, 64, 180, 20), "Ses 2");
    c.Label11 = label(c.Frame14, "Label11", QRect(10, 104, 180, 20), "Ritim");
    c.Frame14->hide();
    c.Frame11 = frame(s, "Frame11", QRect(900, 500, 160, 130), "Kanallar");
    const char* channels[] = {"Stereo", "Sol", "Sağ", "Mono"};
    // The four channel buttons sit at y 24, 48, 72 and 96 and fill Option5[0..3].
    for (std::size_t i = 0; i < 4; ++i) {
        auto* o = make<QRadioButton>(c.Frame11, QString("Option5(%1)").arg(i),
                                     QRect(10, 24 + 24 * static_cast<int>(i), 140, 20));
        o->setText(QString::fromUtf8(channels[i]));
        c.Option5[i] = o;
    }
    c.Frame11->hide();
    c.Frame13 = frame(s, "Frame13", QRect(0, 0, 400, 100), "SES DOSYASI YAPILANDIRILIYOR");
    // It stands alone over the window while a rendering runs: an edge of its own, and
    // the caption clear of it.
    c.Frame13->setStyleSheet(
        QStringLiteral("QGroupBox#Frame13 { border: 1px solid rgb(223, 223, 187); margin: 0; padding: 0; }"
                       "QGroupBox#Frame13::title { subcontrol-origin: border; subcontrol-position: top left;"
                       " left: 8px; top: 3px; padding: 0; }"));
    c.GöstergeRakamEtiketi0 =
        label(c.Frame13, QString::fromUtf8("GöstergeRakamEtiketi(0)"), QRect(10, 30, 80, 24), "0");
    c.GöstergeIsimEtiketi0 =
        label(c.Frame13, QString::fromUtf8("GöstergeIsimEtiketi(0)"), QRect(100, 30, 290, 24));
    // The two are the templates of the rows a rendering adds; only the rows are seen.
    c.GöstergeRakamEtiketi0->hide();
    c.GöstergeIsimEtiketi0->hide();
    c.Frame13->hide();
    // List5 and List6 share one rectangle and both start hidden.
    c.List5 = make<QListWidget>(s, "List5", QRect(600, 220, 130, 300));
    c.List5->hide();
    c.List6 = make<QListWidget>(s, "List6", QRect(600, 220, 130, 300));
    c.List6->hide();
}

// It uses the widgets made by createControls. The canvases are attached and the boxes given their
// drawing sizes before placeControls reads the boxes' widths and heights to centre them; colours
// come last.
void ARAYUZ::EkranYerleşimi() {
    makeViewCanvases();
    placeControls();
    applyColours();
}

// The canvases of the three views at the page's size, shown by their picture boxes.
void ARAYUZ::makeViewCanvases() {
    // The canvases are the session's; the boxes show them at their sizes.
    session_->makeViewCanvases(kCream);
    Canvases& cv = canvases();
    const MainControls& c = controls_;
    PictureBox* sayfa = c.sayfa;
    PictureBox* onizleme = c.önizleme;
    // The box receives the image's address. When a canvas is replaced, as Picture6's is in
    // placeControls, setImage is called again.
    sayfa->setImage(&cv.sayfa.image());
    sayfa->setDrawingSize(cv.sayfa.width(), cv.sayfa.height());
    // The preview's 40 MB of pixels wait until a strip is drawn; till then it shows white.
    onizleme->setImage(cv.önizleme.shownImage());
    onizleme->setDrawingSize(cv.önizleme.width(), cv.önizleme.height());
    // The performance view shows the strips with its numbers and band over them, drawn
    // for each part painted.
    onizleme->setDrawing([this](int top, int rows) { return session_->planPreview(top, rows); });

    // Zoom and edit canvases. The hidden drawing form is made on first use.
    if (!form3x_) {
        // A parentless widget is top-level and not owned by the main window; it is resized to the
        // zoom box's size, with the height taken from kZoomCanvasHeight.
        form3x_ = new QWidget(nullptr);
        form3x_->setObjectName("Form_3x");
        auto* zoom = new PictureBox(form3x_, "ZumPenceresi");
        zoom->setImage(&cv.form3x.ZumPenceresi.image());
        zoom->setDrawingSize(cv.form3x.ZumPenceresi.width(), kZoomCanvasHeight);
        form3x_->resize(zoom->size());
    }
    PictureBox* picture1 = c.Picture1;
    PictureBox* picture3 = c.Picture3;
    PictureBox* picture7 = c.Picture7;
    picture1->setImage(&cv.Picture1.image());
    picture3->setImage(&cv.Picture3.image());
    picture7->setImage(&cv.Picture7.image());
    // All three edit boxes take the Picture1 canvas's size, so the lines above and below match the
    // canvas's width.
    for (PictureBox* p : {picture1, picture3, picture7})
        p->setDrawingSize(cv.Picture1.width(), cv.Picture1.height());
}

// Placements: each view centred in the window's width, its panels beside it.
void ARAYUZ::placeControls() {
    const MainControls& c = controls_;
    PictureBox *sayfa = c.sayfa, *onizleme = c.önizleme;
    PictureBox *picture1 = c.Picture1, *picture3 = c.Picture3, *picture7 = c.Picture7;
    // V is the surface's width, used to centre each view. The primary screen's geometry is used
    // only to place Picture6 and Frame13.
    const int V = surface_->width();
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    const double S = screen.width();  // screen width in twips / 15 = pixels
    QWidget* hat = c.Hatırlatma;
    QWidget* frame3 = c.Frame3;

    const int X = editCanvasLeft(V, hat->width(), picture1->width());
    // The warning does not stop the layout: with a negative X the left part of the edit view lies
    // off the surface.
    if (X < 0)
        program_.dialogs.message(
            "Proğram ekranınızda düzgün görüntülenemez. Ekran ayarlarınızı yükseltmeniz gerekiyor.",
            MsgButtons::Ok, MsgIcon::None, kAppTitle);
    // Picture3 sits at y 2, Picture1 directly under it, and Picture7 under Picture1.
    picture3->move(X, 2);
    picture1->move(X, picture3->y() + picture3->height());
    picture7->move(X, picture1->y() + picture1->height());
    frame3->setGeometry(X, 591, picture1->width(), frame3->height());
    // The list begins one pixel right of the canvas at Picture3's top. With Frame3 at 591 and 148
    // high, its height is 591 + 148 − 2 = 737, so it ends at y 739, level with Frame3's bottom.
    hat->setGeometry(picture1->x() + picture1->width() + 1, picture3->y(), kHatırlatmaWidth,
                     frame3->y() + frame3->height() - 2);
    QFont hf(QStringLiteral("Arial"));
    hf.setPointSize(9);
    hat->setFont(hf);

    // The page is centred at y 39; Frame2, Frame12 and the page slider then follow its x and
    // width, with the slider 5 pixels to its right.
    sayfa->move(static_cast<int>(roundHalfEven((V - sayfa->width()) / 2.0)), 39);
    c.Frame2->setGeometry(sayfa->x(), -9, sayfa->width(), c.Frame2->height());
    c.Frame12->setGeometry(sayfa->x(), 699, sayfa->width(), c.Frame12->height());
    c.SayfaSürgüsü->setGeometry(sayfa->x() + sayfa->width() + 5, 255, 16, 140);
    QWidget* cer1 = c.çer_sayfa1;
    QWidget* ortak = c.çer_ortak;
    QWidget* baski = c.Çer_Baskı;
    // Each panel is centred in the gap left of the page: with the page at x 286, a 200-wide panel
    // goes to (286 − 200) / 2 = 43. They stack with 10-pixel gaps, cer1 at 100, ortak at 180 and
    // baski at 360, using the heights they were built with.
    cer1->move(static_cast<int>(roundHalfEven((sayfa->x() - cer1->width()) / 2.0)), 100);
    ortak->move(static_cast<int>(roundHalfEven((sayfa->x() - ortak->width()) / 2.0)),
                cer1->y() + cer1->height() + 10);
    baski->move(static_cast<int>(roundHalfEven((sayfa->x() - baski->width()) / 2.0)),
                ortak->y() + ortak->height() + 10);
    PictureBox* p6 = c.Picture6;
    // The x comes from the screen's width, not the surface's: with S = 1920 and a page 708 wide,
    // (1920 − 708) / 2 + 70 = 676, half of that is 338, and 1920 − 338 gives 1582.
    p6->setGeometry(static_cast<int>(roundHalfEven(S - ((S - sayfa->width()) / 2.0 + 70) / 2.0)), 39, 70,
                    p6->height());
    // The replaced canvas is 66 wide and 4 lower than the box, and the box is pointed at its new
    // image.
    canvases().Picture6 = Canvas(66, p6->height() - 4);
    p6->setImage(&canvases().Picture6.image());

    onizleme->move(static_cast<int>(roundHalfEven((V - onizleme->width()) / 2.0)), 0);
    QWidget* icra = c.çer_icra;
    icra->move(static_cast<int>(roundHalfEven((onizleme->x() - icra->width()) / 2.0)), 34);
    QWidget* dinle = c.Çer_PlanıDinle;
    dinle->move(icra->x(), icra->y() + icra->height() + 10);
    QWidget* pasajlar = c.Çer_pasajlar;
    // The bottom is read before the move, so it is 60 + 400 = 460 from createPerformanceControls
    // and the slider goes to y 520. Read after the move, it would be 34 + 400 = 434.
    const int pasajlarDesignBottom = pasajlar->y() + pasajlar->height();
    // The passage frame sits 12 pixels right of the preview, level with çer_icra's top.
    pasajlar->move(onizleme->x() + onizleme->width() + 12, icra->y());
    c.icraSürgüsü->setGeometry(pasajlar->x(), pasajlarDesignBottom + 60, 16, 140);
    picture1->placeChild(c.Image2, picture1->drawingWidth() - 16, 0);
    QWidget* f13 = c.Frame13;
    // Centred on the screen a third of the way down: on 1920 × 1080 the box goes to (760, 360).
    f13->move(static_cast<int>(roundHalfEven((screen.width() - f13->width()) / 2.0)),
              static_cast<int>(roundHalfEven(screen.height() / 3.0)));
    c.Frame14->move(pasajlar->x() - 64, 200);
    c.Frame11->move(900, 500);
    c.List5->setGeometry(600, 220, 130, 300);
    c.List6->setGeometry(600, 220, 130, 300);
}

// paint edits each widget's current palette, so a widget named in two lists ends with the colours
// of the later one.
void ARAYUZ::applyColours() {
    const MainControls& c = controls_;
    // The surface's window colour passes on to every child that has no palette of its own.
    paint(surface_, kWindowColour, std::nullopt);
    // Lists and text boxes keep the system's white unless named below.
    for (QWidget* list : surface_->findChildren<QListWidget*>()) paint(list, kWhite, QColor(0, 0, 0));
    for (QWidget* w : std::initializer_list<QWidget*>{c.sayfa, c.Text4, c.Text2})
        paint(w, kCream, std::nullopt);
    for (QWidget* w : std::initializer_list<QWidget*>{c.Label2, c.Label6, c.Label1, c.Çer_pasajlar,
                                                      c.çer_icra, c.Frame14, c.Frame13, c.Check2,
                                                      c.GöstergeIsimEtiketi0, c.Label9, c.Label10, c.Label11})
        paint(w, kWindowColour, kCream);
    paint(c.GöstergeRakamEtiketi0, kWindowColour, QColor(0, 255, 0));
    // Option1 is named at 3, 4, 5 and 7, exactly the slots createLinePanel fills.
    for (QWidget* w : std::initializer_list<QWidget*>{
             c.Frame2, c.Frame12, c.Frame3, c.Frame4, c.Frame6, c.Frame8, c.Çer_Baskı, c.Option1[3],
             c.Option1[4], c.Option1[5], c.Option1[7], c.Option2, c.Option3, c.Option4, c.Label8,
             c.çer_sayfa1, c.çer_ortak, c.Çer_PlanıDinle})
        paint(w, kWindowColour, std::nullopt);
    for (QWidget* w : std::initializer_list<QWidget*>{c.Frame9, c.Frame5, c.Frame11, c.Option5[0],
                                                      c.Option5[1], c.Option5[2], c.Option5[3]})
        paint(w, kWhite, std::nullopt);
}

}  // namespace zelmor
