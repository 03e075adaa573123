#include <gtest/gtest.h>

#include <QGuiApplication>
#include <cstdlib>

#include "tests/edit/sequences/runner.h"
#include "tests/own_temp_folder.h"

// Besides GoogleTest's own flags: --seed=N and --steps=N run one sequence of that seed
// and length (also ZELMOR_SEQUENCE_SEED and ZELMOR_SEQUENCE_STEPS); --survey goes on
// after a broken rule and lists every kind of break; --only=REGEX counts only the breaks
// whose text it matches. ZELMOR_SEQUENCE_LOG=1 prints every step as it runs, and
// ZELMOR_SEQUENCE_DUMP=PREFIX writes the files and strips a broken rule compared.
int main(int argc, char** argv) {
    const zelmor::testing::OwnTempFolder temp;
    if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QGuiApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    zelmor::sequences::readCommandLine(argc, argv);
    return RUN_ALL_TESTS();
}
