#include <gtest/gtest.h>

#include <QApplication>
#include <cstdlib>

#include "own_temp_folder.h"

// Test binaries are also run by CMake's test discovery at build time, outside the
// test environment, so the headless platform is chosen here as well.
int main(int argc, char** argv) {
    const zelmor::testing::OwnTempFolder temp;
    if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
