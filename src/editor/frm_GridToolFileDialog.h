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

struct TFileDialogOptions {
    bool Save = false;       // a save dialog (asks before overwriting), else an open dialog (files must exist)
    bool Multiple = false;   // an open dialog that takes several files at once
    bool Folder = false;     // the folder browser, centred on the screen: the chosen folder
    QString Title;
    QStringList Filters;     // {"CSV Files (*.csv)"}; the first is chosen
    QString DefaultSuffix;   // "csv"
    QString StartFolder;     // "" for the dialog's own choice
};

class IFileDialogChooser {
public:
    virtual ~IFileDialogChooser() = default;
    // The chosen files' paths (one unless Multiple); nullopt when the user cancelled.
    virtual std::optional<QStringList> Choose(QWidget* parent, const TFileDialogOptions& options) = 0;
    // The one chosen file's path; nullopt when the user cancelled.
    std::optional<QString> Execute(QWidget* parent, const TFileDialogOptions& options);
};

// The chooser in force: the desktop's file dialogs unless a
// FileDialogChooserOverride is alive.
template <>
IFileDialogChooser& TReplaceable<IFileDialogChooser>::Real();
inline IFileDialogChooser& FileDialogChooser()
{
    return TReplaceable<IFileDialogChooser>::Current();
}
using FileDialogChooserOverride = TReplaceable<IFileDialogChooser>::Override;
