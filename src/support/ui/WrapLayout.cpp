/*
 * Lays out its items left to right and starts a new line whenever the next item would run past the
 * right edge, so its height depends on its width. Arrange does this walk both for setGeometry,
 * which places the items, and for heightForWidth, which only measures. The layout holds the item
 * pointers in m_items and deletes them in its destructor. Gaps come from spacing() when it is set,
 * else from the parent widget's style.
 */
#include "support/ui/WrapLayout.h"

#include <QStyle>
#include <QWidget>

TWrapLayout::TWrapLayout(QWidget* parent) : QLayout(parent) {}

TWrapLayout::~TWrapLayout()
{
    while (QLayoutItem* item = takeAt(0))
        delete item;
}

void TWrapLayout::addItem(QLayoutItem* item)
{
    m_items.append(item);
}

int TWrapLayout::count() const
{
    return static_cast<int>(m_items.size());
}

QLayoutItem* TWrapLayout::itemAt(int index) const
{
    return m_items.value(index);
}

QLayoutItem* TWrapLayout::takeAt(int index)
{
    return index >= 0 && index < m_items.size() ? m_items.takeAt(index) : nullptr;
}

Qt::Orientations TWrapLayout::expandingDirections() const
{
    // No direction is reported, so the layout asks for no room beyond its hints.
    return {};
}

bool TWrapLayout::hasHeightForWidth() const
{
    return true;
}

int TWrapLayout::heightForWidth(int width) const
{
    return Arrange(QRect(0, 0, width, 0), false);
}

QSize TWrapLayout::minimumSize() const
{
    // The widest control alone on its line.
    QSize size;
    // Empty items count here, unlike in sizeHint and Arrange.
    for (const QLayoutItem* item : m_items)
        size = size.expandedTo(item->minimumSize());
    const QMargins margins = contentsMargins();
    return size + QSize(margins.left() + margins.right(), margins.top() + margins.bottom());
}

QSize TWrapLayout::sizeHint() const
{
    // Everything on one line.
    int width = 0;
    int height = 0;
    for (const QLayoutItem* item : m_items) {
        if (item->isEmpty())
            continue;
        width += (width > 0 ? HorizontalGap() : 0) + item->sizeHint().width();
        height = std::max(height, item->sizeHint().height());
    }
    const QMargins margins = contentsMargins();
    return QSize(width + margins.left() + margins.right(), height + margins.top() + margins.bottom());
}

void TWrapLayout::setGeometry(const QRect& rect)
{
    QLayout::setGeometry(rect);
    Arrange(rect, true);
}

int TWrapLayout::Arrange(const QRect& rect, bool place) const
{
    const QRect area = rect.marginsRemoved(contentsMargins());
    int x = area.x();
    int y = area.y();
    int lineHeight = 0;
    for (QLayoutItem* item : m_items) {
        if (item->isEmpty())
            continue;
        const QSize size = item->sizeHint();
        // A line wraps only after its first item, so an item wider than the area still gets a line
        // of its own. Example: the area is 100 wide at x 0, items are 60 wide and the gap is 6.
        // The first item ends at 60 and moves x to 66, the second would end at 126, past 100, so
        // it starts the next line.
        if (x > area.x() && x + size.width() > area.right() + 1) {
            x = area.x();
            y += lineHeight + VerticalGap();
            lineHeight = 0;
        }
        if (place)
            item->setGeometry(QRect(QPoint(x, y), QSize(std::min(size.width(), area.width()), size.height())));
        x += size.width() + HorizontalGap();
        lineHeight = std::max(lineHeight, size.height());
    }
    const QMargins margins = contentsMargins();
    // y began below the top margin, so the result counts both margins, measured from the top of
    // rect.
    return y + lineHeight - rect.y() + margins.bottom();
}

int TWrapLayout::StyleGap(int metric) const
{
    const QWidget* owner = parentWidget();
    const int gap = owner ? owner->style()->pixelMetric(static_cast<QStyle::PixelMetric>(metric), nullptr, owner) : -1;
    // The gap falls back to 6 pixels when there is no parent widget or the style gives a negative
    // metric.
    return gap >= 0 ? gap : 6;
}

int TWrapLayout::HorizontalGap() const
{
    if (spacing() >= 0)
        return spacing();
    return StyleGap(QStyle::PM_LayoutHorizontalSpacing);
}

int TWrapLayout::VerticalGap() const
{
    if (spacing() >= 0)
        return spacing();
    return StyleGap(QStyle::PM_LayoutVerticalSpacing);
}
