/*
 * The preferences dialog: its radio buttons and check boxes show the settings in the piece's
 * header, and each one the user ticks goes at once to the session as one `setPreference` call.
 * Line styles and slur widths are numbered items grouped in runs, each item being a run's base
 * plus a value; the runs are checked at compile time never to share a number, and `runOf` maps a
 * clicked item back to its preference and value. `showControls` sets every control from the header
 * with `showing_` raised, so the toggles this causes send nothing to the session. The pointer
 * choices send nothing and are only read through `pointerKind`. "Kaydet" asks the session to keep
 * the preferences for new pieces and leaves the dialog open on a refusal; "Tamam" redraws the
 * current line in the edit view and hides the dialog.
 */
#include "app/konfig.h"

#include <QGroupBox>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <span>

#include "app/main_window.h"
#include "app/program.h"
#include "model/preference_ranges.h"

namespace zelmor {
namespace {

using Preference = DocumentSession::Preference;

// A run of the dialog's numbered items: item base + v stands for value v of the
// preference, one item for each value its range holds.
struct ItemRun {
    // The preference each item of the run sets.
    Preference preference;
    // The item number that stands for value 0.
    int base;
    // The values the preference can take, one item for each.
    PreferenceRange values;
    // For example, the saz styles' base is 10, so value 2 is item 12.
    constexpr int item(int value) const { return base + value; }
    // Item 12 lies in the saz run exactly when 12 - 10 = 2 is a value that run's range holds.
    constexpr bool holdsItem(int index) const { return values.holds(index - base); }
};

// The line styles (Option3) and the slur widths (Option4).
constexpr ItemRun kSyllableStyleItems{Preference::LineStyleSyllable, 0, kSyllableLineStyles};
// The bases lie 10 apart, so each run fits under the next only while its range stays below 10;
// `apart` checks this.
constexpr ItemRun kSazStyleItems{Preference::LineStyleSaz, 10, kSazLineStyles};
constexpr ItemRun kDolapStyleItems{Preference::LineStyleDolap, 20, kDolapLineStyles};
constexpr ItemRun kLineStyleItems[] = {kSyllableStyleItems, kSazStyleItems, kDolapStyleItems};
constexpr ItemRun kScreenWidthItems{Preference::TieWidthScreen, 0, kTieWidths};
constexpr ItemRun kPrintWidthItems{Preference::TieWidthPrint, 10, kTieWidths};
constexpr ItemRun kTieWidthItems[] = {kScreenWidthItems, kPrintWidthItems};

// An item number names one value of one preference.
constexpr bool apart(std::span<const ItemRun> runs) {
    // Each pair of runs is tested for overlap: two item ranges meet when each run's last item is
    // at or past the other's first. Runs covering items 0..3 and 10..13 stay apart, while 0..12
    // and 10..13 meet.
    for (std::size_t i = 0; i < runs.size(); ++i)
        for (std::size_t j = i + 1; j < runs.size(); ++j)
            if (runs[i].item(runs[i].values.last) >= runs[j].item(runs[j].values.first) &&
                runs[j].item(runs[j].values.last) >= runs[i].item(runs[i].values.first))
                return false;
    return true;
}
// Widening a range until two preferences share an item number fails the build.
static_assert(apart(kLineStyleItems) && apart(kTieWidthItems));

// The first run holding the item, or null, in which case the click sets nothing.
const ItemRun* runOf(std::span<const ItemRun> runs, int index) {
    for (const ItemRun& r : runs)
        if (r.holdsItem(index)) return &r;
    return nullptr;
}

QGroupBox* group(QWidget* parent, const char* caption, QRect g) {
    auto* b = new QGroupBox(QString::fromUtf8(caption), parent);
    b->setGeometry(g);
    return b;
}

// Small pictures of what each choice draws.
QIcon picture(const std::function<void(QPainter&)>& draw, int w = 40, int h = 20) {
    // A 40 by 20 white picture, drawn antialiased with a one-pixel black pen by `draw`; `radio`
    // shows icons at the same size.
    QPixmap pm(w, h);
    pm.fill(Qt::white);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(Qt::black, 1));
    draw(p);
    return QIcon(pm);
}

QRadioButton* radio(QWidget* parent, const QString& name, QRect g, const QString& text = QString(),
                    const QIcon& icon = QIcon()) {
    auto* r = new QRadioButton(text, parent);
    r->setObjectName(name);
    r->setGeometry(g);
    // Only buttons given a picture get an icon; the pointer choices carry text alone.
    if (!icon.isNull()) {
        r->setIcon(icon);
        r->setIconSize(QSize(40, 20));
    }
    return r;
}

}  // namespace

