// Replacing files on disk: the flush order, the temporary file, links and permissions.
#include "model/file_io.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QTemporaryDir>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <optional>

#include "model/genus.h"
#include "model/new_piece.h"
#include "model/piece_commands.h"
#include "model/piece_file.h"
#include "model/preferences_file.h"
#include "tests/support/recording_piece_host.h"
#include "tests/support/scripted_dialogs.h"
#include "tests/support/unwritable_folder.h"

using namespace zelmor;
namespace fs = std::filesystem;

namespace {

using Bytes = std::vector<std::uint8_t>;

void writeRaw(const fs::path& p, const Bytes& b) {
    std::ofstream out(p, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(b.data()), static_cast<std::streamsize>(b.size()));
}
Bytes readRaw(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return Bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}
std::vector<std::string> namesIn(const fs::path& folder) {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(folder)) names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}
unsigned modeOf(const fs::path& p) {
    struct stat st {};
    ::stat(p.c_str(), &st);
    return st.st_mode & 07777;
}

// Each flush: what was flushed, and what the target held at that moment.
struct Flush {
    fs::path flushed;
    Bytes targetThen;
};
std::vector<Flush> flushes;
fs::path watchedTarget;
int recordingFlush(int fd) {
    flushes.push_back({fs::read_symlink("/proc/self/fd/" + std::to_string(fd)), readRaw(watchedTarget)});
    return ::fsync(fd);
}
int failingFlush(int) {
    errno = EIO;
    return -1;
}

struct Folder {
    QTemporaryDir dir;
    fs::path root = fs::canonical(dir.path().toStdString());
    fs::path operator/(const std::string& name) const { return root / name; }
};

// A piece with one line, ready to save to `path` through the File menu's save.
struct OpenPiece {
    Score score;
    RecordingPieceHost host;
    ScriptedDialogs dialogs;
    PieceCommands commands;
    explicit OpenPiece(const fs::path& path) : commands(score, host, dialogs, path.parent_path().string()) {
        score.FileVersion = kProgramVersion;
        score.LineTable.resize(kLineCapacity + 1);
        score.line(1).Count = 1;
        score.line(1).Elements[1].Kind = 12;
        for (auto& v : score.line(1).Verses) v.assign("");
        score.PieceFilePath = path.string();
        host.save = [this](const std::string& p) { return commands.writePieceFile(p); };
    }
};

}  // namespace

TEST(FileReplacing, TheNewFileReachesTheDiskBeforeTheRenameAndTheFolderAfterIt) {
    struct Case {
        const char* name;
        const char* file;
        std::function<bool(const fs::path&)> save;
    };
    const Case cases[] = {
        {"piece", "Eser.EVD", [](const fs::path& p) { return OpenPiece(p).commands.writePieceFile(); }},
        {"preferences", "Tercih.dat",
         [](const fs::path& p) { return writePreferencesFile(p.string(), PreferencesRecord{}).ok(); }},
        {"genera", "Cinsler.dat",
         [](const fs::path& p) {
             GenusTable t;
             BuildDefaultGenera(t);
             return saveGenusFile(p.string(), t).ok();
         }},
    };
    for (const Case& c : cases) {
        Folder folder;
        const fs::path target = folder / c.file;
        const Bytes old(300, 'x');
        writeRaw(target, old);
        flushes.clear();
        watchedTarget = target;
        {
            FlushCallOverride recording(recordingFlush);
            ASSERT_TRUE(c.save(target)) << c.name;
        }
        const Bytes saved = readRaw(target);
        ASSERT_NE(saved, old) << c.name;
        ASSERT_EQ(flushes.size(), 2u) << c.name;
        // First the temporary file beside the target, while the target is still the old file...
        EXPECT_EQ(flushes[0].flushed.parent_path(), folder.root) << c.name;
        EXPECT_NE(flushes[0].flushed, target) << c.name;
        EXPECT_EQ(flushes[0].targetThen, old) << c.name;
        // ...then the folder, once the rename has put the new file in place.
        EXPECT_EQ(flushes[1].flushed, folder.root) << c.name;
        EXPECT_EQ(flushes[1].targetThen, saved) << c.name;
        EXPECT_EQ(namesIn(folder.root), std::vector<std::string>{c.file}) << c.name;
    }
}

