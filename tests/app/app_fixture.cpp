#include "tests/app/app_fixture.h"

#include <QCoreApplication>
#include <QLabel>
#include <fstream>
#include <iterator>

namespace zelmor::testing {

int kScreenWidth = 0;
int kScreenHeight = 0;

std::vector<std::uint8_t> patternedGlyphFile(std::size_t size) {
    std::vector<std::uint8_t> bytes(size);
    for (std::size_t k = 0; k < size; ++k) bytes[k] = static_cast<std::uint8_t>((7 * k + 3) & 0xFF);
    return bytes;
}

void writeFile(const std::string& path, const std::vector<std::uint8_t>& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

std::vector<std::uint8_t> readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<std::uint8_t>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

bool fileExists(const std::string& path) { return std::ifstream(path).good(); }

StartedProgram::StartedProgram(const std::function<void(StartedProgram&)>& prepare) {
    writeFile(path("BigRedara.dat"), patternedGlyphFile());
    services.enumAcmDrivers = [this](AcmDriverTree&) { return codecOk; };
    services.playTwoToneBeep = [this](double f1, double f2, int n) {
        bool visible = false;
        if (splash && splash->mainWindow())
            if (auto* l = splash->mainWindow()->findChild<QLabel*>("Label7")) visible = !l->isHidden();
        beeps.push_back({f1, f2, n, visible});
    };
    services.stopAndClosePlayer = [](const std::string&) {};
    if (prepare) prepare(*this);
}

StartedProgram::~StartedProgram() {
    if (splash && splash->mainWindow()) {
        program->score.NoPromptOnClose = true;
        splash->mainWindow()->closeWithReason(CloseReason::Program);
    }
    splash.reset();
    program.reset();
    QCoreApplication::processEvents();
}

bool StartedProgram::start() {
    program = std::make_unique<Program>(folder(), dialogs, services);
    splash = std::make_unique<FrmSplash>(*program);
    started = splash->Form_Load();
    if (started) splash->showInFront();
    return started;
}

std::vector<std::string> StartedProgram::shownTexts() const {
    std::vector<std::string> out;
    for (const auto& s : dialogs.shown) out.push_back(s.text);
    return out;
}

void StartedProgram::newPiece(const std::string& fileName) {
    dialogs.files.push_back(path(fileName));
    dialogs.answers.push_back(MsgAnswer::Ok);  // "... adıyla yeni bir dosya açılacaktır."
    window().menuItem(QString::fromUtf8("Mn_aç"))->trigger();
}

}  // namespace zelmor::testing
