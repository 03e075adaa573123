// The start-up: the checks that refuse to start, the tables and the state the main
// window is left in.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QCheckBox>
#include <QCoreApplication>
#include <QLabel>
#include <QListWidget>
#include <QRadioButton>
#include <QScrollBar>
#include <QTemporaryDir>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>

#include "app/page_view.h"
#include "render/line_renderer.h"
#include "tests/app/app_fixture.h"

namespace zelmor::testing {
namespace {

// computeProgramVersion(1, 5, 31) yields 1531, the same number shown in the caption and the
// splash's version label. The main window fills the whole screen rectangle, and a normal start
// shows no message.
TEST(StartUp, CaptionVersionAndVisibleWindows) {
    StartedProgram p;
    ASSERT_TRUE(p.start());
    EXPECT_EQ(p.window().windowTitle(), "Zelmor V1531");
    EXPECT_EQ(p.program->ProgramVersion, 1531);
    EXPECT_EQ(computeProgramVersion(1, 5, 31), 1531);
    EXPECT_TRUE(p.window().isVisible());
    EXPECT_TRUE(p.splash->isVisible());
    EXPECT_EQ(p.splash->findChild<QLabel*>("lblVersion")->text(), QString::fromUtf8("Sürüm: 1531"));
    EXPECT_EQ(p.splash->findChild<QLabel*>("lblProductName")->text(), "Zelmor 2018");
    EXPECT_TRUE(p.dialogs.shown.empty());
    EXPECT_EQ(p.window().geometry(), QRect(0, 0, kScreenWidth, kScreenHeight));
}

// With no piece open, the line chooser's maximum is 0 while VScroll1 stays at minimum and value 1.
TEST(StartUp, LeavesTheWindowWaitingForAPiece) {
    StartedProgram p;
    ASSERT_TRUE(p.start());
    ARAYUZ& w = p.window();
    // Menus: only "Dosya" and "Yardım" are usable.
    for (const char* m : {"Mn_dosya", "mn_yardım"})
        EXPECT_TRUE(w.menuItem(QString::fromUtf8(m))->isEnabled()) << m;
    // Every other menu listed here stays disabled until a piece is opened.
    for (const char* m : {"Mn_görünüm", "Mn_tercihler", "Mn_göster", "Mn_mezür", "Mn_fontlar", "Mn_donanım",
                          "Mn_Usul", "Mn_Hece", "Mn_Edit", "Mn_Analiz", "Mn_düzen"})
        EXPECT_FALSE(w.menuItem(QString::fromUtf8(m))->isEnabled()) << m;
    // The line chooser: no piece, minimum and value 1.
    EXPECT_EQ(w.lineChooserMaximum(), 0);
    auto* vs = p.find<QScrollBar>("VScroll1");
    EXPECT_EQ(vs->minimum(), 1);
    EXPECT_EQ(vs->value(), 1);
    // The two Command26 buttons and Frame3 are locked until a piece exists, as the unlock test in
    // views_test confirms for Frame3.
    EXPECT_FALSE(p.find<QWidget>("Command26(0)")->isEnabled());
    EXPECT_FALSE(p.find<QWidget>("Command26(1)")->isEnabled());
    EXPECT_FALSE(p.find<QWidget>("Frame3")->isEnabled());
    // These are the default choices the start-up leaves selected.
    EXPECT_TRUE(p.find<QRadioButton>("Option1(7)")->isChecked());
    EXPECT_TRUE(p.find<QRadioButton>("Option5(0)")->isChecked());
    EXPECT_TRUE(p.find<QWidget>("Label7")->isHidden());
    EXPECT_EQ(w.editor.PenNoteValue, 8);
    EXPECT_TRUE(w.ScrollRedrawEnabled);
    EXPECT_EQ(w.session().renderer().settings.placeholderLineColour, QColor(255, 224, 192));
    EXPECT_FLOAT_EQ(w.session().pages().PrintScale, 1.0f);
    EXPECT_EQ(w.session().pages().PreviewStripSpacing, 120);
    EXPECT_EQ(p.program->perform.PassageMarkState, "BasBekler");
    EXPECT_NE(w.session().view(), DocumentView::Performance);
    EXPECT_FALSE(p.program->score.pieceOpen());
    // Until a piece sets them, warning sounds are off.
    EXPECT_FALSE(warningSoundsOn(p.program->score.Header));

    // The sound tables and the codec stream object exist.
    EXPECT_TRUE(p.program->sound.built);
    // Only the shown values are pinned: entry 4 of SampleLengths is 400000, and this call to
    // NoteBankLengths returns 0.
    EXPECT_EQ(p.program->sound.SampleLengths[4], 400000);
    EXPECT_EQ(p.program->sound.NoteBankLengths(10, -1, 0), 0);
    // acm is an optional object that holds a value once start-up has created the codec stream
    // object.
    EXPECT_TRUE(p.program->acm.has_value());

    // The undo file is open and at least 100,000 bytes long.
    EXPECT_GE(std::filesystem::file_size(p.path("temp.001")), 100000u);

    // The reminder list has 45 rows. The first and last rows are a single space, and row 1 is the
    // spaced-out heading.
    auto* list = p.find<QListWidget>("Hatırlatma");
    ASSERT_EQ(list->count(), 45);
    EXPECT_EQ(list->item(0)->text(), " ");
    EXPECT_EQ(list->item(1)->text(), QString::fromUtf8("          K I S A   Y O L    T U Ş L A R I"));
    EXPECT_EQ(list->item(42)->text(), QString::fromUtf8(" L    liezon iptal eder. (İlk / son notada)"));
    EXPECT_EQ(list->item(44)->text(), " ");
}

// Picture4 starts hidden, and nothing on the window shows where it would lie.
TEST(StartUp, ElementPaletteWaitsForARightClickOnALine) {
    StartedProgram p;
    ASSERT_TRUE(p.start());
    ARAYUZ& w = p.window();
    QWidget* palette = p.find<QWidget>("Picture4");
    ASSERT_TRUE(palette);
    EXPECT_FALSE(palette->isVisible());
    // Where it would lie, the window shows no slur-layer key (the green cell at 34..41, 8..15).
    const QImage shot = w.grab().toImage();
    // (37, 11) is inside the green key cell 34..41 by 8..15, mapped to window coordinates. Masking
    // with 0xFFFFFF drops alpha, so only the colour is compared with pure green.
    const QPoint key = palette->mapTo(&w, QPoint(37, 11));
    EXPECT_NE(shot.pixel(key) & 0xFFFFFF, 0x00FF00u);
    // Opening a piece does not show the palette either; only the right-click named in the test
    // would.
    p.newPiece();
    EXPECT_FALSE(palette->isVisible()) << "nor once a piece is open";
}

// Both strips are cut from the tool palette, one from row 168 and one from row 244, each 250 by
// 70.
TEST(StartUp, PalettePicturesAreCutFromTheToolPalette) {
    StartedProgram p;
    ASSERT_TRUE(p.start());
    Canvases& c = p.window().canvases();
    const QImage& tools = c.form3x.Picture1.image();
    const QImage& strip0 = c.Picture2[0].image();
    const QImage& strip1 = c.Picture2[1].image();
    ASSERT_EQ(strip0.size(), QSize(250, 70));
    // A plain copy outside the chosen cell, an inverted one inside it (x 60..89, y 0..35).
    for (int y = 0; y < 70; y += 5)
        for (int x = 0; x < 250; x += 3) {
            // Outside the chosen cell, strip0's pixel (x, y) is the tool pixel one column to its
            // right, (x + 1, y + 168). Inside the cell, it is the inverse of tool pixel (x, y +
            // 168). For example, at (63, 5) each channel is 255 minus that channel of tool pixel
            // (63, 173).
            const QRgb src = tools.pixel(x + 1, y + 168);
            const bool chosen = x >= 60 && x < 90 && y < 36;
            const QRgb inverted =
                qRgb(255 - qRed(tools.pixel(x, y + 168)), 255 - qGreen(tools.pixel(x, y + 168)),
                     255 - qBlue(tools.pixel(x, y + 168)));
            // Sampling every third column and fifth row keeps the loop short. ASSERT stops at the
            // first mismatch instead of flooding the log.
            ASSERT_EQ(strip0.pixel(x, y) & 0xFFFFFF, (chosen ? inverted : src) & 0xFFFFFF) << x << "," << y;
            ASSERT_EQ(strip1.pixel(x, y) & 0xFFFFFF, tools.pixel(x + 1, y + 244) & 0xFFFFFF);
        }
    // The slur-layer colour keys, corners included.
    const QImage& keys = c.Picture4.image();
    // The probes sit on the band edges: green ends at 41 and blue starts at 42. Silver ends at 58,
    // and cyan ends at 66, so 67 is no longer cyan.
    EXPECT_EQ(keys.pixel(34, 8) & 0xFFFFFF, 0x00FF00u);
    EXPECT_EQ(keys.pixel(41, 15) & 0xFFFFFF, 0x00FF00u);
    EXPECT_EQ(keys.pixel(42, 8) & 0xFFFFFF, 0x0000FFu);
    EXPECT_EQ(keys.pixel(58, 15) & 0xFFFFFF, 0xC0C0C0u);
    EXPECT_EQ(keys.pixel(66, 15) & 0xFFFFFF, 0x00FFFFu);
    EXPECT_NE(keys.pixel(67, 15) & 0xFFFFFF, 0x00FFFFu);
}

// The committed pictures under data/, read from the source tree rather than from the
// program's resources, so the test sees what is committed.
QImage committedPicture(const char* name, QImage::Format format) {
    // ZELMOR_SOURCE_DIR is a build-time macro for the source root. Converting to the caller's
    // format makes the picture comparable with the canvases pixel for pixel. A missing file gives
    // a null image, which the callers check with isNull.
    const auto path = std::filesystem::path(ZELMOR_SOURCE_DIR) / "data" / name;
    return QImage(QString::fromStdString(path.string())).convertToFormat(format);
}

TEST(StartUp, ThePicturesAreTheCommittedArtwork) {
    StartedProgram p;
    ASSERT_TRUE(p.start());
    Canvases& c = p.window().canvases();
    const QImage tools = committedPicture("tool_palette.png", QImage::Format_RGB32);
    ASSERT_FALSE(tools.isNull());
    EXPECT_EQ(c.form3x.Picture1.image(), tools);
    // Picture2[1] is exactly the 250 by 70 block at (1, 244), matching the per-pixel rule of the
    // test above.
    EXPECT_EQ(c.Picture2[1].image(), tools.copy(1, 244, 250, 70));
    EXPECT_EQ(c.imzapenceresi.image(), committedPicture("imprint_mark.png", QImage::Format_RGB32));

    // The element palette with the four slur-layer keys filled in, corners included.
    QImage elements = committedPicture("element_palette.png", QImage::Format_RGB32);
    ASSERT_FALSE(elements.isNull());
    // Four key bands with inclusive bounds over rows 8..15. Painting them into the committed
    // element picture gives what Picture4 must hold.
    const struct {
        int left, right;
        QRgb colour;
    } keys[] = {{34, 41, qRgb(0, 255, 0)},
                {42, 50, qRgb(0, 0, 255)},
                {51, 58, qRgb(192, 192, 192)},
                {59, 66, qRgb(0, 255, 255)}};
    for (const auto& k : keys)
        for (int y = 8; y <= 15; ++y)
            for (int x = k.left; x <= k.right; ++x) elements.setPixel(x, y, k.colour);
    EXPECT_EQ(c.Picture4.image(), elements);
    // The picture box's drawing width follows the loaded picture, not a fixed size.
    EXPECT_EQ(p.find<PictureBox>("Picture4")->drawingWidth(), elements.width());

    // The icon is kept premultiplied, as the window system takes it.
    const QImage icon = committedPicture("program_icon.png", QImage::Format_ARGB32_Premultiplied);
    // The icon is rendered at the committed image's size and converted to the same premultiplied
    // format before the two are compared.
    EXPECT_EQ(p.window()
                  .windowIcon()
                  .pixmap(icon.size())
                  .toImage()
                  .convertToFormat(QImage::Format_ARGB32_Premultiplied),
              icon);
    EXPECT_EQ(
        p.splash->findChild<QLabel*>("imgLogo")->pixmap().toImage().convertToFormat(QImage::Format_RGB32),
        committedPicture("program_logo.png", QImage::Format_RGB32));
}

TEST(StartUp, QtsOwnDialogsSpeakTurkish) {
    // The translations must install first. After that, Qt's platform-theme strings ("Cancel",
    // "Open") come back in Turkish.
    ASSERT_TRUE(installQtTranslations());
    EXPECT_EQ(QCoreApplication::translate("QPlatformTheme", "Cancel"), QString::fromUtf8("İptal"));
    EXPECT_EQ(QCoreApplication::translate("QPlatformTheme", "Open"), QString::fromUtf8("Aç"));
}

TEST(StartUp, GlyphTableIsTheFileCorrectedByTheBuiltInValues) {
    // The callback plants a patterned glyph file in the program folder, so each field can be
    // traced to a known byte.
    StartedProgram p([](StartedProgram& s) { writeFile(s.path("BigRedara.dat"), patternedGlyphFile()); });
    ASSERT_TRUE(p.start());
    const auto file = patternedGlyphFile();
    const GlyphTable& t = p.program->glyphs;
    // Reads a signed 16-bit value with the low byte first. For example, u16(6) combines bytes 6
    // and 7 into entry 0's LargeX.
    auto u16 = [&](std::size_t at) { return static_cast<std::int16_t>(file[at] | (file[at + 1] << 8)); };
    // Entry 0 is the file's.
    EXPECT_EQ(t[0].LargeWidth, file[0]);
    EXPECT_EQ(t[0].SmallHeight, file[5]);
    EXPECT_EQ(t[0].LargeX, u16(6));
    EXPECT_EQ(t[0].SmallY, u16(16));
    // Entry 146 (glyph 211): corrected large and medium rectangles, the file's small one.
    const std::size_t e = 146 * 18;
    // These values replace the file's bytes for this entry, whatever the file holds.
    EXPECT_EQ(t[146].LargeWidth, 79);
    EXPECT_EQ(t[146].LargeHeight, 39);
    EXPECT_EQ(t[146].LargeX, 735);
    EXPECT_EQ(t[146].LargeY, 1);
    EXPECT_EQ(t[146].MediumWidth, 39);
    EXPECT_EQ(t[146].MediumX, 815);
    EXPECT_EQ(t[146].SmallWidth, file[e + 4]);
    EXPECT_EQ(t[146].SmallX, u16(e + 14));
    // Entry 9 (glyph 74): only the medium width.
    EXPECT_EQ(t[9].MediumWidth, 13);
    // Entry 9 is corrected in one field only; its large width still comes from byte 162 of the
    // file.
    EXPECT_EQ(t[9].LargeWidth, file[9 * 18]);
    EXPECT_TRUE(glyphCorrectionsHold(t));
}

TEST(StartUp, GeneraComeFromCinslerDatOnlyUnderItsExactName) {
    GenusTable own{};
    own[0].Name.assign("Deneme");
    // 1800 zero bytes, with the first 16 holding "Deneme" padded with spaces to a 16-character
    // name.
    std::vector<std::uint8_t> bytes(1800, 0);
    for (int i = 0; i < 6; ++i) bytes[i] = static_cast<std::uint8_t>("Deneme"[i]);
    for (int i = 6; i < 16; ++i) bytes[i] = ' ';
    {
        StartedProgram p([&](StartedProgram& s) { writeFile(s.path("Cinsler.dat"), bytes); });
        ASSERT_TRUE(p.start());
        EXPECT_EQ(p.program->genera[0].Name.trimmed(), "Deneme");
    }
    {
        // A file under the lower-case name is not read, so the first genus is the built-in
        // "Uşşak".
        StartedProgram p([&](StartedProgram& s) { writeFile(s.path("cinsler.dat"), bytes); });
        ASSERT_TRUE(p.start());
        EXPECT_EQ(p.program->genera[0].Name.trimmed(), "Uşşak");
    }
}

// One way to make start-up refuse: a name for reports, a callback that spoils the folder, the
// leading text of the message, its icon, and whether the undo file existed before the refusal.
struct Refusal {
    const char* name;
    std::function<void(StartedProgram&)> prepare;
    std::string text;
    MsgIcon icon;
    bool undoFileWasMade;
};

// Lets gtest print a parameter by its name rather than as raw bytes.
void PrintTo(const Refusal& r, std::ostream* os) { *os << r.name; }

class StartRefusal : public ::testing::TestWithParam<Refusal> {};

TEST_P(StartRefusal, ShowsItsTextCleansUpAndEndsBeforeAnyWindowShows) {
    const Refusal& r = GetParam();
    StartedProgram p(r.prepare);
    EXPECT_FALSE(p.start());
    ASSERT_FALSE(p.dialogs.shown.empty());
    // rfind(text, 0) == 0 is a starts-with test, so the message may continue past the expected
    // prefix.
    EXPECT_EQ(p.dialogs.shown.front().text.rfind(r.text, 0), 0u) << p.dialogs.shown.front().text;
    EXPECT_EQ(p.dialogs.shown.front().icon, r.icon);
    EXPECT_EQ(p.dialogs.shown.front().title, "Zelmor 2018");
    // Exactly one message is shown, and the splash never reaches a main window or stays visible.
    EXPECT_EQ(p.dialogs.shown.size(), 1u);
    EXPECT_EQ(p.splash->mainWindow(), nullptr);
    EXPECT_FALSE(p.splash->isVisible());
    // The undo file, once made, is deleted again.
    EXPECT_FALSE(std::filesystem::is_regular_file(p.path("temp.001")));
    // When the undo file could not be made, temp.001 is the folder the callback planted, and
    // start-up must leave it in place.
    if (!r.undoFileWasMade) {
        EXPECT_TRUE(std::filesystem::is_directory(p.path("temp.001")));
    }
}

// The last argument names each instance after its parameter's name field.
INSTANTIATE_TEST_SUITE_P(
    Checks, StartRefusal,
    ::testing::Values(
        Refusal{"MissingGlyphFile",
                [](StartedProgram& s) { std::filesystem::remove(s.path("BigRedara.dat")); },
                " BigRedara  dosyası bulunamadı.", MsgIcon::None, true},
        Refusal{"GlyphFileInLowerCase",
                [](StartedProgram& s) {
                    // Only the exact case "BigRedara.dat" is found; a lower-case copy counts as
                    // missing.
                    std::filesystem::rename(s.path("BigRedara.dat"), s.path("bigredara.dat"));
                },
                " BigRedara  dosyası bulunamadı.", MsgIcon::None, true},
        Refusal{"ShortGlyphFile",
                [](StartedProgram& s) { writeFile(s.path("BigRedara.dat"), patternedGlyphFile(2987)); },
                " BigRedara  dosyası okunamadı.", MsgIcon::None, true},
        Refusal{"CodecEnumerationFails", [](StartedProgram& s) { s.codecOk = false; },
                "ACM Kodeksi değerlendirilemedi.", MsgIcon::Exclamation, true},
        Refusal{"UndoFileCannotBeMade",
                [](StartedProgram& s) { std::filesystem::create_directory(s.path("temp.001")); },
                "Zelmor çalışma dosyasını oluşturamadı:", MsgIcon::Critical, false}),
    [](const ::testing::TestParamInfo<Refusal>& i) { return std::string(i.param.name); });

// A pipe or a folder where a file of the program folder should be is said to be no file,
// by name, not taken for a file that is missing.
TEST(StartUp, WhatIsNoFileAtTheNameOfAProgramFileIsToldByName) {
    // Two kinds of non-file: a FIFO made with mode 0644, and a directory. An ASSERT inside a
    // lambda only returns from that lambda.
    const struct {
        const char* name;
        std::function<void(const std::string&)> plant;
    } kinds[] = {
        {"a pipe", [](const std::string& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0644), 0); }},
        {"a folder", [](const std::string& p) { std::filesystem::create_directory(p); }},
    };
    for (const auto& kind : kinds) {
        // Tags every failure below with the kind being planted.
        SCOPED_TRACE(kind.name);
        {
            // The glyph table: the program cannot start without it.
            StartedProgram p([&](StartedProgram& s) {
                // The real glyph file is removed first so the pipe or folder can take its name.
                std::filesystem::remove(s.path("BigRedara.dat"));
                kind.plant(s.path("BigRedara.dat"));
            });
            EXPECT_FALSE(p.start());
            // The message combines the read failure with the full path and the note that it is no
            // file.
            EXPECT_EQ(p.shownTexts(),
                      std::vector<std::string>{" BigRedara  dosyası okunamadı.\n\n\"" +
                                               p.path("BigRedara.dat") + "\" bir dosya değil."});
        }
        {
            // The genus table: the program goes on with its own genera.
            StartedProgram p([&](StartedProgram& s) { kind.plant(s.path("Cinsler.dat")); });
            // The genus case still starts, shows one notice, and falls back to the built-in
            // genera.
            ASSERT_TRUE(p.start());
            EXPECT_EQ(p.shownTexts(),
                      std::vector<std::string>{"\"" + p.path("Cinsler.dat") +
                                               "\" bir dosya değil.\n\nYerleşik cinsler kullanılacak."});
            EXPECT_EQ(p.program->genera[0].Name.trimmed(), "Uşşak");
        }
    }
}

