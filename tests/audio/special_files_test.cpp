// Every reader of a file a user can put in place, given a pipe, a folder or a device of
// the file's name: it comes back at once, refuses the name as no file, and touches
// nothing. A reader that waited for a writer would hold the window's thread for good.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <future>
#include <thread>

#include "audio/mp3_conversion.h"
#include "audio/note_names.h"
#include "draw/glyph_table.h"
#include "model/new_piece.h"
#include "perform/usul_table.h"
#include "platform/audio_output.h"
#include "platform/mp3_header.h"
#include "platform/riff_chunks.h"
#include "tests/audio/sound_fixture.h"

namespace zelmor {
namespace {

namespace fs = std::filesystem;

struct SpecialFiles : test::SoundFixture {
    // The last message shown, or "" when none was.
    std::string lastShown() const {
        return dialogs.shown.empty() ? std::string() : dialogs.shown.back().text;
    }
    std::string refusal(const std::string& name) const { return "\"" + path(name) + "\" bir dosya değil."; }

    // A passage of two notes, its first voice `voice`, ticked.
    PassageRecord& twoNotes(const char* voice) {
        const int first = addNote(8, 100, 32);
        const int last = addNote(9, 104, 32);
        return passage(1, first, last, voice);
    }
    void render() {
        // The "SAZ" button: the note bank of the passage's voices, then the rendering.
        SoundRenderer renderer(context());
        renderer.But_SazKaydet_Click("eser");
    }
};

// What stands at the name in place of a file.
struct Kind {
    const char* name;
    std::function<void(const fs::path&)> plant;
};
const Kind kKinds[] = {
    {"a pipe nobody writes to", [](const fs::path& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0644), 0); }},
    {"a folder", [](const fs::path& p) { fs::create_directory(p); }},
    {"a device that never ends", [](const fs::path& p) { fs::create_symlink("/dev/zero", p); }},
};

// Runs `read` on a thread of its own and waits at most `limit` for it. A reader stuck on
// the pipe is set free by a writer that opens it and goes, so the test can go on.
template <class T>
std::optional<T> withinTime(std::function<T()> read, const fs::path& pipe, std::chrono::seconds limit) {
    std::packaged_task<T()> task(std::move(read));
    std::future<T> done = task.get_future();
    std::thread reader(std::move(task));
    const bool inTime = done.wait_for(limit) == std::future_status::ready;
    for (int tries = 0; !inTime && tries < 200; ++tries) {
        if (done.wait_for(std::chrono::milliseconds(50)) == std::future_status::ready) break;
        const int fd = ::open(pipe.c_str(), O_WRONLY | O_NONBLOCK);
        if (fd >= 0) ::close(fd);
    }
    if (done.wait_for(std::chrono::seconds(0)) != std::future_status::ready) {
        std::fprintf(stderr, "a reader of %s never came back\n", pipe.c_str());
        std::_Exit(1);
    }
    reader.join();
    T value = done.get();
    if (!inTime) return std::nullopt;
    return value;
}

