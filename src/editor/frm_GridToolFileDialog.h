// The save and open dialogs of the comparison table's export and import,
// behind one replaceable chooser so that tests give a path without a modal dialog.
#pragma once

#include <QString>

#include <deque>
#include <optional>
#include <vector>

class QWidget;

struct TFileDialogOptions {
    bool Save = false;       // a save dialog (asks before overwriting), else an open dialog (file must exist)
    QString Title;
    QString Filter;          // "CSV Files (*.csv)"
    QString DefaultSuffix;   // "csv"
};

class IFileDialogChooser {
public:
    virtual ~IFileDialogChooser() = default;
    // The chosen file's path; nullopt when the user cancelled.
    virtual std::optional<QString> Execute(QWidget* parent, const TFileDialogOptions& options) = 0;
};

// The chooser in force: the desktop's file dialogs unless an override is alive.
IFileDialogChooser& FileDialogChooser();

class FileDialogChooserOverride {
public:
    explicit FileDialogChooserOverride(IFileDialogChooser& chooser);
    ~FileDialogChooserOverride();
    FileDialogChooserOverride(const FileDialogChooserOverride&) = delete;
    FileDialogChooserOverride& operator=(const FileDialogChooserOverride&) = delete;

private:
    IFileDialogChooser* m_saved;
};

// Keeps every request and answers from the queue (cancelled when it is empty).
class TScriptedFileChooser : public IFileDialogChooser {
public:
    std::optional<QString> Execute(QWidget* parent, const TFileDialogOptions& options) override;

    std::vector<TFileDialogOptions> Requests;
    std::deque<QString> Answers;
};
