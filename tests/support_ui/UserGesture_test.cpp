// One gesture of the user, one refusal told; and what runs inside a modal
// box's own event loop knows that the handler that showed it is not done.
#include <gtest/gtest.h>

#include "common/ModalBoxes.h"
#include "common/ScriptedAnswerer.h"
#include "common/WaitForState.h"
#include "support/ui/PendingEdit.h"
#include "support/ui/UserGesture.h"
#include "support/ui/dlg_message.h"

#include <QDialog>
#include <QEventLoop>
#include <QSemaphore>
#include <QThread>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

namespace {

TEST(UserGesture, AGestureTellsOneRefusalAndTheNextTellsItsOwn)
{
    TScriptedAnswerer answers;
    DialogAnswererOverride useAnswers{answers};
    TPendingEdit name, cost;
    QPushButton button(QStringLiteral("apply both"));
    QLineEdit field;
    const auto applyBoth = [&] {
        (void)name.Tell(TApplyResult::Refusal(QStringLiteral("name")), QStringLiteral("a;"));
        (void)cost.Tell(TApplyResult::Refusal(QStringLiteral("cost")), QStringLiteral("x"));
    };
    QObject::connect(&button, &QPushButton::clicked, applyBoth);
    QObject::connect(&field, &QLineEdit::returnPressed, applyBoth);
    button.show();
    field.show();

    struct Step {
        const char* gesture;
        std::function<void()> make;
        const char* told;  // the one message told
    } const steps[] = {
        {"a click", [&] { QTest::mouseClick(&button, Qt::LeftButton); }, "name"},
        // The same text again is told again: this is no move elsewhere.
        {"another click", [&] { QTest::mouseClick(&button, Qt::LeftButton); }, "name"},
        {"a key", [&] { QTest::keyClick(&field, Qt::Key_Return); }, "name"},
    };
    for (const Step& s : steps) {
        answers.Requests.clear();
        s.make();
        ASSERT_EQ(answers.Requests.size(), 1u) << s.gesture;
        EXPECT_EQ(answers.Requests[0].Msg, QString::fromLatin1(s.told)) << s.gesture;
    }

    // A call no input made (a test's, a start-up's) is no gesture: each refusal is told.
    answers.Requests.clear();
    applyBoth();
    EXPECT_EQ(answers.Requests.size(), 2u);
}

// The steps a user takes in a modal dialog, run once the dialog is up, from
// its own event loop.
void ActInDialogOnceShown(QDialog& dialog, std::function<void()> steps)
{
    auto* poll = new QTimer(&dialog);
    poll->setInterval(5);
    QObject::connect(poll, &QTimer::timeout, [&dialog, poll, steps] {
        if (QApplication::activeModalWidget() != &dialog || !dialog.isAncestorOf(QApplication::focusWidget()))
            return;
        poll->stop();
        steps();
    });
    poll->start();
}

TEST(UserGesture, EachInputInAModalDialogTellsItsOwnRefusal)
{
    TModalBoxes boxes;  // real boxes, answered by Enter
    TPendingEdit before, after, inDialog;
    QPushButton opener(QStringLiteral("opens the dialog"));
    QDialog dialog(&opener);
    QLineEdit field(&dialog);
    QObject::connect(&field, &QLineEdit::returnPressed,
                     [&] { (void)inDialog.Tell(TApplyResult::Refusal(QStringLiteral("in dialog")), field.text()); });
    QObject::connect(&opener, &QPushButton::clicked, [&] {
        (void)before.Tell(TApplyResult::Refusal(QStringLiteral("before")), QStringLiteral("b"));
        dialog.exec();
        // Still the click that opened the dialog, which told its refusal.
        (void)after.Tell(TApplyResult::Refusal(QStringLiteral("after")), QStringLiteral("a"));
    });
    ActInDialogOnceShown(dialog, [&] {
        QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("x;"));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        // The same text once more, by a key of its own, after the box is answered.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    });
    opener.show();
    QTest::mouseClick(&opener, Qt::LeftButton);
    EXPECT_EQ(QStringList(boxes.Shown.begin(), boxes.Shown.end()).join(u','),
              QStringLiteral("before,in dialog,in dialog"));
}

// What a click sets going: a call it queues goes on with the click, which
// told its refusal; a timer's work tells its own, but not the same text again.
TEST(UserGesture, AQueuedCallGoesOnWithItsGestureATimersWorkTellsItsOwn)
{
    struct Case {
        const char* what;
        std::function<void(QObject*, std::function<void()>)> defer;
        std::vector<QString> told;
    } const cases[] = {
        {"a queued call",
         [](QObject* on, std::function<void()> work) { QMetaObject::invokeMethod(on, work, Qt::QueuedConnection); },
         {QStringLiteral("name")}},
        {"a timer",
         [](QObject* on, std::function<void()> work) {
             auto* timer = new QTimer(on);
             timer->setSingleShot(true);
             QObject::connect(timer, &QTimer::timeout, work);
             timer->start(1);
         },
         {QStringLiteral("name"), QStringLiteral("cost")}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TScriptedAnswerer answers;
        DialogAnswererOverride useAnswers{answers};
        TPendingEdit name, cost;
        QPushButton button(QStringLiteral("apply"));
        bool workDone = false;
        QObject::connect(&button, &QPushButton::clicked, [&] {
            (void)name.Tell(TApplyResult::Refusal(QStringLiteral("name")), QStringLiteral("a;"));
            // Owed work: the rebuild that waits for the refused name.
            c.defer(&button, [&] {
                (void)name.Tell(TApplyResult::Refusal(QStringLiteral("name")), QStringLiteral("a;"));
                (void)cost.Tell(TApplyResult::Refusal(QStringLiteral("cost")), QStringLiteral("x"));
                workDone = true;
            });
        });
        button.show();
        QTest::mouseClick(&button, Qt::LeftButton);
        QTRY_VERIFY_WITH_TIMEOUT(workDone, 60000);
        std::vector<QString> told;
        for (const auto& r : answers.Requests)
            told.push_back(r.Msg);
        EXPECT_EQ(QStringList(told.begin(), told.end()).join(u','), QStringList(c.told.begin(), c.told.end()).join(u','));
    }
}

TEST(UserGesture, AnotherThreadsEventsAreNoGesture)
{
    TScriptedAnswerer answers;
    DialogAnswererOverride useAnswers{answers};
    QPushButton button(QStringLiteral("a gesture before"));
    button.show();
    QTest::mouseClick(&button, Qt::LeftButton);

    // A worker's event, held in the middle of its delivery.
    QThread worker;
    QObject onWorker;
    onWorker.moveToThread(&worker);
    QSemaphore inDelivery, release;
    worker.start();
    QMetaObject::invokeMethod(
        &onWorker,
        [&] {
            inDelivery.release();
            release.acquire();
        },
        Qt::QueuedConnection);
    inDelivery.acquire();

    EXPECT_EQ(CurrentGesture(), 0u);
    EXPECT_FALSE(HandlerUnderWay());
    EXPECT_FALSE(WorkUnderWay());
    TPendingEdit name, cost;
    (void)name.Tell(TApplyResult::Refusal(QStringLiteral("name")), QStringLiteral("a;"));
    (void)cost.Tell(TApplyResult::Refusal(QStringLiteral("cost")), QStringLiteral("x"));
    EXPECT_EQ(answers.Requests.size(), 2u);

    release.release();
    worker.quit();
    worker.wait();
}

TEST(UserGesture, WorkInAModalLoopRunsWhileItsHandlerIsUnderWay)
{
    QPushButton button(QStringLiteral("shows a box"));
    button.show();
    std::vector<bool> seen;  // HandlerUnderWay() as each timer saw it
    QTimer probe;
    probe.setSingleShot(true);
    QObject::connect(&probe, &QTimer::timeout, [&] { seen.push_back(HandlerUnderWay()); });
    QObject::connect(&button, &QPushButton::clicked, [&] {
        // A box's own event loop, as `exec` runs it, until the probe has run in it.
        QEventLoop loop;
        QObject::connect(&probe, &QTimer::timeout, &loop, &QEventLoop::quit);
        probe.start(0);
        loop.exec();
    });
    QTest::mouseClick(&button, Qt::LeftButton);
    ASSERT_EQ(seen.size(), 1u);
    probe.start(0);
    ASSERT_TRUE(WaitForState([&] { return seen.size() == 2; }));
    EXPECT_TRUE(seen[0]);
    EXPECT_FALSE(seen[1]);
}

}  // namespace
