// A rendered sound file that cannot be written, as each rendering meets it: the box names
// the file and the system's reason, the half-written file no longer holds the disk while
// the box is up, and what stood at the name stays as it was.

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <functional>

#include "audio/note_names.h"
#include "audio/passage_render.h"
#include "model/file_io.h"
#include "tests/audio/sound_fixture.h"
#include "tests/support/scripted_dialogs.h"

namespace zelmor {
namespace {

namespace fs = std::filesystem;

std::vector<std::string> namesIn(const std::string& folder) {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(folder)) names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// A box that notes what the folder held while it was up.
struct FolderWatchingDialogs : ScriptedDialogs {
    std::string folder;
    std::vector<std::vector<std::string>> namesWhileShown;
    MsgAnswer message(const std::string& text, MsgButtons buttons, MsgIcon icon,
                      const std::string& title) override {
        namesWhileShown.push_back(namesIn(folder));
        return ScriptedDialogs::message(text, buttons, icon, title);
    }
};

// A disk that takes no more than `bytes` of any file this process writes, the way a full
// disk refuses the rest (the system answers "File too large" instead of "No space left on
// device"; the write fails alike). The signal the limit raises is ignored, as for a
// program that handles the failed write.
class FileSizeLimit {
  public:
    explicit FileSizeLimit(rlim_t bytes) {
        struct sigaction ignore {};
        ignore.sa_handler = SIG_IGN;
        ::sigaction(SIGXFSZ, &ignore, &signal_);
        ::getrlimit(RLIMIT_FSIZE, &old_);
        rlimit limited = old_;
        limited.rlim_cur = bytes;
        ok_ = ::setrlimit(RLIMIT_FSIZE, &limited) == 0;
    }
    ~FileSizeLimit() {
        ::setrlimit(RLIMIT_FSIZE, &old_);
        ::sigaction(SIGXFSZ, &signal_, nullptr);
    }
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;
    bool ok() const { return ok_; }

