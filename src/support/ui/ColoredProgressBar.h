// A progress bar with a bar colour of its own (the main window's loading bar
// is navy).
#pragma once

#include <QColor>
#include <QProgressBar>

class TColoredProgressBar : public QProgressBar {
    Q_OBJECT
public:
    explicit TColoredProgressBar(QWidget* parent = nullptr);

    // Black until set.
    const QColor& Color() const { return m_color; }
    void SetColor(const QColor& color);

private:
    QColor m_color = Qt::black;
};
