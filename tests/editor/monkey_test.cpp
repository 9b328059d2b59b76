// A monkey: the real main window on a fresh copy of the sample folder, driven
// from a seed by a long random run of real mouse and keyboard input on what the
// screen shows. It keeps to the editing pages and mostly edits: a cell typed
// into and left by another gesture, a tick in the tree, a field retyped.
// After every step the program lives and showed at most one box; at the end
// the save holds what the model holds, and only files with edits changed.
//
// CI runs the fixed seeds below; scripts/monkey runs new ones, each in a
// process of its own, through VRNK_MONKEY_SEED and VRNK_MONKEY_STEPS. Every
// step is written to stderr as it is taken, so that a crash leaves the steps
// that led to it.
#include "common/ScriptedAnswerer.h"
#include "common/TempFolder.h"
#include "editor/form_BalanceToolMainVT.h"
#include "editor/frm_BaseEditFrame.h"
#include "editor/frm_BaseGridFrame.h"
#include "editor/frm_GridTool.h"
#include "editor/frm_WeaponTableBase.h"
#include "editor/mainWindowOnSample.h"
#include "editor/mainWindowSteps.h"
#include "editor/typ_ObjectTreeModel.h"
#include "editor/typ_ObjectTreeView.h"
#include "editor/userInput.h"
#include "model/const_vrnkEditor.h"
#include "model/typ_DIBV5Bitmap.h"
#include "model/typ_vrnkContainer.h"
#include "model/typ_vrnkDictionary.h"
#include "model/typ_vrnkItemBase.h"
#include "support/ui/bk_dxDBGrid.h"
#include "support/ui/dlg_message.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <QWheelEvent>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

namespace {

namespace fs = std::filesystem;

// A seed and the number of steps it runs.
struct MonkeyRun {
    std::uint64_t seed;
    int steps;
};

// The seeds CI runs, taken from runs of scripts/monkey; together they take
// about half a minute under the sanitizers on an idle machine, less than a
// minute beside other builds. The first two type into a cell and click
// another row within their first twenty steps: 15 on the parameter grid of
// "Свойства", 46 on "Оружие-Броня" between the two rows of one grenade, where
// the post of a row changes the other. The next three keep to "Оружие-Броня",
// "Сравнение" and "Оружие-Монстры". 176526387171932 gives a weapon a
// description the string tables have no text for and types into it;
// 99458379406116 leaves a cell editor of "Сравнение" opened on an empty
// cell by a key, at its step 263.
const MonkeyRun FixedRuns[] = {
    {15, 250}, {46, 250}, {53, 350}, {20, 300}, {41, 350}, {176526387171932, 400}, {99458379406116, 270},
};

void PrintTo(const MonkeyRun& run, std::ostream* os)
{
    *os << "seed " << run.seed << ", " << run.steps << " steps";
}

std::string Utf8(const QString& s)
{
    return s.toUtf8().toStdString();
}

// What a widget is called in the log: its object name, else its class, with
// the name of the nearest named parent.
std::string NameOf(const QWidget* w)
{
    if (!w)
        return "nothing";
    std::string name = w->objectName().isEmpty() ? w->metaObject()->className() : Utf8(w->objectName());
    for (const QWidget* p = w->parentWidget(); p; p = p->parentWidget())
        if (!p->objectName().isEmpty() && !p->objectName().startsWith(QLatin1String("qt_"))) {
            name = Utf8(p->objectName()) + "." + name;
            break;
        }
    return name;
}

// The boxes the program shows, real and modal as it shows them: each takes
// the focus and is answered by a click on one of its buttons, chosen by the
// run's random numbers, once it is the active modal window; the window it
// came over is active again after. Any other modal window is a dialog the
// monkey should not have reached: it is noted and closed.
class MonkeyBoxes : public IDialogAnswerer {
public:
    explicit MonkeyBoxes(std::function<unsigned(unsigned)> choose) : m_choose(std::move(choose))
    {
        m_closer.setInterval(5);
        QObject::connect(&m_closer, &QTimer::timeout, [this] { CloseWhatIsModal(); });
        m_closer.start();
    }

    int MessageDlg(const QString& Msg, TMsgDlgType DlgType, TMsgDlgButtons Buttons, int HelpCtx) override
    {
        return Show(Msg, QString(), DlgType, Buttons, HelpCtx);
    }
    int CaptionedMessageDlg(const QString& Msg, const QString& Caption, TMsgDlgType DlgType,
                            TMsgDlgButtons Buttons) override
    {
        return Show(Msg, Caption, DlgType, Buttons, 0);
    }
    // A new section's name, or no answer.
    bool InputQuery(const QString&, const QString& APrompt, QString& Value) override
    {
        Shown.push_back(QStringLiteral("[input] ") + APrompt);
        if (m_choose(3) == 0)
            return false;
        Value = QStringLiteral("monkey_%1").arg(++m_names);
        return true;
    }

    std::vector<QString> Shown;      // every box, in the order they opened
    std::vector<QString> Unexpected; // modal windows that were no box of ours

private:
    int Show(const QString& Msg, const QString& Caption, TMsgDlgType DlgType, TMsgDlgButtons Buttons, int HelpCtx)
    {
        Shown.push_back(Msg);
        std::vector<int> kinds;
        for (int k = 0; k < MsgButtonKindCount; ++k)
            if (Buttons.Has(static_cast<TMsgDlgBtn>(k)))
                kinds.push_back(k);
        const QString answer = kinds.empty() ? QString() : MsgButtonCaption(kinds[m_choose(kinds.size())]);
        QWidget* before = QApplication::activeWindow();
        auto form = CreateMessageDialog(Msg, Caption, QString(), DlgType, {}, Buttons, 0, 0);
        form->HelpContext = HelpCtx;
        m_answers.push_back({form.get(), answer});
        const int result = form->exec();
        m_answers.pop_back();
        if (before) {
            before->activateWindow();
            QApplication::processEvents();
        }
        return result;
    }

    void CloseWhatIsModal()
    {
        QWidget* modal = QApplication::activeModalWidget();
        if (!modal)
            return;
        for (const auto& [form, answer] : m_answers) {
            if (form != modal)
                continue;
            for (QPushButton* button : form->findChildren<QPushButton*>())
                if (button->isVisible() && Caption(button->text()) == Caption(answer)) {
                    QTest::mouseClick(button, Qt::LeftButton);
                    break;
                }
            if (form->isVisible())
                form->done(mrCancel);  // never hang the run
            return;
        }
        Unexpected.push_back(QString::fromLatin1(modal->metaObject()->className()) + QStringLiteral(" \"") +
                             modal->windowTitle() + QStringLiteral("\""));
        if (auto* dialog = qobject_cast<QDialog*>(modal))
            dialog->reject();
        else
            modal->close();
    }

