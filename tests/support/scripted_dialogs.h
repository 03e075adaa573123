#pragma once

// A dialogs double: answers from a queue and records what was shown.

#include <deque>
#include <optional>
#include <string>
#include <vector>

#include "platform/dialogs.h"

namespace zelmor {

// Answers from a queue and records what was shown. An empty queue answers the
// first button (OK, Yes, Abort) and cancels dialogs.
class ScriptedDialogs : public Dialogs {
  public:
    struct Shown {
        std::string text;
        MsgButtons buttons;
        MsgIcon icon;
        std::string title;
        bool waitedForAnswer = true;  // false for a notice
    };
    std::deque<MsgAnswer> answers;
    std::deque<std::optional<std::string>> inputs;
    // The field length each input box bound to a field was asked with.
    std::vector<std::size_t> fieldInputs;
    std::deque<std::optional<std::string>> files;
    std::vector<Shown> shown;
    std::vector<FileDialogRequest> fileRequests;

    MsgAnswer message(const std::string& text, MsgButtons buttons, MsgIcon icon,
                      const std::string& title) override;
    void notice(const std::string& text, MsgIcon icon, const std::string& title) override;
    std::optional<std::string> inputBox(const std::string& prompt, const std::string& title,
                                        const std::string& initial) override;
    std::optional<std::string> fieldInputBox(const std::string& prompt, const std::string& title,
                                             const std::string& initial, std::size_t fieldBytes) override;
    std::optional<std::string> openFile(const FileDialogRequest& request) override;
    std::optional<std::string> saveFile(const FileDialogRequest& request) override;
};

}  // namespace zelmor
