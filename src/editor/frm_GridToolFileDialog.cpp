/*
 * Gives the editor's file and folder dialogs one place to start from and one place to remember the
 * last choice. ChooseFromGameFolder fills in a start folder when the options name none, passes the
 * options to the chooser in force, and records the folder of what the user picked. That record is
 * a single value shared by every dialog and kept until ForgetChosenFolders clears it. The desktop
 * chooser shows either the folder browser or a QFileDialog, depending on the options.
 */
#include "editor/frm_GridToolFileDialog.h"

#include "model/typ_vrnkContainer.h"
#include "support/ui/dlgBrowseFolder.h"

#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>

namespace {

// Folder mode uses the folder browser and ignores Save, Multiple and Filters. Every other case
// goes through QFileDialog. A cancel, or an accept with nothing selected, gives nullopt.
class TDesktopFileChooser : public IFileDialogChooser {
public:
    std::optional<QStringList> Choose(QWidget* parent, const TFileDialogOptions& options) override
    {
        if (options.Folder) {
            TBrowseForFolderDialog dialog;
            dialog.Caption = options.Title;
            dialog.StartFolder = options.StartFolder;
            dialog.CenterDialog = true;
            dialog.CenterPref = TBrowseForFolderDialog::bfCenterScreen;
            if (!dialog.Execute())
                return std::nullopt;
            return QStringList{dialog.FolderPath()};
        }
        QFileDialog dialog(parent, options.Title, options.StartFolder);
        dialog.setNameFilters(options.Filters);
        dialog.setDefaultSuffix(options.DefaultSuffix);
        if (options.Save) {
            dialog.setAcceptMode(QFileDialog::AcceptSave);
            dialog.setFileMode(QFileDialog::AnyFile);  // the folder must exist: the dialog cannot make one
        } else {
            dialog.setAcceptMode(QFileDialog::AcceptOpen);
            dialog.setFileMode(options.Multiple ? QFileDialog::ExistingFiles : QFileDialog::ExistingFile);
        }
        if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
            return std::nullopt;
        return dialog.selectedFiles();
    }
};

// The last folder chosen, with the game folder of its dialog.
struct TChosenFolder {
    QString GameFolder;
    QString Chosen;
};

// A function-local static, so there is one record for the whole program, shared by every dialog,
// whatever the game folder.
TChosenFolder& ChosenFolder()
{
    static TChosenFolder chosen;
    return chosen;
}

bool SameFolder(const QString& a, const QString& b)
{
    // An empty path never matches, even another empty one. cleanPath makes "a/b/" and "a/./b"
    // compare equal to "a/b".
    return !a.isEmpty() && !b.isEmpty() && QDir::cleanPath(a) == QDir::cleanPath(b);
}

}  // namespace

std::optional<QStringList> ChooseFromGameFolder(QWidget* parent, TFileDialogOptions options,
                                                const QString& gameFolder)
{
    TChosenFolder& last = ChosenFolder();
    // The last choice is reused only when it was made for this same game folder. Take a last
    // record of {"D:/g", "D:/g/icons"}: a new dialog for "D:/g/" starts in "D:/g/icons", while a
    // dialog for another game folder starts in that game folder itself.
    if (options.StartFolder.isEmpty())
        options.StartFolder =
            SameFolder(last.GameFolder, gameFolder) && !last.Chosen.isEmpty() ? last.Chosen : gameFolder;
    std::optional<QStringList> chosen = FileDialogChooser().Choose(parent, options);
    if (chosen && !chosen->isEmpty()) {
        const QFileInfo first(chosen->constFirst());
        // For files, the folder of the first file is kept. For a folder, the chosen folder itself
        // is kept.
        last = {gameFolder, options.Folder ? first.absoluteFilePath() : first.absolutePath()};
    }
    return chosen;
}

std::optional<QString> ChooseOneFromGameFolder(QWidget* parent, const TFileDialogOptions& options,
                                               const QString& gameFolder)
{
    const std::optional<QStringList> chosen = ChooseFromGameFolder(parent, options, gameFolder);
    if (!chosen || chosen->isEmpty())
        return std::nullopt;
    return chosen->constFirst();
}

QString GameFolderOf(const TVrnkContainer* container)
{
    return container ? QFile::decodeName(QByteArray::fromStdString(container->GamePath)) : QString();
}

void ForgetChosenFolders()
{
    ChosenFolder() = {};
}

// The default chooser: a single desktop instance, used while no FileDialogChooserOverride is
// alive.
template <>
IFileDialogChooser& TReplaceable<IFileDialogChooser>::Real()
{
    static TDesktopFileChooser desktop;
    return desktop;
}
