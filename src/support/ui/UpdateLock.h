// A widget that paints nothing while it is rebuilt, whatever way the rebuild ends.
#pragma once

#include <QWidget>

class TUpdateLock {
public:
    explicit TUpdateLock(QWidget* widget) : m_widget(widget) { m_widget->setUpdatesEnabled(false); }
    ~TUpdateLock() { m_widget->setUpdatesEnabled(true); }
    TUpdateLock(const TUpdateLock&) = delete;
    TUpdateLock& operator=(const TUpdateLock&) = delete;

private:
    QWidget* m_widget;
};
