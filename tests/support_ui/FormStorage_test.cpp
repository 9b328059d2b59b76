#include <gtest/gtest.h>

#include "common/TempFolder.h"
#include "support/ui/BKSplitter.h"
#include "support/ui/FormStorage.h"

#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QTabWidget>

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
