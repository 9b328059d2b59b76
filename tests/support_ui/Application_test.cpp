// The application object's last guard: an error no handler caught.
#include <gtest/gtest.h>

#include "common/ScriptedAnswerer.h"
#include "support/Errlog.h"
#include "support/ui/Application.h"
#include "support/ui/dlg_message.h"

#include <QPushButton>
#include <QTest>

#include <functional>
#include <new>
#include <stdexcept>

namespace {

// The program's own title and error handler for one test.
struct ProgramScope {
    explicit ProgramScope(const QString& title)
        : app(dynamic_cast<TApplication*>(QCoreApplication::instance())), saved(app->OnException)
    {
        SetApplicationTitle(title);
        app->OnException = ShowApplicationException;
    }
    ~ProgramScope()
    {
        SetApplicationTitle(QString());
        app->OnException = saved;
    }
    TApplication* app;
    std::function<void(std::exception_ptr)> saved;
};

TEST(ApplicationBackstop, AnErrorFromAnyHandlerIsShownUnderTheTitleAndTheLoopGoesOn)
{
    ASSERT_NE(dynamic_cast<TApplication*>(QCoreApplication::instance()), nullptr);
    TScriptedAnswerer answers;
    DialogAnswererOverride useAnswers{answers};
    ProgramScope program(QStringLiteral("Program Title"));

    QPushButton failing(QStringLiteral("fails"));
    QPushButton aborting(QStringLiteral("aborts"));
    QPushButton working(QStringLiteral("works"));
    int done = 0;
    QObject::connect(&failing, &QPushButton::clicked, [] { throw std::runtime_error("Ошибка записи \"a.ltx\""); });
    QObject::connect(&aborting, &QPushButton::clicked, [] { throw EAbort(); });
    QObject::connect(&working, &QPushButton::clicked, [&] { ++done; });
    for (QPushButton* b : {&failing, &aborting, &working})
        b->show();

    QTest::mouseClick(&failing, Qt::LeftButton);
    ASSERT_EQ(answers.Requests.size(), 1u);
    EXPECT_EQ(answers.Requests[0].Msg, QStringLiteral("Ошибка записи \"a.ltx\""));
    EXPECT_EQ(answers.Requests[0].Caption, QStringLiteral("Program Title"));
    EXPECT_EQ(answers.Requests[0].DlgType, mtError);
    EXPECT_EQ(answers.Requests[0].Buttons, mbOKOnly);

    // An abort ends its handler without a word.
    QTest::mouseClick(&aborting, Qt::LeftButton);
    EXPECT_EQ(answers.Requests.size(), 1u);

    // Everything after goes on: clicks, and handlers called later from the loop.
    QTest::mouseClick(&working, Qt::LeftButton);
    EXPECT_EQ(done, 1);
    QMetaObject::invokeMethod(&working, [] { throw std::runtime_error("later"); }, Qt::QueuedConnection);
    QCoreApplication::processEvents();
    ASSERT_EQ(answers.Requests.size(), 2u);
    EXPECT_EQ(answers.Requests[1].Msg, QStringLiteral("later"));
    QTest::mouseClick(&working, Qt::LeftButton);
    EXPECT_EQ(done, 2);
}

// What the error box says for each kind of error that ends a handler: the
// message as it is, in either code page, and Russian where there is none.
TEST(ApplicationBackstop, EveryKindOfErrorIsShownReadably)
{
    TScriptedAnswerer answers;
    DialogAnswererOverride useAnswers{answers};
    ProgramScope program(QStringLiteral("Program Title"));
    const struct {
        std::function<void()> raise;
        QString shown;
    } cases[] = {
        {[] { throw std::runtime_error("Ошибка"); }, QStringLiteral("Ошибка")},
        {[] { throw std::runtime_error("\xCE\xF8\xE8\xE1\xEA\xE0"); }, QStringLiteral("Ошибка")},
        {[] { throw std::bad_alloc(); }, QStringLiteral("Недостаточно памяти: действие не выполнено до конца.")},
        {[] { throw 42; }, QStringLiteral("Неизвестная ошибка.")},
    };
    for (const auto& c : cases) {
        QPushButton failing(QStringLiteral("fails"));
        QObject::connect(&failing, &QPushButton::clicked, c.raise);
        failing.show();
        answers.Requests.clear();
        QTest::mouseClick(&failing, Qt::LeftButton);
        ASSERT_EQ(answers.Requests.size(), 1u) << c.shown.toStdString();
        EXPECT_EQ(answers.Requests[0].Msg.toStdString(), c.shown.toStdString());
        EXPECT_EQ(answers.Requests[0].DlgType, mtError);
    }
}

}  // namespace
