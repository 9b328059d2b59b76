#include <gtest/gtest.h>

#include "common/TempFolder.h"
#include "support/ui/BKSplitter.h"
#include "support/ui/FormStorage.h"

#include <QApplication>
#include <QCheckBox>
#include <QGuiApplication>
#include <QLineEdit>
#include <QScreen>
#include <QTabWidget>
#include <QTest>

#include <algorithm>
#include <string>
#include <utility>

namespace {

// A frame with a check box, an edit, a tab page and a panel beside a splitter.
struct Frame {
    Frame() : bar(Qt::Horizontal, &root)
    {
        root.setObjectName("WeaponArmorFrame");
        box = new QCheckBox(&root);
        box->setObjectName("radOutfits");
        edit = new QLineEdit(&root);
        edit->setObjectName("edtKH");
        tabs = new QTabWidget(&root);
        tabs->setObjectName("PageControl");
        for (const char* name : {"tab_P", "tabHUD"}) {
            auto* page = new QWidget;
            page->setObjectName(name);
            tabs->addTab(page, name);
        }
        panel = new QWidget;
        panel->setObjectName("pnlTree");
        bar.addWidget(panel);
        bar.addWidget(new QWidget);
        bar.resize(500, 300);
        bar.setSizes({200, 292});
        root.resize(600, 400);
        root.show();
        QApplication::processEvents();
    }
    void Store(TFormStorage& store, const std::string& file) const
    {
        store.IniFileName = file;
        store.IniSection = "RAzedezoDivoViriDoviZEWeaponArmorFrame";
        store.StoredProps = {"radOutfits.Checked", "edtKH.Text", "pnlTree.Width", "PageControl.ActivePage"};
    }
    QWidget root;
    TBKSplitter bar;
    QCheckBox* box;
    QLineEdit* edit;
    QTabWidget* tabs;
    QWidget* panel;
};

}  // namespace

TEST(FormStorage, WritesAndRestoresACheckBoxATextASplitterSizeAndAPage)
{
    TempFolder dir;
    const std::string file = dir.Path() + "Editor.INI";
    {
        Frame f;
        f.box->setChecked(true);
        f.edit->setText(QString::fromUtf8("1.5 раза"));
        f.bar.setSizes({240, 252});
        f.tabs->setCurrentIndex(1);
        TFormStorage store(&f.root);
        f.Store(store, file);
        ASSERT_TRUE(store.SaveFormPlacement());
    }
    EXPECT_EQ(TempFolder::ReadBytes(file),
              "[RAzedezoDivoViriDoviZEWeaponArmorFrame]\r\n"
              "radOutfits.Checked=1\r\n"
              "edtKH.Text=1.5 \xF0\xE0\xE7\xE0\r\n"
              "pnlTree.Width=240\r\n"
              "PageControl.ActivePage=tabHUD\r\n");

    Frame g;
    TFormStorage store(&g.root);
    g.Store(store, file);
    store.RestoreFormPlacement();
    QApplication::processEvents();
    EXPECT_TRUE(g.box->isChecked());
    EXPECT_EQ(g.edit->text(), QString::fromUtf8("1.5 раза"));
    EXPECT_EQ(g.panel->width(), 240);
    EXPECT_EQ(g.tabs->currentWidget()->objectName(), "tabHUD");
}

TEST(FormStorage, PropertiesWithoutAStoredValueKeepTheirs)
{
    TempFolder dir;
    Frame f;
    f.edit->setText("1.0");
    TFormStorage store(&f.root);
    f.Store(store, dir.Path() + "empty.INI");
    store.RestoreFormPlacement();
    EXPECT_EQ(f.edit->text(), "1.0");
    EXPECT_FALSE(f.box->isChecked());
}

TEST(FormStorage, StoresShareOneFileAndKeepEachOthersSections)
{
    TempFolder dir;
    const std::string file = dir.Path() + "shared.INI";
    Frame a;
    TFormStorage first(&a.root);
    a.Store(first, file);
    first.IniSection = "First";
    TFormStorage second(&a.root);
    a.Store(second, file);
    second.IniSection = "Second";
    a.edit->setText("one");
    ASSERT_TRUE(first.SaveFormPlacement());
    a.edit->setText("two");
    ASSERT_TRUE(second.SaveFormPlacement());
    const std::string text = TempFolder::ReadBytes(file);
    EXPECT_NE(text.find("[First]\r\nradOutfits.Checked=0\r\nedtKH.Text=one"), std::string::npos);
    EXPECT_NE(text.find("[Second]\r\nradOutfits.Checked=0\r\nedtKH.Text=two"), std::string::npos);
}

