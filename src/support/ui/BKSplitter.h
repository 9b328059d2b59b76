// A splitter whose bar carries a button: a 118-pixel arrow picture in the
// middle of the bar that lights up under the mouse. A click on the button that
// ends no drag fires OnClick; a drag anywhere on the bar resizes as usual.
#pragma once

#include <QSplitter>
#include <QSplitterHandle>

class TBKSplitter : public QSplitter {
    Q_OBJECT
public:
    // Qt::Horizontal places the panes side by side, so its bar is vertical.
    explicit TBKSplitter(Qt::Orientation orientation, QWidget* parent = nullptr);

    // Chooses which of the two arrows of the bar's orientation is drawn.
    bool Direction() const { return m_direction; }
    void SetDirection(bool direction);

    // The button's rectangle in a bar of that size: centred, 118 long, or the
    // whole bar when it is shorter than 120.
    static QRect ButtonRect(bool verticalBar, int width, int height);
    // The eight pictures by name ("VLEFTSPLITTER", "VLEFTSPLITTER1", ...), drawn
    // once: "V" ones 7 x 118, "H" ones 118 x 7; a trailing "1" is the lit one.
    static QPixmap Picture(const QString& name);
    QString PictureName(bool hot) const;

signals:
    void OnClick(TBKSplitter* sender);

protected:
    QSplitterHandle* createHandle() override;

private:
    bool m_direction = false;
};

class TBKSplitterHandle : public QSplitterHandle {
    Q_OBJECT
public:
    TBKSplitterHandle(Qt::Orientation orientation, TBKSplitter* parent);

    bool Hot() const { return m_hot; }
    // -1 until a press turns into a drag; the first size the drag proposed.
    int StartSize() const { return m_startSize; }
    QRect ButtonRect() const;
    // The picture drawn now.
    QString ShownPicture() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    TBKSplitter* Bar() const { return static_cast<TBKSplitter*>(splitter()); }
    bool m_hot = false;
    bool m_showHot = false;
    int m_startSize = -1;
};
