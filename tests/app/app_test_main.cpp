#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <cstdlib>
#include <string>

#include "tests/app/app_fixture.h"
#include "tests/own_temp_folder.h"

// Each test program (each process: ctest runs them side by side) runs on an offscreen screen of the size it
// was built for, also when CMake lists its tests at build time.
int main(int argc, char** argv) {
    const zelmor::testing::OwnTempFolder temp;
    const std::string config = QDir::temp()
                                   .filePath(QString("zelmor_screen_%1x%2_%3.json")
                                                 .arg(ZELMOR_TEST_SCREEN_W)
                                                 .arg(ZELMOR_TEST_SCREEN_H)
                                                 .arg(QCoreApplication::applicationPid()))
                                   .toStdString();
    QFile f(QString::fromStdString(config));
    if (f.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        f.write(QString(R"({"windowFrameMargins":false,"screens":[{"name":"S","x":0,"y":0,"width":%1,)"
                        R"("height":%2,"logicalDpi":96,"logicalBaseDpi":96,"dpr":1}]})")
                    .arg(ZELMOR_TEST_SCREEN_W)
                    .arg(ZELMOR_TEST_SCREEN_H)
                    .toUtf8());
        f.close();
    }
    setenv("QT_QPA_PLATFORM", ("offscreen:configfile=" + config).c_str(), 1);
    QApplication app(argc, argv);
    zelmor::testing::kScreenWidth = ZELMOR_TEST_SCREEN_W;
    zelmor::testing::kScreenHeight = ZELMOR_TEST_SCREEN_H;
    ::testing::InitGoogleTest(&argc, argv);
    const int result = RUN_ALL_TESTS();
    QFile::remove(QString::fromStdString(config));
    return result;
}