    // A button's caption without its shortcut mark.
    static QString Caption(QString text) { return text.remove(QLatin1Char('&')); }

    std::function<unsigned(unsigned)> m_choose;
    QTimer m_closer;
    struct Answer {
        QDialog* form;
        QString button;
    };
    std::vector<Answer> m_answers;
    int m_names = 0;
};

class MonkeyBase : public MainWindowOnSample {
protected:
    void Run(const MonkeyRun& run)
    {
        m_seed = run.seed;
        m_rng.seed(run.seed);
        ForgetSettings();
        SetRussianMessageTexts();
        holdTreeTimer = false;
        OpenSample();
        ASSERT_FALSE(HasFailure());
        MonkeyBoxes boxes([this](unsigned n) { return Below(n); });
        DialogAnswererOverride useBoxes(boxes);
        m_boxes = &boxes;
        NoteEditedFiles();
        m_home = EditingPages()[Below(4)];
        std::fprintf(stderr, "monkey seed %llu: %d steps, mostly on \"%s\"\n", static_cast<unsigned long long>(m_seed),
                     run.steps, Utf8(w->PageControl->tabText(w->PageControl->indexOf(m_home))).c_str());
        for (m_step = 1; m_step <= run.steps; ++m_step) {
            const std::size_t shown = boxes.Shown.size();
            WatchFrames();
            Step();
            Idle();
            if (!Lives(shown))
                return;
        }
        m_step = run.steps + 1;
        Finish();
        m_boxes = nullptr;
        if (HasFailure())
            Told("failed at the end");
    }

private:
    // ---------------------------------------------------------------- random choices

    unsigned Below(std::size_t n) { return n ? static_cast<unsigned>(m_rng() % n) : 0; }
    bool Chance(int percent) { return static_cast<int>(Below(100)) < percent; }
    // An index into `weights`, each chosen in proportion to its weight.
    std::size_t Weighted(const std::vector<int>& weights)
    {
        int total = 0;
        for (int w : weights)
            total += w;
        int pick = static_cast<int>(Below(static_cast<std::size_t>(total)));
        for (std::size_t i = 0; i < weights.size(); ++i) {
            if (pick < weights[i])
                return i;
            pick -= weights[i];
        }
        return 0;
    }
    template <class T>
    T Pick(const std::vector<T>& items)
    {
        return items[Below(items.size())];
    }

    // ---------------------------------------------------------------- the log

    void Log(const std::string& what)
    {
        std::fprintf(stderr, "monkey seed %llu step %d: %s\n", static_cast<unsigned long long>(m_seed), m_step,
                     what.c_str());
    }
    void Told(const std::string& what)
    {
        std::fprintf(stderr, "monkey seed %llu FAILED at step %d: %s\n", static_cast<unsigned long long>(m_seed),
                     m_step, what.c_str());
    }

    static void Idle() { QCoreApplication::processEvents(); }

    // ---------------------------------------------------------------- what the screen shows

    static bool OnScreen(const QWidget* w)
    {
        return w && w->isVisible() && w->isEnabled() && !w->visibleRegion().isEmpty() &&
               !QRect(QPoint(0, 0), w->size()).isEmpty();
    }
    // Widgets of the window of that type on screen, in a fixed order.
    template <class T>
    std::vector<T*> Shown() const
    {
        std::vector<T*> out;
        for (T* t : w->findChildren<T*>())
            if (OnScreen(t) && t->window() == w.get())
                out.push_back(t);
        return out;
    }
    // An in-place editor of a view's cell, which comes and goes with its cell.
    static bool InCell(const QWidget* widget)
    {
        for (const QWidget* p = widget->parentWidget(); p; p = p->parentWidget())
            if (qobject_cast<const QAbstractItemView*>(p))
                return true;
        return false;
    }
    QString PageName() const { return w->PageControl->tabText(w->PageControl->currentIndex()); }
    // The four pages the monkey edits on.
    std::vector<QWidget*> EditingPages() const
    {
        return {w->tabEdit, w->tabGridTool, w->tabWeaponArmor, w->tabWeaponMonster};
    }

    // The grids on screen that show rows.
    std::vector<TBK_dxDBGrid*> Grids() const
    {
        std::vector<TBK_dxDBGrid*> out;
        for (TBK_dxDBGrid* g : Shown<TBK_dxDBGrid>())
            if (g->RowCount() > 0 && g->model()->columnCount() > 0)
                out.push_back(g);
        return out;
    }
    static std::vector<int> ShownColumns(TBK_dxDBGrid* g)
    {
        std::vector<int> out;
        for (int c = 0; c < g->model()->columnCount(); ++c)
            if (!g->isColumnHidden(c) && g->columnWidth(c) > 0)
                out.push_back(c);
        return out;
    }
    static std::vector<int> EditableColumns(TBK_dxDBGrid* g, int row)
    {
        std::vector<int> out;
        for (int c : ShownColumns(g))
            if (g->model()->flags(g->model()->index(row, c)) & Qt::ItemIsEditable)
                out.push_back(c);
        return out;
    }
    std::string CellName(TBK_dxDBGrid* g, const QModelIndex& cell) const
    {
        std::ostringstream out;
        out << NameOf(g) << " on \"" << Utf8(PageName()) << "\" row " << cell.row() << " column \""
            << Utf8(g->model()->headerData(cell.column(), Qt::Horizontal).toString().replace('\n', ' ')) << "\" ('"
            << Utf8(cell.data().toString()) << "')";
        return out.str();
    }

    // Rows of the tree that show on screen now.
    std::vector<QModelIndex> TreeRows() const
    {
        std::vector<QModelIndex> out;
        const int height = w->ObjectTree->viewport()->height();
        for (QModelIndex i = w->ObjectTree->indexAt(QPoint(1, 1)); i.isValid(); i = w->ObjectTree->indexBelow(i)) {
            const QRect r = w->ObjectTree->visualRect(i);
            if (r.top() >= height)
                break;
            if (r.bottom() < height)
                out.push_back(i);
        }
        return out;
    }
    static bool Checkable(const QModelIndex& i) { return i.flags() & Qt::ItemIsUserCheckable; }
    static std::string RowName(const QModelIndex& i) { return Utf8(i.data().toString()); }
    int CheckedCount() const
    {
        int n = 0;
        for (int i = 0; i < w->Container()->ItemCount(); ++i)
            n += w->Container()->GetItem(i)->Checked ? 1 : 0;
        return n;
    }

