/*
 * Tests the splitter whose handle carries a button. A static geometry function places the button,
 * and the picture name depends on orientation, direction and hover. A fixture drives the real
 * handle with mouse events sent straight to it, so hover state (Hot), the shown picture, the
 * cursor and the drag origin (StartSize) can be read back after each step. A press and release on
 * the button emits OnClick unless a move in between made it a drag.
 */
#include <gtest/gtest.h>

#include "support/ui/BKSplitter.h"

#include <QApplication>
#include <QMouseEvent>

namespace {

// Sends one synchronous mouse event to w at a local point, with the global point derived from it;
// buttons is the held-button state the event reports.
void Mouse(QWidget* w, QEvent::Type type, QPoint at, Qt::MouseButtons buttons)
{
    // A move names no triggering button, while press and release both name the left one.
    const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
    QMouseEvent e(type, QPointF(at), QPointF(w->mapToGlobal(at)), button, buttons, Qt::NoModifier);
    QApplication::sendEvent(w, &e);
}

struct SplitterTest : ::testing::Test {
    SplitterTest() : bar(Qt::Horizontal)
    {
        bar.addWidget(new QWidget);
        bar.addWidget(new QWidget);
        bar.resize(400, 600);
        bar.setSizes({150, 242});
        bar.show();
        QApplication::processEvents();
        // Index 1 is the handle between the two widgets, because handle 0 stands before the first
        // widget and is never shown.
        handle = static_cast<TBKSplitterHandle*>(bar.handle(1));
        QObject::connect(&bar, &TBKSplitter::OnClick, [this] { ++clicks; });
    }
    QPoint ButtonCentre() const { return handle->ButtonRect().center(); }

    TBKSplitter bar;
    TBKSplitterHandle* handle = nullptr;
    int clicks = 0;
};

}  // namespace

TEST(BKSplitter, ButtonSitsInTheMiddleOrCoversAShortBar)
{
    struct Case {
        bool vertical;
        QSize bar;
        QRect button;
    };
    // The button is 118 long and centred: on a 600 bar it starts at (600 - 118) / 2 = 241. Bars of
    // 100 and of 119 get a button that covers the whole bar.
    const Case cases[] = {
        {true, {8, 600}, QRect(0, 241, 8, 118)},
        {true, {8, 100}, QRect(0, 0, 8, 100)},
        {true, {8, 119}, QRect(0, 0, 8, 119)},
        {false, {600, 8}, QRect(241, 0, 118, 8)},
        {false, {119, 8}, QRect(0, 0, 119, 8)},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TBKSplitter::ButtonRect(c.vertical, c.bar.width(), c.bar.height()), c.button)
            << c.bar.width() << "x" << c.bar.height();
}

TEST(BKSplitter, PictureFollowsOrientationAndDirection)
{
    struct Case {
        Qt::Orientation orientation;
        bool direction;
        const char* picture;
    };
    const Case cases[] = {
        {Qt::Horizontal, false, "VLEFTSPLITTER"},
        {Qt::Horizontal, true, "VRIGHTSPLITTER"},
        {Qt::Vertical, false, "HTOPSPLITTER"},
        {Qt::Vertical, true, "HBOTTOMSPLITTER"},
    };
    for (const Case& c : cases) {
        TBKSplitter bar(c.orientation);
        bar.SetDirection(c.direction);
        EXPECT_EQ(bar.PictureName(false), c.picture);
        EXPECT_EQ(bar.PictureName(true), QString(c.picture) + "1");
    }
    // Both pictures are 118 long and 7 thick and lie along the bar's own direction.
    EXPECT_EQ(TBKSplitter::Picture("VLEFTSPLITTER1").size(), QSize(7, 118));
    EXPECT_EQ(TBKSplitter::Picture("HBOTTOMSPLITTER").size(), QSize(118, 7));
}

TEST_F(SplitterTest, ADragResizesAndFiresNoClickAPlainClickDoes)
{
    Mouse(handle, QEvent::MouseMove, ButtonCentre(), Qt::NoButton);
    ASSERT_TRUE(handle->Hot());
    EXPECT_EQ(handle->ShownPicture(), "VLEFTSPLITTER1");
    const int before = bar.sizes()[0];

    Mouse(handle, QEvent::MouseButtonPress, ButtonCentre(), Qt::LeftButton);
    Mouse(handle, QEvent::MouseMove, ButtonCentre() + QPoint(30, 0), Qt::LeftButton);
    // StartSize is -1 except during a drag, and it is back to -1 after the release.
    EXPECT_NE(handle->StartSize(), -1);
    Mouse(handle, QEvent::MouseButtonRelease, ButtonCentre() + QPoint(30, 0), Qt::NoButton);
    EXPECT_EQ(bar.sizes()[0], before + 30);
    EXPECT_EQ(clicks, 0);
    EXPECT_EQ(handle->StartSize(), -1);

    Mouse(handle, QEvent::MouseMove, ButtonCentre(), Qt::NoButton);
    // A press and release with no move in between is a click, so OnClick fires once and the sizes
    // stay where the drag left them.
    Mouse(handle, QEvent::MouseButtonPress, ButtonCentre(), Qt::LeftButton);
    Mouse(handle, QEvent::MouseButtonRelease, ButtonCentre(), Qt::NoButton);
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(bar.sizes()[0], before + 30);
}

TEST_F(SplitterTest, LeavingTheButtonDimsItAndShowsTheSplitCursor)
{
    Mouse(handle, QEvent::MouseMove, ButtonCentre(), Qt::NoButton);
    EXPECT_EQ(handle->cursor().shape(), Qt::ArrowCursor);
    // (2, 5) is on the handle's top end, outside the centred button, so the handle shows the plain
    // picture and the resize cursor.
    Mouse(handle, QEvent::MouseMove, QPoint(2, 5), Qt::NoButton);
    EXPECT_FALSE(handle->Hot());
    EXPECT_EQ(handle->ShownPicture(), "VLEFTSPLITTER");
    EXPECT_EQ(handle->cursor().shape(), Qt::SplitHCursor);

    Mouse(handle, QEvent::MouseButtonPress, QPoint(2, 5), Qt::LeftButton);
    Mouse(handle, QEvent::MouseButtonRelease, QPoint(2, 5), Qt::NoButton);
    EXPECT_EQ(clicks, 0);  // off the button a click does nothing
}

TEST_F(SplitterTest, ADisabledBarNeverLightsItsButton)
{
    // Disabling the splitter also disables its handle, so hovering never makes the button hot.
    bar.setEnabled(false);
    Mouse(handle, QEvent::MouseMove, ButtonCentre(), Qt::NoButton);
    EXPECT_FALSE(handle->Hot());
    EXPECT_EQ(handle->ShownPicture(), "VLEFTSPLITTER");
}
