// The user's Escape on the next message box, shown modally as the program
// shows it: once the box is the active modal window with the focus in it,
// its buttons' captions are noted and Escape goes to the focused widget.
#pragma once

#include "support/ui/dlg_message.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <algorithm>

class TEscapeTheBox {
public:
    TEscapeTheBox()
    {
        m_poll.setInterval(5);
        QObject::connect(&m_poll, &QTimer::timeout, [this] { Poll(); });
        m_poll.start();
    }

    // A box showed and was answered.
    bool Shown = false;
    // Its buttons' captions, left to right.
    QStringList Buttons;
    // Escape closed it; a box that stays open is closed with mrCancel, so
    // that no test hangs.
    bool Closed = false;

private:
    void Poll()
    {
        auto* box = qobject_cast<TMessageForm*>(QApplication::activeModalWidget());
        if (!box || !box->isVisible())
            return;
        if (!m_seen.isValid())
            m_seen.start();
        QWidget* focused = QApplication::focusWidget();
        if (!focused || !box->isAncestorOf(focused)) {
            // The window system gives the box the focus; a minute without it is a fault.
            if (!m_seen.hasExpired(60000))
                return;
            ADD_FAILURE() << "the box never took the focus";
            focused = box;
        }
        m_poll.stop();
        Shown = true;
        QList<QPushButton*> buttons = box->findChildren<QPushButton*>();
        std::sort(buttons.begin(), buttons.end(), [](auto* a, auto* b) { return a->x() < b->x(); });
        for (const QPushButton* b : buttons)
            if (b->isVisible())
                Buttons << b->text();
        QTest::keyClick(focused, Qt::Key_Escape);
        Closed = !box->isVisible();
        if (!Closed)
            box->done(mrCancel);
    }

    QTimer m_poll;
    QElapsedTimer m_seen;
};
