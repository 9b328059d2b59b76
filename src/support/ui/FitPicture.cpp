/*
 * Keeps the full pixmap apart from the one on screen. The size hints report the full picture, with
 * the minimum width at most 50. Every resize shows a copy scaled to the label's width with its
 * aspect ratio kept, while a label at least as wide as the picture shows it unscaled.
 */
#include "support/ui/FitPicture.h"

#include <QResizeEvent>

namespace {
// The narrowest a picture gets: one inventory cell.
constexpr int SmallestWidth = 50;
}  // namespace

TFitPicture::TFitPicture(QWidget* parent) : QLabel(parent)
{
    setAlignment(Qt::AlignRight | Qt::AlignTop);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
}

void TFitPicture::SetPicture(const QPixmap& picture)
{
    m_picture = picture;
    // An empty picture lifts both size limits, so the label is laid out like a plain one again.
    if (m_picture.isNull()) {
        clear();
        setMinimumSize(0, 0);
        setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    } else {
        // Example: a 200x80 picture may shrink to 50x80 and never grows beyond 200x80.
        setMinimumSize(minimumSizeHint());
        setMaximumSize(m_picture.size());
        ShowScaled();
    }
    updateGeometry();
}

QSize TFitPicture::sizeHint() const
{
    return m_picture.isNull() ? QLabel::sizeHint() : m_picture.size();
}

QSize TFitPicture::minimumSizeHint() const
{
    if (m_picture.isNull())
        return QLabel::minimumSizeHint();
    return QSize(std::min(m_picture.width(), SmallestWidth), m_picture.height());
}

void TFitPicture::resizeEvent(QResizeEvent* event)
{
    QLabel::resizeEvent(event);
    ShowScaled();
}

void TFitPicture::ShowScaled()
{
    if (m_picture.isNull())
        return;
    // std::max keeps the target width at one pixel or more while the label has no width yet.
    setPixmap(width() >= m_picture.width() ? m_picture
                                            : m_picture.scaledToWidth(std::max(width(), 1), Qt::SmoothTransformation));
}