    // ---------------------------------------------------------------- gestures

    // A left click: press and release, unless the press took the widget away.
    static void Click(QWidget* target, QPoint at, Qt::KeyboardModifiers modifiers = {})
    {
        QPointer<QWidget> alive(target);
        QTest::mousePress(target, Qt::LeftButton, modifiers, at);
        if (alive)
            QTest::mouseRelease(target, Qt::LeftButton, modifiers, at);
    }
    // A box that the first click brought up takes the second.
    void DoubleClick(QWidget* target, QPoint at)
    {
        QPointer<QWidget> alive(target);
        const std::size_t shown = m_boxes->Shown.size();
        Click(target, at);
        if (m_boxes->Shown.size() != shown) {
            Log("a box came up at the first click: no second one");
            return;
        }
        if (alive)
            QTest::mouseDClick(target, Qt::LeftButton, {}, at);
        if (alive)
            QTest::mouseRelease(target, Qt::LeftButton, {}, at);
    }
    static void Key(Qt::Key key, Qt::KeyboardModifiers modifiers = {})
    {
        if (QWidget* target = QApplication::focusWidget())
            QTest::keyClick(target, key, modifiers);
    }
    static std::string KeyName(Qt::Key key, Qt::KeyboardModifiers modifiers)
    {
        return Utf8(QKeySequence(int(modifiers) | int(key)).toString());
    }
    static std::string FocusName() { return NameOf(QApplication::focusWidget()); }

    // A click or a double click in the middle of a grid's cell.
    bool ClickCell(TBK_dxDBGrid* g, int row, int column, bool twice = false)
    {
        const QModelIndex cell = g->model()->index(row, column);
        if (!cell.isValid())
            return false;
        g->scrollTo(cell);
        const QRect rect = g->visualRect(cell);
        if (rect.isEmpty())
            return false;
        Log(std::string(twice ? "double click on " : "click on ") + CellName(g, cell));
        if (twice)
            DoubleClick(g->viewport(), rect.center());
        else
            Click(g->viewport(), rect.center());
        return true;
    }
    // A cell of the grid at random, another row than `notRow` when it has one.
    bool ClickAnyCell(TBK_dxDBGrid* g, int notRow = -1, bool twice = false)
    {
        const std::vector<int> columns = ShownColumns(g);
        if (columns.empty())
            return false;
        int row = static_cast<int>(Below(static_cast<std::size_t>(g->RowCount())));
        if (row == notRow && g->RowCount() > 1)
            row = (row + 1 + static_cast<int>(Below(static_cast<std::size_t>(g->RowCount() - 1)))) % g->RowCount();
        return ClickCell(g, row, Pick(columns), twice);
    }
    // A cell of a grid on screen, clicked once or twice.
    bool ClickSomeCell()
    {
        const std::vector<TBK_dxDBGrid*> grids = Grids();
        if (grids.empty())
            return false;
        const bool twice = Chance(40);
        return ClickAnyCell(Pick(grids), -1, twice);
    }
    // A grid on screen and one of its shown columns; no grid when there is none.
    std::pair<TBK_dxDBGrid*, int> PickGridColumn()
    {
        const std::vector<TBK_dxDBGrid*> grids = Grids();
        if (grids.empty())
            return {nullptr, -1};
        TBK_dxDBGrid* g = Pick(grids);
        const std::vector<int> columns = ShownColumns(g);
        if (columns.empty())
            return {nullptr, -1};
        return {g, Pick(columns)};
    }
    // A right click on a cell of a grid on screen; the next step chooses
    // from its menu.
    bool ContextMenuOnCell()
    {
        const auto [g, column] = PickGridColumn();
        if (!g)
            return false;
        const int row = static_cast<int>(Below(static_cast<std::size_t>(g->RowCount())));
        const QModelIndex cell = g->model()->index(row, column);
        g->scrollTo(cell);
        Log("right click on " + CellName(g, cell));
        userInput::ContextMenu(g, cell);
        m_plan = Plan::Menu;
        return true;
    }
    // An item of the menu that is open, at random, clicked; menu items that
    // open a file dialog, start another program or leave the editing pages
    // are never chosen.
    bool ChooseFromOpenMenu()
    {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (!menu)
            return false;
        static const std::set<QString> never = {QStringLiteral("mnuOpenFile"), QStringLiteral("mnuShowIcon")};
        std::vector<QAction*> items;
        for (QAction* a : menu->actions())
            if (a->isVisible() && a->isEnabled() && !a->isSeparator() && !never.count(a->objectName()) &&
                !menu->actionGeometry(a).isEmpty())
                items.push_back(a);
        if (items.empty()) {
            Log("the menu has nothing to choose: Escape");
            QTest::keyClick(menu, Qt::Key_Escape);
            return true;
        }
        QAction* item = Pick(items);
        Log("menu item \"" + Utf8(item->text()) + "\" (" + Utf8(item->objectName()) + ")");
        userInput::ChooseFromMenu(menu, item);
        // Here the menu took the activation from the window; under a window
        // manager a menu never does.
        w->activateWindow();
        return true;
    }

