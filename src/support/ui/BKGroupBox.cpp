/*
 * Draws a group box whose caption has its own font and colour. The constructors set the defaults,
 * the setters store a new value and repaint, and paintEvent passes both to the style through its
 * option.
 */
#include "support/ui/BKGroupBox.h"

#include <QStyleOptionGroupBox>
#include <QStylePainter>

TBKGroupBox::TBKGroupBox(QWidget* parent) : TBKGroupBox(QString(), parent) {}

TBKGroupBox::TBKGroupBox(const QString& title, QWidget* parent)
    : QGroupBox(title, parent), m_captionFont(font()), m_captionColor(Qt::darkBlue)
{
    m_captionFont.setFamily(QStringLiteral("Arial"));
}

void TBKGroupBox::SetCaptionFont(const QFont& font)
{
    m_captionFont = font;
    update();
}

void TBKGroupBox::SetCaptionColor(const QColor& color)
{
    m_captionColor = color;
    update();
}

void TBKGroupBox::paintEvent(QPaintEvent*)
{
    // Only the painter's font changes, so the children keep the box's font.
    QStylePainter painter(this);
    QStyleOptionGroupBox option;
    initStyleOption(&option);
    painter.setFont(m_captionFont);
    // The option's metrics are set to the caption font so that the style measures the caption in
    // the font it is drawn with.
    option.fontMetrics = QFontMetrics(m_captionFont);
    option.textColor = m_captionColor;
    painter.drawComplexControl(QStyle::CC_GroupBox, option);
}