TEST(FileReplacing, AFailedFlushLeavesTheOldFileAndNoTemporaryFile) {
    Folder folder;
    const fs::path target = folder / "Tercih.dat";
    writeRaw(target, Bytes(256, 7));
    FlushCallOverride failing(failingFlush);
    const auto written = writeFileReplacing(target.string(), Bytes(256, 1));
    ASSERT_FALSE(written.ok());
    EXPECT_NE(written.error().find("Tercih.dat"), std::string::npos) << written.error();
    EXPECT_EQ(readRaw(target), Bytes(256, 7));
    EXPECT_EQ(namesIn(folder.root), std::vector<std::string>{"Tercih.dat"});
}

TEST(FileReplacing, ALinkPlantedWhereATemporaryFileCouldGoIsNeverWrittenThrough) {
    Folder folder;
    const fs::path target = folder / "Eser.EVD";
    const fs::path victim = folder / "başkasının.txt";
    writeRaw(victim, Bytes{'k', 'a', 'l'});
    // The name the temporary file used to have, and a few likely ones.
    for (const char* planted : {"Eser.EVD.kayit~", "Eser.EVD.tmp", "Eser.EVD~"})
        fs::create_symlink(victim, folder / planted);
    OpenPiece piece(target);
    flushes.clear();
    watchedTarget = target;
    {
        FlushCallOverride recording(recordingFlush);
        ASSERT_TRUE(piece.commands.writePieceFile());
        ASSERT_TRUE(piece.commands.writePieceFile());
    }
    EXPECT_EQ(readRaw(victim), (Bytes{'k', 'a', 'l'}));
    EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(target)));
    EXPECT_EQ(piece.score.PieceFilePath, target.string());
    EXPECT_EQ(fs::file_size(target), kPieceFixedBytes + kElementBytes);
    // Each save takes a fresh name.
    ASSERT_EQ(flushes.size(), 4u);
    EXPECT_NE(flushes[0].flushed, flushes[2].flushed);
    EXPECT_EQ(namesIn(folder.root).size(), 5u);  // the piece, the victim and the three links
}

TEST(FileReplacing, ALinkIsFollowedAndTheFileItNamesIsReplaced) {
    struct Case {
        const char* name;
        // Makes the link(s) in `links` to real/gerçek.dat; returns the path written to.
        std::function<fs::path(const fs::path& links, const fs::path& real)> link;
        bool targetExists = true;
    };
    const Case cases[] = {
        {"absolute link",
         [](const fs::path& l, const fs::path& r) {
             fs::create_symlink(r / "gerçek.dat", l / "bağ.dat");
             return l / "bağ.dat";
         }},
        {"relative link",
         [](const fs::path& l, const fs::path&) {
             fs::create_symlink("../real/gerçek.dat", l / "bağ.dat");
             return l / "bağ.dat";
         }},
        {"link to a link",
         [](const fs::path& l, const fs::path& r) {
             fs::create_symlink(r / "gerçek.dat", l / "ikinci.dat");
             fs::create_symlink("ikinci.dat", l / "bağ.dat");
             return l / "bağ.dat";
         }},
        {"dangling link",
         [](const fs::path& l, const fs::path& r) {
             fs::create_symlink(r / "gerçek.dat", l / "bağ.dat");
             return l / "bağ.dat";
         },
         false},
    };
    for (const Case& c : cases) {
        Folder folder;
        fs::create_directory(folder / "links");
        fs::create_directory(folder / "real");
        const fs::path real = folder / "real" / "gerçek.dat";
        if (c.targetExists) writeRaw(real, Bytes(10, 'o'));
        const fs::path written = c.link(folder / "links", folder / "real");
        const auto linksBefore = namesIn(folder / "links");

        ASSERT_TRUE(writeFileReplacing(written.string(), Bytes(20, 'n')).ok()) << c.name;
        EXPECT_EQ(readRaw(real), Bytes(20, 'n')) << c.name;
        EXPECT_TRUE(fs::is_symlink(written)) << c.name;
        EXPECT_EQ(namesIn(folder / "links"), linksBefore) << c.name;
        EXPECT_EQ(namesIn(folder / "real"), std::vector<std::string>{"gerçek.dat"}) << c.name;
    }
}

