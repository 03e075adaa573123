/*
 * Shows the program's message boxes, input prompts and file dialogs through Qt widgets, turning
 * its plain texts, button sets, icons and '|'-separated filters into Qt's forms. Each dialog runs
 * modally over parent_ and answers with a MsgAnswer or an optional string, empty when cancelled.
 * notice is the exception: one non-modal box kept in notice_ and refilled on later calls.
 */
#include "platform/qt_dialogs.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QInputDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QStringList>

#include "platform/field_binding.h"

namespace zelmor {

namespace {

QString q(const std::string& s) { return QString::fromStdString(s); }

// The program's texts break their lines with a carriage return alone, which a Qt
// label would run together into one long line.
QString shownText(const std::string& s) {
    QString t = q(s);
    // "\r\n" is replaced first, so such a pair becomes one line break rather than two.
    t.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace('\r', '\n');
    return t;
}

QMessageBox::Icon qtIcon(MsgIcon icon) {
    switch (icon) {
        case MsgIcon::Information:
            return QMessageBox::Information;
        case MsgIcon::Exclamation:
            return QMessageBox::Warning;
        case MsgIcon::Question:
            return QMessageBox::Question;
        case MsgIcon::Critical:
            return QMessageBox::Critical;
        case MsgIcon::None:
            break;
    }
    // MsgIcon::None, and any value the switch does not list, shows no icon.
    return QMessageBox::NoIcon;
}

struct ButtonSpec {
    MsgAnswer answer;
    const char* text;
    QMessageBox::ButtonRole role;
};

// The first entry becomes the default button and the last the Esc button, so the order of each
// list matters.
std::vector<ButtonSpec> buttonsFor(MsgButtons buttons) {
    switch (buttons) {
        case MsgButtons::Ok:
            return {{MsgAnswer::Ok, "Tamam", QMessageBox::AcceptRole}};
        case MsgButtons::OkCancel:
            return {{MsgAnswer::Ok, "Tamam", QMessageBox::AcceptRole},
                    {MsgAnswer::Cancel, "İptal", QMessageBox::RejectRole}};
        case MsgButtons::YesNo:
            return {{MsgAnswer::Yes, "Evet", QMessageBox::YesRole},
                    {MsgAnswer::No, "Hayır", QMessageBox::NoRole}};
        case MsgButtons::YesNoCancel:
            return {{MsgAnswer::Yes, "Evet", QMessageBox::YesRole},
                    {MsgAnswer::No, "Hayır", QMessageBox::NoRole},
                    {MsgAnswer::Cancel, "İptal", QMessageBox::RejectRole}};
        case MsgButtons::AbortRetryIgnore:
            return {{MsgAnswer::Abort, "Durdur", QMessageBox::RejectRole},
                    {MsgAnswer::Retry, "Yeniden dene", QMessageBox::AcceptRole},
                    {MsgAnswer::Ignore, "Yoksay", QMessageBox::ActionRole}};
    }
    return {};
}

}  // namespace

MsgAnswer QtDialogs::message(const std::string& text, MsgButtons buttons, MsgIcon icon,
                             const std::string& title) {
    QMessageBox box(qtIcon(icon), q(title), shownText(text), QMessageBox::NoButton, parent_);
    // The program's texts are plain: "<" and "&" in them are shown as they are.
    box.setTextFormat(Qt::PlainText);
    std::vector<std::pair<QAbstractButton*, MsgAnswer>> made;
    const auto wanted = buttonsFor(buttons);
    for (const auto& b : wanted)
        made.emplace_back(box.addButton(QString::fromUtf8(b.text), b.role), b.answer);
    // addButton with a text creates a QPushButton, which this cast relies on.
    box.setDefaultButton(static_cast<QPushButton*>(made.front().first));
    // Esc answers like the last button of a box that can be cancelled, like OK otherwise.
    box.setEscapeButton(made.back().first);
    box.exec();
    for (const auto& [button, answer] : made)
        if (box.clickedButton() == button) return answer;
    // A box closed without a click on a listed button answers like the last one, e.g. Cancel for
    // YesNoCancel.
    return made.back().second;
}

void QtDialogs::notice(const std::string& text, MsgIcon icon, const std::string& title) {
    // Only the first call builds the box; later calls change its icon, title and text and show it
    // again.
    if (!notice_) {
        // Of no window: a window disabled under another (the MIDI player's) leaves it usable.
        notice_ = new QMessageBox();
        notice_->setObjectName("notice");
        notice_->setAttribute(Qt::WA_DeleteOnClose);
        notice_->setWindowModality(Qt::NonModal);
        // Whoever is typing or playing keeps the keyboard (the MIDI player closes its device
        // when its window loses it).
        notice_->setAttribute(Qt::WA_ShowWithoutActivating);
        notice_->setTextFormat(Qt::PlainText);
        notice_->addButton(QStringLiteral("Tamam"), QMessageBox::AcceptRole);
    }
    notice_->setIcon(qtIcon(icon));
    notice_->setWindowTitle(q(title));
    notice_->setText(shownText(text));
    notice_->show();
    notice_->raise();
}

std::optional<std::string> QtDialogs::inputBox(const std::string& prompt, const std::string& title,
                                               const std::string& initial) {
    bool ok = false;
    const QString text =
        QInputDialog::getText(parent_, q(title), shownText(prompt), QLineEdit::Normal, q(initial), &ok);
    // Cancel gives nullopt, while an accepted empty text gives an empty string.
    if (!ok) return std::nullopt;
    return text.toStdString();
}

std::optional<std::string> QtDialogs::fieldInputBox(const std::string& prompt, const std::string& title,
                                                    const std::string& initial, std::size_t fieldBytes) {
    QInputDialog d(parent_);
    d.setWindowTitle(q(title));
    d.setLabelText(shownText(prompt));
    d.setInputMode(QInputDialog::TextInput);
    // The dialog's own line edit gets the binding that limits it to fieldBytes; without one the
    // plain inputBox is used, with no such limit.
    auto* box = d.findChild<QLineEdit*>();
    if (!box) return inputBox(prompt, title, initial);
    FieldBinding::bind(*box, fieldBytes).load(initial);
    if (d.exec() != QDialog::Accepted) return std::nullopt;
    return FieldBinding::bind(*box, fieldBytes).text();
}

QString QtDialogs::qtFilter(const std::string& filter) {
    const QStringList parts = q(filter).split('|');
    QStringList out;
    // Name and pattern pairs: "Text|*.txt;*.doc|All|*.*" becomes "Text (*.txt *.doc);;All (*.*)";
    // a trailing name without patterns is dropped, and a pair with both parts empty is skipped.
    for (int i = 0; i + 1 < parts.size(); i += 2) {
        if (parts[i].isEmpty() && parts[i + 1].isEmpty()) continue;
        QString patterns = parts[i + 1];
        patterns.replace(';', ' ');
        out << QString("%1 (%2)").arg(parts[i], patterns);
    }
    return out.join(";;");
}

static QString startPath(const FileDialogRequest& request) {
    if (!request.initialPath.empty()) {
        QFileInfo info(q(request.initialPath));
        // A relative initialPath is joined to initialFolder: "a.mid" in "/data/songs" gives
        // "/data/songs/a.mid"; an absolute one, or one with no folder, is used as given.
        if (info.isAbsolute() || request.initialFolder.empty()) return info.filePath();
        return q(request.initialFolder) + "/" + info.filePath();
    }
    return q(request.initialFolder);
}

std::optional<std::string> QtDialogs::openFile(const FileDialogRequest& request) {
    QFileDialog dialog(parent_, QString(), startPath(request), qtFilter(request.filter));
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    // AnyFile lets a name that does not exist yet be chosen, and DontConfirmOverwrite keeps an
    // existing one from prompting.
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setDefaultSuffix(q(request.defaultExtension));
    dialog.setOption(QFileDialog::DontConfirmOverwrite);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return std::nullopt;
    // Only the first selection is returned, as an absolute path.
    return QFileInfo(dialog.selectedFiles().front()).absoluteFilePath().toStdString();
}

std::optional<std::string> QtDialogs::saveFile(const FileDialogRequest& request) {
    QFileDialog dialog(parent_, QString(), startPath(request), qtFilter(request.filter));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    // Unlike openFile, this dialog keeps Qt's confirmation before an existing file is overwritten,
    // and adds the default suffix to a name typed without one.
    dialog.setDefaultSuffix(q(request.defaultExtension));
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return std::nullopt;
    return QFileInfo(dialog.selectedFiles().front()).absoluteFilePath().toStdString();
}

}  // namespace zelmor
