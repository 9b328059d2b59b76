#include "editor/typ_ObjectTreeView.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QMimeData>
#include <QStandardItemModel>

namespace {

// Icon cells dropped onto a node reach the window's handlers with that node;
// a node that does not take them is left alone.
TEST(ObjectTreeView, DropsGoToTheNodeUnderTheMouse)
{
    QStandardItemModel model;
    model.appendRow(new QStandardItem("takes"));
    model.appendRow(new QStandardItem("refuses"));
    TObjectTreeView view;
    view.setModel(&model);
    view.resize(200, 200);
    view.show();
    QApplication::processEvents();  // laid out, so rows have their places

    std::vector<QString> dropped;
    view.CanDropOn = [](const QMimeData* data, const QModelIndex& index) {
        return data->hasFormat("application/x-test") && index.data().toString() == "takes";
    };
    view.DropOn = [&](const QMimeData*, const QModelIndex& index) { dropped.push_back(index.data().toString()); };

    QMimeData data;
    data.setData("application/x-test", "cells");
    for (int row : {0, 1}) {
        QPoint at = view.visualRect(model.index(row, 0)).center();
        EXPECT_EQ(view.DropAt(&data, at), row == 0) << row;
    }
    EXPECT_EQ(dropped, std::vector<QString>{"takes"});

    QMimeData other;
    other.setText("plain");
    EXPECT_FALSE(view.DropAt(&other, view.visualRect(model.index(0, 0)).center()));
    EXPECT_FALSE(view.DropAt(&data, QPoint(5, 190)));  // below the last row
    EXPECT_EQ(dropped.size(), 1u);
}

}  // namespace