TEST(StartUp, UndoFileRefusalNamesTheFileAndTheReason) {
    StartedProgram p([](StartedProgram& s) { std::filesystem::create_directory(s.path("temp.001")); });
    EXPECT_FALSE(p.start());
    ASSERT_EQ(p.dialogs.shown.size(), 1u);
    // The message carries both the full path and the reason that a folder has that name.
    EXPECT_NE(p.dialogs.shown[0].text.find(p.path("temp.001")), std::string::npos);
    EXPECT_NE(p.dialogs.shown[0].text.find("\" oluşturulamadı: bu adla bir klasör var"), std::string::npos)
        << p.dialogs.shown[0].text;
}

TEST(StartUp, ASecondInstanceIsRefused) {
    StartedProgram first;
    ASSERT_TRUE(first.start());
    // The second instance's own temporary folder is removed. Its Program is then built by hand on
    // the first instance's folder instead of going through start().
    StartedProgram second([&](StartedProgram& s) {
        // The same program folder as the running instance.
        s.dir.remove();
    });
    second.program = std::make_unique<Program>(first.folder(), second.dialogs, second);
    second.splash = std::make_unique<FrmSplash>(*second.program);
    // Form_Load refuses with an OK-only message and never creates a main window.
    EXPECT_FALSE(second.splash->Form_Load());
    ASSERT_EQ(second.dialogs.shown.size(), 1u);
    EXPECT_EQ(second.dialogs.shown[0].text, "Zelmor zaten çalışıyor");
    EXPECT_EQ(second.dialogs.shown[0].buttons, MsgButtons::Ok);
    EXPECT_EQ(second.dialogs.shown[0].title, "Zelmor 2018");
    EXPECT_EQ(second.splash->mainWindow(), nullptr);
    // The running instance goes on untouched.
    EXPECT_TRUE(first.window().isVisible());
    // The first instance's undo file survives the refused second start.
    EXPECT_TRUE(fileExists(first.path("temp.001")));
}