TEST(FileReplacing, APieceOpenedThroughALinkIsSavedOverTheFileItNames) {
    Folder folder;
    fs::create_directory(folder / "arşiv");
    const fs::path real = folder / "arşiv" / "Eser.EVD";
    ASSERT_TRUE(OpenPiece(real).commands.writePieceFile());
    const fs::path link = folder / "Kısayol.EVD";
    fs::create_symlink(real, link);

    OpenPiece opened(folder / "başka.EVD");
    opened.dialogs.files.push_back(link.string());
    opened.commands.Mn_aç_Click();
    ASSERT_EQ(opened.score.PieceFilePath, link.string());
    opened.score.line(3).Count = 1;
    opened.score.line(3).Elements[1].Kind = 20;
    ASSERT_TRUE(opened.commands.writePieceFile());

    EXPECT_TRUE(fs::is_symlink(link));
    LoadedPiece again;
    ASSERT_TRUE(parsePieceBytes(readRaw(real), again).ok());
    EXPECT_EQ(again.Lines[3].Elements[1].Kind, 20);
    EXPECT_EQ(again.Lines[1].Elements[1].Kind, 12);
}

TEST(FileReplacing, TheFileKeepsItsModeAndAReadOnlyOneIsRefusedByName) {
    struct Case {
        unsigned mode;
        bool refused;
    };
    const Case cases[] = {{0640, false}, {0604, false}, {0750, false}, {0444, true}, {0040, true}};
    for (const Case& c : cases) {
        Folder folder;
        const fs::path target = folder / "Eser.EVD";
        writeRaw(target, Bytes(5, 'e'));
        ::chmod(target.c_str(), c.mode);
        OpenPiece piece(target);
        EXPECT_EQ(piece.commands.writePieceFile(), !c.refused) << std::oct << c.mode;
        EXPECT_EQ(modeOf(target), c.mode) << std::oct << c.mode;
        EXPECT_EQ(namesIn(folder.root), std::vector<std::string>{"Eser.EVD"}) << std::oct << c.mode;
        if (c.refused) {
            // Readable again for anybody but root, whom no mode keeps from reading.
            ::chmod(target.c_str(), 0600);
            EXPECT_EQ(readRaw(target), Bytes(5, 'e')) << std::oct << c.mode;
            ASSERT_EQ(piece.dialogs.shown.size(), 1u) << std::oct << c.mode;
            EXPECT_NE(piece.dialogs.shown[0].text.find("\"" + target.string() + "\" salt okunur"),
                      std::string::npos)
                << piece.dialogs.shown[0].text;
        } else {
            EXPECT_EQ(fs::file_size(target), kPieceFixedBytes + kElementBytes) << std::oct << c.mode;
        }
    }
}

// Sets the time the entry at `p` (a link itself, not what it names) was last changed to
// `seconds` ago.
void changedAgo(const fs::path& p, long seconds) {
    const timespec then{std::time(nullptr) - seconds, 0};
    const timespec times[2] = {then, then};
    ASSERT_EQ(::utimensat(AT_FDCWD, p.c_str(), times, AT_SYMLINK_NOFOLLOW), 0) << p;
}

constexpr long kAnHour = 60 * 60;
constexpr long kAMinute = 60;

