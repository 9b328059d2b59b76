/*
 * Drives the editor's icon-sheet page through mouse clicks, its right-click menu, the clipboard,
 * file dialogs and wheel events, then checks the resulting selection, status text, section grid
 * values, sheet pixels and saved files. The fixture copies a sample DDS sheet into a temporary
 * game folder and loads the sample sections. It also wires the frame's callbacks to fields the
 * tests read: the focused item, a count of modification signals and the name passed to the focus
 * callback. Most tests select cells with left clicks and then run a menu command through a right
 * click, since commands act on the selection or on the right-clicked cell. A scripted answerer
 * records every message box, and TearDown fails the test for any box it caught.
 */
#include <gtest/gtest.h>

#include "common/DdsFixture.h"
#include "common/FullDisk.h"
#include "common/ModalBoxes.h"
#include "common/ScriptedAnswerer.h"
#include "common/ScriptedFileChooser.h"
#include "editor/frm_GridToolFileDialog.h"
#include "editor/frm_IconEditor.h"
#include "editor/frm_testGameFolder.h"
#include "editor/userInput.h"
#include "model/typ_DIBV5Bitmap.h"
#include "platform/bmpFile.h"
#include "support/ui/dlg_message.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QCursor>
#include <QLabel>
#include <QMenu>
#include <QMimeData>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QWheelEvent>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace {

// The sample sheet is 250 x 450: five columns and nine rows of cells.
const char* const Sections =
    "[rifle]\n"
    "inv_grid_x = 0\n"
    "inv_grid_y = 0\n"
    "inv_grid_width = 5\n"
    "inv_grid_height = 2\n"
    "\n"
    "[scope]\n"
    "inv_grid_x = 0\n"
    "inv_grid_y = 8\n"
    "inv_grid_width = 2\n"
    "inv_grid_height = 1\n"
    "\n"
    "[box]\n"
    "inv_grid_x = 3\n"
    "inv_grid_y = 2\n"
    "inv_grid_width = 2\n"
    "inv_grid_height = 2\n"
    "\n"
    "[two_cells]\n"
    "inv_grid_x = 0\n"
    "inv_grid_y = 4\n"
    "inv_grid_width = 3\n"
    "inv_grid_height = 1\n"
    "\n"
    "[one_cell]\n"
    "inv_grid_x = 3\n"
    "inv_grid_y = 4\n"
    "inv_grid_width = 2\n"
    "inv_grid_height = 1\n"
    "\n"
    "[not_whole]\n"
    "inv_grid_x = 4.5\n"
    "inv_grid_y = 7\n"
    "inv_grid_width = 1\n"
    "inv_grid_height = 1\n"
    "\n"
    "[no_width]\n"
    "inv_grid_x = 1\n"
    "inv_grid_y = 1\n"
    "inv_grid_height = 1\n"
    "\n"
    "[plain]\n"
    "cost = 5\n";

using Pixel = std::array<uint8_t, 4>;  // B, G, R, A

Pixel PixelAt(const TBitmap& bitmap, int x, int y)
{
    // Assumes 32 bits per pixel, so pixel x starts 4x bytes into its row; x = 3 reads bytes 12..15
    // in B, G, R, A order.
    const uint8_t* p = bitmap.ScanLine(y) + x * 4;
    return {p[0], p[1], p[2], p[3]};
}

void SetPixel(TBitmap& bitmap, int x, int y, Pixel pixel)
{
    // Writes all four bytes, alpha included, in the layout PixelAt reads.
    std::memcpy(bitmap.ScanLine(y) + x * 4, pixel.data(), 4);
}

// A picture whose every pixel differs, alpha included.
TDIBV5Bitmap Pattern(int width, int height)
{
    TDIBV5Bitmap picture;
    picture.SetSize(width, height);
    // Blue rises by 5 per column and green by 5 per row, so no two pixels of the 50 x 50 pictures
    // used here share a colour; alpha mixes both, e.g. (2, 1) gets (6 + 7) % 256 = 13.
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            SetPixel(picture, x, y, {uint8_t(x * 5), uint8_t(y * 5), 77, uint8_t((x * 3 + y * 7) % 256)});
    return picture;
}

// A 24-bit ".bmp" file, rows bottom-up and padded to four bytes.
std::string Bmp24(int width, int height, const std::function<Pixel(int x, int y)>& pixel)
{
    // Each row of 3-byte pixels is rounded up to a multiple of four bytes: width 10 needs 30 bytes
    // and gets 32.
    const int stride = (width * 3 + 3) / 4 * 4;
    // 54 bytes of headers, 14 of file header and 40 of info header, come before the pixels; the
    // zero fill leaves compression and the other unset fields at 0.
    std::string bytes(54 + stride * height, '\0');
    auto put32 = [&](int at, uint32_t v) { std::memcpy(&bytes[at], &v, 4); };
    auto put16 = [&](int at, uint16_t v) { std::memcpy(&bytes[at], &v, 2); };
    bytes[0] = 'B';
    bytes[1] = 'M';
    // Offset 2 holds the whole file size, 10 the start of the pixel data, 14 the info header size,
    // 18 and 22 the width and height, 26 the plane count and 28 the bits per pixel.
    put32(2, uint32_t(bytes.size()));
    put32(10, 54);
    put32(14, 40);
    put32(18, uint32_t(width));
    // A positive height marks the rows as stored bottom-up.
    put32(22, uint32_t(height));
    put16(26, 1);
    put16(28, 24);
    for (int row = 0; row < height; ++row)
        for (int x = 0; x < width; ++x) {
            // File row 0 is the picture's bottom row, so row r asks the callback for y = height -
            // 1 - r; with height 10, row 0 asks for y = 9.
            const Pixel p = pixel(x, height - 1 - row);
            // Only the first three bytes, B, G and R, are copied, so the callback's alpha never
            // reaches the file.
            std::memcpy(&bytes[54 + row * stride + x * 3], p.data(), 3);
        }
    return bytes;
}

