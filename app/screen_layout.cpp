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
#include "app/main_window.h"
#include "app/page_view.h"
#include "app/program.h"
#include "model/rounding.h"

namespace zelmor {
namespace {

template <class T>
T* make(QWidget* parent, const QString& name, QRect g) {
    auto* w = new T(parent);
    w->setObjectName(name);
    w->setGeometry(g);
    return w;
}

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

QPushButton* button(QWidget* parent, const QString& name, QRect g, const QString& text) {
    auto* b = make<QPushButton>(parent, name, g);
    b->setText(text);
    b->setFocusPolicy(Qt::NoFocus);
    return b;
}

QScrollBar* scrollBar(QWidget* parent, const QString& name, QRect g, Qt::Orientation o) {
    auto* s = make<QScrollBar>(parent, name, g);
    s->setOrientation(o);
    return s;
}

void paint(QWidget* w, std::optional<QColor> back, std::optional<QColor> text) {
    if (!w) return;
    QPalette p = w->palette();
    if (back) {
        p.setColor(QPalette::Window, *back);
        p.setColor(QPalette::Base, *back);
        p.setColor(QPalette::Button, *back);
        w->setAutoFillBackground(true);
    }
    if (text) {
        p.setColor(QPalette::WindowText, *text);
        p.setColor(QPalette::Text, *text);
        p.setColor(QPalette::ButtonText, *text);
    }
    w->setPalette(p);
    if (auto* pb = qobject_cast<PictureBox*>(w); pb && back) pb->setBackColor(*back);
}

}  // namespace

int editCanvasLeft(int windowWidth, int listWidth, int canvasWidth) {
    return static_cast<int>(roundHalfEven((windowWidth - (listWidth + canvasWidth)) / 2.0));
}

void ARAYUZ::createControls() {
    QWidget* s = surface_;

    // --- Edit view ------------------------------------------------------------------------
    auto* picture3 = new PictureBox(s, "Picture3");
    label(picture3, "Label3", QRect(6, 4, 400, 16));
    auto* picture1 = new PictureBox(s, "Picture1");
    picture1->setFocusPolicy(Qt::StrongFocus);
    picture1->setCursor(Qt::CrossCursor);
    auto* image2 = label(picture1, "Image2", QRect(0, 0, 16, 16));
    {
        QPixmap x(16, 16);
        x.fill(kCream);
        QPainter p(&x);
        p.setPen(QPen(Qt::black, 2));
        p.drawLine(4, 4, 11, 11);
        p.drawLine(11, 4, 4, 11);
        image2->setPixmap(x);
    }
    for (int i = 1; i <= 3; ++i) {
        auto* l = label(picture1, QString::fromUtf8("İfadeEtiketi(%1)").arg(i), QRect(0, 0, 12, 12));
        l->hide();
    }
    auto* picture7 = new PictureBox(s, "Picture7");
    auto* label7 = label(picture7, "Label7", QRect(0, 0, 40, 16));
    QFont warningFont("Arial");
    warningFont.setPointSizeF(9.75);
    warningFont.setBold(true);
    label7->setFont(warningFont);
    label7->setAutoFillBackground(true);
    label(picture7, "Label5", QRect(6, 4, 400, 16));

    auto* frame3 = frame(s, "Frame3", QRect(0, 591, 1007, 148));
    auto* frame4 = frame(frame3, "Frame4", QRect(4, 4, 190, 140), QString::fromUtf8("    Mod penceresi    "));
    // Each button names what a left drag on the canvas does in its mode.
    const std::pair<int, const char*> modes[] = {
        {7, "Normal (yazım)"}, {3, "Kreşendo"}, {4, "Hece çizgisi"}, {5, "Dolap"}};
    int y = 22;
    for (auto [index, text] : modes) {
        auto* o = make<QRadioButton>(frame4, QString("Option1(%1)").arg(index), QRect(8, y, 174, 22));
        o->setText(QString::fromUtf8(text));
        o->setFocusPolicy(Qt::NoFocus);
        y += 26;
    }
    auto* frame6 = frame(frame3, "Frame6", QRect(198, 4, 120, 140), QString::fromUtf8("Satır"));
    auto* vscroll1 = scrollBar(frame6, "VScroll1", QRect(8, 20, 18, 80), Qt::Vertical);
    vscroll1->setRange(1, 1);
    vscroll1->setValue(1);
    auto* text2 = make<QLineEdit>(frame6, "Text2", QRect(32, 20, 80, 24));
    text2->setText("1");
    text2->setAlignment(Qt::AlignCenter);
    button(frame6, "Command2", QRect(32, 50, 58, 24), "Kaydet")
        ->setToolTip(QString::fromUtf8("Ekranda görülen satırı kaydeder."));
    // The loaded line's number beside the frame's caption, clear of the play button
    // that lies under the store button.
    label(frame6, "Label4", QRect(64, 0, 48, 18))->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // The unstored-line reminder stands beside the button that stores the line, leaving
    // the line chooser free.
    auto* command12 = button(frame6, "Command12", QRect(92, 50, 20, 24), "!");
    command12->setToolTip(QString::fromUtf8("Satırı kaydettiniz mi ?."));
    command12->hide();
    button(frame6, "Command26(0)", QRect(4, 108, 56, 24), QString::fromUtf8("GERİ AL"));
    button(frame6, "Command26(1)", QRect(62, 108, 54, 24), QString::fromUtf8("YİNELE"));
    auto* frame8 = frame(frame3, "Frame8", QRect(322, 4, 150, 140),
                         QString::fromUtf8("           Hızlı düzeltmeler           "));
    // Higher and lower rows: a staff step, a koma, a third-koma variant.
    static const char* const kUp[] = {"tiz", "K", "3"};
    static const char* const kDown[] = {"pest", "K", "3"};
    for (int i = 0; i < 3; ++i) {
        button(frame8, QString::fromUtf8("düzelt_dahatiz(%1)").arg(i), QRect(6 + 46 * i, 20, 44, 24),
               QString::fromUtf8(kUp[i]));
        button(frame8, QString::fromUtf8("düzelt_dahapest(%1)").arg(i), QRect(6 + 46 * i, 46, 44, 24),
               QString::fromUtf8(kDown[i]));
    }
    button(frame8, QString::fromUtf8("düzelt_çevir"), QRect(6, 78, 44, 24), QString::fromUtf8("♪♪"));
    button(frame8, QString::fromUtf8("düzelt_hızlı"), QRect(52, 78, 44, 24), QString::fromUtf8("kısa"));
    button(frame8, QString::fromUtf8("düzelt_yavaş"), QRect(98, 78, 44, 24), "uzun");
    button(frame8, "Command17", QRect(6, 108, 67, 24), "yama");
    button(frame8, "Command25", QRect(75, 108, 67, 24), "TM Enst.");
    // The line's spacing sliders, under the syllable slider.
    label(frame3, "Label8", QRect(734, 32, 200, 16), QString::fromUtf8("Aralıklar"));
    // Start x, end x and maximum spacing of the line, each within what the line's
    // layout can use: the notes need room after the clef, and an end short of 800
    // would pile them onto it.
    const struct {
        const char* name;
        int min, max, small, large;
    } sliders[] = {{"HScroll1", 20, 100, 2, 10},
                   {"HScroll2", 800, 1000, 1, 20},
                   {"HScroll3", 0, 50, 1, 5},
                   {"HScroll4", 0, 4, 1, 10}};
    for (int i = 0; i < 4; ++i) {
        auto* bar = scrollBar(frame3, sliders[i].name, QRect(734, 50 + 23 * i, 200, 17), Qt::Horizontal);
        bar->setRange(sliders[i].min, sliders[i].max);
        bar->setSingleStep(sliders[i].small);
        bar->setPageStep(sliders[i].large);
    }
    auto* p20 = new PictureBox(frame3, "Picture2(0)", 0);
    p20->setGeometry(478, 4, 250, 70);
    auto* p21 = new PictureBox(frame3, "Picture2(1)", 0);
    p21->setGeometry(478, 74, 250, 70);
    auto* hece = scrollBar(frame3, QString::fromUtf8("HeceSürgüsü"), QRect(734, 10, 200, 17), Qt::Horizontal);
    hece->setRange(60, 160);
    hece->setSingleStep(1);
    hece->setPageStep(2);
    // The end-bar chooser: two columns of three cells, 31 × 77.
    auto* satirSonu = new PictureBox(frame3, QString::fromUtf8("SatırSonuPenceresi"));
    satirSonu->setGeometry(940, 34, 31 + 4, 77 + 4);
    auto* picture4 = new PictureBox(frame3, "Picture4", 0);
    picture4->setGeometry(734, 84, 169, 33);
    // Shown only by a right click on an element of the edited line.
    picture4->hide();

    auto* hat = make<QListWidget>(s, QString::fromUtf8("Hatırlatma"), QRect(0, 2, kHatırlatmaWidth, 700));
    hat->setFocusPolicy(Qt::NoFocus);
    hat->setSelectionMode(QAbstractItemView::SingleSelection);

    // Pick lists and tool bars laid over the edit canvas by the editor.
    make<QListWidget>(s, "List1", QRect(200, 60, 140, 200))->hide();
    make<QListWidget>(s, "List2", QRect(350, 60, 140, 200))->hide();
    frame(s, "Frame9", QRect(60, 420, 300, 40))->hide();
    frame(s, "Frame5", QRect(60, 470, 300, 40))->hide();

    // --- Page view ------------------------------------------------------------------------
    auto* sayfa = new PictureBox(s, "sayfa");
    for (int i = 1; i <= 9; ++i) {
        auto* l =
            label(sayfa, QString::fromUtf8("BaşlıkEtiketi1(%1)").arg(i), QRect(20, 20 + 20 * i, 200, 18));
        l->setAttribute(Qt::WA_TranslucentBackground);
        l->setAutoFillBackground(false);
    }
    for (int i = 1; i <= 6; ++i) {
        auto* l = label(sayfa, QString::fromUtf8("GüfteEtiketi(%1)").arg(i), QRect(20 * i, 970, 100, 18));
        l->setAttribute(Qt::WA_TranslucentBackground);
        l->setAutoFillBackground(false);
    }
    auto* frame2 = frame(s, "Frame2", QRect(0, -9, 708, 46));
    auto* text4 = make<QLineEdit>(frame2, "Text4", QRect(8, 13, 692, 24));
    text4->setAlignment(Qt::AlignCenter);
    text4->setReadOnly(true);
    text4->setFocusPolicy(Qt::NoFocus);
    frame(s, "Frame12", QRect(0, 699, 708, 30));
    auto* sayfaSurgu = scrollBar(s, QString::fromUtf8("SayfaSürgüsü"), QRect(0, 255, 16, 140), Qt::Vertical);
    sayfaSurgu->setRange(0, 1010 + 39 - 700);
    connect(sayfaSurgu, &QScrollBar::valueChanged, this, [this](int v) {
        if (QWidget* page = w("sayfa")) page->move(page->x(), 39 - v);
    });

    auto* cer1 = frame(s, QString::fromUtf8("çer_sayfa1"), QRect(0, 100, 200, 70), "Sayfa");
    button(cer1, QString::fromUtf8("but_öncekisayfa"), QRect(10, 28, 40, 28), "<");
    label(cer1, "sayfa_no_etiketi", QRect(60, 30, 80, 24), "1")->setAlignment(Qt::AlignCenter);
    button(cer1, "but_sonrakisayfa", QRect(150, 28, 40, 28), ">");
    auto* ortak =
        frame(s, QString::fromUtf8("çer_ortak"), QRect(0, 180, 200, 170), QString::fromUtf8("Satırlar"));
    scrollBar(ortak, QString::fromUtf8("SeviyeSürgüsü"), QRect(10, 36, 180, 17), Qt::Horizontal);
    scrollBar(ortak, QString::fromUtf8("SıklıkSürgüsü"), QRect(10, 74, 180, 17), Qt::Horizontal);
    label(ortak, "Label2", QRect(10, 20, 180, 14), QString::fromUtf8(" << Satır seviye"));
    label(ortak, "Label6", QRect(10, 58, 180, 14), QString::fromUtf8("Satır sıklık >>"));
    button(ortak, "But_TamSayfa", QRect(10, 98, 85, 28), QString::fromUtf8("Eşitle"));
    button(ortak, "but_markaj", QRect(105, 98, 85, 28), "markaj");
    button(ortak, QString::fromUtf8("but_Satır_Geri"), QRect(10, 132, 85, 28),
           QString::fromUtf8("Satır geri"));
    button(ortak, QString::fromUtf8("but_Satır_İleri"), QRect(105, 132, 85, 28),
           QString::fromUtf8("Satır ileri"));
    auto* baski =
        frame(s, QString::fromUtf8("Çer_Baskı"), QRect(0, 340, 200, 120), QString::fromUtf8("Baskı"));
    button(baski, QString::fromUtf8("but_yazıcı"), QRect(10, 24, 56, 28), QString::fromUtf8("Yazıcı"));
    button(baski, "but_JPG", QRect(72, 24, 56, 28), "JPG");
    button(baski, "but_PDF", QRect(134, 24, 56, 28), "BMP");
    // The output scale: 0.9, 1.0 and 1.1, without captions.
    const char* scales[] = {"Option2", "Option3", "Option4"};
    for (int i = 0; i < 3; ++i) {
        auto* o = make<QRadioButton>(baski, QString::fromUtf8(scales[i]), QRect(10 + 62 * i, 70, 24, 20));
        o->setChecked(i == 1);
        o->setFocusPolicy(Qt::NoFocus);
    }
    new PictureBox(s, "Picture6");
    w("Picture6")->setGeometry(0, 39, 70, 660);

    // --- Performance view -----------------------------------------------------------------
    new PictureBox(s, QString::fromUtf8("önizleme"));
    w(QString::fromUtf8("önizleme"))->setFocusPolicy(Qt::StrongFocus);
    // The passage buttons are added by the performance plan (app/performance_plan.cpp).
    auto* icra =
        frame(s, QString::fromUtf8("çer_icra"), QRect(0, 34, 260, 360), QString::fromUtf8("icra Planı"));
    make<QListWidget>(icra, "PasajListesi", QRect(10, 24, 240, 200));
    make<QCheckBox>(icra, "Check2", QRect(10, 228, 240, 20))->setText(QString::fromUtf8("Hepsi / hiçbiri"));
    auto* dinle = frame(s, QString::fromUtf8("Çer_PlanıDinle"), QRect(0, 374, 260, 110), "Dinle");
    // Widths by caption: "MP3 e çevir" needs the most.
    button(dinle, "but_eser_start", QRect(10, 24, 46, 28), QString::fromUtf8("Başlat"));
    button(dinle, "but_eser_pause", QRect(60, 24, 56, 28), "Duraklat");
    button(dinle, "but_eser_stop", QRect(120, 24, 48, 28), "Durdur");
    button(dinle, "But_Diske_MP3", QRect(172, 24, 78, 28), QString::fromUtf8("MP3 e çevir"));
    auto* p10 = new PictureBox(dinle, "Picture10");
    p10->setGeometry(10, 64, 240, 24);
    auto* pasajlar = frame(s, QString::fromUtf8("Çer_pasajlar"), QRect(0, 60, 260, 400),
                           QString::fromUtf8("Pasaj özellikleri"));
    make<QListWidget>(pasajlar, "List3", QRect(10, 24, 240, 300));
    button(pasajlar, "Command3", QRect(10, 334, 240, 28),
           QString::fromUtf8("Bu ayarlar her pasajda geçerli olsun"));
    label(pasajlar, "Label1", QRect(10, 368, 75, 20), "Pasaj");
    scrollBar(s, QString::fromUtf8("icraSürgüsü"), QRect(0, 0, 16, 140), Qt::Vertical);
    auto* frame14 = frame(s, "Frame14", QRect(0, 200, 200, 160), "Ses dengeleri");
    label(frame14, "Label9", QRect(10, 24, 180, 20), "Ses 1");
    label(frame14, "Label10", QRect(10, 64, 180, 20), "Ses 2");
    label(frame14, "Label11", QRect(10, 104, 180, 20), "Ritim");
    frame14->hide();
    auto* frame11 = frame(s, "Frame11", QRect(900, 500, 160, 130), "Kanallar");
    const char* channels[] = {"Stereo", "Sol", "Sağ", "Mono"};
    for (int i = 0; i < 4; ++i) {
        auto* o = make<QRadioButton>(frame11, QString("Option5(%1)").arg(i), QRect(10, 24 + 24 * i, 140, 20));
        o->setText(QString::fromUtf8(channels[i]));
    }
    frame11->hide();
    auto* frame13 = frame(s, "Frame13", QRect(0, 0, 400, 100), "SES DOSYASI YAPILANDIRILIYOR");
    label(frame13, QString::fromUtf8("GöstergeRakamEtiketi(0)"), QRect(10, 30, 80, 24), "0");
    label(frame13, QString::fromUtf8("GöstergeIsimEtiketi(0)"), QRect(100, 30, 290, 24));
    frame13->hide();
    make<QListWidget>(s, "List5", QRect(600, 220, 130, 300))->hide();
    make<QListWidget>(s, "List6", QRect(600, 220, 130, 300))->hide();
}

void ARAYUZ::EkranYerleşimi() {
    DrawingState& st = canvases_.state;
    // 1. Units.
    st.setScale(kEditLineScale);
    st.KeySigStep = st.hatve;  // until the first line drawing sets its own

    // 2. Page area from the printable A4 area at 15 twips per pixel.
    const float pageTwipsW = 10566.4f, pageTwipsH = 15087.6f;
    const int W = static_cast<int>(roundHalfEven(pageTwipsW / 15.0f));
    const int H = static_cast<int>(roundHalfEven(pageTwipsH / 15.0f));
    const float previewFactor = 0.95f;
    const int previewW = static_cast<int>(roundHalfEven(previewFactor * W));       // 669
    const int zoomW = static_cast<int>(roundHalfEven(previewFactor * W * 3));      // 2006
    const int editW = static_cast<int>(roundHalfEven(previewFactor * W * 3 / 2));  // 1003
    const int editH = static_cast<int>(roundHalfEven(384 / 2.0));                  // 192

    // 3. Page, output page and preview.
    auto* sayfa = static_cast<PictureBox*>(w("sayfa"));
    auto* onizleme = static_cast<PictureBox*>(w(QString::fromUtf8("önizleme")));
    canvases_.sayfa = Canvas(W, H, kCream);
    sayfa->setImage(&canvases_.sayfa.image());
    sayfa->setDrawingSize(W, H);
    canvases_.baskı_penceresi = Canvas(3 * W, 3 * H);
    const int previewH = (kLineCapacity - 1) * kPreviewStripSpacing + kPreviewStripHeight;
    canvases_.önizleme = Canvas(previewW, previewH);
    // The preview's 40 MB of pixels wait until a strip is drawn; till then it shows white.
    onizleme->setImage(canvases_.önizleme.shownImage());
    onizleme->setDrawingSize(previewW, previewH);

    // 4. Left margin of a preview strip on the page.
    solmarj =
        static_cast<std::int16_t>(roundHalfEven((sayfa->drawingWidth() - onizleme->drawingWidth()) / 2.0));
    pageView().pages().solmarj = solmarj;

    // 5. Zoom and edit canvases. The hidden drawing form is made on first use.
    canvases_.form3x.ZumPenceresi = Canvas(zoomW, kZoomCanvasHeight);
    if (!form3x_) {
        form3x_ = new QWidget(nullptr);
        form3x_->setObjectName("Form_3x");
        auto* zoom = new PictureBox(form3x_, "ZumPenceresi");
        zoom->setImage(&canvases_.form3x.ZumPenceresi.image());
        zoom->setDrawingSize(zoomW, kZoomCanvasHeight);
        form3x_->resize(zoom->size());
    }
    canvases_.Picture1 = Canvas(editW, editH);
    canvases_.Picture3 = Canvas(editW, editH);
    canvases_.Picture7 = Canvas(editW, editH);
    auto* picture1 = static_cast<PictureBox*>(w("Picture1"));
    auto* picture3 = static_cast<PictureBox*>(w("Picture3"));
    auto* picture7 = static_cast<PictureBox*>(w("Picture7"));
    picture1->setImage(&canvases_.Picture1.image());
    picture3->setImage(&canvases_.Picture3.image());
    picture7->setImage(&canvases_.Picture7.image());
    for (PictureBox* p : {picture1, picture3, picture7}) p->setDrawingSize(editW, editH);
    st.CanvasWidth = static_cast<std::int16_t>(picture1->drawingWidth());
    pageView().pages().editCanvasWidth = picture1->drawingWidth();
    pageView().pages().editCanvasHeight = picture1->drawingHeight();

    // 6. Placements.
    const int V = surface_->width();
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    const double S = screen.width();  // screen width in twips / 15 = pixels
    QWidget* hat = w(QString::fromUtf8("Hatırlatma"));
    QWidget* frame3 = w("Frame3");

    const int X = editCanvasLeft(V, hat->width(), picture1->width());
    if (X < 0)
        program_.dialogs.message(
            "Proğram ekranınızda düzgün görüntülenemez. Ekran ayarlarınızı yükseltmeniz gerekiyor.",
            MsgButtons::Ok, MsgIcon::None, kAppTitle);
    picture3->move(X, 2);
    picture1->move(X, picture3->y() + picture3->height());
    picture7->move(X, picture1->y() + picture1->height());
    frame3->setGeometry(X, 591, picture1->width(), frame3->height());
    hat->setGeometry(picture1->x() + picture1->width() + 1, picture3->y(), kHatırlatmaWidth,
                     frame3->y() + frame3->height() - 2);
    QFont hf(QStringLiteral("Arial"));
    hf.setPointSize(9);
    hat->setFont(hf);

    sayfa->move(static_cast<int>(roundHalfEven((V - sayfa->width()) / 2.0)), 39);
    w("Frame2")->setGeometry(sayfa->x(), -9, sayfa->width(), w("Frame2")->height());
    w("Frame12")->setGeometry(sayfa->x(), 699, sayfa->width(), w("Frame12")->height());
    w(QString::fromUtf8("SayfaSürgüsü"))->setGeometry(sayfa->x() + sayfa->width() + 5, 255, 16, 140);
    QWidget* cer1 = w(QString::fromUtf8("çer_sayfa1"));
    QWidget* ortak = w(QString::fromUtf8("çer_ortak"));
    QWidget* baski = w(QString::fromUtf8("Çer_Baskı"));
    cer1->move(static_cast<int>(roundHalfEven((sayfa->x() - cer1->width()) / 2.0)), 100);
    ortak->move(static_cast<int>(roundHalfEven((sayfa->x() - ortak->width()) / 2.0)),
                cer1->y() + cer1->height() + 10);
    baski->move(static_cast<int>(roundHalfEven((sayfa->x() - baski->width()) / 2.0)),
                ortak->y() + ortak->height() + 10);
    QWidget* p6 = w("Picture6");
    p6->setGeometry(static_cast<int>(roundHalfEven(S - ((S - sayfa->width()) / 2.0 + 70) / 2.0)), 39, 70,
                    p6->height());
    canvases_.Picture6 = Canvas(66, p6->height() - 4);
    static_cast<PictureBox*>(p6)->setImage(&canvases_.Picture6.image());

    onizleme->move(static_cast<int>(roundHalfEven((V - onizleme->width()) / 2.0)), 0);
    QWidget* icra = w(QString::fromUtf8("çer_icra"));
    icra->move(static_cast<int>(roundHalfEven((onizleme->x() - icra->width()) / 2.0)), 34);
    QWidget* dinle = w(QString::fromUtf8("Çer_PlanıDinle"));
    dinle->move(icra->x(), icra->y() + icra->height() + 10);
    QWidget* pasajlar = w(QString::fromUtf8("Çer_pasajlar"));
    const int pasajlarDesignBottom = pasajlar->y() + pasajlar->height();
    pasajlar->move(onizleme->x() + onizleme->width() + 12, icra->y());
    w(QString::fromUtf8("icraSürgüsü"))->setGeometry(pasajlar->x(), pasajlarDesignBottom + 60, 16, 140);
    picture1->placeChild(w("Image2"), picture1->drawingWidth() - 16, 0);
    QWidget* f13 = w("Frame13");
    f13->move(static_cast<int>(roundHalfEven((screen.width() - f13->width()) / 2.0)),
              static_cast<int>(roundHalfEven(screen.height() / 3.0)));
    w("Frame14")->move(pasajlar->x() - 64, 200);
    w("Frame11")->move(900, 500);
    w("List5")->setGeometry(600, 220, 130, 300);
    w("List6")->setGeometry(600, 220, 130, 300);

    // 7. Colours.
    applyColours();
}

void ARAYUZ::applyColours() {
    paint(surface_, kWindowColour, std::nullopt);
    // Lists and text boxes keep the system's white unless named below.
    for (QWidget* list : surface_->findChildren<QListWidget*>()) paint(list, kWhite, QColor(0, 0, 0));
    for (const char* n : {"sayfa", "Text4", "Text2"}) paint(w(QString::fromUtf8(n)), kCream, std::nullopt);
    for (const char* n : {"Label2", "Label6", "Label1", "Çer_pasajlar", "çer_icra", "Frame14", "Frame13",
                          "Check2", "GöstergeIsimEtiketi(0)", "Label9", "Label10", "Label11"})
        paint(w(QString::fromUtf8(n)), kWindowColour, kCream);
    paint(w(QString::fromUtf8("GöstergeRakamEtiketi(0)")), kWindowColour, QColor(0, 255, 0));
    for (const char* n : {"Frame2", "Frame12", "Frame3", "Frame4", "Frame6", "Frame8", "Çer_Baskı",
                          "Option1(3)", "Option1(4)", "Option1(5)", "Option1(7)", "Option2", "Option3",
                          "Option4", "Label8", "çer_sayfa1", "çer_ortak", "Çer_PlanıDinle"})
        paint(w(QString::fromUtf8(n)), kWindowColour, std::nullopt);
    for (const char* n :
         {"Frame9", "Frame5", "Frame11", "Option5(0)", "Option5(1)", "Option5(2)", "Option5(3)"})
        paint(w(QString::fromUtf8(n)), kWhite, std::nullopt);
}

}  // namespace zelmor