    void ClickTreeRow(const QModelIndex& row)
    {
        Log("click on the tree's row \"" + RowName(row) + "\"");
        Click(w->ObjectTree->viewport(), w->ObjectTree->visualRect(row).center());
        Idle();
        Settle();
    }
    void ClickTreeCheckBox(const QModelIndex& row)
    {
        const bool checked = row.data(Qt::CheckStateRole).toInt() == Qt::Checked;
        Log(std::string(checked ? "untick " : "tick ") + "\"" + RowName(row) + "\" in the tree");
        Click(w->ObjectTree->viewport(), userInput::CheckBoxRect(w->ObjectTree, row).center());
        Idle();
        Settle();
    }
    // The sections the balance tables are made of: weapons, ammunition,
    // grenades, armour and monsters.
    bool ForTables(const QModelIndex& row) const
    {
        const TVRNKItemBase* s = TObjectTreeModel::NodeSection(w->TreeModel->NodeOf(row));
        if (!s)
            return false;
        switch (s->GetKind()) {
        case kindWeapon:
        case kindAmmo:
        case kindOutfit:
        case kindDamages:
        case kindGrenade:
        case kindMonster:
            return true;
        default:
            return false;
        }
    }
    // The rows of the weapon tables come first there: weapons and the
    // ammunition they fire (rows of one weapon or one ammunition share
    // values), rather than the base sections others inherit from.
    int TickWeight(const QModelIndex& row) const
    {
        const TVRNKItemBase* s = TObjectTreeModel::NodeSection(w->TreeModel->NodeOf(row));
        if (!s || !ForTables(row))
            return 1;
        const bool weaponPage = m_home == w->tabWeaponArmor || m_home == w->tabWeaponMonster;
        if (!weaponPage || (s->GetKind() != kindWeapon && s->GetKind() != kindAmmo))
            return 6;
        return s->HasHeirs ? 3 : 15;
    }
    // A check box of the tree, mostly of the sections of the tables, and
    // mostly a tick while few are ticked. No check box on screen: the tree
    // is shown otherwise.
    bool TickInTree()
    {
        std::vector<QModelIndex> rows;
        std::vector<int> weights;
        const bool few = CheckedCount() < 10;
        for (const QModelIndex& r : TreeRows())
            if (Checkable(r)) {
                rows.push_back(r);
                const bool checked = r.data(Qt::CheckStateRole).toInt() == Qt::Checked;
                weights.push_back(TickWeight(r) * (few && !checked ? 3 : 1));
            }
        if (rows.empty())
            return ExpandInTree() || ClickButton(true);
        ClickTreeCheckBox(rows[Weighted(weights)]);
        return true;
    }
    // A group of objects or an object with others under it; the groups of
    // dialogs are left alone.
    static bool HoldsObjects(const QModelIndex& row)
    {
        return row.model()->hasChildren(row) && Checkable(row.model()->index(0, 0, row));
    }
    bool ExpandInTree()
    {
        std::vector<QModelIndex> rows;
        std::vector<int> weights;
        for (const QModelIndex& r : TreeRows())
            if (HoldsObjects(r)) {
                rows.push_back(r);
                const QModelIndex first = r.model()->index(0, 0, r);
                weights.push_back(!ForTables(first) ? 1 : w->ObjectTree->isExpanded(r) ? 2 : TickWeight(first));
            }
        if (rows.empty())
            return false;
        const QModelIndex row = rows[Weighted(weights)];
        const QRect rect = w->ObjectTree->visualRect(row);
        Log(std::string(w->ObjectTree->isExpanded(row) ? "collapse" : "expand") + " \"" + RowName(row) +
            "\" by its arrow");
        Click(w->ObjectTree->viewport(), QPoint(rect.left() - w->ObjectTree->indentation() / 2, rect.center().y()));
        return true;
    }
    // Objects of the tree rather than its groups or dialogs.
    bool ClickInTree()
    {
        std::vector<QModelIndex> objects, others;
        for (const QModelIndex& r : TreeRows())
            if (Checkable(r))
                objects.push_back(r);
            else if (HoldsObjects(r))
                others.push_back(r);
        if (objects.empty() && others.empty())
            return false;
        const QModelIndex row = !objects.empty() && (others.empty() || Chance(85)) ? Pick(objects) : Pick(others);
        if (Chance(15)) {
            Log("double click on the tree's row \"" + RowName(row) + "\"");
            DoubleClick(w->ObjectTree->viewport(), w->ObjectTree->visualRect(row).center());
            Idle();
            Settle();
        } else {
            ClickTreeRow(row);
        }
        return true;
    }
    // A click on a column's header sorts by it.
    bool ClickHeader()
    {
        const auto [g, column] = PickGridColumn();
        if (!g)
            return false;
        Log("click on the header \"" +
            Utf8(g->model()->headerData(column, Qt::Horizontal).toString().replace('\n', ' ')) + "\" of " + NameOf(g));
        g->scrollTo(g->model()->index(0, column));
        userInput::ClickHeader(g->horizontalHeader(), column);
        return true;
    }
    bool ScrollTree()
    {
        QScrollBar* bar = w->ObjectTree->verticalScrollBar();
        if (!bar->isVisible())
            return false;
        const bool down = Chance(60);
        Log(std::string("the wheel turned ") + (down ? "down" : "up") + " over the tree");
        const QPoint at = w->ObjectTree->viewport()->rect().center();
        QWheelEvent wheel(at, w->ObjectTree->viewport()->mapToGlobal(at), QPoint(), QPoint(0, down ? -360 : 360),
                          Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(w->ObjectTree->viewport(), &wheel);
        return true;
    }
    bool TreeMenu()
    {
        std::vector<QModelIndex> rows;
        for (const QModelIndex& r : TreeRows())
            if (Checkable(r))
                rows.push_back(r);
        if (rows.empty())
            return false;
        const QModelIndex row = Pick(rows);
        Log("right click on the tree's row \"" + RowName(row) + "\"");
        userInput::ContextMenu(w->ObjectTree, row);
        Idle();
        Settle();
        m_plan = Plan::Menu;
        return true;
    }

    // A click on the tab of one of the window's pages.
    void ClickTab(QWidget* page)
    {
        Log("click on the tab \"" + Utf8(w->PageControl->tabText(w->PageControl->indexOf(page))) + "\"");
        QTabBar* bar = w->PageControl->tabBar();
        Click(bar, bar->tabRect(w->PageControl->indexOf(page)).center());
    }
    // A tab of a page control on screen: the window's editing pages, mostly
    // the run's own, or the sub-tabs of the object's frame.
    bool ClickTab(bool windowPages)
    {
        if (windowPages) {
            const std::vector<QWidget*> pages = EditingPages();
            ClickTab(Chance(70) ? m_home : Pick(pages));
            return true;
        }
        std::vector<QTabBar*> bars;
        for (QTabBar* bar : Shown<QTabBar>())
            if (bar != w->PageControl->tabBar() && bar->count() > 1)
                bars.push_back(bar);
        if (bars.empty())
            return false;
        QTabBar* bar = Pick(bars);
        const int tab = static_cast<int>(Below(static_cast<std::size_t>(bar->count())));
        if (bar->tabRect(tab).isEmpty() || !bar->isTabVisible(tab))
            return false;
        Log("click on the tab \"" + Utf8(bar->tabText(tab)) + "\" of " + NameOf(bar));
        Click(bar, bar->tabRect(tab).center());
        return true;
    }

    // Buttons, check boxes and radio buttons of the window on screen, but
    // those that open a file dialog: of the tree's panel, which rebuild the
    // tree, or of the pages.
    bool ClickButton(bool treePanel)
    {
        static const std::set<QString> never = {QStringLiteral("btnExport"), QStringLiteral("btnImport")};
        std::vector<QAbstractButton*> buttons;
        for (QAbstractButton* b : Shown<QAbstractButton>())
            if (!never.count(b->objectName()) && !qobject_cast<QTabBar*>(b->parentWidget()) && !InCell(b) &&
                w->pnlTree->isAncestorOf(b) == treePanel)
                buttons.push_back(b);
        if (buttons.empty())
            return false;
        QAbstractButton* b = Pick(buttons);
        Log("click on the button " + NameOf(b) + " \"" + Utf8(b->text()) + "\"");
        if (qobject_cast<QCheckBox*>(b) || qobject_cast<QRadioButton*>(b))
            userInput::ClickButton(b);
        else
            Click(b, b->rect().center());
        return true;
    }
    bool ChooseInList()
    {
        std::vector<QComboBox*> lists = Shown<QComboBox>();
        if (lists.empty())
            return false;
        QComboBox* list = Pick(lists);
        if (list->count() == 0)
            return false;
        const int item = static_cast<int>(Below(static_cast<std::size_t>(list->count())));
        Log("choose item " + std::to_string(item) + " \"" + Utf8(list->itemText(item)) + "\" of the list " +
            NameOf(list));
        userInput::ChooseFromList(list, item);
        // The window system gives the focus back to the list once its popup
        // is gone; the offscreen platform leaves it in the hidden popup.
        Idle();
        w->activateWindow();
        if (QApplication::focusWidget() && !QApplication::focusWidget()->isVisible())
            list->setFocus(Qt::PopupFocusReason);
        return true;
    }
    // A click into a text field: the name, the description, the weapon
    // tables' panel, the formula.
    bool ClickField()
    {
        std::vector<QWidget*> fields;
        for (QLineEdit* e : Shown<QLineEdit>())
            if (!e->isReadOnly() && !InCell(e))
                fields.push_back(e);
        for (QPlainTextEdit* e : Shown<QPlainTextEdit>())
            if (!e->isReadOnly())
                fields.push_back(e->viewport());
        if (fields.empty())
            return false;
        QWidget* field = Pick(fields);
        Log("click into the field " + NameOf(qobject_cast<QPlainTextEdit*>(field->parentWidget())
                                                  ? field->parentWidget()
                                                  : field));
        Click(field, field->rect().center());
        return true;
    }
    // A command of the window's menu bar that opens no file dialog and leaves the folder open.
    bool MenuCommand()
    {
        std::vector<QAction*> items = {w->mnuSave, w->mnuReload, w->mnuMaster, w->mnuVeteran, w->mnuVarnock,
                                       w->mnuNovice};
        QAction* item = Pick(items);
        QMenu* menu = item == w->mnuSave || item == w->mnuReload ? w->mnuFile : w->mnuLevel;
        if (!item->isEnabled())
            return false;
        Log("menu \"" + Utf8(menu->title()) + "\" → \"" + Utf8(item->text()) + "\"");
        QMenuBar* bar = w->menuBar();
        QTest::mouseClick(bar, Qt::LeftButton, {}, bar->actionGeometry(menu->menuAction()).center());
        if (!menu->isVisible())
            return true;
        QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(item).center());
        w->activateWindow();
        return true;
    }

