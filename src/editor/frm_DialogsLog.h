// The conversation log of the dialog testers: a read-only rich-text view into
// which the simulator writes each insertion at the end in a font of its own.
#pragma once

#include "model/class_dialogs.h"

#include <QColor>
#include <QString>
#include <QTextEdit>

#include <string_view>

class TDialogRichLog : public QTextEdit, public TDialogLog {
    Q_OBJECT
public:
    explicit TDialogRichLog(QWidget* parent = nullptr);

    // Windows-1251 bytes from the model; CR LF (or a lone CR or LF) is one line break.
    void Append(std::string_view text, const TLogFont& font) override;
    // The same for the editor's own texts.
    void AppendText(const QString& text, const TLogFont& font);
    // Caret at the end, nothing selected, the caret scrolled into view.
    void ScrollToEnd();
    // Empties the log; the next "unchanged" colour is the window text again.
    void ClearLog();

    // The colour an insertion of `color` gets now.
    QColor ResolveColor(const TLogColor& color) const;

private:
    QColor m_lastColor;
};