Konfig::Konfig(Program& program, ARAYUZ& window)
    : QDialog(&window, Qt::Dialog), program_(program), window_(window) {
    setObjectName("konfig");
    setWindowTitle(QString::fromUtf8("ZELMOR le  yazarken  tercihleriniz"));
    // Non-modal: the edit view stays usable while the dialog is open.
    setModal(false);
    setFixedSize(660, 440);
    addTripletOptions();
    addPointerOptions();
    addLyricPlaceOptions();
    addSoundAndLedgerChecks();
    addSlurWidthOptions();
    addLineStyleOptions();
    addNormalModeCheckAndButtons();
    // Every control must exist before this, since `showControls` sets them all.
    showControls();
}

void Konfig::addTripletOptions() {
    auto* triole = group(this, "Triole", QRect(10, 10, 130, 80));
    auto* o1 = Option1_ =
        radio(triole, "Option1", QRect(10, 22, 110, 24), QString(), picture([](QPainter& p) {
                  p.drawArc(QRect(4, 4, 32, 16), 0, 180 * 16);
                  p.drawText(QRect(0, 0, 40, 12), Qt::AlignCenter, "3");
              }));
    auto* o2 = Option2_ =
        radio(triole, "Option2", QRect(10, 50, 110, 24), QString(), picture([](QPainter& p) {
                  p.drawLine(4, 14, 4, 8), p.drawLine(4, 8, 36, 8), p.drawLine(36, 8, 36, 14);
                  p.drawText(QRect(0, 0, 40, 10), Qt::AlignCenter, "3");
              }));
    // `toggled` fires for the button switched off as well; reacting only to "on" sends one choice
    // for each switch.
    connect(o1, &QRadioButton::toggled, this, [this](bool on) {
        if (on) Option1_Click();
    });
    connect(o2, &QRadioButton::toggled, this, [this](bool on) {
        if (on) Option2_Click();
    });
}

void Konfig::addPointerOptions() {
    auto* fare = group(this, "Fare imleci", QRect(150, 10, 190, 100));
    const char* pointers[] = {"normal + imleç", "Yuvarlak hedef", "Nota ismleri"};
    // Items are numbered 1 to 3, and each number is both the name's index and its slot in
    // `Option8_`.
    for (int i = 1; i <= 3; ++i) {
        auto* r = radio(fare, QString("Option8(%1)").arg(i), QRect(10, 22 + 24 * (i - 1), 170, 22),
                        QString::fromUtf8(pointers[i - 1]));
        // These buttons have no handler; `pointerKind` reads them when asked.
        r->setChecked(i == 2);  // the round target, as the editor starts
        Option8_[static_cast<std::size_t>(i)] = r;
    }
}

void Konfig::addLyricPlaceOptions() {
    auto* guf = group(this, "Notaya göre güftenin yeri", QRect(350, 10, 300, 100));
    // Each button's group id is the placement value, so `idToggled` hands over the value itself.
    lyricGroup_ = new QButtonGroup(this);
    for (int i = kLyricPlacements.first; i <= kLyricPlacements.last; ++i) {
        const int row = i - kLyricPlacements.first;
        auto* r = radio(guf, QString("Option6(%1)").arg(i), QRect(10, 22 + 24 * row, 120, 22), QString(),
                        picture([i](QPainter& p) {
                            p.drawEllipse(QRect(6, 2, 8, 6));
                            // The syllable is indented by nothing, one blank or two for placements
                            // 0, 1 and higher.
                            p.drawText(QRect(0, 8 + 0 * i, 40, 12), Qt::AlignLeft,
                                       i == 0   ? "la"
                                       : i == 1 ? " la"
                                                : "  la");
                        }));
        lyricGroup_->addButton(r, i);
    }
    // The piece follows the tick at once, as for every other choice here, so that the
    // preferences file stores the placement the dialog shows.
    connect(lyricGroup_, &QButtonGroup::idToggled, this, [this](int id, bool on) {
        if (on) choose(Preference::LyricPlacement, id);
    });
}