// Each test gets a fresh game folder, container and frame, whose callbacks write into the fields
// at the end of the class.
class IconEditorTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The sample sheet must be in the folder before Load so the container finds an icon sheet;
        // the assert stops the test if none was loaded.
        game.dir.WriteBytes("textures/ui/ui_icon_equipment.dds",
                            TempFolder::ReadBytes(VRNK_SOURCE_DIR "/samples/gamedata/textures/ui/ui_icon_equipment.dds"));
        game.Load(Sections);
        ASSERT_TRUE(game.container.IconSheet);
        frame = std::make_unique<TIconEditorFrame>();
        frame->resize(400, 600);
        frame->SetContainer(&game.container);
        // The frame asks this callback for the focused item, so a test chooses the target of Apply
        // and of double clicks by setting focused.
        frame->GetFocusedItem = [this] { return focused; };
        // Counts each OnModified signal; tests reset the count before a command and expect exactly
        // one after a change.
        QObject::connect(frame.get(), &TIconEditorFrame::OnModified, [this] { ++modifiedCount; });
        // Records the name of the item the frame asks to focus and reports success; the find test
        // reads foundName.
        frame->OnFocusObject = [this](TVRNKItemBase* item) {
            foundName = item->Name();
            return true;
        };
        frame->show();
    }

    void TearDown() override
    {
        // Closes a menu a test left open before the frame is destroyed.
        frame->popIcon->hide();
        // Every message box the errors answerer caught becomes a failure that quotes its text.
        for (const TScriptedAnswerer::Request& r : errors.Requests)
            ADD_FAILURE() << "unexpected message: " << r.Msg.toStdString();
    }

    // The container's loaded sheet; the assert in SetUp ensures it exists.
    TDIBV5Bitmap& Sheet() { return *game.container.IconSheet; }

    // Clicks land on pbIcons in its own coordinates, which the tests treat as sheet pixels in
    // 50-pixel cells: (130, 20) is cell (2, 0).
    void Click(QPoint at) { QTest::mouseClick(frame->pbIcons, Qt::LeftButton, {}, at); }

    // A press, a release, the double click (the second press) and its release.
    void DoubleClick(QPoint at)
    {
        Click(at);
        QTest::mouseDClick(frame->pbIcons, Qt::LeftButton, {}, at);
        QTest::mouseRelease(frame->pbIcons, Qt::LeftButton, {}, at);
    }

    // The two clicks set the selection's corners; every cell between them, both included, is
    // selected.
    void SelectCells(QPoint firstCorner, QPoint secondCorner)
    {
        Click(firstCorner);
        Click(secondCorner);
    }

    // A right click at the point opens the sheet's menu; then the command runs.
    void Command(QPoint at, QAction* action)
    {
        // The right-button press and release open popIcon at that point; a disabled action fails
        // the assert and ends the calling test.
        QTest::mousePress(frame->pbIcons, Qt::RightButton, {}, at);
        QTest::mouseRelease(frame->pbIcons, Qt::RightButton, {}, at);
        ASSERT_TRUE(action->isEnabled()) << action->text().toStdString();
        action->trigger();
        // Hidden so the next Command starts with the menu closed.
        frame->popIcon->hide();
    }

    // The grid values of a section as "x y w h".
    std::string Grid(const char* name) const
    {
        const TVRNKItemBase* item = game.container.FindItem(name);
        // A missing key gives an empty field, so no_width reads "1 1  1".
        return item->GetValue("inv_grid_x") + " " + item->GetValue("inv_grid_y") + " " +
               item->GetValue("inv_grid_width") + " " + item->GetValue("inv_grid_height");
    }

    // Compares picture with the sheet block whose top-left is (left, top); the assert returns at
    // the first differing pixel and reports its coordinates within picture.
    void ExpectBlock(const TBitmap& picture, int left, int top)
    {
        for (int y = 0; y < picture.Height(); ++y)
            for (int x = 0; x < picture.Width(); ++x)
                ASSERT_EQ(PixelAt(Sheet(), left + x, top + y), PixelAt(picture, x, y)) << x << "," << y;
    }

    // What pbIcons shows on screen; with the alpha view on, this differs from the sheet's colours.
    QImage Screen() { return frame->pbIcons->grab().toImage(); }

    // Declared before game and frame, so it is destroyed after them and the override stays in
    // place while the frame is torn down.
    TScriptedAnswerer errors;  // no message box may open unasked
    DialogAnswererOverride errorAnswers{errors};
    TestGameFolder game;
    std::unique_ptr<TIconEditorFrame> frame;
    // Returned by GetFocusedItem; nullptr means no item has focus.
    TVRNKItemBase* focused = nullptr;
    int modifiedCount = 0;
    std::string foundName;
};

// --- selecting with the mouse -----------------------------------------------------

struct ClickCase {
    const char* name;
    std::vector<QPoint> clicks;
    // Expected corners in pixels, (-1, -1) when a corner is unset.
    QPoint start, end;
    // True while the next click would set the second corner.
    bool secondCorner;
    const char* status;
};

