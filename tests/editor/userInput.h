// Input as the user makes it: clicks on a view's viewport at the cell or at
// its check box, and keys to whatever widget has the keyboard focus at the
// moment each key is pressed, with no pause in between.
#pragma once

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QHeaderView>
#include <QMenu>
#include <QRadioButton>
#include <QStyleOptionButton>
#include <QStyledItemDelegate>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QWidget>

namespace userInput {

// A left click (or with modifiers) in the middle of the cell.
inline void ClickCell(QAbstractItemView* view, const QModelIndex& index, Qt::KeyboardModifiers modifiers = {})
{
    view->scrollTo(index);
    const QRect rect = view->visualRect(index);
    QTest::mouseClick(view->viewport(), Qt::LeftButton, modifiers, rect.center());
}

// A double click in the middle of the cell, as a hand makes it: the first
// click, then the second at the same place, whatever the first one did.
inline void DoubleClickCell(QAbstractItemView* view, const QModelIndex& index)
{
    view->scrollTo(index);
    const QPoint at = view->visualRect(index).center();
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, at);
    QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, at);
}

// Where the view's own delegate draws the cell's check box.
inline QRect CheckBoxRect(QAbstractItemView* view, const QModelIndex& index)
{
    struct Options : QStyledItemDelegate {
        using QStyledItemDelegate::initStyleOption;
    } options;
    view->scrollTo(index);
    QStyleOptionViewItem option;
    option.initFrom(view->viewport());
    option.rect = view->visualRect(index);
    option.decorationSize = view->iconSize().isValid()
                                ? view->iconSize()
                                : QSize(view->style()->pixelMetric(QStyle::PM_SmallIconSize),
                                        view->style()->pixelMetric(QStyle::PM_SmallIconSize));
    options.initStyleOption(&option, index);
    return view->style()->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &option, view);
}

// A left click on the cell's check box.
inline void ClickCheckBox(QAbstractItemView* view, const QModelIndex& index)
{
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, CheckBoxRect(view, index).center());
}

// A right click in the middle of the cell: the press makes it current, and
// the window system asks the view for its context menu.
inline void ContextMenu(QAbstractItemView* view, const QModelIndex& index)
{
    view->scrollTo(index);
    const QPoint at = view->visualRect(index).center();
    QTest::mousePress(view->viewport(), Qt::RightButton, {}, at);
    QContextMenuEvent menu(QContextMenuEvent::Mouse, at, view->viewport()->mapToGlobal(at));
    QApplication::sendEvent(view->viewport(), &menu);
    QTest::mouseRelease(view->viewport(), Qt::RightButton, {}, at);
}

// A left click on an item of a menu that is open.
inline void ChooseFromMenu(QMenu* menu, QAction* item)
{
    QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(item).center());
}

// A left click on the tab of a page.
inline void ClickTab(QTabWidget* pages, QWidget* page)
{
    QTabBar* bar = pages->tabBar();
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(pages->indexOf(page)).center());
}

// A left click in the middle of a header section.
inline void ClickHeader(QHeaderView* header, int section)
{
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                      QPoint(header->sectionViewportPosition(section) + header->sectionSize(section) / 2,
                             header->height() / 2));
}

// A left click on a check box or radio button where the style draws its box.
inline void ClickButton(QAbstractButton* button)
{
    QStyleOptionButton option;
    option.initFrom(button);
    const QStyle::SubElement box =
        qobject_cast<QRadioButton*>(button) ? QStyle::SE_RadioButtonIndicator : QStyle::SE_CheckBoxIndicator;
    QTest::mouseClick(button, Qt::LeftButton, {}, button->style()->subElementRect(box, &option, button).center());
}

// Each character to the widget that has the focus when it is typed: the
// first key of a cell opens its editor, the next ones go to that editor.
inline void Type(const QString& text)
{
    for (const QChar c : text) {
        QWidget* target = QApplication::focusWidget();
        if (!target)
            return;
        if (c.unicode() < 0x80) {
            QTest::keyClick(target, c.toLatin1());
        } else {
            QTest::sendKeyEvent(QTest::Press, target, Qt::Key_unknown, QString(c), Qt::NoModifier);
            QTest::sendKeyEvent(QTest::Release, QApplication::focusWidget() ? QApplication::focusWidget() : target,
                                Qt::Key_unknown, QString(c), Qt::NoModifier);
        }
    }
}

inline void Press(Qt::Key key, Qt::KeyboardModifiers modifiers = {})
{
    if (QWidget* target = QApplication::focusWidget())
        QTest::keyClick(target, key, modifiers);
}

// The focused field's old text selected from its end to its start, then the
// new one typed (Ctrl+A is a shortcut of the main window's menu).
inline void Retype(const QString& text)
{
    Press(Qt::Key_End);
    Press(Qt::Key_Home, Qt::ShiftModifier);
    Type(text);
}

// The list opened with a click and an item chosen with the keyboard.
inline void ChooseFromList(QComboBox* list, int index)
{
    QTest::mouseClick(list, Qt::LeftButton);
    Press(Qt::Key_Home);
    for (int i = 0; i < index; ++i)
        Press(Qt::Key_Down);
    Press(Qt::Key_Return);
}

}  // namespace userInput
