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

// The stored place is the client area's. Start after start the window comes
// back to it, not beside it by its frame; a place that no screen shows comes
// whole onto one.
TEST(FormStorage, AWindowComesBackToItsPlaceAtEveryStartAndOntoAScreenFromNowhere)
{
    TempFolder dir;
    const std::string file = dir.Path() + "Window.INI";
    auto start = [&file] {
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
        const QRect placed = window.geometry();
        EXPECT_TRUE(store.SaveFormPlacement());
        return placed;
    };
    auto store = [&dir](int left, int top) {
        dir.WriteBytes("Window.INI", "[RAzedezoDivoViriDoviZE]\r\nLeft=" + std::to_string(left) + "\r\nTop=" +
                                         std::to_string(top) + "\r\nWidth=400\r\nHeight=300\r\nMaximized=0\r\n");
    };
    auto text = [](const QRect& r) {
        return std::to_string(r.x()) + "," + std::to_string(r.y()) + " " + std::to_string(r.width()) + "x" +
               std::to_string(r.height());
    };
    store(120, 90);
    for (int run = 1; run <= 3; ++run)
        EXPECT_EQ(text(start()), "120,90 400x300") << "start " << run;

    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    for (const QPoint& nowhere : {QPoint(screen.right() + 500, 90), QPoint(-5000, -4000), QPoint(120, screen.bottom())}) {
        store(nowhere.x(), nowhere.y());
        const QRect placed = start();
        EXPECT_TRUE(screen.contains(placed)) << text(placed) << " from " << nowhere.x() << "," << nowhere.y();
        EXPECT_EQ(placed.size(), QSize(400, 300));
    }
}
