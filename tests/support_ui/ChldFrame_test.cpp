#include <gtest/gtest.h>

#include "support/ui/ChldFrame.h"

#include <QApplication>
#include <QDialog>
#include <QMainWindow>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

TEST(ChildFrame, MarginsKeepLaidOutChildrenInside)
{
    TChildFrame frame;
    auto* layout = new QVBoxLayout(&frame);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* child = new QWidget(&frame);
    layout->addWidget(child);
    frame.resize(200, 100);
    frame.SetMarginLeft(10);
    frame.SetMarginTop(5);
    frame.SetMarginRight(10);
    frame.SetMarginBottom(5);
    frame.show();
    QApplication::processEvents();
    EXPECT_EQ(child->geometry(), QRect(10, 5, 180, 90));

    frame.SetMarginLeft(20);
    QApplication::processEvents();
    EXPECT_EQ(child->geometry(), QRect(20, 5, 170, 90));
}

TEST(ChildFrame, TopParentFormIsTheOutermostWindow)
{
    TChildFrame alone;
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
    EXPECT_EQ(nested->GetTopParentForm(), &outer);

    auto* edit = new QPushButton(&form);
    form.show();
    edit->setFocus();
    EXPECT_EQ(direct->GetFormActiveControl(), form.focusWidget());
}

TEST(ChildFrame, CloseParentFormEndsAModalDialogOrClosesTheWindow)
{
    QDialog dialog;
    auto* frame = new TChildFrame(&dialog);
    dialog.open();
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
    frame->OnShow = [&](TChildFrame&) { ++shows; };
    frame->OnHide = [&](TChildFrame&) { ++hides; };
    frame->OnResize = [&](TChildFrame&) { ++resizes; };
    form.show();
    EXPECT_EQ(shows, 1);
    EXPECT_EQ(resizes, 0);  // not before the showing has completed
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
    bool destroyed = false;
    frame.LoadData(nullptr);
    EXPECT_TRUE(frame.SaveData(nullptr));
    {
        TChildFrame gone;
        gone.OnDestroy = [&](TChildFrame&) { destroyed = true; };
    }
    EXPECT_TRUE(destroyed);
}