    // What the user types: a number, text the field refuses, a word.
    QString SomeText()
    {
        static const char* const refused[] = {"中", ";", "2150;x", "0.4中", "1///2"};
        static const char* const words[] = {"abc", "wpn_pm", "0,5", "-1", " ", "1e3", "x"};
        switch (Weighted({60, 20, 12, 8})) {
        case 0: {
            QString number = QString::number(Below(5000));
            if (Chance(40))
                number = QStringLiteral("0.%1").arg(Below(100));
            return number;
        }
        case 1:
            return QString::fromUtf8(refused[Below(std::size(refused))]);
        case 2:
            return QString::fromUtf8(words[Below(std::size(words))]);
        default:
            return QString::number(Below(10));
        }
    }
    void TypeText(const QString& text, bool retype)
    {
        Log(std::string(retype ? "retype " : "type ") + "\"" + Utf8(text) + "\" into " + FocusName());
        if (retype)
            userInput::Retype(text);
        else
            userInput::Type(text);
    }
    void PressKey(Qt::Key key, Qt::KeyboardModifiers modifiers = {})
    {
        Log("press " + KeyName(key, modifiers) + " in " + FocusName());
        Key(key, modifiers);
    }
    void AnyKey()
    {
        static const Qt::Key keys[] = {Qt::Key_F2,   Qt::Key_Return, Qt::Key_Escape, Qt::Key_Tab,
                                       Qt::Key_Up,   Qt::Key_Down,   Qt::Key_Left,   Qt::Key_Right,
                                       Qt::Key_Delete, Qt::Key_Backspace, Qt::Key_S};
        const Qt::Key key = keys[Below(std::size(keys))];
        PressKey(key, key == Qt::Key_S ? Qt::ControlModifier : Qt::NoModifier);
    }

    // ---------------------------------------------------------------- one step

    // The gesture under way: a cell entered, then typed into, then left by
    // another gesture; or a menu a right click opened, whose item the next
    // step chooses.
    enum class Plan { None, Type, Leave, Menu };
    Plan m_plan = Plan::None;
    QPointer<TBK_dxDBGrid> m_grid;  // the grid the run edits
    int m_row = -1;