// A save removes what killed saves of its piece (and of the folder's other pieces) left
// behind once no save can be writing them any more. One written moments ago may be
// another instance's save of this very piece under way: it stays, and that save goes on
// to its end. Nothing else goes.
TEST(FileReplacing, ASaveRemovesTheStaleLeftoversOfItsPieceAndNothingElse) {
    Folder folder;
    const fs::path target = folder / "Eser.EVD";
    const Bytes planted(7, 'p');
    // What killed saves of this piece and of others left behind, an hour ago.
    for (const char* name : {"Eser.EVD.0123456789ab~", "Eser.EVD.fedcba987654~", "Diger.EVD.0123456789ab~",
                             "xEser.EVD.0123456789ab~"}) {
        writeRaw(folder / name, planted);
        changedAgo(folder / name, kAnHour);
    }
    // Another instance's save of this piece, its temporary file written a minute ago.
    const std::string young = "Eser.EVD.cccccccccccc~";
    writeRaw(folder / young, planted);
    changedAgo(folder / young, kAMinute);
    // As old, names like them that are not this piece's leftovers, or not files of ours.
    const std::vector<std::string> kept = {"Eser.EVD.0123456789ab", "Eser.EVD.0123456789AB~",
                                           "Eser.EVD.12345~", "Eser.EVD.0123456789abc~",
                                           "Eser.0123456789ab~"};
    for (const std::string& name : kept) {
        writeRaw(folder / name, planted);
        changedAgo(folder / name, kAnHour);
    }
    fs::create_directory(folder / "Eser.EVD.aaaaaaaaaaaa~");
    changedAgo(folder / "Eser.EVD.aaaaaaaaaaaa~", kAnHour);
    writeRaw(folder / "hedef.txt", planted);
    fs::create_symlink(folder / "hedef.txt", folder / "Eser.EVD.bbbbbbbbbbbb~");
    changedAgo(folder / "Eser.EVD.bbbbbbbbbbbb~", kAnHour);

    OpenPiece piece(target);
    ASSERT_TRUE(piece.commands.writePieceFile());
    // The other instance's save ends: its temporary file becomes the piece.
    ASSERT_EQ(::rename((folder / young).c_str(), target.c_str()), 0) << std::strerror(errno);

    std::vector<std::string> expected = kept;
    for (const char* name : {"Eser.EVD", "Eser.EVD.aaaaaaaaaaaa~", "Eser.EVD.bbbbbbbbbbbb~", "hedef.txt"})
        expected.push_back(name);
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(namesIn(folder.root), expected);
    for (const std::string& name : kept) EXPECT_EQ(readRaw(folder / name), planted) << name;
    EXPECT_EQ(readRaw(target), planted);
    EXPECT_TRUE(fs::is_symlink(folder / "Eser.EVD.bbbbbbbbbbbb~"));
    EXPECT_EQ(readRaw(folder / "hedef.txt"), planted);
}

