#pragma once

// Message boxes, input boxes and file dialogs go through this interface so the core
// runs without windows and tests can script the user's answers.

#include <cstddef>
#include <optional>
#include <string>

namespace zelmor {

inline const char* const kAppTitle = "Zelmor 2018";

enum class MsgButtons { Ok, OkCancel, YesNo, YesNoCancel, AbortRetryIgnore };
enum class MsgIcon { None, Information, Exclamation, Question, Critical };
enum class MsgAnswer { Ok, Cancel, Yes, No, Abort, Retry, Ignore };

struct FileDialogRequest {
    std::string filter;            // "eser data dosyaları|*.EVD||"
    std::string defaultExtension;  // "EVD"
    std::string initialFolder;
    std::string initialPath;  // pre-filled file (save dialogs)
};

class Dialogs {
  public:
    virtual ~Dialogs() = default;
    virtual MsgAnswer message(const std::string& text, MsgButtons buttons = MsgButtons::Ok,
                              MsgIcon icon = MsgIcon::None, const std::string& title = kAppTitle) = 0;
    // A message that asks nothing and waits for no one: it stays up beside the windows
    // while they go on (a sound playing keeps its time), and the next notice takes its
    // place. Dialogs that answer at once may show it as a message.
    virtual void notice(const std::string& text, MsgIcon icon = MsgIcon::None,
                        const std::string& title = kAppTitle) {
        message(text, MsgButtons::Ok, icon, title);
    }
    virtual std::optional<std::string> inputBox(const std::string& prompt, const std::string& title,
                                                const std::string& initial) = 0;
    // An input box whose answer goes into a text field of `fieldBytes` bytes of a file: its
    // box takes no more than the field keeps (platform/field_binding.h). Dialogs that
    // answer at once answer as the input box does.
    virtual std::optional<std::string> fieldInputBox(const std::string& prompt, const std::string& title,
                                                     const std::string& initial,
                                                     [[maybe_unused]] std::size_t fieldBytes) {
        return inputBox(prompt, title, initial);
    }
    // Both return an absolute path, or nothing when the user cancels.
    virtual std::optional<std::string> openFile(const FileDialogRequest& request) = 0;
    virtual std::optional<std::string> saveFile(const FileDialogRequest& request) = 0;
};

}  // namespace zelmor