TEST_F(IconEditorTest, ClicksSelectCellsAndShowThemInTheStatus)
{
    // (130, 20) is cell (2, 0) and (60, 160) is cell (1, 3), so columns 1..2 and rows 0..3 are
    // selected: start is (50 + 2, 0 + 2) = (52, 2) and end is (150 - 2, 200 - 2) = (148, 198), two
    // pixels inside the outer cells. A single click keeps its exact point as start and has no end.
    const ClickCase cases[] = {
        {"two corners", {{130, 20}, {60, 160}}, {52, 2}, {148, 198}, false,
         "X: 60,  Y: 160  |  inv_X: 1,  inv_Y: 3  (Выбран:  inv_X: 1,  inv_Y: 0,  inv_W: 2,  inv_H: 4)  "},
        {"one corner", {{75, 80}}, {75, 80}, {-1, -1}, true, "X: 75,  Y: 80  |  inv_X: 1,  inv_Y: 1  "},
        {"a third click starts anew", {{130, 20}, {60, 160}, {220, 420}}, {220, 420}, {-1, -1}, true,
         "X: 220,  Y: 420  |  inv_X: 4,  inv_Y: 8  "},
        {"the same cell twice", {{10, 10}, {40, 40}}, {2, 2}, {48, 48}, false,
         "X: 40,  Y: 40  |  inv_X: 0,  inv_Y: 0  (Выбран:  inv_X: 0,  inv_Y: 0,  inv_W: 1,  inv_H: 1)  "},
    };
    for (const ClickCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts with nothing selected, because the frame keeps the previous case's
        // corners.
        frame->ClearIconSelection();
        for (QPoint at : c.clicks)
            Click(at);
        EXPECT_EQ(frame->IconSelStart, c.start);
        EXPECT_EQ(frame->IconSelEnd, c.end);
        EXPECT_EQ(frame->IconSecondCorner, c.secondCorner);
        // The status gives the pointer's pixel and cell, and adds the selected cells as x, y,
        // width and height once both corners are set.
        EXPECT_EQ(frame->lblIconStatus->text(), Q(c.status));
    }
}

TEST_F(IconEditorTest, OneCornerShowsACrossAndAFullSelectionAFrame)
{
    // The selection is drawn in lime.
    const QRgb lime = qRgb(0, 255, 0);
    Click({75, 80});
    QImage screen = Screen();
    // One corner shows as a cross through the clicked point: its centre, a point 4 pixels left and
    // a point 4 pixels below are lime.
    EXPECT_EQ(screen.pixel(75, 80), lime);
    EXPECT_EQ(screen.pixel(71, 80), lime);
    EXPECT_EQ(screen.pixel(75, 84), lime);
    EXPECT_NE(screen.pixel(52, 60), lime);  // no frame yet

    // Cells (1, 1) and (2, 2) give a frame from (52, 52) to (148, 148).
    Click({110, 120});
    screen = Screen();
    EXPECT_EQ(screen.pixel(52, 60), lime);   // the frame's left side, 2 pixels inside the cells
    EXPECT_EQ(screen.pixel(148, 60), lime);  // its right side
    EXPECT_EQ(screen.pixel(80, 148), lime);  // its bottom
    EXPECT_NE(screen.pixel(75, 84), lime);   // the cross is gone
}

struct DoubleClickCase {
    const char* name;
    bool selectFirst;  // cells 1..2 x 0..3 selected before
    const char* focusedItem;
    QPoint at;
    QPoint start, end;
    bool secondCorner;
    // box's grid afterwards, as "x y w h".
    const char* boxGrid;
};

// A double click is a press, a release, the double click with its press, and a
// release: applying happens on the double click, the last release then starts a
// new corner when the selection was used up.
TEST_F(IconEditorTest, DoubleClickAppliesOrSelectsOneCell)
{
    // (120, 70) is cell (2, 1), selected alone as (102, 52) to (148, 98). (100, 100) lies inside
    // the 1..2 x 0..3 selection, so box takes "1 0 2 4" and the final release opens a new first
    // corner at (100, 100). With no focused item nothing is written and the selection stays.
    const DoubleClickCase cases[] = {
        {"on an empty sheet it selects the cell", false, "box", {120, 70}, {102, 52}, {148, 98}, false, "3 2 2 2"},
        {"inside a selection it applies it", true, "box", {100, 100}, {100, 100}, {-1, -1}, true, "1 0 2 4"},
        {"without a focused item the selection stays", true, nullptr, {100, 100}, {52, 2}, {148, 198}, false,
         "3 2 2 2"},
    };
    for (const DoubleClickCase& c : cases) {
        SCOPED_TRACE(c.name);
        // box goes back to 3 2 2 2 so that no case sees an earlier case's writes.
        game.container.FindItem("box")->SetValue("inv_grid_x", "3");
        game.container.FindItem("box")->SetValue("inv_grid_y", "2");
        game.container.FindItem("box")->SetValue("inv_grid_width", "2");
        game.container.FindItem("box")->SetValue("inv_grid_height", "2");
        frame->ClearIconSelection();
        if (c.selectFirst)
            SelectCells({130, 20}, {60, 160});
        focused = c.focusedItem ? game.container.FindItem(c.focusedItem) : nullptr;
        DoubleClick(c.at);
        EXPECT_EQ(frame->IconSelStart, c.start);
        EXPECT_EQ(frame->IconSelEnd, c.end);
        EXPECT_EQ(frame->IconSecondCorner, c.secondCorner);
        // No drag may stay in progress after the last release.
        EXPECT_FALSE(frame->IconDragging);
        EXPECT_EQ(Grid("box"), c.boxGrid);
    }
}

// --- applying, finding ------------------------------------------------------------