// Only leftovers nothing has written for ten minutes go: a younger one may be a save under
// way in another instance (of a piece kept in this folder).
TEST(StartUp, LeftoversOfInterruptedSavesInTheProgramFolderAreRemovedAndNothingElse) {
    namespace fs = std::filesystem;
    QTemporaryDir elsewhere;
    const fs::path outside = fs::path(elsewhere.path().toStdString()) / "baska.dat";
    std::ofstream(outside) << "dokunma";
    // Leftovers to remove: a name, then ".dat." or ".EVD.", then twelve lower-case hex characters
    // and "~". Each kept name breaks that pattern by lacking the tilde, using upper-case hex,
    // having a five-digit suffix, or having no suffix.
    const std::vector<std::string> ours = {"eser.dat.0123456789ab~", "Tercih.dat.abcdef012345~",
                                           "Eser.EVD.000000000000~"};
    const std::vector<std::string> kept = {"eser.dat.0123456789ab", "eser.dat.0123456789AB~",
                                           "eser.dat.12345~", "notlar.txt"};
    // This leftover is never aged, so its write time is now, well inside the ten-minute window.
    const std::string young = "Yeni.EVD.0123456789ab~";
    // Sets the modification time one hour back, past the ten-minute threshold.
    auto anHourAgo = [](const std::string& path) {
        fs::last_write_time(path, fs::file_time_type::clock::now() - std::chrono::hours(1));
    };
    StartedProgram p([&](StartedProgram& s) {
        for (const auto& name : ours) {
            std::ofstream(s.path(name)) << "yarım";
            anHourAgo(s.path(name));
        }
        for (const auto& name : kept) {
            std::ofstream(s.path(name)) << "benim";
            anHourAgo(s.path(name));
        }
        std::ofstream(s.path(young)) << "yazılıyor";
        // A folder and a symlink with leftover-like names are kept. So is the symlink's target
        // outside the program folder.
        fs::create_directory(s.path("klasor.aaaaaaaaaaaa~"));
        fs::create_symlink(outside, s.path("bag.bbbbbbbbbbbb~"));
    });
    ASSERT_TRUE(p.start());
    for (const auto& name : ours) EXPECT_FALSE(fileExists(p.path(name))) << name;
    for (const auto& name : kept) EXPECT_TRUE(fileExists(p.path(name))) << name;
    EXPECT_TRUE(fileExists(p.path(young)));
    EXPECT_TRUE(fs::is_directory(p.path("klasor.aaaaaaaaaaaa~")));
    EXPECT_TRUE(fs::is_symlink(p.path("bag.bbbbbbbbbbbb~")));
    EXPECT_TRUE(fileExists(outside.string()));

    // A second start in the folder of a running one leaves what that one may be writing.
    std::ofstream(p.path("eser.dat.0123456789ab~")) << "yazılıyor";
    // The recreated leftover is an hour old and would qualify. The second start is refused by the
    // running instance before it removes anything.
    anHourAgo(p.path("eser.dat.0123456789ab~"));
    StartedProgram second([&](StartedProgram& s) { s.dir.remove(); });
    second.program = std::make_unique<Program>(p.folder(), second.dialogs, second);
    second.splash = std::make_unique<FrmSplash>(*second.program);
    EXPECT_FALSE(second.splash->Form_Load());
    EXPECT_TRUE(fileExists(p.path("eser.dat.0123456789ab~")));
}

TEST(StartUp, TheSystemCodecManagerEnumerates) {
    StartedProgram p([](StartedProgram& s) { s.realCodecs = true; });
    ASSERT_TRUE(p.start());
    EXPECT_GE(p.program->acmDrivers.AcmDriverCount, 0);
}

TEST(StartUp, ProgramFolderComesFromZelmorHome) {
    QTemporaryDir d;
    // With ZELMOR_HOME set, that path is the program folder. Once it is unset, the program folder
    // falls back to the executable's directory.
    setenv("ZELMOR_HOME", d.path().toUtf8().constData(), 1);
    EXPECT_EQ(locateProgramFolder(), d.path().toStdString());
    unsetenv("ZELMOR_HOME");
    EXPECT_EQ(locateProgramFolder(), QCoreApplication::applicationDirPath().toStdString());
}

}  // namespace
}  // namespace zelmor::testing