// Saves killed on their way leave "<name>.EVD.<12 hex>~" beside the piece. Opening or
// saving a piece in that folder, or "Farklı kaydet" into it, removes those of every piece
// once no save can be writing them any more, and nothing else: not a look-alike, not the
// leftovers of files that are not pieces, not a folder or a link of such a name, and not
// one a save in another instance may be writing now.
TEST(FileReplacing, UsingAFolderRemovesTheStaleTemporariesOfItsPiecesAndNothingElse) {
    struct Use {
        const char* name;
        // Uses `folder`, which holds the piece "Eski.EVD"; `elsewhere` is another folder.
        std::function<void(const fs::path& folder, const fs::path& elsewhere)> use;
        const char* pieceMade;  // the piece file the use adds to the folder, if any
    };
    const Use uses[] = {
        {"opening a piece there",
         [](const fs::path& folder, const fs::path& elsewhere) {
             OpenPiece before(elsewhere / "Önceki.EVD");
             before.dialogs.files.push_back((folder / "Eski.EVD").string());
             before.commands.Mn_aç_Click();
             EXPECT_EQ(before.score.PieceFilePath, (folder / "Eski.EVD").string());
         },
         nullptr},
        {"a new piece there",
         [](const fs::path& folder, const fs::path& elsewhere) {
             OpenPiece before(elsewhere / "Önceki.EVD");
             before.dialogs.files.push_back((folder / "Yeni.EVD").string());
             before.commands.Mn_aç_Click();
             EXPECT_EQ(before.score.PieceFilePath, (folder / "Yeni.EVD").string());
         },
         nullptr},
        {"saving a piece there",
         [](const fs::path& folder, const fs::path&) {
             EXPECT_TRUE(OpenPiece(folder / "Eski.EVD").commands.writePieceFile());
         },
         nullptr},
        {"\"Farklı kaydet\" into it",
         [](const fs::path& folder, const fs::path& elsewhere) {
             OpenPiece piece(elsewhere / "Eser.EVD");
             piece.score.LastDialogPath = piece.score.PieceFilePath;
             piece.dialogs.files.push_back((folder / "Kopya.EVD").string());
             piece.commands.Mn_farklı_Click();
         },
         "Kopya.EVD"},
    };
    // Left by killed saves of two pieces, one of which never got its file, one with the
    // extension in small letters, a while ago.
    const std::vector<std::string> stale = {"Eski.EVD.0123456789ab~", "Eski.EVD.fedcba987654~",
                                            "Başka eser.EVD.00ff00ff00ff~", "küçük.evd.0000000000aa~"};
    // As old, but not a piece's temporary file of ours.
    const std::vector<std::string> lookAlikes = {"Eski.EVD.0123456789ab",      "Eski.EVD.0123456789AB~",
                                                 "Eski.EVD.0123456789a~",      "Eski.EVD.0123456789abc~",
                                                 "Tercih.dat.0123456789ab~",   "Eski.EVDX.0123456789ab~",
                                                 "Eski.EVD.0123456789ab~.bak", "EVD.0123456789ab~"};
    for (const Use& u : uses) {
        SCOPED_TRACE(u.name);
        Folder folder, elsewhere;
        ASSERT_TRUE(OpenPiece(folder / "Eski.EVD").commands.writePieceFile());
        const Bytes planted(7, 'p');
        for (const auto& names : {stale, lookAlikes})
            for (const std::string& name : names) {
                writeRaw(folder / name, planted);
                changedAgo(folder / name, kAnHour);
            }
        // A save of another piece under way in another instance, its temporary file just written.
        writeRaw(folder / "Taze.EVD.cccccccccccc~", planted);
        fs::create_directory(folder / "Klasör.EVD.aaaaaaaaaaaa~");
        changedAgo(folder / "Klasör.EVD.aaaaaaaaaaaa~", kAnHour);
        writeRaw(folder / "hedef.txt", planted);
        fs::create_symlink(folder / "hedef.txt", folder / "Bağ.EVD.bbbbbbbbbbbb~");
        changedAgo(folder / "Bağ.EVD.bbbbbbbbbbbb~", kAnHour);

        u.use(folder.root, elsewhere.root);

        std::vector<std::string> expected = lookAlikes;
        for (const char* name : {"Eski.EVD", "Taze.EVD.cccccccccccc~", "Klasör.EVD.aaaaaaaaaaaa~",
                                 "hedef.txt", "Bağ.EVD.bbbbbbbbbbbb~"})
            expected.push_back(name);
        if (u.pieceMade) expected.push_back(u.pieceMade);
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(namesIn(folder.root), expected);
        for (const std::string& name : lookAlikes) EXPECT_EQ(readRaw(folder / name), planted) << name;
        EXPECT_TRUE(fs::is_symlink(folder / "Bağ.EVD.bbbbbbbbbbbb~"));
        EXPECT_EQ(readRaw(folder / "hedef.txt"), planted);
    }
}