struct ApplyCase {
    const char* item;
    const char* grid;  // afterwards
    // When true, one OnModified is expected and the selection is cleared.
    bool applied;
};

TEST_F(IconEditorTest, ApplyWritesTheCellsIntoTheFocusedItem)
{
    // box takes the selected 1 0 2 4; no_width has no inv_grid_width key, so it is left as it was
    // and the selection is kept.
    const ApplyCase cases[] = {
        {"box", "1 0 2 4", true},
        {"no_width", "1 1  1", false},
    };
    for (const ApplyCase& c : cases) {
        SCOPED_TRACE(c.item);
        focused = game.container.FindItem(c.item);
        modifiedCount = 0;
        SelectCells({130, 20}, {60, 160});
        Command({100, 100}, frame->mnuApply);
        EXPECT_EQ(Grid(c.item), c.grid);
        EXPECT_EQ(modifiedCount, c.applied ? 1 : 0);
        EXPECT_EQ(frame->HasIconSelection(), !c.applied);
        if (c.applied) {
            // The written key is flagged as modified on the item.
            EXPECT_TRUE(game.container.FindItem(c.item)->IsValueModified("inv_grid_height"));
        }
    }
}

struct FindCase {
    const char* name;
    QPoint first, second;
    const char* found;  // "" when none
};

TEST_F(IconEditorTest, FindObjectTakesTheCoveringOrTheLargestOverlap)
{
    // (160, 110) is cell (3, 2), inside box at 3 2 2 2. Cells 1..3 of row 4 overlap two_cells
    // (columns 0..2) in two cells and one_cell (columns 3..4) in one, so two_cells wins. Cell (4,
    // 7) could only match not_whole, whose x of 4.5 is not whole, so nothing is found.
    const FindCase cases[] = {
        {"one cell inside a 2 x 2 icon", {160, 110}, {160, 110}, "box"},
        {"3 x 1 shared by 2 and by 1 cells", {60, 210}, {160, 210}, "two_cells"},
        {"a cell of no section (one with a non-whole value is skipped)", {220, 360}, {220, 360}, ""},
    };
    for (const FindCase& c : cases) {
        SCOPED_TRACE(c.name);
        foundName.clear();
        // A local answerer records this case's boxes, so the expected warning does not reach the
        // fixture's errors.
        TScriptedAnswerer answerer;
        DialogAnswererOverride answers(answerer);
        frame->ClearIconSelection();
        SelectCells(c.first, c.second);
        Command(c.first, frame->mnuIconObj);
        EXPECT_EQ(foundName, c.found);
        // Exactly one warning box appears, and only when nothing is found.
        if (*c.found) {
            EXPECT_TRUE(answerer.Requests.empty());
        } else {
            ASSERT_EQ(answerer.Requests.size(), 1u);
            EXPECT_EQ(answerer.Requests[0].Msg, Q("Объект для выбранной иконки не найден."));
            EXPECT_EQ(answerer.Requests[0].DlgType, mtWarning);
        }
    }
}

struct ShowCase {
    const char* name;
    const char* x;
    const char* y;
    const char* w;
    const char* h;
    QPoint start, end;  // (-1, -1) when nothing is selected
};

TEST_F(IconEditorTest, ShowItemIconSelectsTheFocusedItemsCells)
{
    // Columns 1..2 of row 2 give (52, 102) to (148, 148). A non-number, a width of 6 on a
    // five-column sheet, and an x whose pixel position (2147483000 times 50) exceeds any int each
    // leave nothing selected.
    const ShowCase cases[] = {
        {"whole numbers", "1", "2", "2", "1", {52, 102}, {148, 148}},
        {"not a whole number", "1", "x", "2", "1", {-1, -1}, {-1, -1}},
        {"wider than the sheet", "0", "0", "6", "1", {-1, -1}, {-1, -1}},
        {"cells beyond any pixel coordinate", "2147483000", "0", "1", "1", {-1, -1}, {-1, -1}},
    };
    focused = game.container.FindItem("box");
    for (const ShowCase& c : cases) {
        SCOPED_TRACE(c.name);
        focused->SetValue("inv_grid_x", c.x);
        focused->SetValue("inv_grid_y", c.y);
        focused->SetValue("inv_grid_width", c.w);
        focused->SetValue("inv_grid_height", c.h);
        frame->ClearIconSelection();
        frame->mnuShowIconClick();
        EXPECT_EQ(frame->IconSelStart, c.start);
        EXPECT_EQ(frame->IconSelEnd, c.end);
    }
}

TEST_F(IconEditorTest, TheStatusNeverShowsAPointOffTheSheet)
{
    // The mouse is elsewhere (over the tree, say) while the page changes.
    QCursor::setPos(frame->pbIcons->mapToGlobal(QPoint(745, 499)));
    // Setting the container again redraws the status, which shows only its two spaces while the
    // pointer is off the sheet.
    frame->SetContainer(&game.container);
    EXPECT_EQ(frame->lblIconStatus->text(), Q("  "));
    focused = game.container.FindItem("box");
    // Selects box's cells 3 2 2 2, shown in the status after the move.
    frame->mnuShowIconClick();
    QTest::mouseMove(frame->pbIcons, {60, 160});
    EXPECT_EQ(frame->lblIconStatus->text(),
              Q("X: 60,  Y: 160  |  inv_X: 1,  inv_Y: 3  (Выбран:  inv_X: 3,  inv_Y: 2,  inv_W: 2,  inv_H: 2)  "));
    // Off the sheet again: the last point on it stays.
    QCursor::setPos(frame->pbIcons->mapToGlobal(QPoint(-30, 700)));
    // Clearing redraws the status without the selection part, keeping the last point that was on
    // the sheet.
    frame->ClearIconSelection();
    EXPECT_EQ(frame->lblIconStatus->text(), Q("X: 60,  Y: 160  |  inv_X: 1,  inv_Y: 3  "));
}