    void Step()
    {
        if (m_plan == Plan::Menu) {
            m_plan = Plan::None;
            if (ChooseFromOpenMenu())
                return;
        }
        CloseMenus();
        // The monkey stays on the editing pages, and starts on its own.
        if (m_step == 1 && w->PageControl->currentWidget() != m_home) {
            ClickTab(m_home);
            return;
        }
        if (!EditingPageShown()) {
            ClickTab(true);
            return;
        }
        if (m_plan == Plan::Type && TypeIntoCell())
            return;
        if (m_plan == Plan::Leave && LeaveCell())
            return;
        m_plan = Plan::None;
        // Few objects ticked: the tables have few rows, and ticks come first;
        // no object shown on "Свойства": one is clicked in the tree.
        const int ticks = CheckedCount() < 8 ? 30 : 6;
        int objectRows = 0;
        for (const QModelIndex& r : TreeRows())
            objectRows += Checkable(r) ? 1 : 0;
        const int expand = objectRows < 12 ? 12 : 2;
        const bool properties = w->PageControl->currentWidget() == w->tabEdit;
        const int object = properties ? (w->EditFrame ? 8 : 40) : 2;
        // Each gesture with its weight; one that finds nothing to act on gives
        // way to another draw.
        const std::pair<int, std::function<bool()>> gestures[] = {
            {80, [this] { return StartEditingCell(); }},
            {ticks, [this] { return TickInTree(); }},
            {expand, [this] { return ExpandInTree(); }},
            {object, [this] { return ClickInTree(); }},
            {8, [this] { return ClickTab(true); }},
            {6, [this] { return ClickTab(false); }},
            {12, [this] { return ClickSomeCell(); }},
            {4, [this] { return ContextMenuOnCell(); }},
            {8,
             [this] {
                 const bool retype = Chance(30);
                 TypeText(SomeText(), retype);
                 return true;
             }},
            {12,
             [this] {
                 AnyKey();
                 return true;
             }},
            {6, [this] { return ClickButton(false); }},
            {1, [this] { return ClickButton(true); }},
            {4, [this] { return ClickField(); }},
            {2, [this] { return ChooseInList(); }},
            {2, [this] { return ScrollTree(); }},
            {4, [this] { return TreeMenu(); }},
            {2, [this] { return MenuCommand(); }},
            {1,
             [this] {
                 // Until the timers of the tree, the name, the description
                 // and of a click on the current cell have run out.
                 Log("wait for the pauses");
                 EXPECT_TRUE(PausesRunOut(*w));
                 return true;
             }},
            {2,
             [this] {
                 // A line break where a field takes one; elsewhere Return with Shift.
                 PressKey(Qt::Key_Return, qobject_cast<QPlainTextEdit*>(QApplication::focusWidget())
                                              ? Qt::NoModifier
                                              : Qt::ShiftModifier);
                 return true;
             }},
            {2, [this] { return ClickHeader(); }},
        };
        std::vector<int> weights;
        for (const auto& [weight, gesture] : gestures)
            weights.push_back(weight);
        for (int tries = 0; tries < 20; ++tries)
            if (gestures[Weighted(weights)].second())
                return;
        AnyKey();
    }

    bool EditingPageShown() const
    {
        const std::vector<QWidget*> pages = EditingPages();
        return std::find(pages.begin(), pages.end(), w->PageControl->currentWidget()) != pages.end();
    }
    void CloseMenus()
    {
        for (int i = 0; i < 5 && QApplication::activePopupWidget(); ++i) {
            Log("Escape closes the popup " + NameOf(QApplication::activePopupWidget()));
            QTest::keyClick(QApplication::activePopupWidget(), Qt::Key_Escape);
            Idle();
        }
    }

    // A cell of a grid on screen that can be edited, entered as the user
    // does: a click (its first key opens the editor), a double click, F2.
    bool StartEditingCell()
    {
        std::vector<TBK_dxDBGrid*> grids = Grids();
        if (grids.empty())
            return false;
        TBK_dxDBGrid* g = Pick(grids);
        const int row = static_cast<int>(Below(static_cast<std::size_t>(g->RowCount())));
        std::vector<int> columns = EditableColumns(g, row);
        if (columns.empty())
            return false;
        m_grid = g;
        m_row = row;
        switch (Weighted({55, 30, 15})) {
        case 0:
            ClickCell(g, row, Pick(columns));
            m_plan = Plan::Type;
            break;
        case 1:
            ClickCell(g, row, Pick(columns), true);
            m_plan = Plan::Type;
            break;
        default:
            ClickCell(g, row, Pick(columns));
            m_plan = Plan::Type;
            Idle();
            PressKey(Qt::Key_F2);
            break;
        }
        return true;
    }
    bool TypeIntoCell()
    {
        if (!m_grid || !OnScreen(m_grid))
            return false;
        TypeText(SomeText(), m_grid->Editing() || QApplication::focusWidget() != m_grid);
        m_plan = Chance(85) ? Plan::Leave : Plan::Type;
        return true;
    }
    // The typed cell left: mostly for another row of its grid.
    bool LeaveCell()
    {
        m_plan = Plan::None;
        if (!m_grid || !OnScreen(m_grid) || m_grid->RowCount() == 0)
            return false;
        TBK_dxDBGrid* g = m_grid;
        switch (Weighted({40, 12, 6, 8, 4, 5, 5, 4, 4, 4, 3, 3, 2})) {
        case 0:
            return ClickAnyCell(g, m_row);
        case 1:
            return ClickAnyCell(g, m_row, true);
        case 2: {
            const std::vector<int> columns = ShownColumns(g);
            const int row = std::min(std::max(g->FocusedRowIndex(), 0), g->RowCount() - 1);
            return !columns.empty() && ClickCell(g, row, Pick(columns));
        }
        case 3:
            PressKey(Qt::Key_Return);
            return true;
        case 4:
            PressKey(Qt::Key_Tab);
            return true;
        case 5:
            PressKey(Qt::Key_Escape);
            return true;
        case 6:
            PressKey(Chance(50) ? Qt::Key_Down : Qt::Key_Up);
            return true;
        case 7:
            return ClickTab(true);
        case 8:
            return ClickInTree();
        case 9:
            return TickInTree();
        case 10: {
            std::vector<TBK_dxDBGrid*> grids = Grids();
            std::erase(grids, g);
            return !grids.empty() && ClickAnyCell(Pick(grids));
        }
        case 11:
            PressKey(Qt::Key_S, Qt::ControlModifier);
            return true;
        default:
            return ClickTab(false);
        }
    }

    // ---------------------------------------------------------------- checks