TEST(SpecialFiles, EveryReaderRefusesAPipeAFolderOrADeviceByNameAtOnce) {
    // Each reader as the user meets it: what it says (or answers, where it says nothing).
    struct Reader {
        const char* name;
        const char* file;
        std::function<std::string(SpecialFiles&)> read;
        // The answer of a refusal; "" for the refusal naming the file, then `after`.
        std::string answer;
        std::string after;
        // A file the refusal leaves unwritten, if any.
        const char* unwritten = nullptr;
    };
    const Reader readers[] = {
        {"an instrument recording under a rendering", "KANUN.pcm",
         [](SpecialFiles& t) {
             t.twoNotes("KANUN");
             t.render();
             return t.lastShown();
         },
         "", " Yerine SINUS kullanılacak."},
        {"the percussion recording under a rendering", "RITIM.pcm",
         [](SpecialFiles& t) {
             PassageRecord& p = t.twoNotes("SINUS");
             p.Rhythm.assign("TEFOO");
             p.UsulNumber = 1;
             std::ofstream(t.path("usuller.usl"), std::ios::binary) << std::string(1684, '\x08');
             t.render();
             return t.dialogs.shown.empty() ? std::string() : t.dialogs.shown.front().text;
         },
         "", ""},
        {"the usul list", "usuller.usl",
         [](SpecialFiles& t) {
             const auto list = readUsulList(t.folder());
             return list.ok() ? std::string("taken") : list.error();
         },
         "", ""},
        {"the spoken note names", "BONA.pcm",
         [](SpecialFiles& t) {
             t.twoNotes("SINUS");
             auto c = t.context();
             renderNoteNames(c, NoteNameStyle::Bona, "eser");
             return t.lastShown();
         },
         "", "", "eser.dat"},
        {"the sung note names", "SOLFEJ.pcm",
         [](SpecialFiles& t) {
             t.twoNotes("SINUS");
             auto c = t.context();
             renderNoteNames(c, NoteNameStyle::Solfej, "eser");
             return t.lastShown();
         },
         "", "", "eser.dat"},
        {"the rendering an MP3 file is made of", "eser.dat",
         [](SpecialFiles& t) {
             AcmDriverTree tree;
             clsACM acm;
             Mp3Export exporter(CodecConversionContext{t.dialogs, tree, acm, {}});
             exporter.But_Diske_MP3_Click(t.folder(), t.folder(), "eser");
             return t.lastShown();
         },
         "", ""},
        {"a WAV file to play", "ses.wav",
         [](SpecialFiles& t) {
             const auto sound = readWavFile(t.path("ses.wav"));
             return sound.ok() ? std::string("taken") : sound.error();
         },
         "", ""},
        {"the chunks of a WAV file", "ses.wav",
         [](SpecialFiles& t) {
             const RiffChunkPosition fmt = FindRiffChunk(t.path("ses.wav"), "fmt ");
             return std::string(fmt.DataOffset == 0 ? "no chunk" : "a chunk");
         },
         "no chunk", ""},
        {"an MP3 file's header", "ses.mp3",
         [](SpecialFiles& t) {
             clsMP3Hdr reader;
             reader.setFilePath(t.path("ses.mp3"));
             return std::to_string(reader.GetFileInfos());
         },
         "-1", ""},
        {"the genus table", "Cinsler.dat",
         [](SpecialFiles& t) {
             GenusTable table;
             const auto loaded = loadGenusFile(t.path("Cinsler.dat"), table);
             return loaded.ok() ? std::string("taken") : loaded.error();
         },
         "", ""},
        {"the glyph table of the pictures", "BigRedara.dat",
         [](SpecialFiles& t) {
             GlyphTable table;
             const auto read = readGlyphTable(t.path("BigRedara.dat"), table);
             return read.ok() ? std::string("taken") : read.error();
         },
         "", ""},
        {"the preferences", "Tercih.dat",
         [](SpecialFiles& t) {
             PreferencesRecord record;
             return std::string(readPreferencesFile(t.path("Tercih.dat"), record) ? "taken" : "refused");
         },
         "refused", ""},
    };
    for (const Reader& r : readers) {
        for (const Kind& k : kKinds) {
            SCOPED_TRACE(std::string(r.name) + ", " + k.name);
            SpecialFiles t;
            const fs::path at = t.path(r.file);
            k.plant(at);
            const auto said =
                withinTime<std::string>([&] { return r.read(t); }, at, std::chrono::seconds(10));
            ASSERT_TRUE(said.has_value()) << "the reader waited on the name";
            EXPECT_EQ(*said, r.answer.empty() ? t.refusal(r.file) + r.after : r.answer);
            // Nothing was made in place of the name.
            EXPECT_FALSE(fs::is_regular_file(at));
            if (r.unwritten) {
                EXPECT_FALSE(fs::exists(t.path(r.unwritten)));
            }
        }
    }
}

}  // namespace
}  // namespace zelmor