struct DropCase {
    const char* name;
    bool selected;
    const char* mimeType;
    const char* item;
    // Whether CanDropOnItem should accept.
    bool accepted;
};

TEST_F(IconEditorTest, TheSelectionDropsOnItemsWithCellKeys)
{
    // A drop is accepted only with a selection, the icon-cells MIME type and a target section that
    // has grid keys; plain has only cost.
    const DropCase cases[] = {
        {"an item with cells", true, IconCellsMimeType, "scope", true},
        {"a section without cells", true, IconCellsMimeType, "plain", false},
        {"no selection", false, IconCellsMimeType, "scope", false},
        {"another drag", true, "text/plain", "scope", false},
    };
    for (const DropCase& c : cases) {
        SCOPED_TRACE(c.name);
        frame->ClearIconSelection();
        if (c.selected)
            SelectCells({130, 20}, {60, 160});
        QMimeData data;
        data.setData(c.mimeType, "cells");
        EXPECT_EQ(frame->CanDropOnItem(&data, game.container.FindItem(c.item)), c.accepted);
    }
    // A real payload from CreateDragData is then dropped on scope, which takes the selected 1 0 2
    // 4 while the selection is cleared.
    SelectCells({130, 20}, {60, 160});
    frame->DropOnItem(frame->CreateDragData().get(), game.container.FindItem("scope"));
    EXPECT_EQ(Grid("scope"), "1 0 2 4");
    EXPECT_FALSE(frame->HasIconSelection());
}

// --- pictures ---------------------------------------------------------------------

TEST_F(IconEditorTest, CopyAndPasteKeepAlpha)
{
    // The pattern is written straight into the bottom-right cell at (200, 400), then the sheet is
    // marked unmodified so that only the paste can set the flag again.
    const TDIBV5Bitmap pattern = Pattern(50, 50);
    for (int y = 0; y < 50; ++y)
        std::memcpy(Sheet().ScanLine(400 + y) + 200 * 4, pattern.ScanLine(y), 50 * 4);
    Sheet().SetModified(false);

    // Both corners lie in cell (4, 8), so the selection is that one cell.
    SelectCells({210, 410}, {240, 440});
    Command({220, 420}, frame->mnuIconCopy);
    // The clipboard holds a DIBV5 record: the header plus 50 x 50 pixels of 4 bytes each, so alpha
    // travels with the copy.
    const QByteArray record = QGuiApplication::clipboard()->mimeData()->data(DIBV5MimeType);
    EXPECT_EQ(record.size(), int(DIBV5HeaderSize + 50 * 50 * 4));

    // The paste goes into cell (3, 8) and must reproduce the pattern at (150, 400) byte for byte.
    SelectCells({160, 410}, {160, 410});
    modifiedCount = 0;
    Command({160, 420}, frame->mnuIconPaste);
    ExpectBlock(pattern, 150, 400);
    EXPECT_TRUE(Sheet().Modified());
    EXPECT_TRUE(game.container.IsModified());
    // One OnModified per paste.
    EXPECT_EQ(modifiedCount, 1);
}

TEST_F(IconEditorTest, PasteWithoutSelectionPutsThePictureUnscaledAtTheRightClickedCell)
{
    const TDIBV5Bitmap pattern = Pattern(20, 10);
    pattern.SaveToClipboard();
    // (120, 70) is in cell (2, 1); with nothing selected, the 20 x 10 picture lands at that cell's
    // top-left, (100, 50), at its own size.
    Command({120, 70}, frame->mnuIconPaste);
    ExpectBlock(pattern, 100, 50);
}

TEST_F(IconEditorTest, ImportOfA24BitPictureKeysItsBottomLeftColourAndScalesIt)
{
    // Red on top, white below: white (the bottom-left colour) becomes transparent.
    const std::string file = game.dir.WriteBytes("red_white.bmp", Bmp24(10, 10, [](int, int y) {
        // Pixel is B, G, R, A, so {0, 0, 255, 0} is red.
        return y < 5 ? Pixel{0, 0, 255, 0} : Pixel{255, 255, 255, 0};
    }));
    TScriptedFileChooser chooser;
    FileDialogChooserOverride choose{chooser};
    chooser.Answers.push_back({QString::fromStdString(file)});
    // Cells 0..1 by 0..1 form a 100 x 100 block, so the 10 x 10 picture is scaled tenfold: red
    // covers rows 0..49 and white covers rows 50..99.
    SelectCells({10, 10}, {60, 60});
    Command({20, 20}, frame->mnuIconImport);
    // Exactly one open dialog was shown, limited to bitmaps and defaulting to the bmp suffix.
    ASSERT_EQ(chooser.Requests.size(), 1u);
    EXPECT_FALSE(chooser.Requests[0].Save);
    EXPECT_EQ(chooser.Requests[0].Filters, QStringList{QStringLiteral("Bitmaps (*.bmp)")});
    EXPECT_EQ(chooser.Requests[0].DefaultSuffix, QStringLiteral("bmp"));
    // Every third pixel is checked, and rows 40..59 are skipped because the scaler blends colours
    // across the border at row 50.
    for (int y = 0; y < 100; y += 3)
        for (int x = 0; x < 100; x += 3) {
            if (y < 40) {
                // Opaque red, give or take the scaler's rounding.
                const Pixel p = PixelAt(Sheet(), x, y);
                ASSERT_TRUE(p[0] == 0 && p[1] == 0 && p[2] >= 253 && p[3] >= 253) << x << "," << y;
            } else if (y >= 60) {
                // The keyed white becomes fully transparent black.
                ASSERT_EQ(PixelAt(Sheet(), x, y), (Pixel{0, 0, 0, 0})) << x << "," << y;
            }
        }
}