void Konfig::addSoundAndLedgerChecks() {
    Check5_ = new QCheckBox(QString::fromUtf8("proğram uyarı sesleri duyulsun"), this);
    Check5_->setObjectName("Check5");
    Check5_->setGeometry(10, 120, 260, 22);
    Check4_ = new QCheckBox(QString::fromUtf8("Fare ucunda ek çizgileri göster"), this);
    Check4_->setObjectName("Check4");
    Check4_->setGeometry(350, 120, 300, 22);
    connect(Check5_, &QCheckBox::toggled, this, &Konfig::Check5_Click);
    connect(Check4_, &QCheckBox::toggled, this, &Konfig::Check4_Click);
}

void Konfig::addSlurWidthOptions() {
    auto* liezon = group(this, "Liezon kalınlıkları", QRect(10, 150, 250, 110));
    auto* ekran = group(liezon, "ekranda", QRect(8, 20, 112, 84));
    auto* baski = group(liezon, "baskıda", QRect(128, 20, 112, 84));
    const std::pair<ItemRun, QGroupBox*> boxes[] = {{kScreenWidthItems, ekran}, {kPrintWidthItems, baski}};
    for (const auto& [items, box] : boxes) {
        // Each width k gets a button whose picture draws its arc with a pen k pixels wide, in a
        // row placed by k minus the range's first value.
        for (int k = items.values.first; k <= items.values.last; ++k) {
            auto thick = [k](QPainter& p) {
                p.setPen(QPen(Qt::black, k));
                p.drawArc(QRect(4, 4, 32, 16), 0, 180 * 16);
            };
            // For example, the print widths' base is 10, so width 2 is item 12, named
            // "Option4(12)".
            const int index = items.item(k);
            auto* r = radio(box, QString("Option4(%1)").arg(index),
                            QRect(8, 18 + 21 * (k - items.values.first), 96, 21), QString(), picture(thick));
            Option4_[index] = r;
            connect(r, &QRadioButton::toggled, this, [this, index](bool on) {
                if (on) Option4_Click(index);
            });
        }
    }
}

void Konfig::addLineStyleOptions() {
    struct LineGroup {
        const char* caption;
        ItemRun items;
        QRect g;
    };
    const LineGroup lineGroups[] = {{"Dolap çizgileri", kDolapStyleItems, QRect(270, 150, 120, 110)},
                                    {"Saz payı çizgileri", kSazStyleItems, QRect(395, 150, 120, 110)},
                                    {"Hece devam çizgileri", kSyllableStyleItems, QRect(520, 150, 130, 130)}};
    for (const LineGroup& lg : lineGroups) {
        auto* box = group(this, lg.caption, lg.g);
        // Counting buttons from the range's first value keeps the first value in the top row.
        for (int i = 0; i < lg.items.values.count(); ++i) {
            const int index = lg.items.item(lg.items.values.first + i);
            auto* r = radio(box, QString("Option3(%1)").arg(index), QRect(8, 20 + 24 * i, 76, 22), QString(),
                            picture([i](QPainter& p) {
                                QPen pen(Qt::black, 1);
                                // The line picture follows the button's row: solid, dashed,
                                // dotted, then dash-dot for the fourth row and any below it.
                                pen.setStyle(i == 0   ? Qt::SolidLine
                                             : i == 1 ? Qt::DashLine
                                             : i == 2 ? Qt::DotLine
                                                      : Qt::DashDotLine);
                                p.setPen(pen);
                                p.drawLine(2, 10, 38, 10);
                            }));
            Option3_[index] = r;
            connect(r, &QRadioButton::toggled, this, [this, index](bool on) {
                if (on) Option3_Click(index);
            });
        }
    }
}

void Konfig::addNormalModeCheckAndButtons() {
    Check1_ = new QCheckBox(QString::fromUtf8("İşlem modu her işlemden sonra normal mod'a dönsün"), this);
    Check1_->setObjectName("Check1");
    Check1_->setGeometry(10, 290, 640, 22);
    connect(Check1_, &QCheckBox::toggled, this, &Konfig::Check1_Click);

    auto* kaydet = new QPushButton(
        QString::fromUtf8("Tercihlerim bu eserde ve her yeni açılan eserde geçerli olsun."), this);
    kaydet->setObjectName("CmdKaydet");
    kaydet->setGeometry(10, 330, 640, 40);
    connect(kaydet, &QPushButton::clicked, this, &Konfig::CmdKaydet_Click);
    auto* tamam = new QPushButton(QString::fromUtf8("Tercihlerim sadece bu eserde geçerli olsun"), this);
    tamam->setObjectName("CmdTamam");
    tamam->setGeometry(10, 380, 640, 40);
    connect(tamam, &QPushButton::clicked, this, &Konfig::CmdTamam_Click);
}