// A write that puts half of what it is given into the file, tells `killedSaveReady` and
// waits to be killed.
int killedSaveReady = -1;
ssize_t writeHalfAndWait(int fd, const void* data, std::size_t size, off_t offset) {
    if (::pwrite(fd, data, size / 2, offset) < 0) ::_exit(3);
    const char ready = 'r';
    if (::write(killedSaveReady, &ready, 1) != 1) ::_exit(3);
    for (;;) ::pause();
}

// "Farklı kaydet" to a new name killed with SIGKILL half way through its write leaves its
// temporary file and no piece of that name; a later opening of a piece in that folder,
// once no save can be writing it, removes it.
TEST(FileReplacing, TheTemporaryFileOfASaveAsKilledOnItsWayGoesWhenTheFolderIsNextUsed) {
    Folder folder, elsewhere;
    ASSERT_TRUE(OpenPiece(folder / "Eser.EVD").commands.writePieceFile());
    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        ::close(ready[0]);
        killedSaveReady = ready[1];
        try {
            OpenPiece piece(folder / "Eser.EVD");
            piece.score.LastDialogPath = piece.score.PieceFilePath;
            piece.dialogs.files.push_back((folder / "Kopya.EVD").string());
            const WriteCallOverride halfway(writeHalfAndWait);
            piece.commands.Mn_farklı_Click();
        } catch (...) {
        }
        ::_exit(4);  // the write never came back
    }
    ::close(ready[1]);
    char got = 0;
    const bool writing = ::read(ready[0], &got, 1) == 1;
    ::close(ready[0]);
    ::kill(child, SIGKILL);
    int status = 0;
    ::waitpid(child, &status, 0);
    ASSERT_TRUE(writing) << "the child's save never reached its write";
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);

    std::vector<std::string> names = namesIn(folder.root);
    ASSERT_EQ(names.size(), 2u);
    EXPECT_EQ(names[0], "Eser.EVD");
    const std::string left = names[1];
    EXPECT_TRUE(left.starts_with("Kopya.EVD.") && left.ends_with("~") && left.size() == 9 + 14) << left;

    // Opened again at once, the folder keeps it: it might be a save still under way.
    OpenPiece other(elsewhere / "Başka.EVD");
    other.dialogs.files.push_back((folder / "Eser.EVD").string());
    other.commands.Mn_aç_Click();
    ASSERT_EQ(other.score.PieceFilePath, (folder / "Eser.EVD").string());
    EXPECT_EQ(namesIn(folder.root), names);

    changedAgo(folder / left, kAnHour);
    OpenPiece later(elsewhere / "Başka.EVD");
    later.dialogs.files.push_back((folder / "Eser.EVD").string());
    later.commands.Mn_aç_Click();
    ASSERT_EQ(later.score.PieceFilePath, (folder / "Eser.EVD").string());
    EXPECT_EQ(namesIn(folder.root), std::vector<std::string>{"Eser.EVD"});
}

// `lead` ASCII letters, then `letters` times "ş" (two bytes each).
std::string turkish(int lead, int letters) {
    std::string name(static_cast<std::size_t>(lead), 'a');
    for (int i = 0; i < letters; ++i) name += "ş";
    return name;
}

