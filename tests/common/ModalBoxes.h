// Real message boxes, for the faults that show only when a box takes the
// focus (scripted answers take none): each box is shown modally as the
// program shows it, kept in the order it opened, and closed as soon as it is
// the active modal window, after which the window it came over is active
// again: with the next of Results where one is left, else by Enter on its
// focused button. What a test means to happen while a box is shown (a
// timer of the program's running out, say) it does in WhileShown.
#pragma once

#include "support/ui/dlg_message.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>
#include <QTimer>

#include <deque>
#include <functional>
#include <vector>

class TModalBoxes : public IDialogAnswerer {
public:
    TModalBoxes()
    {
        m_closer.setInterval(10);
        QObject::connect(&m_closer, &QTimer::timeout, [this] {
            auto* box = qobject_cast<TMessageForm*>(QApplication::activeModalWidget());
            if (!box)
                return;
            if (WhileShown && m_whileShownFor != m_opened) {
                m_whileShownFor = m_opened;
                WhileShown();
                if (QApplication::activeModalWidget() != box)
                    return;
            }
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
        ++m_opened;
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
    // Runs once for each box, inside the box's own event loop, before the
    // box is answered: there the program's handler that showed it is still
    // under way.
    std::function<void()> WhileShown;

private:
    QTimer m_closer;
    int m_opened = 0;         // the boxes opened so far
    int m_whileShownFor = 0;  // the last of them WhileShown ran for
    DialogAnswererOverride m_use{*this};
};
