/*
 * Tests the child frame's base behaviour as a plain widget: margins that inset laid-out children,
 * finding the outermost window and its focused control, and closing that window. It also covers
 * the show, hide, resize and destroy notifications, and the do-nothing LoadData and SaveData. The
 * last two tests use a derived frame that calls BeginDestroy in its own destructor, so OnDestroy
 * fires while the derived parts still exist. They check that the hook runs once and that children
 * stop reaching the frame once it goes.
 */
#include <gtest/gtest.h>

#include "support/ui/ChldFrame.h"

#include <QApplication>
#include <QDialog>
#include <QLineEdit>
#include <QTest>
#include <QMainWindow>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include <memory>

TEST(ChildFrame, MarginsKeepLaidOutChildrenInside)
{
    TChildFrame frame;
    auto* layout = new QVBoxLayout(&frame);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* child = new QWidget(&frame);
    layout->addWidget(child);
    frame.resize(200, 100);
    // With margins of 10/5/10/5 on a 200x100 frame, the child is 200 - 20 = 180 wide and 100 - 10
    // = 90 high, placed at (10, 5).
    frame.SetMarginLeft(10);
    frame.SetMarginTop(5);
    frame.SetMarginRight(10);
    frame.SetMarginBottom(5);
    frame.show();
    QApplication::processEvents();
    EXPECT_EQ(child->geometry(), QRect(10, 5, 180, 90));

    frame.SetMarginLeft(20);
    // Changing one margin lays the frame out again once events are processed: a left margin of 20
    // gives a width of 200 - 30 = 170.
    QApplication::processEvents();
    EXPECT_EQ(child->geometry(), QRect(20, 5, 170, 90));
}

TEST(ChildFrame, TopParentFormIsTheOutermostWindow)
{
    TChildFrame alone;
    // A frame with no parent has no form above it.
    EXPECT_EQ(alone.GetTopParentForm(), nullptr);

    QWidget form;
    auto* direct = new TChildFrame(&form);
    EXPECT_EQ(direct->GetTopParentForm(), &form);

    // A frame in a frame on a tab page of a form docked in another form.
    QMainWindow outer;
    auto* docked = new QWidget(&outer);
    auto* tabs = new QTabWidget(docked);
    auto* page = new QWidget();
    tabs->addTab(page, "page");
    auto* host = new TChildFrame(page);
    auto* nested = new TChildFrame(host);
    // The walk passes the tab page, the plain widget and the host frame, and stops at the
    // outermost window.
    EXPECT_EQ(nested->GetTopParentForm(), &outer);

    auto* edit = new QPushButton(&form);
    form.show();
    edit->setFocus();
    // GetFormActiveControl reports the focused widget of the frame's form.
    EXPECT_EQ(direct->GetFormActiveControl(), form.focusWidget());
}

TEST(ChildFrame, CloseParentFormEndsAModalDialogOrClosesTheWindow)
{
    QDialog dialog;
    auto* frame = new TChildFrame(&dialog);
    dialog.open();
    // Inside a dialog, the number becomes the dialog's result; a plain window is simply closed.
    frame->CloseParentForm(2);
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(dialog.result(), 2);

    QWidget window;
    auto* other = new TChildFrame(&window);
    window.show();
    other->CloseParentForm(2);
    EXPECT_FALSE(window.isVisible());
}

TEST(ChildFrame, EachShowingFiresOnShowAndLaterTheResizeNotification)
{
    QWidget form;
    auto* frame = new TChildFrame(&form);
    int shows = 0, hides = 0, resizes = 0;
    QObject::connect(frame, &TChildFrame::OnShow, [&] { ++shows; });
    QObject::connect(frame, &TChildFrame::OnHide, [&] { ++hides; });
    QObject::connect(frame, &TChildFrame::OnResize, [&] { ++resizes; });
    form.show();
    EXPECT_EQ(shows, 1);
    EXPECT_EQ(resizes, 0);  // not before the showing has completed
    // OnResize comes from the event queue, so it fires once per showing and only after events are
    // processed.
    QApplication::processEvents();
    EXPECT_EQ(resizes, 1);
    frame->hide();
    EXPECT_EQ(hides, 1);
    frame->show();
    QApplication::processEvents();
    EXPECT_EQ(shows, 2);
    EXPECT_EQ(resizes, 2);
}

TEST(ChildFrame, BaseLoadsNothingAndAcceptsEverySave)
{
    TChildFrame frame;
    int destroyed = 0;
    // The base LoadData ignores its null model, and SaveData reports success.
    frame.LoadData(nullptr);
    EXPECT_TRUE(frame.SaveData(nullptr));
    {
        TChildFrame gone;
        QObject::connect(&gone, &TChildFrame::OnDestroy, [&](TChildFrame* sender) {
            EXPECT_EQ(sender, &gone);
            ++destroyed;
        });
    }
    // OnDestroy fires once, on destruction, and passes the frame itself as sender.
    EXPECT_EQ(destroyed, 1);
}

namespace {

// A frame with parts of its own: a list, a field, and a save that reads the list.
class TPartsFrame : public TChildFrame {
public:
    TPartsFrame() : Field(new QLineEdit(this)) {}
    // BeginDestroy here fires OnDestroy while the SaveData override and Field still exist; the
    // base destructor then does not fire it a second time.
    ~TPartsFrame() override { BeginDestroy(); }
    bool SaveData(TModelObject*) override
    {
        Saved = Rows;
        return true;
    }
    QStringList Rows{QStringLiteral("first"), QStringLiteral("second")};
    QStringList Saved;
    QLineEdit* Field;
};

}  // namespace

TEST(ChildFrame, TheDestroyHookSeesTheDerivedFrameWholeAndRunsOnce)
{
    int fired = 0;
    QStringList seen;
    {
        TPartsFrame frame;
        QObject::connect(&frame, &TChildFrame::OnDestroy, [&](TChildFrame* sender) {
            ++fired;
            // The frame's own overrides and parts still answer.
            EXPECT_TRUE(sender->SaveData(nullptr));
            auto* parts = dynamic_cast<TPartsFrame*>(sender);
            ASSERT_NE(parts, nullptr);
            seen = parts->Saved;
            EXPECT_EQ(parts->Field->parent(), sender);
        });
    }
    EXPECT_EQ(fired, 1);  // the derived and the base destructor both ask
    EXPECT_EQ(seen, (QStringList{QStringLiteral("first"), QStringLiteral("second")}));
}

TEST(ChildFrame, ChildrenReachTheFrameNoMoreOnceItGoes)
{
    // A focused field reports its edit finished when its window goes, after
    // the frame's own parts are gone: by then it must reach nothing of them.
    auto frame = std::make_unique<TPartsFrame>();
    int finished = 0;
    TPartsFrame* raw = frame.get();
    QObject::connect(frame->Field, &QLineEdit::editingFinished, raw, [&, raw] {
        finished += static_cast<int>(raw->Rows.size());
    });
    frame->show();
    QApplication::setActiveWindow(frame.get());
    frame->Field->setFocus();
    ASSERT_TRUE(QTest::qWaitForWindowActive(frame.get()));
    ASSERT_EQ(QApplication::focusWidget(), frame->Field);
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("typed"));
    // Typing alone finishes no edit, so the handler has not run yet.
    EXPECT_EQ(finished, 0);
    frame.reset();
    // Destroying the frame must not run the lambda, which reads raw's Rows; it is connected with
    // raw as its context.
    EXPECT_EQ(finished, 0);
}
