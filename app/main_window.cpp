#include "app/main_window.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <algorithm>
#include <cmath>

#include "app/colours.h"
#include "app/konfig.h"
#include "app/performance_plan.h"
#include "app/program.h"
#include "app/shortcut_reference.h"
#include "app/sound_view.h"
#include "data/resources.h"
#include "model/measure_check.h"
#include "render/line_renderer.h"

namespace zelmor {

ARAYUZ::ARAYUZ(Program& program) : QMainWindow(nullptr), program_(program) {
    setObjectName(QString::fromUtf8("ARAYÜZ"));
    commands_ =
        std::make_unique<PieceCommands>(program_.score, *this, program_.dialogs, program_.programFolder);
    commands_->derivePitchAndDuration = [this](Score& s, int line) {
        ses(s, line, program_.pitch, program_.dialogs);
    };
    surface_ = new QWidget(this);
    surface_->setObjectName("yüzey");
    setCentralWidget(surface_);
    createMenus();
    createControls();
    createLineRenderer();
    plan_ = new PerformancePlanView(*this, program_);
    sound_ = new SoundView(*this, program_);

    connect(&ikazSaati_, &QTimer::timeout, this, &ARAYUZ::ikazSaati_Timer);
    ikazSaati_.setInterval(300);
    endOfPlayback_.setSingleShot(true);
    Timer2_.setInterval(100);

    auto* vs = static_cast<QScrollBar*>(w("VScroll1"));
    connect(vs, &QScrollBar::valueChanged, this, [this](int v) {
        if (auto* t = qobject_cast<QLineEdit*>(w("Text2"))) t->setText(QString::number(v));
    });
    connect(static_cast<QPushButton*>(w("Command2")), &QPushButton::clicked, this, [this] {
        commands_->Command2_Click();
        // The canvas shows the line as it went into the piece, laid out into the
        // chooser's row.
        redrawCurrentLine();
    });
    for (int i = 0; i < 2; ++i)
        connect(static_cast<QPushButton*>(w(QString("Command26(%1)").arg(i))), &QPushButton::clicked, this,
                [this, i] { program_.undo.Command26_Click(i, program_.score.CurrentLine, *this); });
    for (int i = 0; i < 4; ++i) {
        auto* o = static_cast<QRadioButton*>(w(QString("Option5(%1)").arg(i)));
        connect(o, &QRadioButton::toggled, this, [this, i](bool on) {
            // The channel choice of line playback.
            if (on) program_.score.Header.LinePassage.Channels = static_cast<std::uint8_t>(i);
        });
    }
    connect(static_cast<PictureBox*>(w("sayfa")), &PictureBox::pressed, this,
            [this](QPoint, Qt::MouseButton b) {
                if (b == Qt::RightButton && program_.score.pieceOpen())
                    if (auto* m = findChild<QMenu*>("Mn_Kendi")) m->popup(QCursor::pos());
            });
    qApp->installEventFilter(this);
    watchTerminationSignals();
}

ARAYUZ::~ARAYUZ() {
    qApp->removeEventFilter(this);
    // The plan watches controls of this window; it goes before they do.
    delete plan_;
    plan_ = nullptr;
    if (!unloaded_) {
        program_.undo.closeAndRemove();
    }
    delete konfig_;
    delete form3x_;
}

QWidget* ARAYUZ::w(const QString& name) const {
    if (name == objectName()) return const_cast<ARAYUZ*>(this);
    return findChild<QWidget*>(name);
}

bool ARAYUZ::endStart(const std::string& text, MsgIcon icon) {
    program_.dialogs.message(text, MsgButtons::Ok, icon, kAppTitle);
    // Closed without the question: only the clean-up runs.
    program_.score.NoPromptOnClose = true;
    Form_Unload();
    return false;
}

bool ARAYUZ::Form_Load() {
    Score& sc = program_.score;
    // 1. Files are found in the program folder.
    program_.WorkingFolder = program_.programFolder;
    commands_->WorkingFolder = program_.programFolder;

    // 2. Caption.
    setWindowTitle("Zelmor V" + QString::number(program_.ProgramVersion));

    // 3. Screen check.
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    if (screen.width() < 1280 || screen.height() < 768)
        return endStart(
            " Ekran ayarlarınızın en az 1280x768 olması gerekiyor. proğramı kapatın, ekranda boş bir bölgeyi "
            "sağ "
            "tıklayın, özellikler / ayarlar sekmesine gidin.");

    // 5. The window fills the screen.
    setGeometry(screen);
    surface_->setGeometry(0, menuBar()->sizeHint().height(), screen.width(),
                          screen.height() - menuBar()->sizeHint().height());

    // 6, 7. Layout and the page view.
    EkranYerleşimi();
    ekransayfaiçin();

    // 8. Pitch tables.
    program_.pitch.BuildStaffFrequencyTable();
    program_.pitch.BuildStaffKomaTable();
    program_.pitch.BuildKomaFrequencyTable();

    // 9. Pictures; 10. the write-and-select mode.
    drawStartPictures();
    MouseNoteValue = 8;
    static_cast<QRadioButton*>(w("Option1(7)"))->setChecked(true);

    // 12. Stacking order.
    w("sayfa")->lower();
    for (const char* n : {"List2", "List1", "Frame9", "Text2"}) w(n)->raise();

    // 13, 14.
    renk_tanıma_saati_.setInterval(100);
    renk_tanıma_saati_.stop();
    ayakboyu = 36.0f;
    delta_y = -6;
    w("Frame3")->setEnabled(false);

    // 15. Lock the menus.
    MenuKilitle();

    // 16. The undo file. A folder where it cannot be made ends the start with the reason.
    const std::string undoPath = program_.pathOf("temp.001");
    if (auto error = program_.undo.open(undoPath))
        return endStart("Zelmor çalışma dosyasını oluşturamadı:\n\n" + undoPath + "\n\n" + *error +
                            "\n\nProğram klasörüne yazma izniniz olmalıdır. Proğram kapanacak.",
                        MsgIcon::Critical);

    // 17-19.
    program_.undo.UndoSlot = program_.undo.UndoCount = program_.undo.RedoCount = 0;
    setUndoButtons(false, false);
    setLineChooserMaximum(0);
    EditRendererColour = qRgb(255, 224, 192);
    setMenuEnabled("Mn_düzen", false);
    w("Label7")->hide();
    setColours(w("Label7"), kRed, kWhite);

    // 20. The codec stream object; 21. the codec check.
    program_.acm.emplace();
    if (!program_.services.enumAcmDrivers(program_.acmDrivers))
        return endStart("ACM Kodeksi değerlendirilemedi.", MsgIcon::Exclamation);

    // 22. The symbol atlas index, under its exact name.
    if (!folderHoldsExactly(program_.programFolder, "BigRedara.dat"))
        return endStart(" BigRedara  dosyası bulunamadı.");
    std::string glyphError;
    if (!readGlyphTable(program_.pathOf("BigRedara.dat"), program_.glyphs, &glyphError))
        return endStart(" BigRedara  dosyası okunamadı.\n\n" + glyphError);
    applyGlyphCorrections(program_.glyphs);
    program_.glyphTableBuilt = true;

    // 23-27.
    PrintScale = 1.0f;
    ScrollRedrawEnabled = true;
    SatırKapasitesi = kLineCapacity;
    sc.LineDirectory = {};
    PreviewStripHeight = 120;
    static_cast<QRadioButton*>(w("Option5(0)"))->setChecked(true);
    sc.Header.LinePassage.Channels = 0;
    PassageMarkState = "BasBekler";
    program_.sound.build();
    PastePending = ifadegezdir = takıgezdir = gurupgezdir = false;
    SıfırdaKopyaVar = 0;
    AreaHandleDragging = LineHandleDragging = PerformanceViewActive = LinePassageMode = false;
    // The preferences dialog starts with warning sounds off until a piece sets them.
    sc.Controls.Check5 = false;

    // 28. Visible.
    setGeometry(screen);
    show();

    // 29, 30. Genera and çeşni names.
    bool genusLoaded = false;
    if (folderHoldsExactly(program_.programFolder, "Cinsler.dat")) {
        bool found = false;
        if (auto error = loadGenusFile(program_.pathOf("Cinsler.dat"), program_.genera, found))
            program_.dialogs.message(*error + "\n\nYerleşik cinsler kullanılacak.", MsgButtons::Ok,
                                     MsgIcon::Exclamation, kAppTitle);
        else
            genusLoaded = found;
    }
    if (!genusLoaded) BuildDefaultGenera(program_.genera);
    BuildCesniNames(program_.cesniNames);

    // 31. Shortcut reference.
    fillShortcutReference();
    return true;
}

void ARAYUZ::fillShortcutReference() {
    auto* list = static_cast<QListWidget*>(w(QString::fromUtf8("Hatırlatma")));
    for (const char* line : kShortcutReference) list->addItem(QString::fromUtf8(line));
}

void ARAYUZ::drawStartPictures() {
    Canvases& c = canvases_;
    // Bitmap 101: the signature strip, 10 × 87.
    c.imzapenceresi = Canvas(10, 87, kCream);
    for (int y = 8; y < 80; y += 8) c.imzapenceresi.filledBox(2, y, 7, y + 3, kBrown);

    // The tool palette of the drawing form: the rows the palette strips are cut from.
    Canvas& tools = c.form3x.Picture1;
    if (tools.width() != kToolPaletteWidth || tools.height() != kToolPaletteHeight)
        tools = Canvas(kToolPaletteWidth, kToolPaletteHeight);
    tools.filledBox(0, 0, kToolPaletteWidth - 1, kToolPaletteHeight - 1, QColor(192, 192, 192));
    const char* durations[] = {"32", "16", "8", "4", "2", "1", ".", "3"};
    for (int row = 0; row < 2; ++row) {
        const int top = row == 0 ? 168 : 244;
        tools.filledBox(1, top, 250, top + 69, QColor(255, 255, 255));
        for (int cell = 0; cell < 8; ++cell) {
            const int x = 1 + 30 * cell;
            tools.box(x, top, x + 29, top + 35, QColor(0, 0, 0));
            tools.box(x, top + 35, x + 29, top + 69, QColor(0, 0, 0));
            tools.setForeColor(Qt::black);
            tools.setFontSize(9);
            tools.moveTo(x + 6, top + 10);
            tools.print(row == 0 ? QString::fromLatin1(durations[cell]) : QString::number(cell + 1));
        }
    }
    c.Picture2[0] = Canvas(250, 70);
    c.Picture2[1] = Canvas(250, 70);
    c.Picture2[0].copyBlit(tools.image(), QRect(1, 168, 250, 70), QPoint(0, 0));
    c.Picture2[1].copyBlit(tools.image(), QRect(1, 244, 250, 70), QPoint(0, 0));
    // The chosen note value's cell is shown inverted.
    QImage cellImage = tools.image().copy(QRect(60, 168, 30, 36));
    cellImage.invertPixels();
    c.Picture2[0].copyBlit(cellImage, QRect(0, 0, 30, 36), QPoint(60, 0));
    static_cast<PictureBox*>(w("Picture2(0)"))->setImage(&c.Picture2[0].image());
    static_cast<PictureBox*>(w("Picture2(1)"))->setImage(&c.Picture2[1].image());

    // 11. The colour keys of the four slur layers.
    c.Picture4 = Canvas(250, 24, QColor(212, 208, 200));
    c.Picture4.keepDrawingAsPicture();
    c.Picture4.filledBox(34, 8, 41, 15, QColor(0, 255, 0));
    c.Picture4.filledBox(42, 8, 50, 15, QColor(0, 0, 255));
    c.Picture4.filledBox(51, 8, 58, 15, QColor(192, 192, 192));
    c.Picture4.filledBox(59, 8, 66, 15, QColor(0, 255, 255));
    static_cast<PictureBox*>(w("Picture4"))->setImage(&c.Picture4.image());

    c.Picture10 = Canvas(236, 20);
    static_cast<PictureBox*>(w("Picture10"))->setImage(&c.Picture10.image());
    c.SatırSonuPenceresi = Canvas(100, 40);
    static_cast<PictureBox*>(w(QString::fromUtf8("SatırSonuPenceresi")))
        ->setImage(&c.SatırSonuPenceresi.image());
}

// --- PieceHost ------------------------------------------------------------------------------

void ARAYUZ::setLineChooserMaximum(int maximum) {
    vscroll1Max_ = maximum;
    // The bar keeps its minimum and value of 1 while no piece is open.
    auto* vs = static_cast<QScrollBar*>(w("VScroll1"));
    vs->setRange(1, std::max(1, maximum));
    vs->setEnabled(maximum >= 1);
}

int ARAYUZ::lineChooserValue() const { return static_cast<QScrollBar*>(w("VScroll1"))->value(); }

void ARAYUZ::setCaption(const std::string& caption) { setWindowTitle(QString::fromStdString(caption)); }

std::string ARAYUZ::pieceNameBox() const { return static_cast<QLineEdit*>(w("Text4"))->text().toStdString(); }

void ARAYUZ::setPieceNameBox(const std::string& text) {
    static_cast<QLineEdit*>(w("Text4"))->setText(QString::fromStdString(text));
}

void ARAYUZ::setFrame3Enabled(bool enabled) { w("Frame3")->setEnabled(enabled); }

void ARAYUZ::setPreviousPageEnabled(bool enabled) {
    w(QString::fromUtf8("but_öncekisayfa"))->setEnabled(enabled);
}

void ARAYUZ::setPageLabel(const std::string& text) {
    static_cast<QLabel*>(w("sayfa_no_etiketi"))->setText(QString::fromStdString(text));
}

void ARAYUZ::setBusyCursor(bool busy) {
    if (busy)
        QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    else
        QGuiApplication::restoreOverrideCursor();
}

void ARAYUZ::drawPage(bool, bool) {
    // Composing a page always shows the page view first; the page composition itself
    // belongs to the page code.
    ekransayfaiçin();
    // A piece was opened or created: the editor holds the chooser's line of this piece.
    // The line left from the previous piece would otherwise be drawn, and its X values
    // written into this piece's table.
    chooseCurrentLine();
    // A piece was opened or created: the preferences dialog shows its settings.
    if (konfig_) konfig_->showControls();
}

void ARAYUZ::redrawCurrentLine() {
    if (lineRenderer) lineRenderer(*this);
    w("Picture1")->update();
}

void ARAYUZ::createLineRenderer() {
    symbolAtlas_ = symbolAtlas().convertToFormat(QImage::Format_RGB32);
    if (symbolAtlas_.isNull()) {
        // A build without the picture still draws lines, dots and text rather than
        // reading outside an empty image.
        symbolAtlas_ = QImage(kSymbolAtlasWidth, kSymbolAtlasHeight, QImage::Format_RGB32);
        symbolAtlas_.fill(Qt::white);
    }
    Canvases& c = canvases_;
    drawing_.reset(new DrawingContext{c.state, program_.score, c.Picture1, c.form3x, c.kücükimzapenc,
                                      c.guruppenceresi, symbolAtlas_, program_.glyphs, &program_.dialogs,
                                      [this](const std::string& text) { ikazYaz(text); }, &İfadeEtiketi_});
    renderer_ = std::make_unique<LineRenderer>(*drawing_);
    renderer_->hideSelectionTools = [this] {
        w("Frame9")->hide();
        w("Picture4")->hide();
    };
    lineRenderer = [](ARAYUZ& window) { window.drawCurrentLine(); };
}

void ARAYUZ::drawCurrentLine() {
    // After the clean-up the canvas is no longer shown and the piece may be gone.
    if (unloaded_) return;
    LineRenderSettings& s = renderer_->settings;
    s.lineChooserValue = lineChooserValue();
    s.maxSpacing = static_cast<QScrollBar*>(w("HScroll3"))->value();
    s.ayakboyu = ayakboyu;
    s.delta_y = delta_y;
    s.placeholderLineColour = QColor(EditRendererColour);
    renderer_->elemyaz2(0);
    // The expression handles sit where the drawing put them; whether they show is the
    // handle mode's business.
    auto* canvas = static_cast<PictureBox*>(w("Picture1"));
    for (int k = 1; k <= 3; ++k) {
        const ExpressionHandleLabel& h = İfadeEtiketi_[static_cast<std::size_t>(k - 1)];
        if (auto* l = canvas->findChild<QLabel*>(QString::fromUtf8("İfadeEtiketi(%1)").arg(k))) {
            canvas->placeChild(l, h.left, h.top);
            l->setText(QString::fromStdString(h.text));
        }
    }
}

void ARAYUZ::setLineSliders(int startX, int endX, int maxSpacing, int syllableOffset) {
    const bool keep = ScrollRedrawEnabled;
    ScrollRedrawEnabled = false;
    static_cast<QScrollBar*>(w("HScroll1"))->setValue(startX);
    static_cast<QScrollBar*>(w("HScroll2"))->setValue(endX);
    static_cast<QScrollBar*>(w("HScroll3"))->setValue(maxSpacing);
    static_cast<QScrollBar*>(w(QString::fromUtf8("HeceSürgüsü")))->setValue(syllableOffset);
    ScrollRedrawEnabled = keep;
}

void ARAYUZ::setUndoButtons(bool undoEnabled, bool redoEnabled) {
    w("Command26(0)")->setEnabled(undoEnabled);
    w("Command26(1)")->setEnabled(redoEnabled);
}

void ARAYUZ::hideUnsavedLineButton() { w("Command12")->hide(); }

void ARAYUZ::resetDrawingState() {
    canvases_.state.StaffOriginY = 60;
    canvases_.state.hatve = 10;
}

void ARAYUZ::focusEditCanvas() {
    // Taking the focus fails silently while the canvas is hidden.
    QWidget* canvas = w("Picture1");
    if (canvas->isVisible() && canvas->isEnabled()) canvas->setFocus();
}

void ARAYUZ::playTwoToneBeep(double f1, double f2, int frames) {
    program_.services.playTwoToneBeep(f1, f2, frames);
}

bool ARAYUZ::fontAvailable(const std::string& family) const {
    const QString f = QString::fromStdString(family);
    if (QFontDatabase::hasFamily(f)) return true;
    for (const QString& s : QFont::substitutes(f))
        if (QFontDatabase::hasFamily(s)) return true;
    return false;
}

// --- Menu commands --------------------------------------------------------------------------

void ARAYUZ::Mn_tercihler_Click() {
    Konfig* k = konfig();
    k->showControls();
    k->show();
    k->raise();
    k->activateWindow();
}

Konfig* ARAYUZ::konfig() {
    if (!konfig_) konfig_ = new Konfig(program_, *this);
    return konfig_;
}

void ARAYUZ::Mn_çıkış_Click() { closeWithReason(CloseReason::Program); }

void ARAYUZ::Mn_mezür_Click() { zelmor::Mn_mezür_Click(program_.score, vscroll1Max_, program_.dialogs); }

// --- Keys -----------------------------------------------------------------------------------

void ARAYUZ::Form_KeyDown(int, int shift) {
    if (shift != 0) return;
    KeyPreview = true;
    if (PerformanceViewActive) {
        w(QString::fromUtf8("önizleme"))->setFocus();
        return;
    }
    focusEditCanvas();
}

void ARAYUZ::Form_KeyPress(int ascii) {
    if (ascii != 27) return;
    PastePending = false;
    w("Picture1")->setCursor(Qt::CrossCursor);
}

bool ARAYUZ::eventFilter(QObject* watched, QEvent* e) {
    if (e->type() != QEvent::KeyPress || !watched->isWidgetType())
        return QMainWindow::eventFilter(watched, e);
    auto* target = static_cast<QWidget*>(watched);
    // The window sees a key before its controls, once: at its first receiver.
    QWidget* first = QApplication::focusWidget() ? QApplication::focusWidget() : QApplication::activeWindow();
    if (target->window() != this || target != first) return QMainWindow::eventFilter(watched, e);
    auto* k = static_cast<QKeyEvent*>(e);
    int shift = 0;
    if (k->modifiers() & Qt::ShiftModifier) shift |= 1;
    if (k->modifiers() & Qt::ControlModifier) shift |= 2;
    if (k->modifiers() & Qt::AltModifier) shift |= 4;
    Form_KeyDown(k->key(), shift);
    if (k->key() == Qt::Key_Escape)
        Form_KeyPress(27);
    else if (!k->text().isEmpty())
        Form_KeyPress(k->text().at(0).unicode());
    return QMainWindow::eventFilter(watched, e);
}

}  // namespace zelmor
