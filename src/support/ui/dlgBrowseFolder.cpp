/*
 * Wraps a folders-only file dialog. CreateDialog builds it from the public options, and Execute
 * shows it modally between the OnOpen hook and Finish. Finish records the chosen path, which
 * FolderPath and SelectedFolder then report.
 */
#include "support/ui/dlgBrowseFolder.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>

QString TBrowseForFolderDialog::SelectedFolder() const
{
    const QFileInfo info(m_folderPath);
    if (!m_folderPath.isEmpty() && info.exists() && info.isFile())
        return info.absolutePath() + "/";
    return m_folderPath;
}

std::unique_ptr<QFileDialog> TBrowseForFolderDialog::CreateDialog()
{
    // The dialog gets the active window as its owner only when it is to be centred on the
    // application; otherwise it has none.
    QWidget* owner = CenterDialog && CenterPref == bfCenterApp ? QApplication::activeWindow() : nullptr;
    auto dialog = std::make_unique<QFileDialog>(owner, Caption);
    dialog->setFileMode(QFileDialog::Directory);
    dialog->setOption(QFileDialog::ShowDirsOnly, true);
    dialog->setOption(QFileDialog::ReadOnly, !NewFolderButton);
    if (!Title.isEmpty())
        dialog->setLabelText(QFileDialog::FileName, Title);
    if (!StartFolder.isEmpty() && QFileInfo(StartFolder).isDir())
        dialog->setDirectory(StartFolder);
    QFileDialog* d = dialog.get();
    QObject::connect(d, &QFileDialog::currentChanged, d, [this, d](const QString& path) {
        if (OnChange)
            OnChange(*d, path);
    });
    return dialog;
}

bool TBrowseForFolderDialog::Finish(QFileDialog& dialog, int result)
{
    if (result != QDialog::Accepted)
        return false;
    const QStringList files = dialog.selectedFiles();
    if (files.isEmpty())
        return false;
    m_folderPath = QDir::toNativeSeparators(files.first());
    return true;
}

bool TBrowseForFolderDialog::Execute()
{
    // Cleared first, so a cancelled or empty choice leaves FolderPath empty rather than holding
    // the previous folder.
    m_folderPath.clear();
    auto dialog = CreateDialog();
    if (OnOpen)
        OnOpen(*dialog);
    const int result = dialog->exec();
    return Finish(*dialog, result);
}