    // The program lives and the step showed at most one box.
    bool Lives(std::size_t shownBefore)
    {
        if (!m_boxes->Unexpected.empty()) {
            Told("a window the monkey should not reach: " + Utf8(m_boxes->Unexpected.front()));
            ADD_FAILURE() << "seed " << m_seed << " step " << m_step << ": a window the monkey should not reach: "
                          << Utf8(m_boxes->Unexpected.front());
            return false;
        }
        for (std::size_t i = shownBefore; i < m_boxes->Shown.size(); ++i)
            Log("a box: " + Utf8(m_boxes->Shown[i].left(200)));
        if (m_boxes->Shown.size() > shownBefore + 1) {
            std::string texts;
            for (std::size_t i = shownBefore; i < m_boxes->Shown.size(); ++i)
                texts += "\n    " + Utf8(m_boxes->Shown[i]);
            Told(std::to_string(m_boxes->Shown.size() - shownBefore) + " boxes in one step:" + texts);
            ADD_FAILURE() << "seed " << m_seed << " step " << m_step << ": "
                          << m_boxes->Shown.size() - shownBefore << " boxes in one step:" << texts;
            return false;
        }
        if (!w->isVisible() || !w->Container() || w->GameFolder() != game) {
            Told("the window or its folder is gone");
            ADD_FAILURE() << "seed " << m_seed << " step " << m_step << ": the window or its folder is gone";
            return false;
        }
        if (HasFailure()) {
            Told("an error reached the event loop");
            return false;
        }
        NoteEditedFiles();
        return true;
    }

    // A frame says when it wrote what was typed into the model; a save in the
    // same step (Ctrl+S in a cell being typed) writes it right after, so the
    // files it went into are noted then.
    void WatchFrames()
    {
        auto watch = [this](auto* frame) {
            if (!m_watched.insert(frame).second)
                return;
            using Frame = std::remove_pointer_t<decltype(frame)>;
            QObject::connect(frame, &Frame::OnModified, &m_watcher, [this] { NoteEditedFiles(); });
            QObject::connect(frame, &QObject::destroyed, &m_watcher, [this](QObject* gone) { m_watched.erase(gone); });
        };
        for (TBaseEditFrame* frame : w->findChildren<TBaseEditFrame*>())
            watch(frame);
        for (TBaseGridFrame* frame : w->findChildren<TBaseGridFrame*>())
            watch(frame);
        for (TGridToolFrame* frame : w->findChildren<TGridToolFrame*>())
            watch(frame);
        for (TWeaponTableBase* frame : w->findChildren<TWeaponTableBase*>())
            watch(frame);
    }

    // Every file the model held an edit in, at any time of the run: those
    // alone may change on disk.
    void NoteEditedFiles()
    {
        const TVrnkContainer& c = *w->Container();
        for (int i = 0; i < c.ItemCount(); ++i) {
            const TVRNKItemBase* s = c.GetItem(i);
            if (!s->IsModified())
                continue;
            for (int p = 0; p < s->PartCount(); ++p)
                m_edited.insert(Canonical(s->PartFile(p)));
        }
        for (const auto& [id, item] : w->Dictionary()->Items())
            if (item->Modified)
                m_edited.insert(Canonical(item->FileName));
        if (c.IconSheet && c.IconSheet->Modified())
            m_edited.insert(Canonical(Root() + "textures/ui/ui_icon_equipment.dds"));
        // A section deleted from the model stays in its file.
        std::set<std::string> keys;
        for (const auto& [key, text] : Sections(c))
            keys.insert(key);
        for (const std::string& key : m_sections)
            if (!keys.count(key))
                m_deletedSections.insert(key);
        m_sections = std::move(keys);
    }
    static std::string Canonical(const std::string& path) { return fs::weakly_canonical(path).string(); }
    std::string Root() const { return game.toStdString(); }

    // ---------------------------------------------------------------- the end

    // Everything is saved: what was typed goes in with the save, and a text
    // the save refuses is taken back where the refusal left the user, as the
    // user would do it, and the save tried again. Then the folder read again
    // holds what the model holds, and only files with edits changed.
    void Finish()
    {
        Log("the end: everything saved, a refused text taken back");
        WatchFrames();
        CloseMenus();
        for (int round = 0; round < 6; ++round) {
            const std::size_t shown = m_boxes->Shown.size();
            Log("menu \"Файл\" → \"Сохранить\"");
            ClickFileMenu(*w, w->mnuSave);
            Idle();
            for (std::size_t i = shown; i < m_boxes->Shown.size(); ++i)
                Log("a box: " + Utf8(m_boxes->Shown[i].left(200)));
            NoteEditedFiles();
            if (!w->UnsavedChanges())
                break;
            GoToTheRefusedText();
            for (int i = 0; i < 2; ++i) {
                PressKey(Qt::Key_Escape);
                Idle();
            }
            // A refused name or description goes back to the string table's.
            for (QAbstractButton* undo : Shown<QAbstractButton>())
                if (undo->objectName().startsWith(QLatin1String("btnUndo")) && undo->isEnabled() &&
                    w->UnsavedChanges()) {
                    Log("click on " + NameOf(undo));
                    Click(undo, undo->rect().center());
                    Idle();
                }
            // One with no text in the tables to go back to is typed over.
            if (w->UnsavedChanges() && w->EditFrame)
                TypeOverTheTexts(*w->EditFrame);
        }
        EXPECT_FALSE(w->UnsavedChanges()) << "seed " << m_seed << ": edits left unsaved after the end's saves";
        EXPECT_FALSE(w->Container()->IsModified()) << "seed " << m_seed << ": the save left sections unsaved";
        EXPECT_FALSE(w->Dictionary()->IsModified()) << "seed " << m_seed << ": the save left texts unsaved";
        CompareWithFolderReadAgain();
        CompareFilesWithSample();
    }

    // The name and the description, where they can be typed into, get a text
    // the string tables take: a new one where the tables have the text's
    // identifier, else the identifier the field showed, which is no edit.
    void TypeOverTheTexts(TBaseEditFrame& edit)
    {
        const auto textFor = [&](const char* key) {
            const std::string id = edit.Item() ? edit.Item()->GetValue(key) : std::string();
            return w->Dictionary()->Exists(id) ? QStringLiteral("monkey") : QString::fromLatin1(id.c_str());
        };
        if (OnScreen(edit.edtName) && !edit.edtName->isReadOnly()) {
            Click(edit.edtName, edit.edtName->rect().center());
            TypeText(textFor("inv_name"), true);
            PressKey(Qt::Key_Return);
            Idle();
        }
        if (OnScreen(edit.memDesc) && !edit.memDesc->isReadOnly()) {
            Click(edit.memDesc->viewport(), edit.memDesc->viewport()->rect().center());
            Key(Qt::Key_End, Qt::ControlModifier);
            Key(Qt::Key_Home, Qt::ControlModifier | Qt::ShiftModifier);
            TypeText(textFor("description"), false);
            Idle();
        }
    }

