// One gesture of the user, one refusal told; and what runs inside a modal
// box's own event loop knows that the handler that showed it is not done.
#include <gtest/gtest.h>

#include "common/ScriptedAnswerer.h"
#include "common/WaitForState.h"
#include "support/ui/PendingEdit.h"
#include "support/ui/UserGesture.h"
#include "support/ui/dlg_message.h"

#include <QEventLoop>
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
