// Choosing a folder: the desktop's folder dialog, folders only.
#pragma once

#include <QString>

#include <functional>
#include <memory>

class QFileDialog;

class TBrowseForFolderDialog {
public:
    enum TCenterPref { bfCenterScreen, bfCenterApp };

    // The folder chosen by the last successful Execute; emptied by every Execute.
    const QString& FolderPath() const { return m_folderPath; }
    // FolderPath, or the folder (with a trailing "/") of the file it names.
    QString SelectedFolder() const;

    QString StartFolder;  // selected when the dialog opens, when it exists
    QString Caption = QStringLiteral("Browse For Folder");
    QString Title;        // shown as the label of the folder field
    bool CenterDialog = true;
    TCenterPref CenterPref = bfCenterScreen;
    bool NewFolderButton = false;  // without it no folder can be made in the dialog

    std::function<void(QFileDialog& dialog)> OnOpen;
    std::function<void(QFileDialog& dialog, const QString& path)> OnChange;

    // Shows the dialog modally; true when a folder was chosen.
    bool Execute();

    // The dialog Execute shows, and what it makes of the dialog's result.
    std::unique_ptr<QFileDialog> CreateDialog();
    bool Finish(QFileDialog& dialog, int result);

private:
    QString m_folderPath;
};
