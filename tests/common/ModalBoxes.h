// Real message boxes, for the faults that show only when a box takes the
// focus (scripted answers take none): each box is shown modally as the
// program shows it, kept in the order it opened, and closed as soon as it is
// the active modal window, after which the window it came over is active
// again: with the next of Results where one is left, else by Enter on its
// focused button.
#pragma once

#include "support/ui/dlg_message.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QTest>
#include <QTimer>

#include <deque>
#include <vector>

class TModalBoxes : public IDialogAnswerer {
public:
    TModalBoxes()
    {
        m_closer.setInterval(10);
        QObject::connect(&m_closer, &QTimer::timeout, [this] {
            auto* box = qobject_cast<TMessageForm*>(QApplication::activeModalWidget());
            if (!box || (HoldMs > 0 && !m_opened.hasExpired(HoldMs)))
                return;
            if (!Results.empty()) {
                const int result = Results.front();
                Results.pop_front();
                box->done(result);
                return;
            }
            QWidget* focused = QApplication::focusWidget();
            QTest::keyClick(focused && box->isAncestorOf(focused) ? focused : box, Qt::Key_Return);
            if (box->isVisible())
                box->done(mrCancel);  // never hang the test
        });
        m_closer.start();
    }

    int MessageDlg(const QString& Msg, TMsgDlgType DlgType, TMsgDlgButtons Buttons, int HelpCtx) override
    {
        Shown.push_back(Msg);
        QWidget* before = QApplication::activeWindow();
        auto form = CreateMessageDialog(Msg, QString(), QString(), DlgType, {}, Buttons, 0, 0);
        form->HelpContext = HelpCtx;
        m_opened.start();
        const int result = form->exec();
        // The window manager gives the focus back to the window the box came over.
        if (before) {
            before->activateWindow();
            QApplication::processEvents();
        }
        return result;
    }

    bool InputQuery(const QString&, const QString& APrompt, QString&) override
    {
        ADD_FAILURE() << "unexpected input box: " << APrompt.toStdString();
        return false;
    }

    // The message of every box shown, in the order they opened.
    std::vector<QString> Shown;
    // The answers of the next boxes, in turn.
    std::deque<int> Results;
    // How long each box stays open at least, in milliseconds: long enough,
    // the program's own timers run while it is shown.
    int HoldMs = 0;

private:
    QTimer m_closer;
    QElapsedTimer m_opened;
    DialogAnswererOverride m_use{*this};
};
