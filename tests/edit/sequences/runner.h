#pragma once

// Plays one seeded sequence of steps and checks after each.

#include <cstdint>
#include <functional>
#include <iosfwd>
#include <map>
#include <string>
#include <vector>

namespace zelmor::sequences {

struct RunOptions {
    std::uint64_t seed = 1;
    int steps = 1000;
    // Go on after a step breaks a rule, and say at the end which rules broke after which
    // kinds of step (first step of each); otherwise stop at the first.
    bool survey = false;
    // Only breaks whose text matches this pattern count (all when empty), to follow one
    // rule through a run that breaks others first.
    std::string only;
    // The run ends early at the first of these step counts where `enough` holds of the rarer
    // steps met so far: the steps run are those of a run that long.
    std::vector<int> endsAt;
    std::function<bool(const std::map<std::string, int>& rare)> enough;
};

struct RunResult {
    bool ok = true;
    int stepsRun = 0;
    std::string report;  // the broken rule with the steps that led to it, or the survey
    // How often each of the rarer steps ran.
    std::map<std::string, int> rare;
};

// The rarer steps every fixed seed must meet, each a way a fault would hide.
const std::vector<std::string>& rareStepsEverySeedMeets();

RunResult runSequence(const RunOptions& options);

// The seed and step count from the command line (--seed=N --steps=N --survey --only=RE) or from
// ZELMOR_SEQUENCE_SEED and ZELMOR_SEQUENCE_STEPS; kept for the test that runs them.
struct CommandLineRun {
    bool given = false;
    RunOptions options;
};
CommandLineRun& commandLineRun();
void readCommandLine(int& argc, char** argv);

}  // namespace zelmor::sequences