TEST_F(IconEditorTest, ExportedBmpKeepsAlphaAndImportsBack)
{
    const TDIBV5Bitmap pattern = Pattern(50, 50);
    for (int y = 0; y < 50; ++y)
        std::memcpy(Sheet().ScanLine(400 + y) + 200 * 4, pattern.ScanLine(y), 50 * 4);
    const std::string file = game.dir.Path() + "cell.bmp";
    TScriptedFileChooser chooser;
    FileDialogChooserOverride choose{chooser};
    // One answer for the save dialog and one for the later import, both with the same path.
    chooser.Answers = {{QString::fromStdString(file)}, {QString::fromStdString(file)}};

    // Cell (4, 8), where the pattern was written.
    SelectCells({210, 410}, {210, 410});
    Command({220, 420}, frame->mnuIconSave);
    ASSERT_EQ(chooser.Requests.size(), 1u);
    EXPECT_TRUE(chooser.Requests[0].Save);
    EXPECT_EQ(chooser.Requests[0].Filters, QStringList{QStringLiteral("Bitmaps (*.bmp)")});
    TBitmap saved;
    std::string error;
    // The saved file reads back as a 32-bit 50 x 50 picture whose every byte, alpha included,
    // equals the pattern.
    ASSERT_TRUE(LoadBmpFile(file, saved, error)) << error;
    EXPECT_EQ(saved.PixelFormat(), TPixelFormat::pf32bit);
    ASSERT_EQ(saved.Width(), 50);
    ASSERT_EQ(saved.Height(), 50);
    for (int y = 0; y < 50; ++y)
        ASSERT_EQ(std::memcmp(saved.ScanLine(y), pattern.ScanLine(y), 50 * 4), 0) << y;

    // Imported into cell (0, 7), the file, being exactly one cell in size, must appear at (0, 350)
    // unchanged.
    SelectCells({10, 360}, {10, 360});
    Command({20, 370}, frame->mnuIconImport);
    ExpectBlock(pattern, 0, 350);
}

// A disk that fills up while a cell is saved over an earlier picture: that
// file stays whole, and one box says why as a failed save does.
TEST_F(IconEditorTest, ACellSavedOntoAFullDiskKeepsTheOldFileAndSaysWhy)
{
    // Contents that must survive the failed save.
    const std::string old = "an earlier picture";
    const std::string file = game.dir.WriteBytes("cell.bmp", old);
    TScriptedFileChooser chooser;
    FileDialogChooserOverride choose{chooser};
    chooser.Answers = {{QString::fromStdString(file)}};
    SelectCells({210, 410}, {210, 410});
    TModalBoxes boxes;
    {
        // The full disk lasts only for the save command; the checks run after the block ends.
        FullDisk full(file);
        Command({220, 420}, frame->mnuIconSave);
    }
    ASSERT_EQ(boxes.Shown.size(), 1u);
    // The single box includes the system's text for ENOSPC and starts with the failed-save message
    // naming the file.
    EXPECT_TRUE(boxes.Shown[0].contains(QString::fromLocal8Bit(std::strerror(ENOSPC)))) << boxes.Shown[0].toStdString();
    EXPECT_TRUE(boxes.Shown[0].startsWith("Не удалось сохранить \"" + QString::fromStdString(file) + "\""))
        << boxes.Shown[0].toStdString();
    EXPECT_EQ(TempFolder::ReadBytes(file), old);
    // No ".tmp" file is left beside the target.
    EXPECT_FALSE(std::filesystem::exists(file + ".tmp"));
}

TEST_F(IconEditorTest, ClearMakesTheCellsTransparentBlackAndTheAlphaViewShowsIt)
{
    // An opaque pixel of the rifle, and one of the cell beside the cleared ones.
    std::optional<QPoint> opaque;
    // Away from the grid lines and the selection's frame.
    for (int y = 5; y < 45 && !opaque; ++y)
        for (int x = 5; x < 95 && !opaque; ++x)
            if (x != 50 && PixelAt(Sheet(), x, y)[3] == 255)
                opaque = QPoint(x, y);
    // The test needs a fully opaque pixel in the rifle's part of row 0.
    ASSERT_TRUE(opaque);
    // Cell (2, 0) starts at x = 100, just past the cells cleared below, and must keep this pixel.
    const Pixel beside = PixelAt(Sheet(), 100, 0);

    // The alpha view shows each pixel's alpha, so opaque shows as white and transparent as black.
    userInput::ClickButton(frame->cbxShowAlpha);
    EXPECT_EQ(Screen().pixel(opaque->x(), opaque->y()), qRgb(255, 255, 255));

    // Cells 0..1 of row 0, pixels 0..99 by 0..49.
    SelectCells({10, 10}, {60, 10});
    Command({20, 20}, frame->mnuIconDelete);
    for (int y = 0; y < 50; ++y)
        for (int x = 0; x < 100; ++x)
            ASSERT_EQ(PixelAt(Sheet(), x, y), (Pixel{0, 0, 0, 0})) << x << "," << y;
    EXPECT_EQ(PixelAt(Sheet(), 100, 0), beside);
    EXPECT_EQ(Screen().pixel(opaque->x(), opaque->y()), qRgb(0, 0, 0));
    EXPECT_TRUE(game.container.IsModified());

    // Reloading brings the sheet of the file back, unmodified.
    frame->mnuIconReloadClick();
    EXPECT_EQ(PixelAt(Sheet(), opaque->x(), opaque->y())[3], 255);
    EXPECT_FALSE(Sheet().Modified());
}