  private:
    rlimit old_{};
    struct sigaction signal_ {};
    bool ok_ = false;
};

struct Rendering : test::SoundFixture {
    Rendering() { watching.folder = folder(); }
    SoundContext watchedContext() {
        return SoundContext{score, plan,     genera, pitch,    tables,
                            bank,  watching, host,   folder(), audioTempPath};
    }
    FolderWatchingDialogs watching;
};

// Each rendering that writes "<piece>.dat": what it needs made beforehand (its notes in
// the bank, its recording), the rendering itself, and the advice its wording keeps for a
// busy file.
struct Renderer {
    const char* name;
    std::function<void(Rendering&)> prepare;
    std::function<void(Rendering&)> render;
    const char* busyAdvice;
};

const Renderer kRenderers[] = {
    {"the ticked passages",
     [](Rendering& t) {
         t.addNote(10, 93, 32);
         t.addNote(11, 102, 32);
         t.passage(1, 1, 2);
         t.bank.open();
         t.bank.BuildPassageVoiceNoteBank(t.score, t.plan, t.genera, 1, 1);
     },
     [](Rendering& t) {
         SoundRenderer r(t.watchedContext());
         r.RenderSelectedPassagesToWav("eser");
     },
     "Açık kalan seslendirme proğramlarını kapatın, tekrar deneyin.."},
    {"the edited line",
     [](Rendering& t) {
         t.score.Header.LinePassage.Voice[0].assign("SINUS");
         t.score.Header.LinePassage.TempoIn = 80;
         t.score.Header.LinePassage.UnitNote = 4;
         LineRecord& line = t.score.CurrentLine;
         line.Count = 1;
         line.Elements[1].Kind = 10;
         line.Elements[1].PitchIndex = 93;
         line.Elements[1].DurationTicks = 128;
         t.bank.open();
         ASSERT_TRUE(t.bank.BuildCurrentLineNoteBank(t.score.Header.LinePassage, t.score.CurrentLine));
     },
     [](Rendering& t) {
         SoundRenderer r(t.watchedContext());
         EXPECT_FALSE(r.RenderCurrentLineToWav("eser", t.score.CurrentLine));
     },
     "Açık kalan seslendirme proğramlarını kapatın, tekrar deneyin."},
    {"the spoken note names",
     [](Rendering& t) {
         test::writeSamples(t.path("BONA.pcm"), std::vector<std::int16_t>(200000, 300));
         t.addNote(8, 100, 32);
         t.addNote(9, 104, 32);
         t.passage(1, 1, 2);
     },
     [](Rendering& t) {
         auto c = t.watchedContext();
         renderNoteNames(c, NoteNameStyle::Bona, "eser");
     },
     "Açık kalan seslendirme proğramlarını kapatın, tekrar deneyin.."},
};

// What keeps the file from being written, and what the system says of it.
struct Cause {
    const char* name;
    // Puts the cause in place; gives the reason the box must show after the file's name.
    std::function<std::string(Rendering&)> plant;
    // Runs the rendering under the cause.
    std::function<void(Rendering&, const Renderer&)> run;
    // Whether the box ends with the advice to close the programs holding the file.
    bool busy;
};

void runPlainly(Rendering& t, const Renderer& r) { r.render(t); }

int busyFlush(int) {
    errno = EBUSY;
    return -1;
}

const Cause kCauses[] = {
    {"a pipe at the name",
     [](Rendering& t) {
         EXPECT_EQ(::mkfifo(t.path("eser.dat").c_str(), 0644), 0);
         return std::string(" bir dosya değil.");
     },
     runPlainly, false},
    {"a folder at the name",
     [](Rendering& t) {
         fs::create_directory(t.path("eser.dat"));
         return std::string(" bir dosya değil.");
     },
     runPlainly, false},
    {"a full disk",
     [](Rendering& t) {
         test::writeSamples(t.path("eser.dat"), {1, 2, 3});
         return std::string(" yazılamadı: ") + std::strerror(EFBIG);
     },
     [](Rendering& t, const Renderer& r) {
         FileSizeLimit full(8192);
         ASSERT_TRUE(full.ok());
         r.render(t);
     },
     false},
    {"a file the system holds busy",
     [](Rendering& t) {
         test::writeSamples(t.path("eser.dat"), {1, 2, 3});
         return std::string(" diske yazılamadı: ") + std::strerror(EBUSY);
     },
     [](Rendering& t, const Renderer& r) {
         FlushCallOverride busy(busyFlush);
         r.render(t);
     },
     true},
};

TEST(RenderedFileFailure, TheBoxNamesTheFileAndTheReasonAndNoHalfWrittenFileIsLeftWhileItIsUp) {
    for (const Renderer& renderer : kRenderers) {
        for (const Cause& cause : kCauses) {
            SCOPED_TRACE(std::string(renderer.name) + ", " + cause.name);
            Rendering t;
            renderer.prepare(t);
            const std::string file = t.path("eser.dat");
            const std::string reason = cause.plant(t);
            const auto before = namesIn(t.folder());
            const fs::file_status stood = fs::symlink_status(file);
            const auto oldBytes =
                fs::is_regular_file(stood) ? test::readBytes(file) : std::vector<std::uint8_t>{};

            cause.run(t, renderer);

            ASSERT_EQ(t.watching.shown.size(), 1u);
            std::string told = "Seslendirme kaydedilemedi.\n\n\"" + file + "\"" + reason;
            if (cause.busy) told += "\n\n" + std::string(renderer.busyAdvice);
            EXPECT_EQ(t.watching.shown[0].text, told);
            // While the box was up the folder held what it held before: no temporary file.
            EXPECT_EQ(t.watching.namesWhileShown[0], before);
            EXPECT_EQ(namesIn(t.folder()), before);
            // What stood at the name is as it was.
            EXPECT_EQ(fs::symlink_status(file).type(), stood.type());
            if (fs::is_regular_file(stood)) {
                EXPECT_EQ(test::readBytes(file), oldBytes);
            }
        }
    }
}

}  // namespace
}  // namespace zelmor
