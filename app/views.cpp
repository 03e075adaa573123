// The menu bar, the three views of the main window and the menu locks.

#include <QGroupBox>
#include <QGuiApplication>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QScreen>
#include <QScrollBar>
#include <algorithm>
#include <array>
#include <cmath>

#include "app/main_window.h"
#include "app/page_view.h"
#include "app/performance_plan.h"
#include "app/program.h"

namespace zelmor {

// Each top-level menu, item and command is given an object name and stored in menus_ under that
// name, so setMenuEnabled and the view tables can reach it by string. Top-level menus are also
// stored in dropDowns_.
void ARAYUZ::createMenus() {
    QMenuBar* bar = menuBar();
    bar->setObjectName("menuBar");
    // The menu's own action goes into menus_, not the QMenu, so disabling the entry by name greys
    // out the whole entry in the bar.
    auto topMenu = [&](const char* name, const char* caption) {
        QMenu* m = bar->addMenu(QString::fromUtf8(caption));
        m->setObjectName(QString::fromUtf8(name));
        m->menuAction()->setObjectName(QString::fromUtf8(name));
        menus_.insert(QString::fromUtf8(name), m->menuAction());
        dropDowns_.insert(QString::fromUtf8(name), m);
        return m;
    };
    auto item = [&](QMenu* m, const char* name, const char* caption) {
        QAction* a = m->addAction(QString::fromUtf8(caption));
        a->setObjectName(QString::fromUtf8(name));
        menus_.insert(QString::fromUtf8(name), a);
        return a;
    };
    // A top-level entry without items is a command of its own.
    auto command = [&](const char* name, const char* caption) {
        QAction* a = bar->addAction(QString::fromUtf8(caption));
        a->setObjectName(QString::fromUtf8(name));
        menus_.insert(QString::fromUtf8(name), a);
        return a;
    };

    QMenu* dosya = topMenu("Mn_dosya", "Dosya");
    // aboutToShow fires each time just before the file menu opens, which lets the session update
    // the items first.
    connect(dosya, &QMenu::aboutToShow, this, [this] { session_->fileMenuOpening(); });
    connect(item(dosya, "Mn_aç", "Aç"), &QAction::triggered, this, [this] { session_->openFile(); });
    connect(item(dosya, "Mn_kaydet", "Kaydet"), &QAction::triggered, this, [this] { session_->saveFile(); });
    connect(item(dosya, "Mn_farklı", "Farklı kaydet"), &QAction::triggered, this,
            [this] { session_->saveFileAs(); });
    connect(item(dosya, "Mn_çıkış", "Çıkış"), &QAction::triggered, this, &ARAYUZ::Mn_çıkış_Click);

    QMenu* gorunum = topMenu("Mn_görünüm", "Görünüm");
    connect(item(gorunum, "Mn_düzen", "Sayfa"), &QAction::triggered, this, &ARAYUZ::Mn_düzen_Click);
    connect(item(gorunum, "Mn_icra", "İcra"), &QAction::triggered, this, &ARAYUZ::Mn_icra_Click);
    connect(item(gorunum, "Mn_baskılar", "Çeşni Tanımla"), &QAction::triggered, this,
            &ARAYUZ::Mn_baskılar_Click);

    connect(command("Mn_tercihler", "Tercihler"), &QAction::triggered, this, &ARAYUZ::Mn_tercihler_Click);

    // The Göster, Yazı tipleri and Düzen items, and the Donanım, Usul and Hece commands, are
    // created and registered by name here but get no handler in this function.
    QMenu* goster = topMenu("Mn_göster", "Göster");
    item(goster, "Mn_takıalan", "Takılar");
    item(goster, "Mn_Microton", "Baskılar");
    item(goster, "Mn_Kanallar", "Kanallar");
    item(goster, "Mn_seyir", "Seyir");

    connect(command("Mn_mezür", "Mezür kontrol"), &QAction::triggered, this, &ARAYUZ::Mn_mezür_Click);

    QMenu* fontlar = topMenu("Mn_fontlar", "Yazı tipleri");
    item(fontlar, "Mn_hecefont", "Hece");
    item(fontlar, "Mn_sazpayıfontu", "Sazpayı");
    item(fontlar, "Mn_UsulFontu", "Usul");
    item(fontlar, "Mn_dolapfontu", "Dolap");
    item(fontlar, "Mn_GüfteFontu", "Güfte");

    command("Mn_donanım", "Donanım");
    command("Mn_Usul", "Usul");
    command("Mn_Hece", "Hece girişi");

    QMenu* edit = topMenu("Mn_Edit", "Düzen");
    item(edit, "Mn_Elemanlar", "Elemanlar");
    item(edit, "Mn_AyakBoyu", "Gurup ayak boyları");
    item(edit, "Mn_Arıza", "Arızaları");
    item(edit, "Mn_Uzatma", "Uzatma Noktaları");
    item(edit, "Mn_Heceler", "Heceleri");
    item(edit, "Mn_Takılar", "Takıları");
    item(edit, "Mn_YayBombe", "Yaylar");
    item(edit, "Mn_BosEleman", "Boş elemanlar");

    command("mn_yardım", "Yardım");  // does nothing
    connect(command("Mn_Analiz", "Analiz ve Öteleme"), &QAction::triggered, this, &ARAYUZ::Mn_Analiz_Click);

    // The line menu of the page view.
    auto* kendi = Mn_Kendi_ = new QMenu(this);
    kendi->setObjectName("Mn_Kendi");
    connect(item(kendi, "Mn_SatırEdit", "Bu satırı göster"), &QAction::triggered, this,
            &ARAYUZ::Mn_SatırEdit_Click);
}

void ARAYUZ::setShown(QWidget* widget, bool shown) {
    if (widget) widget->setVisible(shown);
}

// If the name was never registered, the lookup gives a null action and the call does nothing.
void ARAYUZ::setMenuEnabled(const std::string& name, bool enabled) {
    if (QAction* a = menus_.value(QString::fromStdString(name))) a->setEnabled(enabled);
}

namespace {
// A menu row names its action by the string it was registered under in createMenus.
struct ViewRow {
    const char* control;
    // By view (page, edit, performance): 1 shown/enabled, 0 hidden/disabled, -1 unchanged.
    signed char state[3];
};

// A control row holds the widget pointer itself, so these rows can only be built from a
// MainControls instance.
struct ViewControlRow {
    QWidget* control;
    signed char state[3];  // as in ViewRow
};

// Controls shown or hidden by each view.
std::array<ViewControlRow, 19> viewControls(const MainControls& c) {
    return {{
        {c.Picture1, {0, 1, 0}},         {c.Picture3, {0, 1, -1}},    {c.Picture7, {0, 1, -1}},
        {c.Frame3, {0, 1, 0}},           {c.Hatırlatma, {0, 1, 0}},   {c.sayfa, {1, 0, 0}},
        {c.sayfa_no_etiketi, {1, 1, 0}}, {c.çer_sayfa1, {1, 0, 0}},   {c.çer_ortak, {1, 0, 0}},
        {c.Çer_Baskı, {1, 0, 0}},        {c.SayfaSürgüsü, {1, 0, 0}}, {c.Frame2, {1, 0, 1}},
        {c.Frame12, {1, 0, 1}},          {c.Picture6, {1, 0, 0}},     {c.önizleme, {0, 0, 1}},
        {c.çer_icra, {0, 0, 1}},         {c.Çer_pasajlar, {0, 0, 1}}, {c.Çer_PlanıDinle, {0, 0, -1}},
        {c.icraSürgüsü, {0, 0, -1}},
    }};
}

// Menus enabled or disabled by each view; "Sayfa" and "İcra" lead to the view not shown.
constexpr ViewRow kViewMenus[] = {
    {"Mn_dosya", {1, 0, 1}},   {"Mn_görünüm", {1, 0, 1}},   {"Mn_mezür", {1, 0, 0}},
    {"Mn_fontlar", {1, 1, 0}}, {"Mn_Analiz", {1, -1, -1}},  {"Mn_Hece", {0, 1, 0}},
    {"Mn_göster", {0, 1, 0}},  {"Mn_donanım", {0, 1, 0}},   {"Mn_Usul", {0, 1, 0}},
    {"Mn_Edit", {0, 1, 0}},    {"Mn_tercihler", {0, 1, 0}}, {"Mn_düzen", {0, -1, 1}},
    {"Mn_icra", {1, -1, 0}},   {"Mn_baskılar", {1, -1, 1}},
};
}  // namespace

// The enum's value is used directly as the column, so DocumentView must stay Page, Edit,
// Performance as 0, 1, 2. A -1 entry leaves that control or menu as the previous view left it. For
// example, Picture3 {0,1,-1} stays shown when going from edit to performance, and stays hidden
// when going from page to performance.
void ARAYUZ::applyView(DocumentView v) {
    const auto column = static_cast<std::size_t>(v);
    for (const ViewControlRow& r : viewControls(controls_))
        if (signed char c = r.state[column]; c >= 0) setShown(r.control, c == 1);
    for (const ViewRow& r : kViewMenus)
        if (signed char c = r.state[column]; c >= 0) setMenuEnabled(r.control, c == 1);
}

// Every switch of views goes through the session, which asks about the edits of the line
// shown before the edit view is left, then shows the view here.
void ARAYUZ::ekransayfaiçin() { session_->switchView(DocumentView::Page); }

void ARAYUZ::ekranicraiçin() { session_->switchView(DocumentView::Performance); }

// Only the performance view needs its scroll bar set up before the tables are applied. The page
// and edit views go straight to applyView.
void ARAYUZ::showView(DocumentView v) {
    if (v == DocumentView::Performance)
        showPerformanceView();
    else
        applyView(v);
}

void ARAYUZ::showPerformanceView() {
    // The preview scroll bar first: shown for a preview taller than the space it has.
    QScrollBar* bar = controls_.icraSürgüsü;
    QWidget* preview = controls_.önizleme;
    // Here the bar is only ever shown, never hidden. Its performance entry is -1, so applyView
    // leaves it as well, and a bar shown earlier stays visible.
    if (preview->height() > 680) bar->show();
    const int screenH = QGuiApplication::primaryScreen()->geometry().height();
    const int maximum = static_cast<int>(std::nearbyint(preview->height() - screenH + 60.0));
    // The value is reset to the minimum before the new maximum is set, so a new performance view
    // always starts at the top.
    bar->setValue(bar->minimum());
    bar->setMaximum(std::max(maximum, bar->minimum()));
    applyView(DocumentView::Performance);
}

// Locking disables eight top-level menus and hides the title and lyric labels and the page frames.
// The page widget is disabled rather than hidden. Unlocking reverses exactly the same set.
void ARAYUZ::setPieceControlsLocked(bool locked) {
    for (const char* m : {"Mn_tercihler", "Mn_görünüm", "Mn_göster", "Mn_mezür", "Mn_fontlar", "Mn_donanım",
                          "Mn_Usul", "Mn_Analiz"})
        setMenuEnabled(m, !locked);
    const MainControls& c = controls_;
    // These label arrays are used from index 1: BaşlıkEtiketi1 up to 9 and GüfteEtiketi up to 6.
    // Any element at 0 is untouched.
    for (std::size_t i = 1; i <= 9; ++i) setShown(c.BaşlıkEtiketi1[i], !locked);
    for (std::size_t i = 1; i <= 6; ++i) setShown(c.GüfteEtiketi[i], !locked);
    c.sayfa->setEnabled(!locked);
    for (QWidget* w : std::initializer_list<QWidget*>{c.çer_sayfa1, c.çer_ortak, c.Çer_Baskı, c.SayfaSürgüsü})
        setShown(w, !locked);
}

void ARAYUZ::MenuKilitle() { setPieceControlsLocked(true); }

void ARAYUZ::MenükilitAç() { setPieceControlsLocked(false); }

// The page view does the work for the Sayfa item itself, rather than going through
// session_->switchView as the İcra item does.
void ARAYUZ::Mn_düzen_Click() { pageView_->Mn_düzen_Click(); }

void ARAYUZ::Mn_icra_Click() { ekranicraiçin(); }

}  // namespace zelmor
