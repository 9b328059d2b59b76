/*
 * A splitter whose bars draw a centred arrow button and report clicks on it. The splitter holds
 * the direction and names the picture from its orientation, direction and lit state. Picture draws
 * each name once and caches it. Every handle is made by createHandle, so Bar's cast holds. Each
 * handle tracks whether the mouse is over its button and whether a press became a drag, so that a
 * release can tell a click from a resize.
 */
#include "support/ui/BKSplitter.h"

#include <QHash>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

namespace {

// A name starting with "V" is drawn as a vertical strip, and a trailing "1" gives the lit colours.
QPixmap DrawPicture(const QString& name)
{
    const bool vertical = name.startsWith('V');
    const bool hot = name.endsWith('1');
    const QSize size = vertical ? QSize(7, 118) : QSize(118, 7);
    QPixmap pixmap(size);
    pixmap.fill(hot ? QColor(0xFF, 0xE4, 0xA0) : QColor(0xC8, 0xC8, 0xC8));
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(hot ? QColor(0x40, 0x40, 0x80) : QColor(0x50, 0x50, 0x50));
    // Three small arrows along the strip, pointing the picture's way.
    for (int i = 0; i < 3; ++i) {
        // The arrows are centred at 29, 59 and 89 pixels along the 118-pixel length, whichever way
        // the strip runs.
        const double along = size.width() > size.height() ? 29.0 + 30.0 * i : 29.0 + 30.0 * i;
        QPainterPath arrow;
        if (vertical) {
            const bool left = name.startsWith(QLatin1String("VLEFT"));
            // Each arrow is a triangle with its tip on one edge of the 7-pixel width, its base on
            // the other and 8 pixels across.
            const double tip = left ? 1.0 : 6.0, base = left ? 6.0 : 1.0;
            arrow.moveTo(tip, along);
            arrow.lineTo(base, along - 4);
            arrow.lineTo(base, along + 4);
        } else {
            const bool top = name.startsWith(QLatin1String("HTOP"));
            const double tip = top ? 1.0 : 6.0, base = top ? 6.0 : 1.0;
            arrow.moveTo(along, tip);
            arrow.lineTo(along - 4, base);
            arrow.lineTo(along + 4, base);
        }
        arrow.closeSubpath();
        p.drawPath(arrow);
    }
    return pixmap;
}

}  // namespace

TBKSplitter::TBKSplitter(Qt::Orientation orientation, QWidget* parent) : QSplitter(orientation, parent)
{
    // A handle width of 8 leaves room for the 7-pixel picture. Non-collapsible children keep a
    // drag from shrinking a pane to nothing.
    setHandleWidth(8);
    setChildrenCollapsible(false);
}

void TBKSplitter::SetDirection(bool direction)
{
    m_direction = direction;
    // The picture depends on the direction, so every handle is repainted.
    for (int i = 0; i < count(); ++i)
        if (QSplitterHandle* h = handle(i))
            h->update();
}

QRect TBKSplitter::ButtonRect(bool verticalBar, int width, int height)
{
    if (verticalBar) {
        // For example, a bar 200 high gives y = 41 and a button from 41 to 158.
        const int y = (height - 118) / 2;
        return y >= 1 ? QRect(QPoint(0, y), QPoint(width - 1, y + 118 - 1)) : QRect(0, 0, width, height);
    }
    const int x = (width - 118) / 2;
    return x >= 1 ? QRect(QPoint(x, 0), QPoint(x + 118 - 1, height - 1)) : QRect(0, 0, width, height);
}

QPixmap TBKSplitter::Picture(const QString& name)
{
    // The cache is shared by every splitter and lives until exit. PictureName gives at most eight
    // names.
    static QHash<QString, QPixmap> pictures;
    auto it = pictures.find(name);
    if (it == pictures.end())
        it = pictures.insert(name, DrawPicture(name));
    return *it;
}

QString TBKSplitter::PictureName(bool hot) const
{
    // Panes side by side are divided by a vertical bar.
    QString name = orientation() == Qt::Horizontal ? (m_direction ? "VRIGHTSPLITTER" : "VLEFTSPLITTER")
                                                   : (m_direction ? "HBOTTOMSPLITTER" : "HTOPSPLITTER");
    return hot ? name + "1" : name;
}

QSplitterHandle* TBKSplitter::createHandle()
{
    return new TBKSplitterHandle(orientation(), this);
}

TBKSplitterHandle::TBKSplitterHandle(Qt::Orientation orientation, TBKSplitter* parent)
    : QSplitterHandle(orientation, parent)
{
    // Mouse tracking makes moves without a pressed button reach mouseMoveEvent, so the button
    // lights up on hover.
    setMouseTracking(true);
}

QRect TBKSplitterHandle::ButtonRect() const
{
    return TBKSplitter::ButtonRect(orientation() == Qt::Horizontal, width(), height());
}

QString TBKSplitterHandle::ShownPicture() const
{
    return Bar()->PictureName(m_showHot);
}

void TBKSplitterHandle::paintEvent(QPaintEvent* event)
{
    QSplitterHandle::paintEvent(event);
    QPainter p(this);
    p.drawPixmap(ButtonRect(), TBKSplitter::Picture(ShownPicture()));
}

void TBKSplitterHandle::mouseMoveEvent(QMouseEvent* event)
{
    const bool dragging = event->buttons() & Qt::LeftButton;
    // The first move with the left button held records the position in splitter coordinates. From
    // then on m_startSize is no longer -1, so the release will not count as a click.
    if (dragging && m_startSize == -1) {
        // The first size a drag proposes marks the press as a drag.
        const QPoint inBar = splitter()->mapFromGlobal(event->globalPosition().toPoint());
        m_startSize = orientation() == Qt::Horizontal ? inBar.x() : inBar.y();
    }
    // The base class does the resizing.
    QSplitterHandle::mouseMoveEvent(event);

    const Qt::CursorShape split = orientation() == Qt::Horizontal ? Qt::SplitHCursor : Qt::SplitVCursor;
    if (isEnabled() && ButtonRect().contains(event->position().toPoint())) {
        m_hot = true;
        // Over the button, the arrow cursor shows that it can be clicked, while a drag keeps the
        // split cursor.
        setCursor(dragging ? split : Qt::ArrowCursor);
    } else {
        m_hot = false;
        setCursor(split);
    }
    m_showHot = m_hot;
    update();
}

void TBKSplitterHandle::mouseReleaseEvent(QMouseEvent* event)
{
    QSplitterHandle::mouseReleaseEvent(event);
    // A click needs a press that never became a drag, a lit button at the last move and a release
    // inside the button.
    const bool click = m_startSize == -1 && m_hot && ButtonRect().contains(event->position().toPoint());
    // The reset readies the handle for the next press.
    m_startSize = -1;
    if (click)
        emit Bar()->OnClick(Bar());
}

void TBKSplitterHandle::leaveEvent(QEvent* event)
{
    QSplitterHandle::leaveEvent(event);
    // Only the drawn state is cleared. m_hot keeps its value, but a release outside the button
    // still fails the rectangle test.
    m_showHot = false;
    update();
}
