#include "app/main_window.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QIcon>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <algorithm>
#include <cmath>

#include "app/analysis_window.h"
#include "app/colours.h"
#include "app/edit_tools.h"
#include "app/edit_view.h"
#include "app/konfig.h"
#include "app/midi_window.h"
#include "app/mp3_export_button.h"
#include "app/page_view.h"
#include "app/performance_plan.h"
#include "app/program.h"
#include "app/shortcut_reference.h"
#include "app/sound_view.h"
#include "data/resources.h"
#include "edit/key_codes.h"
#include "edit/line_commands.h"
#include "model/measure_check.h"

namespace zelmor {

ARAYUZ::ARAYUZ(Program& program) : QMainWindow(nullptr), program_(program) {
    setObjectName(QString::fromUtf8("ARAYÜZ"));
    setWindowIcon(QIcon(QPixmap::fromImage(programIcon())));
    session_ = std::make_unique<DocumentSession>(
        DocumentSession::Parts{program_.score, editor, program_.undo, program_.dialogs, program_.glyphs,
                               program_.pitch, program_.perform, program_.programFolder},
        *this);
    surface_ = new QWidget(this);
    surface_->setObjectName("yüzey");
    setCentralWidget(surface_);
    createMenus();
    createControls();
    plan_ = new PerformancePlanView(*this, program_);
    connectMp3ExportButton(*this);
    connectMidiButton(*this);
    pageView_ = new PageView(*this, program_);
    editView_ = new EditView(*this, program_);
    editTools_ = new EditTools(*this, program_);
    sound_ = new SoundView(*this, program_);

    connect(&ikazSaati_, &QTimer::timeout, this, &ARAYUZ::ikazSaati_Timer);
    ikazSaati_.setInterval(300);
    endOfPlayback_.setSingleShot(true);
    Timer2_.setInterval(100);

    const MainControls& c = controls_;
    connect(c.VScroll1, &QScrollBar::valueChanged, this, [this](int) { VScroll1_Change(); });
    connect(c.Command2, &QPushButton::clicked, this, [this] { session_->storeLine(); });
    for (int i = 0; i < 2; ++i)
        connect(c.Command26[static_cast<std::size_t>(i)], &QPushButton::clicked, this, [this, i] {
            if (i == 0)
                session_->undo();
            else
                session_->redo();
        });
    for (int i = 0; i < 4; ++i) {
        connect(c.Option5[static_cast<std::size_t>(i)], &QRadioButton::toggled, this, [this, i](bool on) {
            // The channel choice of line playback.
            if (on) session_->chooseLinePlaybackChannels(i);
        });
    }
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

bool ARAYUZ::endStart(const std::string& text, MsgIcon icon) {
    program_.dialogs.message(text, MsgButtons::Ok, icon, kAppTitle);
    // Closed without the question: only the clean-up runs.
    session_->closeWithoutQuestion();
    Form_Unload();
    return false;
}

bool ARAYUZ::Form_Load() {
    // The caption carries the program's version until a piece names the window.
    setWindowTitle("Zelmor V" + QString::number(program_.ProgramVersion));

    // The views are laid out at fixed pixel positions: a smaller screen cannot show them.
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    if (screen.width() < 1280 || screen.height() < 768)
        return endStart(
            " Ekran ayarlarınızın en az 1280x768 olması gerekiyor. proğramı kapatın, ekranda boş bir bölgeyi "
            "sağ "
            "tıklayın, özellikler / ayarlar sekmesine gidin.");

    // The window fills the screen; the views sit on the surface below the menu bar.
    setGeometry(screen);
    surface_->setGeometry(0, menuBar()->sizeHint().height(), screen.width(),
                          screen.height() - menuBar()->sizeHint().height());

    // The views' canvases and controls; the page view is the one shown first.
    EkranYerleşimi();
    ekransayfaiçin();

    // The pitch tables that the note names and playback read.
    program_.pitch.BuildStaffFrequencyTable();
    program_.pitch.BuildStaffKomaTable();
    program_.pitch.BuildKomaFrequencyTable();

    // The pictures shown before a piece opens; the editor starts writing eighth notes.
    drawStartPictures();
    editor.PenNoteValue = 8;
    controls_.Option1[7]->setChecked(true);

    // The page lies beneath the lists and the toolbar that open over it.
    controls_.sayfa->lower();
    for (QWidget* w :
         std::initializer_list<QWidget*>{controls_.List2, controls_.List1, controls_.Frame9, controls_.Text2})
        w->raise();

    // The line panel under the edit canvas waits for a piece.
    controls_.Frame3->setEnabled(false);

    // So do the menus and page controls that need one.
    MenuKilitle();

    // The undo file. A folder where it cannot be made ends the start with the reason.
    const std::string undoPath = program_.pathOf("temp.001");
    if (auto opened = program_.undo.open(undoPath); !opened.ok())
        return endStart("Zelmor çalışma dosyasını oluşturamadı:\n\n" + undoPath + "\n\n" + opened.error() +
                            "\n\nProğram klasörüne yazma izniniz olmalıdır. Proğram kapanacak.",
                        MsgIcon::Critical);

    // No history, no lines and no edit menu before a piece; the warning label shows red on
    // white when a warning comes.
    program_.undo.UndoSlot = program_.undo.UndoCount = program_.undo.RedoCount = 0;
    setUndoButtons(false, false);
    setLineChooserMaximum(lineChooserMaximum());
    controls_.Label7->hide();
    setColours(controls_.Label7, kRed, kWhite);

    // The codec objects that MP3 files go through; the start ends when the codec drivers
    // cannot be listed.
    program_.acm.emplace();
    program_.mp3Header.emplace();
    if (!program_.services.enumAcmDrivers(program_.acmDrivers))
        return endStart("ACM Kodeksi değerlendirilemedi.", MsgIcon::Exclamation);

    // Without the symbol atlas's index nothing can be drawn.
    if (!loadSymbolIndex()) return false;

    setStartValues();

    // Shown only once every check has passed.
    setGeometry(screen);
    show();

    // After showing: a message about a damaged genus file appears over the window.
    loadGenera();

    fillShortcutReference();
    return true;
}

bool ARAYUZ::loadSymbolIndex() {
    // The symbol atlas index, under its exact name.
    if (!folderHoldsExactly(program_.programFolder, "BigRedara.dat"))
        return endStart(" BigRedara  dosyası bulunamadı.");
    if (auto read = readGlyphTable(program_.pathOf("BigRedara.dat"), program_.glyphs); !read.ok())
        return endStart(" BigRedara  dosyası okunamadı.\n\n" + read.error());
    applyGlyphCorrections(program_.glyphs);
    program_.glyphTableBuilt = true;
    return true;
}

void ARAYUZ::setStartValues() {
    ScrollRedrawEnabled = true;
    controls_.Option5[0]->setChecked(true);
    program_.sound.build();
    editor.PastePending = editor.ifadegezdir = editor.takıgezdir = false;
    editor.SıfırdaKopyaVar = 0;
}

void ARAYUZ::loadGenera() {
    // Genera from Cinsler.dat, or the built-in ones; then the çeşni names.
    bool genusLoaded = false;
    if (folderHoldsExactly(program_.programFolder, "Cinsler.dat")) {
        const auto loaded = loadGenusFile(program_.pathOf("Cinsler.dat"), program_.genera);
        if (!loaded.ok())
            program_.dialogs.message(loaded.error() + "\n\nYerleşik cinsler kullanılacak.", MsgButtons::Ok,
                                     MsgIcon::Exclamation, kAppTitle);
        else
            genusLoaded = loaded.value();
    }
    if (!genusLoaded) BuildDefaultGenera(program_.genera);
    BuildCesniNames(program_.cesniNames);
}

void ARAYUZ::fillShortcutReference() {
    for (const char* line : kShortcutReference) controls_.Hatırlatma->addItem(QString::fromUtf8(line));
}

void ARAYUZ::drawStartPictures() {
    session_->makeStartPictures(kCream);
    Canvases& c = canvases();
    controls_.Picture2[0]->setImage(&c.Picture2[0].image());
    controls_.Picture2[1]->setImage(&c.Picture2[1].image());
    PictureBox* picture4 = controls_.Picture4;
    picture4->setImage(&c.Picture4.image());
    picture4->setDrawingSize(c.Picture4.width(), c.Picture4.height());
    controls_.Picture10->setImage(&c.Picture10.image());
    controls_.SatırSonuPenceresi->setImage(&c.SatırSonuPenceresi.image());
}

// --- SessionWindow: what the document session shows through the widgets ---------------------

void ARAYUZ::setLineChooserMaximum(int maximum) {
    // The bar keeps its minimum and value of 1 while no piece is open.
    QScrollBar* vs = controls_.VScroll1;
    vs->setRange(1, std::max(1, maximum));
    vs->setEnabled(maximum >= 1);
}

void ARAYUZ::setCaption(const std::string& caption) { setWindowTitle(QString::fromStdString(caption)); }

void ARAYUZ::setPieceNameBox(const std::string& text) {
    controls_.Text4->setText(QString::fromStdString(text));
}

void ARAYUZ::setFrame3Enabled(bool enabled) { controls_.Frame3->setEnabled(enabled); }

void ARAYUZ::setPreviousPageEnabled(bool enabled) { controls_.but_öncekisayfa->setEnabled(enabled); }

void ARAYUZ::setPageLabel(const std::string& text) {
    controls_.sayfa_no_etiketi->setText(QString::fromStdString(text));
}

void ARAYUZ::setBusyCursor(bool busy) {
    if (busy)
        QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    else
        QGuiApplication::restoreOverrideCursor();
}

void ARAYUZ::pageDrawn() { pageView_->ButonDüzenle(); }

void ARAYUZ::setPageSliders(int top, int spacing) { pageView_->setPageSliders(top, spacing); }

void ARAYUZ::previewResized() { pageView_->previewResized(); }

void ARAYUZ::overviewResized() { pageView_->overviewResized(); }

void ARAYUZ::pageComposed() { pageView_->showComposedPage(); }

void ARAYUZ::pieceShown() {
    // A piece opens at the top of its first page, its titles in sight, wherever the page of
    // the piece before was scrolled to.
    controls_.SayfaSürgüsü->setValue(0);
    // The preferences dialog shows the piece's settings.
    if (konfig_) konfig_->showControls();
    // The analysis window counted the previous piece; its menu item counts this one.
    if (QWidget* analysis = analiz_.data()) {
        analiz_ = nullptr;
        analysis->close();
    }
    // The title and lyric dialogs hold the previous piece's texts: their "TAMAM" would put
    // them into this one.
    for (QWidget* dialog : {editTools_->baslik(), editTools_->güfte()})
        if (dialog) dialog->hide();
}

void ARAYUZ::message(const std::string& text) { program_.dialogs.message(text, MsgButtons::Ok); }

void ARAYUZ::modeShown(EditMode mode) { editView_->showMode(mode); }

void ARAYUZ::penPaletteChanged() { editView_->repaintPenPalette(); }

void ARAYUZ::selectionToolbarHidden() { controls_.Frame9->hide(); }

void ARAYUZ::elementPaletteHidden() { controls_.Picture4->hide(); }

void ARAYUZ::beamWindowOpened() { editView_->openBeamWindow(); }

void ARAYUZ::editWindowsClosed() {
    editTools_->windowsClosed();
    editView_->hideSelectionTools();
}

void ARAYUZ::rowsChanged() {
    // The analysis window counts the piece's stored lines: it follows every change of them.
    if (auto* analysis = qobject_cast<AnalysisWindow*>(analiz_.data())) analysis->recount();
}

void ARAYUZ::editDrawingStarts() {
    controls_.Frame9->hide();
    controls_.Picture4->hide();
}

int ARAYUZ::editCanvasFrame() const { return controls_.Picture1->border(); }

void ARAYUZ::editCanvasDrawn() {
    // The expression handles sit where the drawing put them; whether they show is the
    // handle mode's business.
    PictureBox* canvas = controls_.Picture1;
    for (std::size_t k = 1; k <= 3; ++k) {
        const ExpressionHandleLabel& h = session_->expressionHandles()[k - 1];
        QLabel* l = controls_.İfadeEtiketi[k];
        canvas->placeChild(l, h.left, h.top);
        l->setText(QString::fromStdString(h.text));
    }
    canvas->update();
}

void ARAYUZ::setLineSliders(const LineRecord& line) {
    const bool keep = ScrollRedrawEnabled;
    ScrollRedrawEnabled = false;
    for (const LineSliderControl& s : kLineSliderControls)
        (controls_.*s.bar)->setValue(lineSliderValue(line, s.slider));
    ScrollRedrawEnabled = keep;
}

void ARAYUZ::setUndoButtons(bool undoEnabled, bool redoEnabled) {
    controls_.Command26[0]->setEnabled(undoEnabled);
    controls_.Command26[1]->setEnabled(redoEnabled);
}

void ARAYUZ::showChangedMark(bool shown) { controls_.Command12->setVisible(shown); }

void ARAYUZ::focusEditCanvas() {
    // Taking the focus fails silently while the canvas is hidden.
    QWidget* canvas = controls_.Picture1;
    if (canvas->isVisible() && canvas->isEnabled()) canvas->setFocus();
}

void ARAYUZ::playTwoToneBeep(double f1, double f2, int frames) {
    program_.services.playTwoToneBeep(f1, f2, frames);
}

bool ARAYUZ::fontAvailable(const std::string& family) const {
    const QString f = QString::fromStdString(family);
    if (QFontDatabase::hasFamily(f)) return true;
    // The font dialog offers the system's aliases ("Sans Serif") beside the installed
    // families; whatever it offers is here.
    if (QFontDatabase::families().contains(f, Qt::CaseInsensitive)) return true;
    for (const QString& s : QFont::substitutes(f))
        if (QFontDatabase::hasFamily(s)) return true;
    return false;
}

bool ARAYUZ::warningSounds() const { return warningSoundsOn(program_.score.Header); }

// --- Menu commands --------------------------------------------------------------------------

void ARAYUZ::Mn_tercihler_Click() {
    Konfig* k = konfig();
    k->showControls();
    k->show();
    k->raise();
    k->activateWindow();
}

Konfig* ARAYUZ::konfigIfMade() const { return konfig_.data(); }

Konfig* ARAYUZ::konfig() {
    if (!konfig_) konfig_ = new Konfig(program_, *this);
    return konfig_;
}

void ARAYUZ::Mn_çıkış_Click() { closeWithReason(CloseReason::Program); }

void ARAYUZ::Mn_mezür_Click() {
    zelmor::Mn_mezür_Click(program_.score, lineChooserMaximum(), program_.dialogs);
}

// --- Keys -----------------------------------------------------------------------------------

void ARAYUZ::Form_KeyDown(int, int shift) {
    if (shift != 0) return;
    if (session_->view() == DocumentView::Performance) {
        controls_.önizleme->setFocus();
        return;
    }
    focusEditCanvas();
}

void ARAYUZ::Form_KeyPress(int ascii) {
    if (ascii != 27) return;
    session_->cancelPaste();
    controls_.Picture1->setCursor(Qt::CrossCursor);
}

bool ARAYUZ::eventFilter(QObject* watched, QEvent* e) {
    // The close mark is a picture, not a button: a left click on it is its command.
    if (e->type() == QEvent::MouseButtonPress && watched == controls_.Image2 &&
        static_cast<QMouseEvent*>(e)->button() == Qt::LeftButton) {
        Image2_Click();
        return true;
    }
    if (e->type() != QEvent::KeyPress || !watched->isWidgetType())
        return QMainWindow::eventFilter(watched, e);
    auto* target = static_cast<QWidget*>(watched);
    // The window sees a key before its controls, once: at its first receiver.
    QWidget* first = QApplication::focusWidget() ? QApplication::focusWidget() : QApplication::activeWindow();
    if (target->window() != this || target != first) return QMainWindow::eventFilter(watched, e);
    auto* k = static_cast<QKeyEvent*>(e);
    Form_KeyDown(k->key(), shiftBits(k->modifiers()));
    if (k->key() == Qt::Key_Escape)
        Form_KeyPress(27);
    else if (!k->text().isEmpty())
        Form_KeyPress(k->text().at(0).unicode());
    return QMainWindow::eventFilter(watched, e);
}

}  // namespace zelmor
