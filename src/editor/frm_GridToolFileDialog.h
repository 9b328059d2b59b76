// The editor's file and folder dialogs ("Открыть", "Добавить Файл", the
// comparison table's export and import, the icon page's pictures), behind one
// replaceable chooser so that tests give paths without a modal dialog and see
// what each dialog would have shown.
#pragma once

#include "platform/replaceable.h"

#include <QString>
#include <QStringList>

#include <optional>

class QWidget;
class TVrnkContainer;

struct TFileDialogOptions {
    bool Save = false;       // a save dialog (asks before overwriting), else an open dialog (files must exist)
    bool Multiple = false;   // an open dialog that takes several files at once
    bool Folder = false;     // the folder browser, centred on the screen: the chosen folder
    QString Title;
    QStringList Filters;     // {"CSV Files (*.csv)"}; the first is chosen
    QString DefaultSuffix;   // "csv"
    QString StartFolder;     // "" for ChooseFromGameFolder's rule
};

class IFileDialogChooser {
public:
    virtual ~IFileDialogChooser() = default;
    // The chosen files' paths (one unless Multiple); nullopt when the user cancelled.
    virtual std::optional<QStringList> Choose(QWidget* parent, const TFileDialogOptions& options) = 0;
};

// Where every dialog starts when its options name no folder: the game folder
// it belongs to, or the folder last chosen in any dialog since that game folder
// was opened. The chosen file's folder (a chosen folder itself) is remembered.
std::optional<QStringList> ChooseFromGameFolder(QWidget* parent, TFileDialogOptions options,
                                                const QString& gameFolder);
// The one chosen file's or folder's path; nullopt when the user cancelled.
std::optional<QString> ChooseOneFromGameFolder(QWidget* parent, const TFileDialogOptions& options,
                                               const QString& gameFolder);
// The game folder of the container's dialogs; "" without a container.
QString GameFolderOf(const TVrnkContainer* container);
// A game folder was opened or closed: the folders chosen before are forgotten.
void ForgetChosenFolders();

// The chooser in force: the desktop's file dialogs unless a
// FileDialogChooserOverride is alive.
template <>
IFileDialogChooser& TReplaceable<IFileDialogChooser>::Real();
inline IFileDialogChooser& FileDialogChooser()
{
    return TReplaceable<IFileDialogChooser>::Current();
}
using FileDialogChooserOverride = TReplaceable<IFileDialogChooser>::Override;