// The page keeps the sheet it drew until the sheet changes: every change shows.
TEST_F(IconEditorTest, EveryChangeOfTheSheetShows)
{
    const QPoint at(210, 410);  // inside the cell at (200, 400), off the grid lines
    // The file's colour at this point, expected back after the reload.
    const QRgb fromFile = Screen().pixel(at);
    auto filled = [](int size, Pixel pixel) {
        auto picture = std::make_unique<TDIBV5Bitmap>();
        picture->SetSize(size, size);
        for (int y = 0; y < size; ++y)
            for (int x = 0; x < size; ++x)
                SetPixel(*picture, x, y, pixel);
        return picture;
    };

    // A 48 x 48 opaque green square; with nothing selected the paste puts it at the cell's
    // top-left (200, 400), which covers the test point.
    filled(48, {0, 255, 0, 255})->SaveToClipboard();
    Command(at, frame->mnuIconPaste);
    EXPECT_EQ(Screen().pixel(at), qRgb(0, 255, 0));

    // The alpha view is switched on and then off again; each switch must redraw.
    userInput::ClickButton(frame->cbxShowAlpha);
    EXPECT_EQ(Screen().pixel(at), qRgb(255, 255, 255));
    userInput::ClickButton(frame->cbxShowAlpha);
    EXPECT_EQ(Screen().pixel(at), qRgb(0, 255, 0));

    SelectCells(at, at);
    Command(at, frame->mnuIconDelete);
    EXPECT_EQ(Screen().pixel(at), qRgb(0, 0, 0));

    // The window's "Перезагрузить иконки" calls this (the page has no entry of
    // its own for it; the window's menu is tested with the window).
    frame->mnuIconReloadClick();
    EXPECT_EQ(Screen().pixel(at), fromFile);

    // A folder loaded again brings a sheet of its own (the window hands it on so).
    const int size = std::max(Sheet().Width(), Sheet().Height());
    // {255, 0, 0, 255} is blue in B, G, R, A order, hence qRgb(0, 0, 255) on screen.
    game.container.IconSheet = filled(size, {255, 0, 0, 255});
    // Called as the window does after a folder loads, so the page draws the new sheet.
    frame->SizeToSheet();
    EXPECT_EQ(Screen().pixel(at), qRgb(0, 0, 255));
}

TEST_F(IconEditorTest, SavedSheetHoldsThePastedCellsAfterReloading)
{
    // 4 x 4 blocks of one colour each, alpha 0 or 255: DXT keeps them.
    const Pixel tiles[] = {{0, 0, 255, 255}, {0, 0, 0, 0}, {0, 255, 0, 255}, {255, 255, 255, 255}};
    TDIBV5Bitmap picture;
    picture.SetSize(48, 48);
    for (int y = 0; y < 48; ++y)
        for (int x = 0; x < 48; ++x)
            SetPixel(picture, x, y, tiles[(x / 4 + y / 4) % 4]);
    picture.SaveToClipboard();
    Command({210, 410}, frame->mnuIconPaste);  // no selection: at the cell's top-left (200, 400)
    ASSERT_TRUE(Sheet().Modified());

    // Writes the sheet into the folder's DDS file, which a fresh container then loads.
    game.container.SaveIconSheet();
    TVrnkContainer reloaded;
    ASSERT_TRUE(reloaded.LoadGameFolder(game.dir.Path()));
    ASSERT_TRUE(reloaded.IconSheet);
    for (int y = 0; y < 48; ++y)
        for (int x = 0; x < 48; ++x) {
            const Pixel want = tiles[(x / 4 + y / 4) % 4];
            const Pixel got = PixelAt(*reloaded.IconSheet, 200 + x, 400 + y);
            // Alpha must come back exact, while colour may differ by up to 4 per channel for
            // compression loss.
            ASSERT_EQ(got[3], want[3]) << x << "," << y;
            if (want[3] == 0)
                continue;  // the colour of transparent pixels is the compressor's choice
            for (int c = 0; c < 3; ++c) {
                ASSERT_NEAR(got[c], want[c], 4) << x << "," << y << " channel " << c;
            }
        }
}

