#pragma once

// The dialog interface over Qt Widgets: message boxes with Turkish button texts,
// input boxes and the file dialogs.

#include <QMessageBox>
#include <QPointer>
#include <QWidget>

#include "platform/dialogs.h"

namespace zelmor {

class QtDialogs : public Dialogs {
  public:
    explicit QtDialogs(QWidget* parent = nullptr) : parent_(parent) {}
    ~QtDialogs() override { delete notice_.data(); }
    void setParent(QWidget* parent) { parent_ = parent; }

    MsgAnswer message(const std::string& text, MsgButtons buttons, MsgIcon icon,
                      const std::string& title) override;
    // A box that is not modal and does not take the keyboard; it stays until closed, and a
    // later notice shows in it again, also after it was closed.
    void notice(const std::string& text, MsgIcon icon, const std::string& title) override;
    std::optional<std::string> inputBox(const std::string& prompt, const std::string& title,
                                        const std::string& initial) override;
    std::optional<std::string> fieldInputBox(const std::string& prompt, const std::string& title,
                                             const std::string& initial, std::size_t fieldBytes) override;
    std::optional<std::string> openFile(const FileDialogRequest& request) override;
    std::optional<std::string> saveFile(const FileDialogRequest& request) override;

    // "eser data dosyaları|*.EVD||" -> "eser data dosyaları (*.EVD)"
    static QString qtFilter(const std::string& filter);

  private:
    QPointer<QWidget> parent_;
    QPointer<QMessageBox> notice_;
};

}  // namespace zelmor
