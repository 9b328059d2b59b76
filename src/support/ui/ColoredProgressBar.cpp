/*
 * Stores the chosen colour and writes it into the palette's Highlight role; the constructor
 * applies the default black at once.
 */
#include "support/ui/ColoredProgressBar.h"

TColoredProgressBar::TColoredProgressBar(QWidget* parent) : QProgressBar(parent)
{
    SetColor(m_color);
}

void TColoredProgressBar::SetColor(const QColor& color)
{
    m_color = color;
    QPalette p = palette();
    p.setColor(QPalette::Highlight, color);
    setPalette(p);
}