namespace {
void check(const std::map<int, QRadioButton*>& options, const ItemRun& items, int value) {
    // Without this test a value past a run's range would reach another run's items: a syllable
    // style of 12 would tick the saz item 12.
    if (!items.values.holds(value)) return;
    if (auto it = options.find(items.item(value)); it != options.end()) it->second->setChecked(true);
}
}  // namespace

void Konfig::showControls() {
    // A value the piece holds that no item stands for checks nothing.
    const PieceHeader& h = program_.score.Header;
    // Raised across all the ticks below, so that the toggles they cause reach `choose` and send
    // nothing.
    showing_ = true;
    (curvedTriplets(h) ? Option1_ : Option2_)->setChecked(true);
    check(Option3_, kSyllableStyleItems, h.LineStyles.Syllable);
    check(Option3_, kSazStyleItems, h.LineStyles.Saz);
    check(Option3_, kDolapStyleItems, h.LineStyles.Dolap);
    check(Option4_, kScreenWidthItems, h.TieWidthScreen);
    check(Option4_, kPrintWidthItems, h.TieWidthPrint);
    // An exclusive group cannot have its ticked button cleared directly, so exclusivity is lifted
    // for the moment it takes to clear it.
    if (const int placement = lyricPlacement(h); placement >= 0) {
        lyricGroup_->button(placement)->setChecked(true);
    } else if (QAbstractButton* b = lyricGroup_->checkedButton()) {
        lyricGroup_->setExclusive(false);
        b->setChecked(false);
        lyricGroup_->setExclusive(true);
    }
    Check1_->setChecked(returnsToNormalMode(h));
    Check4_->setChecked(ledgerLinesAtPointer(h));
    Check5_->setChecked(warningSoundsOn(h));
    showing_ = false;
}

void Konfig::choose(Preference preference, int value) {
    // Showing the piece's settings is no choice of the user's.
    if (!showing_) window_.session().setPreference(preference, value);
}

// The number of the ticked pointer choice, 1 to 3, or 0 when none is ticked.
int Konfig::pointerKind() const {
    for (int i = 1; i <= 3; ++i)
        if (Option8_[static_cast<std::size_t>(i)]->isChecked()) return i;
    return 0;
}

// 1 chooses the curved triplet mark, while `Option2_Click` sends 0 for the bracket.
void Konfig::Option1_Click() { choose(Preference::TripletCurved, 1); }

void Konfig::Option2_Click() { choose(Preference::TripletCurved, 0); }

void Konfig::Option3_Click(int Index) {
    // For example, item 23 falls in the dolap run (base 20) when that run holds value 3, and sets
    // the dolap style to 3.
    if (const ItemRun* r = runOf(kLineStyleItems, Index)) choose(r->preference, Index - r->base);
}

void Konfig::Option4_Click(int Index) {
    if (const ItemRun* r = runOf(kTieWidthItems, Index)) choose(r->preference, Index - r->base);
}

// The check box's state is sent as 1 or 0.
void Konfig::Check1_Click() { choose(Preference::ReturnToNormalMode, Check1_->isChecked()); }

void Konfig::Check4_Click() { choose(Preference::MouseLedgerLines, Check4_->isChecked()); }

void Konfig::Check5_Click() { choose(Preference::WarningSounds, Check5_->isChecked()); }

void Konfig::CmdKaydet_Click() {
    // The session returns a reason when it refuses, and nothing when the preferences were kept.
    if (auto refusal = window_.session().keepPreferencesForNewPieces()) {
        // The dialog stays open: the user's defaults were not kept.
        program_.dialogs.message(*refusal, MsgButtons::Ok, MsgIcon::Exclamation, kAppTitle);
        return;
    }
    hide();
}

void Konfig::CmdTamam_Click() {
    // Every choice has been drawn as it was made; the line shown is drawn once more, fresh.
    if (window_.session().view() == DocumentView::Edit) window_.redrawCurrentLine();
    hide();
}

}  // namespace zelmor
