/*
 * Implements the testers' conversation log. Each insertion, whether Windows-1251 bytes from the
 * model or the editor's own QString, has its line breaks made uniform, gets a character format
 * built from the log font, and is inserted at the document's end; the view then scrolls there. The
 * colour each insertion resolves to is kept in m_lastColor, so a later "unchanged" colour repeats
 * it. Clearing the log resets it to the palette's text colour.
 */
#include "editor/frm_DialogsLog.h"

#include "platform/cp1251.h"

#include <QPalette>
#include <QTextCharFormat>
#include <QTextCursor>

TDialogRichLog::TDialogRichLog(QWidget* parent) : QTextEdit(parent)
{
    setReadOnly(true);
    setUndoRedoEnabled(false);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    m_lastColor = palette().color(QPalette::Text);
}

QColor TDialogRichLog::ResolveColor(const TLogColor& color) const
{
    switch (color.Kind) {
    case TLogColor::WindowText:
        return palette().color(QPalette::Text);
    case TLogColor::Unchanged:
        return m_lastColor;
    case TLogColor::Rgb:
        break;
    }
    return QColor(color.R, color.G, color.B);
}

void TDialogRichLog::Append(std::string_view text, const TLogFont& font)
{
    AppendText(Cp1251ToUnicode(text), font);
}

void TDialogRichLog::AppendText(const QString& text, const TLogFont& font)
{
    QString lines = text;
    // CR LF is replaced before lone CRs, so the pair becomes one break rather than two.
    lines.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    lines.replace(QLatin1Char('\r'), QLatin1Char('\n'));

    m_lastColor = ResolveColor(font.Color);
    QTextCharFormat format;
    format.setFontFamilies({Cp1251ToUnicode(font.Name)});
    format.setFontPointSize(font.Size);
    format.setFontWeight(font.Bold ? QFont::Bold : QFont::Normal);
    format.setForeground(m_lastColor);

    // A separate cursor on the document inserts at the end without depending on where the caret
    // is; ScrollToEnd moves the caret there afterwards.
    QTextCursor cursor(document());
    cursor.movePosition(QTextCursor::End);
    cursor.insertText(lines, format);
    ScrollToEnd();
}

void TDialogRichLog::ScrollToEnd()
{
    QTextCursor cursor = textCursor();
    cursor.movePosition(QTextCursor::End);
    setTextCursor(cursor);
    ensureCursorVisible();
}

void TDialogRichLog::ClearLog()
{
    clear();
    m_lastColor = palette().color(QPalette::Text);
}