// A window started as the program starts its main one: its stored place
// restored before it shows; once it is on screen its place is saved again.
struct StoredWindow {
    TempFolder dir;
    const std::string file = dir.Path() + "Window.INI";

    void Store(int left, int top, int width, int height) const
    {
        dir.WriteBytes("Window.INI", "[RAzedezoDivoViriDoviZE]\r\nLeft=" + std::to_string(left) + "\r\nTop=" +
                                         std::to_string(top) + "\r\nWidth=" + std::to_string(width) +
                                         "\r\nHeight=" + std::to_string(height) + "\r\nMaximized=0\r\n");
    }
    // The client area and the frame around it, as placed.
    std::pair<QRect, QRect> Start() const
    {
        QWidget window;
        window.setObjectName("RAzedezoDivoViriDoviZE");
        window.resize(300, 200);
        TFormStorage store(&window);
        store.IniFileName = file;
        store.IniSection = "RAzedezoDivoViriDoviZE";
        store.StoreWindowPlacement = true;
        store.RestoreFormPlacement();
        window.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&window));
        QApplication::processEvents();
        const std::pair<QRect, QRect> placed{window.geometry(), window.frameGeometry()};
        EXPECT_TRUE(store.SaveFormPlacement());
        return placed;
    }
};

std::string Text(const QRect& r)
{
    return std::to_string(r.x()) + "," + std::to_string(r.y()) + " " + std::to_string(r.width()) + "x" +
           std::to_string(r.height());
}

// The stored place is the client area's. Start after start the window comes
// back to it, not beside it by its frame; a place that no screen shows comes
// whole onto one.
TEST(FormStorage, AWindowComesBackToItsPlaceAtEveryStartAndOntoAScreenFromNowhere)
{
    StoredWindow window;
    window.Store(120, 90, 400, 300);
    for (int run = 1; run <= 3; ++run)
        EXPECT_EQ(Text(window.Start().first), "120,90 400x300") << "start " << run;

    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    for (const QPoint& nowhere : {QPoint(screen.right() + 500, 90), QPoint(-5000, -4000), QPoint(120, screen.bottom())}) {
        window.Store(nowhere.x(), nowhere.y(), 400, 300);
        const QRect placed = window.Start().first;
        EXPECT_TRUE(screen.contains(placed)) << Text(placed) << " from " << nowhere.x() << "," << nowhere.y();
        EXPECT_EQ(placed.size(), QSize(400, 300));
    }
}

// A stored place the screen cannot hold, as a hand-edited or foreign settings
// file gives it, is fitted into the screen's available area with the window's
// frame: the title bar is always there to be grabbed, and a window never asks
// for more than the screen. What fits keeps its size; what does not fills the
// screen, frame and all.
TEST(FormStorage, AStoredPlaceIsFittedIntoTheScreenTitleBarIncluded)
{
    struct Case {
        const char* name;
        int left, top, width, height;
    };
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    const Case cases[] = {
        {"larger than any screen", 100, 100, 50000, 50000},
        {"wider than the screen", 10, 10, screen.width() + 40, 300},
        {"far above and left", -5000, -5000, 400, 300},
        {"title bar above the top", 100, screen.top(), 400, 300},
        {"at the edge of the numbers", 2147483647, 2147483647, 2147483647, 2147483647},
    };
    StoredWindow window;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        window.Store(c.left, c.top, c.width, c.height);
        for (int run = 1; run <= 2; ++run) {  // and where it came to, it stays
            const auto [client, frame] = window.Start();
            EXPECT_TRUE(screen.contains(frame)) << "frame " << Text(frame) << " client " << Text(client) << " start " << run;
            EXPECT_GT(client.top(), frame.top()) << "the frame has a title bar here";
            const QSize frameSize = frame.size() - client.size();
            EXPECT_EQ(frame.width(), std::min<qint64>(qint64(c.width) + frameSize.width(), screen.width()));
            EXPECT_EQ(frame.height(), std::min<qint64>(qint64(c.height) + frameSize.height(), screen.height()));
        }
    }
}
