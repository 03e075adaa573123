// Random sequences of what a user does on the page and in the edit view, checked after
// every step: each change of the line is one undo step that lights "!", and undo and redo
// bring back the lines before and after it; nothing is left after a line's last element;
// passages stay on their notes unless the piece names them in a repair; the lines hold
// the notes, verses and expressions the user gave them, a saved piece opens, and saves
// again, as it was saved, and the page the page view shows is the page its output prints.

#include <gtest/gtest.h>

#include <iostream>

#include "tests/edit/sequences/runner.h"

namespace zelmor::sequences {
namespace {

class FixedSeeds : public ::testing::TestWithParam<int> {};

TEST_P(FixedSeeds, EveryStepKeepsWhatTheUserWrote) {
    RunOptions o;
    o.seed = static_cast<std::uint64_t>(GetParam());
    // Each rarer step runs, or a fault that only it shows would pass this seed. A change of
    // the program changes the steps a seed takes; a seed that meets a rarer step too
    // seldom goes on for longer (the same steps first, so a longer run finds no less).
    o.steps = 3000;
    o.endsAt = {1500, 2000, 2500};
    o.enough = [](const std::map<std::string, int>& rare) {
        for (const std::string& step : rareStepsEverySeedMeets())
            if (!rare.count(step) || rare.at(step) == 0) return false;
        return true;
    };
    const RunResult r = runSequence(o);
    EXPECT_TRUE(r.ok) << r.report;
    std::string counts;
    for (const auto& [step, n] : r.rare) counts += "  " + step + ": " + std::to_string(n) + "\n";
    std::cout << "seed " << o.seed << ", " << r.stepsRun << " steps, rarer steps:\n" << counts;
    if (!r.ok) return;
    for (const std::string& step : rareStepsEverySeedMeets()) {
        EXPECT_GT(r.rare.count(step) ? r.rare.at(step) : 0, 0) << "seed " << o.seed << " never ran: " << step;
    }
}

INSTANTIATE_TEST_SUITE_P(EditingSequences, FixedSeeds, ::testing::Range(1, 17));

TEST(EditingSequences, TheSeedGivenOnTheCommandLine) {
    const CommandLineRun& run = commandLineRun();
    if (!run.given) GTEST_SKIP() << "no --seed=N given";
    const RunResult r = runSequence(run.options);
    std::cout << "seed " << run.options.seed << ": " << r.stepsRun << " steps\n";
    for (const auto& [step, n] : r.rare) std::cout << "  " << step << ": " << n << "\n";
    if (run.options.survey)
        std::cout << r.report;
    else
        EXPECT_TRUE(r.ok) << r.report;
}

}  // namespace
}  // namespace zelmor::sequences
