#include "app/mp3_export_button.h"

#include <QCoreApplication>
#include <QPushButton>
#include <memory>

#include "app/main_window.h"
#include "app/program.h"
#include "audio/mp3_conversion.h"

namespace zelmor {

void connectMp3ExportButton(ARAYUZ& window) {
    // One export object for the window, so a click during a conversion sees it running.
    // The codec stream it uses is made by the window's load step, so it is made on the
    // first click.
    auto exporter = std::make_shared<std::unique_ptr<Mp3Export>>();
    QObject::connect(window.controls().But_Diske_MP3, &QPushButton::clicked, &window, [&window, exporter] {
        Program& program = window.program();
        if (!program.acm) program.acm.emplace();
        if (!*exporter)
            *exporter = std::make_unique<Mp3Export>(
                CodecConversionContext{program.dialogs, program.acmDrivers, *program.acm,
                                       [] { QCoreApplication::processEvents(); }});
        (*exporter)->But_Diske_MP3_Click(program.programFolder, program.exportFolder(),
                                         program.score.PieceName.trimmed());
    });
}

}  // namespace zelmor
