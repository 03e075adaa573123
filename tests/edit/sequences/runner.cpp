/*
 * Drives one seeded Session until its steps run out or a rule breaks: prepare the piece, then
 * alternate a random step with a check of every rule, keeping the latest 25 step lines for the
 * failure report. In survey mode a run goes on through breaks and reports the first step behind
 * each pair of broken-rule kind and step kind, plus how often each kind of step ran. A run may
 * stop early at a listed step count when the caller's `enough` accepts the rarer steps met so far.
 * readCommandLine fills the single CommandLineRun that commandLineRun hands out.
 */
#include "tests/edit/sequences/runner.h"

#include <stdlib.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <filesystem>
#include <map>
#include <regex>
#include <set>
#include <sstream>

#include "tests/edit/sequences/session.h"

namespace zelmor::sequences {
namespace {

namespace fs = std::filesystem;

// A folder of its own under the system's temporary folder, removed afterwards.
struct ScratchFolder {
    fs::path path;
    ScratchFolder() {
        std::string pattern = (fs::temp_directory_path() / "zelmor-sequence-XXXXXX").string();
        // mkdtemp replaces the trailing XXXXXX in place and creates the folder, so `path` is taken
        // from the changed pattern only after that succeeds.
        if (!::mkdtemp(pattern.data())) throw std::runtime_error("no temporary folder");
        path = pattern;
    }
    ~ScratchFolder() {
        // The error_code overload keeps the destructor from throwing; a folder that cannot be
        // removed is left behind.
        std::error_code ec;
        fs::remove_all(path, ec);
    }
};

// The kind of a step or a rule without its numbers, to group a survey by.
std::string kindOf(const std::string& text) {
    static const std::regex numbers("[0-9]+");
    return std::regex_replace(text, numbers, "N");
}

}  // namespace

// Built on the first call and shared after; each entry is a key the test looks up in
// RunResult::rare.
const std::vector<std::string>& rareStepsEverySeedMeets() {
    static const std::vector<std::string> steps = {
        "redo after undo",
        "clear after place",
        "Otomatik then store",
        "reopen with differing verses",
        "Delete on a line with ornaments",
        "ornament moved",
        "undo onto a step never written",
        "an edit after a full disk",
        "a page-drawing dialog from the edit view",
        "title dialog from the edit view",
        "Bu satırı göster on the line in the editor",
        "Bu satırı göster on another line",
        "JPG/BMP output",
        "line menu: copy",
        "line menu: move",
        "line menu: paste",
        "paste onto the line left in the editor",
        "font",
        "font from the edit view",
        "slider",
        "line menu: move with expressions",
        "verse window left open",
        "expression window left open",
        "a window open as the line was left",
        "window's text stored by the question",
        "user key signature saved",
        "key signature stored by the question",
        "preference in the performance view",
        "the performance view left with a band",
        "Kaydet that failed",
        "Dosya/Kaydet that failed",
        "a save after one that failed",
        "a list button pressed with a passage's band shown",
        "a genus named anew while a passage's çeşni shows it",
        "Tercihler left open over an open of other preferences",
        "the last line with notes emptied",
        "a note deleted before a passage's end on its line",
        "a note deleted before a passage's end on a line before it",
        "a note typed before a passage's end on its line",
        "a note typed before a passage's end on a line before it",
        "a passage's end deleted with the notes before it",
        "a passage's start or end deleted and mended",
        "a mend undone, then a passage's ends edited and stored",
        "an end before its start brought back, its start deleted",
    };
    return steps;
}

RunResult runSequence(const RunOptions& o) {
    RunResult result;
    // Declared before the Session so it is destroyed after it: the Session's destructor removes
    // its undo file from this folder before the folder goes.
    ScratchFolder folder;
    Session s(o.seed, folder.path);
    std::deque<std::string> log;
    std::map<std::string, std::string> firstOfKind;
    std::set<std::string> standing;
    std::map<std::string, int> stepsOfKind;
    // Keeps only the latest 25 entries, so the "prepared" line of step 0 falls out once 25 steps
    // have run.
    auto note = [&](const std::string& did, int step) {
        log.push_back("step " + std::to_string(step) + ": " + did);
        if (log.size() > 25) log.pop_front();
    };
    // A piece that cannot be prepared fails before any step, with stepsRun left at 0.
    if (const std::vector<std::string> problems = s.prepare(); !problems.empty()) {
        std::ostringstream r;
        r << "seed " << o.seed << ", preparing the piece:\n";
        for (const std::string& p : problems) r << "  - " << p << "\n";
        result.ok = false;
        result.report = r.str();
        return result;
    }
    note("prepared", 0);
    for (int step = 1; step <= o.steps; ++step) {
        const std::string did = s.step();
        if (std::getenv("ZELMOR_SEQUENCE_LOG")) std::fprintf(stderr, "step %d: %s\n", step, did.c_str());
        note(did, step);
        ++stepsOfKind[kindOf(did)];
        // Set before the check, so a failing step counts among the steps run.
        result.stepsRun = step;
        std::vector<std::string> problems = s.check();
        // The pattern is compiled anew each step; a step whose problems all fail to match counts
        // as clean and clears `standing`.
        if (!o.only.empty()) {
            const std::regex only(o.only);
            std::erase_if(problems, [&](const std::string& p) { return !std::regex_search(p, only); });
        }
        if (problems.empty()) {
            standing.clear();
            // Stopping needs an `enough`, this step among endsAt and `enough` true: with endsAt
            // {1500, 2000, 2500}, a run whose rare counts first satisfy it at step 2000 stops
            // there, otherwise it goes on to o.steps.
            if (o.enough && std::find(o.endsAt.begin(), o.endsAt.end(), step) != o.endsAt.end() &&
                o.enough(s.rare))
                break;
            continue;
        }
        result.ok = false;
        result.rare = s.rare;
        // Outside survey mode the first failing step ends the run; the log already holds this
        // step, so the report shows it with up to 24 before it.
        if (!o.survey) {
            std::ostringstream r;
            r << "seed " << o.seed << ", step " << step << " (" << did << "):\n";
            for (const std::string& p : problems) r << "  - " << p << "\n";
            r << "steps before it:\n";
            for (const std::string& l : log) r << "  " << l << "\n";
            result.report = r.str();
            return result;
        }
        // A break that stays is counted once, against the step that made it.
        for (const std::string& p : problems) {
            // `standing` holds only the previous step's problems, so a break that vanishes and
            // comes back is looked at again.
            if (standing.count(p)) continue;
            // Both sides lose their numbers, as in "passage N has other settings  <-  ornament
            // moved"; only the first example of each key is kept.
            const std::string key = kindOf(p) + "  <-  " + kindOf(did);
            if (!firstOfKind.count(key))
                firstOfKind[key] = "step " + std::to_string(step) + ": " + did + ": " + p;
        }
        // Replaced, not merged, on every failing step.
        standing = std::set<std::string>(problems.begin(), problems.end());
    }
    result.rare = s.rare;
    std::ostringstream r;
    // std::map orders the lines by key, so the same seed gives the same survey text.
    for (const auto& [key, first] : firstOfKind)
        r << "seed " << o.seed << " | " << key << " | " << first << "\n";
    for (const auto& [kind, n] : stepsOfKind)
        r << "steps of seed " << o.seed << " | " << n << " | " << kind << "\n";
    r << "passages of seed " << o.seed << " at the end | " << int(s.score.Header.PassageCount) << "\n";
    result.report = r.str();
    return result;
}

CommandLineRun& commandLineRun() {
    static CommandLineRun run;
    return run;
}

void readCommandLine(int& argc, char** argv) {
    CommandLineRun& run = commandLineRun();
    // The environment is read first and the arguments after, so --seed= or --steps= wins over
    // ZELMOR_SEQUENCE_SEED or ZELMOR_SEQUENCE_STEPS; a seed without leading digits parses as 0 yet
    // still counts as given.
    if (const char* seed = std::getenv("ZELMOR_SEQUENCE_SEED")) {
        run.given = true;
        run.options.seed = std::strtoull(seed, nullptr, 10);
    }
    if (const char* steps = std::getenv("ZELMOR_SEQUENCE_STEPS")) run.options.steps = std::atoi(steps);
    // Arguments taken here are dropped and the rest packed down from index 1, argv[0] kept, so a
    // later reader sees only its own: "prog --seed=5 --gtest_filter=X" leaves argc 2.
    int kept = 1;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a.rfind("--seed=", 0) == 0) {
            run.given = true;
            run.options.seed = std::strtoull(a.c_str() + 7, nullptr, 10);
        } else if (a.rfind("--steps=", 0) == 0) {
            run.options.steps = std::atoi(a.c_str() + 8);
        } else if (a.rfind("--only=", 0) == 0) {
            run.options.only = a.substr(7);
        } else if (a == "--survey") {
            run.options.survey = true;
        } else {
            argv[kept++] = argv[i];
        }
    }
    argc = kept;
}

}  // namespace zelmor::sequences
