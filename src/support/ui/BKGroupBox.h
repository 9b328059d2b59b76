// A group box whose caption is drawn in a font and colour of its own, while
// the controls inside keep the box's ordinary font.
#pragma once

#include <QColor>
#include <QFont>
#include <QGroupBox>

class TBKGroupBox : public QGroupBox {
    Q_OBJECT
public:
    explicit TBKGroupBox(QWidget* parent = nullptr);
    explicit TBKGroupBox(const QString& title, QWidget* parent = nullptr);

    // The box's own font with the face "Arial", navy, until set.
    const QFont& CaptionFont() const { return m_captionFont; }
    const QColor& CaptionColor() const { return m_captionColor; }
    // Each change repaints the box.
    void SetCaptionFont(const QFont& font);
    void SetCaptionColor(const QColor& color);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QFont m_captionFont;
    QColor m_captionColor;
};
