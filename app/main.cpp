#include <QApplication>
#include <QLabel>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QLabel label("Zelmor 2018");
    label.setWindowTitle("Zelmor 2018");
    label.resize(320, 80);
    label.show();
    return app.exec();
}
