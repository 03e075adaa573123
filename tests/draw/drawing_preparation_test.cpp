#include "draw/drawing_preparation.h"

#include <gtest/gtest.h>

#include <QImage>
#include <filesystem>
#include <iterator>

namespace zelmor {
namespace {

long threadsOfThisProcess() {
    const std::filesystem::directory_iterator tasks("/proc/self/task");
    return std::distance(std::filesystem::begin(tasks), std::filesystem::end(tasks));
}

// An open scales the title band to its half on Qt's pool of threads: after the
// start-up's preparation that first scaling starts no thread of its own.
TEST(DrawingPreparation, TheFirstOpensPictureScalingStartsNoThread) {
    prepareDrawing({}, 0);
    waitForDrawingPreparation();
    QImage band(1500, 540, QImage::Format_RGB32);
    band.fill(0xff808080u);
    const long before = threadsOfThisProcess();
    const QImage half = band.scaled(750, 270, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    EXPECT_EQ(threadsOfThisProcess(), before);
    EXPECT_EQ(half.pixel(374, 134), 0xff808080u);
}

}  // namespace
}  // namespace zelmor
