/*
 * Maps the program's cursor numbers to Qt shapes and shows any cursor other than the default as
 * the application's override cursor, keeping the number even where no GUI application runs.
 */
#include "platform/screenCursor.h"

#include <QCursor>
#include <QGuiApplication>

namespace {

Qt::CursorShape ShapeOf(TCursor cursor)
{
    switch (cursor) {
    case crHourGlass:
        return Qt::WaitCursor;
    case crHSplit:
        return Qt::SplitHCursor;
    case crVSplit:
        return Qt::SplitVCursor;
    // Every other number, crArrow included, shows the arrow.
    default:
        return Qt::ArrowCursor;
    }
}

// Holds at most one level of Qt's override-cursor stack: the default cursor
// is no override at all.
class ApplicationCursor : public IScreenCursor {
public:
    TCursor Cursor() const override { return m_cursor; }

    void SetCursor(TCursor cursor) override
    {
        m_cursor = cursor;
        // Without a QGuiApplication, only the number is kept, so Cursor() still answers.
        if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
            return;
        if (cursor == crDefault) {
            if (m_overriding)
                QGuiApplication::restoreOverrideCursor();
            m_overriding = false;
        } else if (m_overriding) {
            // Changing the top override instead of pushing another keeps one level, so one restore
            // always gives the controls their own cursors back.
            QGuiApplication::changeOverrideCursor(QCursor(ShapeOf(cursor)));
        } else {
            QGuiApplication::setOverrideCursor(QCursor(ShapeOf(cursor)));
            m_overriding = true;
        }
    }

private:
    TCursor m_cursor = crDefault;
    bool m_overriding = false;
};

}  // namespace

template <>
IScreenCursor& TReplaceable<IScreenCursor>::Real()
{
    static ApplicationCursor application;
    return application;
}