// A name the file system takes (up to 255 bytes) saves, however little room it leaves
// for the temporary file's suffix; the temporary file takes the name's first whole
// letters, and a save clears what an interrupted save of that name left.
TEST(FileReplacing, APieceWhoseNameTheFolderTakesIsSaved) {
    struct Case {
        std::string name;
        std::string stem;  // what an interrupted save of it left begins with
    };
    const Case cases[] = {
        {turkish(0, 119) + ".EVD", turkish(0, 119) + ".EV"},  // 242 bytes: 241 left
        {turkish(0, 121) + ".EVD", turkish(0, 120)},          // 246: the cut falls in a letter
        {turkish(1, 125) + ".EVD", turkish(1, 120)},          // 255 bytes
        {std::string(251, 'b') + ".EVD", std::string(241, 'b')},
        {turkish(0, 10) + ".EVD", turkish(0, 10) + ".EVD"},  // room enough: the whole name
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.name.size()) + " bytes");
        Folder folder;
        const std::string leftover = c.stem + ".0123456789ab~";
        ASSERT_LE(leftover.size(), 255u);
        writeRaw(folder / leftover, Bytes(3, 'l'));
        changedAgo(folder / leftover, kAnHour);
        OpenPiece piece(folder / c.name);
        ASSERT_TRUE(piece.commands.writePieceFile());
        piece.score.line(2).Count = 1;
        ASSERT_TRUE(piece.commands.writePieceFile());
        EXPECT_TRUE(piece.dialogs.shown.empty()) << piece.dialogs.shown[0].text;
        LoadedPiece saved;
        ASSERT_TRUE(parsePieceBytes(readRaw(folder / c.name), saved).ok());
        EXPECT_EQ(saved.Lines[2].Count, 1);
        EXPECT_EQ(namesIn(folder.root), std::vector<std::string>{c.name});
    }
}

constexpr const char* kEarlierSaveStands = "Eser kaydedilemedi; önceki kayıt olduğu gibi duruyor.";
constexpr const char* kNothingSaved = "Eser kaydedilemedi; dosya oluşturulamadı.";