    // A click where a text the save refused waits, unless the focus is there
    // already: the cell of a grid's typed row, a field of the weapon tables'
    // panel. Escape then takes it back.
    void GoToTheRefusedText()
    {
        QWidget* focus = QApplication::focusWidget();
        auto holdsFocus = [focus](QWidget* where) { return focus && (focus == where || where->isAncestorOf(focus)); };
        for (TWeaponTableBase* table : Shown<TWeaponTableBase>())
            if (QWidget* panel = table->EditPanel(); panel->isVisible() && !holdsFocus(panel))
                for (QLineEdit* field : panel->findChildren<QLineEdit*>())
                    if (OnScreen(field)) {
                        Log("click into the field " + NameOf(field));
                        Click(field, field->rect().center());
                        Idle();
                        return;
                    }
        for (TBK_dxDBGrid* g : Shown<TBK_dxDBGrid>())
            if (g->TypedRow() && !holdsFocus(g) && g->currentIndex().isValid()) {
                Log("click on the typed row's " + CellName(g, g->currentIndex()));
                g->scrollTo(g->currentIndex());
                Click(g->viewport(), g->visualRect(g->currentIndex()).center());
                Idle();
                return;
            }
    }

    // One section as a text: its parents, class and own values in order.
    static std::string SectionText(const TVRNKItemBase& s)
    {
        std::ostringstream out;
        // A class the section inherits is written as none.
        out << "[" << s.Name() << "] parents '" << s.ParentsText << "' class '" << s.GetSectionClass() << "'\n";
        for (int v = 0; v < s.ValueCount(); ++v) {
            const TValueData& d = s.ValueDataAt(v);
            out << "  " << s.GetValueName(v) << " = '" << d.Value() << "' ; '" << d.Comment() << "'\n";
        }
        return out.str();
    }
    std::map<std::string, std::string> Sections(const TVrnkContainer& c) const
    {
        std::map<std::string, std::string> out;
        for (int i = 0; i < c.ItemCount(); ++i) {
            const TVRNKItemBase& s = *c.GetItem(i);
            std::string file = s.FileName;
            if (file.compare(0, Root().size(), Root()) == 0)
                file = file.substr(Root().size());
            out[file + " " + s.Name()] = SectionText(s);
        }
        return out;
    }

    void CompareWithFolderReadAgain()
    {
        TVrnkContainer again;
        again.SetDifficultyLevel(w->Container()->DifficultyLevel());
        again.LoadGameFolder(Root());
        TVRNKDictionary texts;
        texts.LoadStringTables(again.ConfigRoot(Root()) + "localization.ltx");

        const auto held = Sections(*w->Container());
        const auto read = Sections(again);
        for (const auto& [key, text] : held) {
            auto it = read.find(key);
            if (it == read.end())
                ADD_FAILURE() << "seed " << m_seed << ": the save lost the section " << key;
            else
                EXPECT_EQ(it->second, text) << "seed " << m_seed << ": " << key << " read again";
        }
        for (const auto& [key, text] : read)
            if (!held.count(key) && !m_deletedSections.count(key))
                ADD_FAILURE() << "seed " << m_seed << ": the folder holds a section the model has not: " << key;
        for (const auto& [id, item] : w->Dictionary()->Items())
            EXPECT_EQ(texts.GetText(id), item->Text) << "seed " << m_seed << ": the text " << id << " read again";
        for (const auto& [id, item] : texts.Items())
            EXPECT_TRUE(w->Dictionary()->Exists(id))
                << "seed " << m_seed << ": the folder holds a text the model has not: " << id;
    }

    void CompareFilesWithSample()
    {
        const fs::path sample = fs::path(VRNK_SOURCE_DIR) / "samples/gamedata";
        const fs::path copy = fs::path(Root());
        for (const auto& entry : fs::recursive_directory_iterator(sample)) {
            if (!entry.is_regular_file())
                continue;
            const fs::path relative = fs::relative(entry.path(), sample);
            const std::string now = Canonical((copy / relative).string());
            if (!fs::exists(now)) {
                ADD_FAILURE() << "seed " << m_seed << ": " << relative << " is gone";
                continue;
            }
            if (TempFolder::ReadBytes(now) != TempFolder::ReadBytes(entry.path().string()) && !m_edited.count(now))
                ADD_FAILURE() << "seed " << m_seed << ": " << relative
                              << " changed though the model held no edit in it";
        }
        for (const auto& entry : fs::recursive_directory_iterator(copy)) {
            if (!entry.is_regular_file())
                continue;
            const fs::path relative = fs::relative(entry.path(), copy);
            if (fs::exists(sample / relative))
                continue;
            const std::string name = entry.path().string();
            const bool bak = name.size() > 4 && name.compare(name.size() - 4, 4, ".bak") == 0;
            if (!bak || !m_edited.count(Canonical(name.substr(0, name.size() - 4))))
                ADD_FAILURE() << "seed " << m_seed << ": a new file " << relative;
        }
    }

    std::mt19937_64 m_rng;
    std::uint64_t m_seed = 0;
    int m_step = 0;
    MonkeyBoxes* m_boxes = nullptr;
    QWidget* m_home = nullptr;  // the page the run keeps coming back to
    std::set<std::string> m_edited;
    std::set<std::string> m_sections;         // the model's sections after the last step
    std::set<QObject*> m_watched;             // the frames WatchFrames connected to
    QObject m_watcher;                        // the receiver of their notices, gone before the window
    std::set<std::string> m_deletedSections;  // deleted by a step
};

class Monkey : public MonkeyBase, public ::testing::WithParamInterface<MonkeyRun> {};

TEST_P(Monkey, KeepsTheProgramAliveAndTheEditsOnDisk)
{
    Run(GetParam());
}

INSTANTIATE_TEST_SUITE_P(, Monkey, ::testing::ValuesIn(FixedRuns),
                         [](const ::testing::TestParamInfo<MonkeyRun>& info) {
                             return "Seed" + std::to_string(info.param.seed);
                         });

// A seed of scripts/monkey: VRNK_MONKEY_SEED, with VRNK_MONKEY_STEPS steps.
class MonkeySeed : public MonkeyBase {};

TEST_F(MonkeySeed, FromTheEnvironment)
{
    const char* seed = std::getenv("VRNK_MONKEY_SEED");
    if (!seed || !*seed)
        GTEST_SKIP() << "VRNK_MONKEY_SEED is not set";
    const char* steps = std::getenv("VRNK_MONKEY_STEPS");
    Run({std::strtoull(seed, nullptr, 10), steps && *steps ? std::atoi(steps) : 300});
}

}  // namespace
