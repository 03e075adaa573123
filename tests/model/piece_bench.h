#pragma once

// A piece command set over a temporary folder, with scripted dialogs: the bench the
// piece file, piece command and file-limit tests open and store pieces on.

#include <QTemporaryDir>
#include <filesystem>
#include <initializer_list>
#include <string>

#include "model/piece_commands.h"
#include "model/piece_host.h"
#include "platform/dialogs.h"
#include "tests/support/recording_piece_host.h"
#include "tests/support/scripted_dialogs.h"

namespace zelmor::testing {

struct PieceBench {
    QTemporaryDir dir;
    Score score;
    RecordingPieceHost host;
    ScriptedDialogs dialogs;
    PieceCommands commands{score, host, dialogs, dir.path().toStdString()};

    // The document's save writes the piece as it stands.
    PieceBench() {
        host.save = [this](const std::string& path) { return commands.writePieceFile(path); };
    }

    std::filesystem::path path(const std::string& name) const {
        return std::filesystem::path(dir.path().toStdString()) / name;
    }

    void open(const std::filesystem::path& p, std::initializer_list<MsgAnswer> answers = {}) {
        dialogs.files.push_back(p.string());
        for (auto a : answers) dialogs.answers.push_back(a);
        commands.Mn_aç_Click();
    }
    void createNew(const std::string& name) {
        open(path(name), {MsgAnswer::Ok});
        dialogs.shown.clear();
    }
};

}  // namespace zelmor::testing
