#include <gtest/gtest.h>

#include <QApplication>
#include <cstdlib>

// Test binaries are also run by CMake's test discovery at build time, outside the
// test environment, so the headless platform is chosen here as well.
int main(int argc, char** argv) {
    if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
