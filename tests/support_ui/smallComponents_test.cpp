/*
 * Tests three small widgets: a group box whose caption has its own font and colour, a progress bar
 * whose colour is set before it is shown, and the folder browser. The folder tests split browsing
 * into CreateDialog and Finish, so a dialog can be filled and accepted without running it modally.
 * Execute is tested with a zero-delay timer that rejects the modal dialog.
 */
#include <gtest/gtest.h>

#include "common/TempFolder.h"
#include "support/ui/BKGroupBox.h"
#include "support/ui/ColoredProgressBar.h"
#include "support/ui/dlgBrowseFolder.h"

#include <QApplication>
#include <QFileDialog>
#include <QRadioButton>
#include <QTimer>

TEST(BKGroupBox, CaptionHasItsOwnFontWhileChildrenKeepTheBoxFont)
{
    TBKGroupBox box("Conditions");
    auto* child = new QRadioButton("one", &box);
    EXPECT_EQ(box.CaptionFont().family(), "Arial");
    EXPECT_EQ(box.CaptionColor(), QColor(Qt::darkBlue));
    QFont big = box.font();
    big.setPointSize(20);
    big.setBold(true);
    box.SetCaptionFont(big);
    box.resize(200, 100);
    // grab() renders the box, so the caption painting runs before the font checks.
    box.grab();  // paints the caption
    EXPECT_EQ(child->font(), box.font());
    EXPECT_NE(child->font(), box.CaptionFont());
}

TEST(ColoredProgressBar, ColourSetBeforeShowingIsTheBarColour)
{
    TColoredProgressBar bar;
    EXPECT_EQ(bar.Color(), QColor(Qt::black));
    bar.SetColor(Qt::darkBlue);
    bar.show();
    // The chosen colour lands in the palette's Highlight role.
    EXPECT_EQ(bar.palette().color(QPalette::Highlight), QColor(Qt::darkBlue));
}

TEST(BrowseForFolderDialog, CancelledLeavesNoFolderAlsoAfterAnEarlierChoice)
{
    TempFolder dir;
    TBrowseForFolderDialog browse;
    browse.StartFolder = QString::fromStdString(dir.Path());
    auto dialog = browse.CreateDialog();
    EXPECT_EQ(dialog->fileMode(), QFileDialog::Directory);
    dialog->selectFile(QString::fromStdString(dir.Path()));
    // Finish given Accepted returns true and takes the selection as the folder.
    ASSERT_TRUE(browse.Finish(*dialog, QDialog::Accepted));
    EXPECT_FALSE(browse.FolderPath().isEmpty());

    // The timer rejects the modal dialog once Execute's loop starts; the rejection must clear the
    // folder chosen above.
    QTimer::singleShot(0, [] {
        if (auto* d = qobject_cast<QDialog*>(QApplication::activeModalWidget()))
            d->reject();
    });
    EXPECT_FALSE(browse.Execute());
    EXPECT_TRUE(browse.FolderPath().isEmpty());
}

TEST(BrowseForFolderDialog, AChosenFileGivesItsFolder)
{
    TempFolder dir;
    const std::string file = dir.WriteBytes("sub/a.ltx", "x");
    TBrowseForFolderDialog browse;
    auto dialog = browse.CreateDialog();
    dialog->setFileMode(QFileDialog::AnyFile);
    dialog->selectFile(QString::fromStdString(file));
    ASSERT_TRUE(browse.Finish(*dialog, QDialog::Accepted));
    EXPECT_EQ(browse.FolderPath(), QString::fromStdString(file));
    // FolderPath keeps the chosen file itself, while SelectedFolder gives its containing folder
    // ending in "sub/".
    EXPECT_EQ(browse.SelectedFolder(), QString::fromStdString(dir.Path() + "sub/"));
}
