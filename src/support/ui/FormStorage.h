// The form-state store: chosen properties of a window's or frame's controls,
// kept as "component.Property" keys (as "edtKH.Text") in one section of the
// program's INI file, restored and saved when the owner asks.
#pragma once

#include <QPointer>
#include <QStringList>

#include <string>

class QWidget;
class QObject;

class TFormStorage {
public:
    // Components are found by object name among the owner's children.
    explicit TFormStorage(QWidget* owner);

    // The program's INI file unless set.
    std::string IniFileName;
    std::string IniSection;
    // "component.Property": Checked, Text, Caption, Width, Height, ActivePage,
    // ItemIndex, or any Qt property of that name with a small first letter.
    QStringList StoredProps;
    // Also the owner window's position and size ("Left", "Top", "Width",
    // "Height", "Maximized").
    bool StoreWindowPlacement = false;

    // Properties without a stored value keep theirs.
    void RestoreFormPlacement();
    // Writes the section and the file; false when the file cannot be written.
    bool SaveFormPlacement();

private:
    QObject* FindComponent(const QString& name) const;
    std::string FileName() const;
    QWidget* m_owner;
    QPointer<QObject> m_fitWhenShown;  // until the restored window first shows
};