// A save writes the edited cells' blocks anew and keeps every other block's bytes.
TEST_F(IconEditorTest, SavingKeepsTheBytesOfEveryBlockOutsideTheEditedCells)
{
    const std::string file = game.dir.Path() + "textures/ui/ui_icon_equipment.dds";
    // Bmp24 discards the callback's alpha; the colour changes per pixel, so the imported cell
    // differs from the empty cells it replaces.
    const std::string picture = game.dir.WriteBytes("import.bmp", Bmp24(10, 10, [](int x, int y) {
        return Pixel{uint8_t(20 * x), uint8_t(250 - 20 * y), 128, 0};
    }));
    TScriptedFileChooser chooser;
    FileDialogChooserOverride choose{chooser};
    chooser.Answers.push_back({QString::fromStdString(picture)});
    const struct {
        const char* name;
        QPoint cell;  // its top-left pixel; rows 3 to 7 of the sample are empty
        QAction* action;
    } steps[] = {{"paste", {150, 300}, frame->mnuIconPaste}, {"import", {50, 250}, frame->mnuIconImport}};
    std::string before = TempFolder::ReadBytes(file);
    for (const auto& step : steps) {
        SCOPED_TRACE(step.name);
        // Refilled every step, though only the paste step reads it.
        Pattern(50, 50).SaveToClipboard();
        const QPoint inside = step.cell + QPoint(10, 10);
        SelectCells(inside, inside);
        Command(inside, step.action);
        ASSERT_TRUE(Sheet().Modified());
        game.container.SaveIconSheet();
        const std::string after = TempFolder::ReadBytes(file);
        // Blocks are rewritten in place, so the file keeps its size.
        ASSERT_EQ(after.size(), before.size());
        // Compares the DXT5 units of both files against the 50 x 50 cell: none outside may change,
        // none inside may keep its bytes, and at least one inside must change.
        const DdsUnitChanges changes = CompareDdsUnits(before, after, IL_DXT5, Sheet().Width(), Sheet().Height(), 1,
                                                       step.cell.x(), step.cell.y(), step.cell.x() + 50,
                                                       step.cell.y() + 50);
        EXPECT_EQ(changes.changedOutside, 0);
        EXPECT_EQ(changes.keptInside, 0);
        EXPECT_GT(changes.changedInside, 0);
        // The next step is compared against this save.
        before = after;
    }

    // A save with nothing changed writes nothing.
    std::filesystem::remove(file + ".bak");
    game.container.SaveIconSheet();
    EXPECT_EQ(TempFolder::ReadBytes(file), before);
    EXPECT_FALSE(std::filesystem::exists(file + ".bak"));
}

struct EdgeCase {
    const char* name;
    QPoint first, second;  // the second corner beyond the sheet's right edge (250)
    int copiedWidth;       // 0: refused, the clipboard keeps what it had
};

// A selection reaching past the sheet works on the part inside it; one larger
// than the sheet is refused.
TEST_F(IconEditorTest, CellCommandsClipToTheSheetAndRefuseBlocksLargerThanIt)
{
    // (220, 10) and (270, 10) are cells (4, 0) and (5, 0); column 5 lies past the 250-pixel edge,
    // so the copy is 100 wide. (10, 60) to (340, 60) spans columns 0..6, 350 pixels, wider than
    // the sheet, so copy and clear do nothing.
    const EdgeCase cases[] = {
        {"two cells, one outside", {220, 10}, {270, 10}, 100},
        {"seven cells wide", {10, 60}, {340, 60}, 0},
    };
    for (const EdgeCase& c : cases) {
        SCOPED_TRACE(c.name);
        // A 1 x 1 picture put on the clipboard first shows whether the copy replaced it.
        Pattern(1, 1).SaveToClipboard();
        const std::vector<uint8_t> before(Sheet().Bits(), Sheet().Bits() + Sheet().ByteCount());
        frame->ClearIconSelection();
        SelectCells(c.first, c.second);
        Command(c.first, frame->mnuIconCopy);
        TDIBV5Bitmap copied;
        ASSERT_TRUE(copied.LoadFromClipboard());
        EXPECT_EQ(copied.Width(), c.copiedWidth ? c.copiedWidth : 1);
        Command(c.first, frame->mnuIconDelete);
        const std::vector<uint8_t> after(Sheet().Bits(), Sheet().Bits() + Sheet().ByteCount());
        if (!c.copiedWidth) {
            EXPECT_EQ(after, before);
            continue;
        }
        // Column 60 of the copy is sheet x 260, off the sheet, and comes out transparent black.
        EXPECT_EQ(PixelAt(copied, 60, 10), (Pixel{0, 0, 0, 0}));  // outside the sheet
        // Only the part on the sheet, x 200..249, is cleared.
        for (int y = 0; y < 50; ++y)
            for (int x = 200; x < 250; ++x)
                ASSERT_EQ(PixelAt(Sheet(), x, y), (Pixel{0, 0, 0, 0})) << x << "," << y;
    }
}

// --- scrolling --------------------------------------------------------------------

struct WheelCase {
    const char* name;
    bool ctrl;
    int angle;  // negative: wheel down
    // Expected scroll bar values after the event.
    int horizontal, vertical;
};

TEST_F(IconEditorTest, WheelScrollsByOneCellAndCtrlScrollsSideways)
{
    // Starting from 50 across and 100 down, one notch of 120 moves by one 50-pixel cell; with Ctrl
    // the vertical wheel scrolls sideways, with down going right.
    const WheelCase cases[] = {
        {"ctrl + down goes right", true, -120, 100, 100},
        {"ctrl + up goes left", true, 120, 0, 100},
        {"down goes down", false, -120, 50, 150},
        {"up goes up", false, 120, 50, 50},
    };
    // The smaller frame leaves the sheet larger than the view, so both scroll bars have room to
    // move.
    frame->resize(150, 200);
    for (const WheelCase& c : cases) {
        SCOPED_TRACE(c.name);
        frame->ScrollBox->horizontalScrollBar()->setValue(50);
        frame->ScrollBox->verticalScrollBar()->setValue(100);
        QWidget* viewport = frame->ScrollBox->viewport();
        // A purely vertical angle delta sent to the viewport; Ctrl is the only modifier that
        // changes its direction.
        QWheelEvent wheel(QPointF(10, 10), viewport->mapToGlobal(QPointF(10, 10)), QPoint(), QPoint(0, c.angle),
                          Qt::NoButton, c.ctrl ? Qt::ControlModifier : Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(viewport, &wheel);
        EXPECT_EQ(frame->ScrollBox->horizontalScrollBar()->value(), c.horizontal);
        EXPECT_EQ(frame->ScrollBox->verticalScrollBar()->value(), c.vertical);
    }
}

}  // namespace
