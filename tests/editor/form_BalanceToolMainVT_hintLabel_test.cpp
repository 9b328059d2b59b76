// The hint on "Свойства" ("Выберите объект в дереве слева") stays hidden
// behind the focused object's frame.
#include "common/TempFolder.h"
#include "editor/form_BalanceToolMainVT.h"
#include "editor/frm_BaseEditFrame.h"
#include "editor/typ_ObjectTreeModel.h"
#include "editor/typ_ObjectTreeView.h"
#include "model/typ_vrnkContainer.h"
#include "platform/iniFile.h"
#include "support/AppPath.h"
#include "support/ui/ChldFrame.h"
#include "support/ui/dlg_message.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QLabel>
#include <QTest>
#include <QTimer>

#include <filesystem>

// Opens the main window on a temporary copy of the sample game data and focuses wpn_ak74 with a
// real click in the tree. It then checks that the edit tab renders the same with Label1 shown and
// hidden, so the focused object's frame fully covers the hint.
TEST(MainWindowHint, FocusedObjectsFrameCoversTheHint)
{
    SetRussianMessageTexts();
    auto ini = TMemIniFile::Shared(AppName().IniFileName());
    ini->Refresh();
    // Clears anything stored under the window's name in the shared ini file, so earlier runs
    // cannot change this window's state.
    ini->EraseSection("RAzedezoDivoViriDoviZE");
    ini->UpdateFile();
    TempFolder folder;
    std::filesystem::copy(VRNK_SOURCE_DIR "/samples/gamedata", folder.Path() + "gamedata",
                          std::filesystem::copy_options::recursive);
    RAzedezoDivoViriDoviZE w(QStringList{QString::fromStdString(folder.Path() + "gamedata/")});
    w.show();
    QCoreApplication::processEvents();

    TTreeNode* node = w.FindObjectNode(w.Container()->FindItem("wpn_ak74"));
    ASSERT_NE(node, nullptr);
    const QModelIndex index = w.TreeModel->IndexOf(node);
    w.ObjectTree->scrollTo(index);
    QTest::mouseClick(w.ObjectTree->viewport(), Qt::LeftButton, {}, w.ObjectTree->visualRect(index).center());
    // The click only starts the tree-change pause; stopping it and firing timeout directly applies
    // the focus now.
    if (w.tmTreeChange->isActive()) {
        w.tmTreeChange->stop();
        QMetaObject::invokeMethod(w.tmTreeChange, "timeout");
    }
    QCoreApplication::processEvents();
    ASSERT_NE(w.EditFrame, nullptr);
    ASSERT_TRUE(w.EditFrame->isVisible());

    const QImage withHint = w.tabEdit->grab().toImage();
    // If any pixel of the label painted through the frame, hiding it would change the second grab.
    w.Label1->hide();
    const QImage withoutHint = w.tabEdit->grab().toImage();
    EXPECT_TRUE(withHint == withoutHint) << "the hint shows through the frame";
}
