/*
 * Backs the dialogs double. Every message and notice is appended to shown, and answers, inputs and
 * files are each taken from the front of their queue, one per call, with defaults once a queue
 * runs dry.
 */
#include "tests/support/scripted_dialogs.h"

namespace zelmor {

MsgAnswer ScriptedDialogs::message(const std::string& text, MsgButtons buttons, MsgIcon icon,
                                   const std::string& title) {
    shown.push_back({text, buttons, icon, title});
    // A queued answer is returned whatever the buttons, even one those buttons could not give.
    if (!answers.empty()) {
        MsgAnswer a = answers.front();
        answers.pop_front();
        return a;
    }
    // With an empty queue the first button answers: Yes for Yes/No and Yes/No/Cancel, Abort for
    // Abort/Retry/Ignore, and Ok for all others.
    switch (buttons) {
        case MsgButtons::YesNo:
        case MsgButtons::YesNoCancel:
            return MsgAnswer::Yes;
        case MsgButtons::AbortRetryIgnore:
            return MsgAnswer::Abort;
        default:
            return MsgAnswer::Ok;
    }
}

void ScriptedDialogs::notice(const std::string& text, MsgIcon icon, const std::string& title) {
    // A notice waits for no answer, so it is recorded with Ok buttons and waitedForAnswer false.
    shown.push_back({text, MsgButtons::Ok, icon, title, false});
}

std::optional<std::string> ScriptedDialogs::inputBox(const std::string&, const std::string&,
                                                     const std::string&) {
    // An empty queue cancels, and a queued nullopt cancels too, so a test can script a cancel
    // between answers.
    if (inputs.empty()) return std::nullopt;
    auto v = inputs.front();
    inputs.pop_front();
    return v;
}

std::optional<std::string> ScriptedDialogs::fieldInputBox(const std::string& prompt, const std::string& title,
                                                          const std::string& initial,
                                                          std::size_t fieldBytes) {
    // The field length is recorded before the shared input queue is read, so fieldInputs grows
    // even when the box is cancelled.
    fieldInputs.push_back(fieldBytes);
    return inputBox(prompt, title, initial);
}

std::optional<std::string> ScriptedDialogs::openFile(const FileDialogRequest& request) {
    fileRequests.push_back(request);
    if (files.empty()) return std::nullopt;
    auto v = files.front();
    files.pop_front();
    return v;
}

std::optional<std::string> ScriptedDialogs::saveFile(const FileDialogRequest& request) {
    // Save dialogs share the open queue and fileRequests, so a test queues the answers for both in
    // call order.
    return openFile(request);
}

}  // namespace zelmor
