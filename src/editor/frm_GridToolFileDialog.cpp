#include "editor/frm_GridToolFileDialog.h"

#include "support/ui/dlgBrowseFolder.h"

#include <QFileDialog>

namespace {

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

}  // namespace

std::optional<QString> IFileDialogChooser::Execute(QWidget* parent, const TFileDialogOptions& options)
{
    const std::optional<QStringList> chosen = Choose(parent, options);
    if (!chosen || chosen->isEmpty())
        return std::nullopt;
    return chosen->constFirst();
}

template <>
IFileDialogChooser& TReplaceable<IFileDialogChooser>::Real()
{
    static TDesktopFileChooser desktop;
    return desktop;
}