// A save that fails says why in the words of the file being saved or its folder; the
// temporary name is never shown. Only where a file of that name was there does it say
// that the earlier save stands.
TEST(FileReplacing, AFailedSaveNamesItsRealCause) {
    struct Case {
        const char* what;
        std::function<fs::path(const Folder&)> target;
        std::function<std::string(const fs::path&)> reason;
        const char* told = kNothingSaved;
    };
    const Case cases[] = {
        {"a read-only file",
         [](const Folder& f) {
             writeRaw(f / "Eser.EVD", Bytes(5, 'e'));
             ::chmod((f / "Eser.EVD").c_str(), 0444);
             return f / "Eser.EVD";
         },
         [](const fs::path& t) { return "\"" + t.string() + "\" salt okunur bir dosya; üzerine yazılmadı."; },
         kEarlierSaveStands},
        {"folder gone", [](const Folder& f) { return f / "gitti" / "Eser.EVD"; },
         [](const fs::path& t) {
             return "\"" + t.parent_path().string() +
                    "\" klasörüne dosya yazılamadı: " + std::strerror(ENOENT);
         }},
        {"folder is a file",
         [](const Folder& f) {
             writeRaw(f / "dosya", Bytes(1, 'd'));
             return f / "dosya" / "Eser.EVD";
         },
         [](const fs::path& t) { return "\"" + t.string() + "\" okunamadı: " + std::strerror(ENOTDIR); }},
        {"name longer than the folder takes", [](const Folder& f) { return f / (turkish(0, 126) + ".EVD"); },
         [](const fs::path& t) {
             return "\"" + t.string() + "\" okunamadı: " + std::strerror(ENAMETOOLONG);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Folder folder;
        const fs::path target = c.target(folder);
        OpenPiece piece(target);
        EXPECT_FALSE(piece.commands.writePieceFile());
        ASSERT_EQ(piece.dialogs.shown.size(), 1u);
        EXPECT_EQ(piece.dialogs.shown[0].text, c.told + ("\n\n" + c.reason(target)));
    }
}

namespace {

// Saves the piece at `target` from a child process that meets `how`: the message the
// save showed ("" when it saved), or nothing when the case cannot be made here.
std::optional<std::string> saveFromAChildThatMeets(zelmor::testing::Unwritable how, const fs::path& target) {
    return zelmor::testing::inAChildThatMeets(how, target.parent_path(), [&] {
        OpenPiece piece(target);
        piece.score.line(2).Count = 1;
        const bool saved = piece.commands.writePieceFile();
        return saved                         ? std::string()
               : piece.dialogs.shown.empty() ? std::string("(nothing shown)")
                                             : piece.dialogs.shown[0].text;
    });
}

}  // namespace

// A folder that takes no file refuses a save with the system's reason, told of the folder,
// whatever the permissions of the file there: only a file its own permission keeps from
// being written is called read-only. The old file stays as it was and nothing is left.
TEST(FileReplacing, AFolderThatTakesNoFileIsToldOfWithTheSystemsReason) {
    const struct {
        const char* what;
        zelmor::testing::Unwritable how;
        const char* reason;
    } cases[] = {{"read-only mount", zelmor::testing::Unwritable::ReadOnlyMount, "disk salt okunur"},
                 {"folder without write permission", zelmor::testing::Unwritable::PermissionBits,
                  "bunun için izniniz yok"}};
    for (const auto& c : cases)
        for (const bool earlier : {true, false}) {
            SCOPED_TRACE(std::string(c.what) + (earlier ? ", over an earlier save" : ", a new name"));
            Folder folder;
            const fs::path target = folder / "Eser.EVD";
            if (earlier) {
                writeRaw(target, Bytes(5, 'e'));
                ::chmod(target.c_str(), 0644);
            }
            if (c.how == zelmor::testing::Unwritable::PermissionBits) ::chmod(folder.root.c_str(), 0555);
            const auto told = saveFromAChildThatMeets(c.how, target);
            ::chmod(folder.root.c_str(), 0755);
            if (!told) {
                std::cout << "[ SKIPPED  ] " << c.what << ": this system gives a process no user namespace\n";
                continue;
            }
            EXPECT_EQ(*told,
                      (earlier ? kEarlierSaveStands : kNothingSaved) +
                          ("\n\n\"" + folder.root.string() + "\" klasörüne dosya yazılamadı: " + c.reason));
            if (earlier) {
                EXPECT_EQ(readRaw(target), Bytes(5, 'e'));
                EXPECT_EQ(modeOf(target), 0644u);
            }
            EXPECT_EQ(namesIn(folder.root),
                      earlier ? std::vector<std::string>{"Eser.EVD"} : std::vector<std::string>{});
        }
}

// Another user's file that this user may not write is no read-only file: the save says
// that the permission is missing, and the file stays as it was. Only root can give a file
// away, so elsewhere the case is skipped.
TEST(FileReplacing, AnotherUsersFileIsToldOfAsAMissingPermission) {
    Folder folder;
    const fs::path target = folder / "Eser.EVD";
    writeRaw(target, Bytes(5, 'e'));
    ::chmod(target.c_str(), 0644);
    if (::chown(target.c_str(), 54321, 54321) != 0) {
        std::cout << "[ SKIPPED  ] only root can give a file to another user\n";
        return;
    }
    const auto told = saveFromAChildThatMeets(zelmor::testing::Unwritable::PermissionBits, target);
    if (!told) {
        std::cout << "[ SKIPPED  ] this system gives a process no user namespace\n";
        return;
    }
    EXPECT_EQ(*told, kEarlierSaveStands +
                         ("\n\n\"" + target.string() + "\" üzerine yazılamadı: bunun için izniniz yok"));
    EXPECT_EQ(readRaw(target), Bytes(5, 'e'));
    EXPECT_EQ(namesIn(folder.root), std::vector<std::string>{"Eser.EVD"});
}

TEST(LineRows, NewRowsAreBlankAlsoAfterTheTableShrank) {
    LineRows rows(kLineCapacity + 1);
    for (const auto& row : rows) ASSERT_TRUE(row == LineRecord{});
    rows[5].Count = 3;
    rows[5].Verses[2].assign("söz");
    rows[kLineCapacity].Elements[9].X = 77;
    rows.resize(3);
    rows.resize(kLineCapacity + 1);
    for (std::size_t n = 0; n < rows.size(); ++n) EXPECT_TRUE(rows[n] == LineRecord{}) << n;
    rows.clear();
    rows.resize(10);
    EXPECT_TRUE(rows[5] == LineRecord{});
}
