#include "editor/frm_GridToolFileDialog.h"

#include <QFileDialog>

namespace {

class TDesktopFileChooser : public IFileDialogChooser {
public:
    std::optional<QString> Execute(QWidget* parent, const TFileDialogOptions& options) override
    {
        QFileDialog dialog(parent, options.Title);
        dialog.setNameFilter(options.Filter);
        dialog.setDefaultSuffix(options.DefaultSuffix);
        if (options.Save) {
            dialog.setAcceptMode(QFileDialog::AcceptSave);
            dialog.setFileMode(QFileDialog::AnyFile);  // the folder must exist: the dialog cannot make one
        } else {
            dialog.setAcceptMode(QFileDialog::AcceptOpen);
            dialog.setFileMode(QFileDialog::ExistingFile);
        }
        if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
            return std::nullopt;
        return dialog.selectedFiles().constFirst();
    }
};

IFileDialogChooser*& CurrentChooser()
{
    static TDesktopFileChooser desktop;
    static IFileDialogChooser* current = &desktop;
    return current;
}

}  // namespace

IFileDialogChooser& FileDialogChooser()
{
    return *CurrentChooser();
}

FileDialogChooserOverride::FileDialogChooserOverride(IFileDialogChooser& chooser) : m_saved(CurrentChooser())
{
    CurrentChooser() = &chooser;
}

FileDialogChooserOverride::~FileDialogChooserOverride()
{
    CurrentChooser() = m_saved;
}

std::optional<QString> TScriptedFileChooser::Execute(QWidget*, const TFileDialogOptions& options)
{
    Requests.push_back(options);
    if (Answers.empty())
        return std::nullopt;
    QString answer = Answers.front();
    Answers.pop_front();
    return answer;
}
