// A monkey: the real main window on a fresh copy of the sample folder, driven
// from a seed by a long random run of real mouse and keyboard input on what the
// screen shows. It keeps to the editing pages and mostly edits: a cell typed
// into and left by another gesture, a tick in the tree, a field retyped. With
// the dialogs it also gives the commands that open the parameter-set dialog,
// the search and the input box of a new section's name, and acts inside them
// from their own event loop as the user does.
// After every step (and every gesture inside a dialog) the program lives and
// showed at most one box; a question offers "No" or "Cancel" and Escape gives
// that answer; text typed is in the model, or was told in a box in the step
// it left its editor, or is still in an editor; no cell editor opens on a
// check box or a hidden column; the caption's " *" and "Сохранить" say
// whether anything is unsaved; an input box's name makes the section or is
// told; a click on another row that shows no box stands on that row; a save
// that shows no box leaves nothing unsaved; a refusal is not told again on
// the way to a tab or the tree. At the end the save holds what the model
// holds, and only files with edits changed.
// The tree's pause after a click is held and runs out where the run says,
// so that a seed takes the same steps on any machine.
//
// CI runs the fixed seeds below; scripts/monkey runs new ones, each in a
// process of its own, through VRNK_MONKEY_SEED and VRNK_MONKEY_STEPS. Every
// step is written to stderr as it is taken, so that a crash leaves the steps
// that led to it.
#include "common/ScriptedAnswerer.h"
#include "common/TempFolder.h"
#include "editor/form_BalanceToolMainVT.h"
#include "editor/form_ParamSet.h"
#include "editor/form_SearchObj.h"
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
#include "platform/memTable.h"
#include "support/ui/bk_dxDBGrid.h"
#include "support/ui/dlg_message.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractProxyModel>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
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
#include <QTreeWidget>
#include <QWheelEvent>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

namespace {

namespace fs = std::filesystem;

// A seed and the number of steps it runs; with `dialogs` the run also opens
// the dialogs of the menus and acts inside them, drawing for that from a
// second stream of numbers, so that a run without them takes the same steps.
// An `aimed` run also goes where faults of the past lived, drawing for that
// from a third stream: a refused text left by every kind of gesture, the
// second click of a double click after a box, a tree click whose pause runs
// out inside a box a grid's menu shows, boxes held open, the name, the
// description and the weapon tables' panel typed into and left.
struct MonkeyRun {
    std::uint64_t seed;
    int steps;
    bool dialogs = false;
    bool aimed = false;
};

// The seeds CI runs, taken from runs of scripts/monkey; together they take
// about a minute under the sanitizers on an idle machine, none more than
// ten seconds, and ctest runs them side by side. The first two type into a cell and click
// another row within their first twenty steps: 15 on the parameter grid of
// "Свойства", 46 on "Оружие-Броня" between the two rows of one grenade, where
// the post of a row changes the other. The next three keep to "Оружие-Броня",
// "Сравнение" and "Оружие-Монстры". 176526387171932 gives a weapon a
// description the string tables have no text for and types into it;
// 99458379406116 leaves a cell editor of "Сравнение" opened on an empty
// cell by a key, at its step 263. Those run without the dialogs, so that
// they take the steps they were chosen for. 36 with the dialogs opens the
// parameter-set dialog four times, the search three times and the input box
// of a new section three times. The last two are aimed, with the dialogs:
// 14709043174593 sends a double click's second click after a box, runs the
// tree's pause out inside a box and types into the name and the
// description; 106507414323327 does the same on the tables and leaves
// typed text for the tree's commands.
const MonkeyRun FixedRuns[] = {
    {15, 250},
    {46, 250},
    {53, 350},
    {20, 300},
    {41, 350},
    {176526387171932, 400},
    {99458379406116, 270},
    {36, 250, true},
    {14709043174593, 200, true, true},
    {106507414323327, 200, true, true},
    {271184685587165, 370, true, true},
    {209671988937882, 400, true, false},
};

void PrintTo(const MonkeyRun& run, std::ostream* os)
{
    *os << "seed " << run.seed << ", " << run.steps << " steps" << (run.dialogs ? ", with the dialogs" : "")
        << (run.aimed ? ", aimed" : "");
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
// came over is active again after. The answer that changes nothing is given
// by Escape now and then, which must give that answer. A question (more than
// one button, a confirmation, a "Yes") must offer "No" or "Cancel". The input
// box is the real one too, filled in and closed by the monkey's driver of
// dialogs (`Visited`), as are the dialogs of the menus; it never opens while
// a frame holds typed text, which its command takes in first. Any other modal
// window is a dialog the monkey should not have reached: it is noted and
// closed.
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
    // A new section's name, or no answer: the real box, as the program shows it.
    bool InputQuery(const QString& ACaption, const QString& APrompt, QString& Value) override
    {
        // A command that asks takes in what is typed first: refused, it asks nothing.
        if (Pending) {
            const std::string pending = Pending();
            if (pending != " none")
                Faults.push_back(QStringLiteral("the box \"%1\" asks while typed text is pending in:%2")
                                     .arg(APrompt, QString::fromStdString(pending)));
        }
        Shown.push_back(QStringLiteral("[input] ") + APrompt);
        QWidget* before = QApplication::activeWindow();
        TInputQueryForm form(ACaption, APrompt, Value);
        const TUnderWay underWay(m_inExec, &form);
        const bool ok = form.exec() == mrOk;
        Inputs.push_back({Shown.size(), ok, form.Edit()->text()});
        if (before) {
            before->activateWindow();
            QApplication::processEvents();
        }
        if (ok)
            Value = form.Edit()->text();
        return ok;
    }

    // An input box answered: the boxes from `shownAfter` on came after it.
    struct Input {
        std::size_t shownAfter;
        bool ok;
        QString text;
    };

    // True from a box's closing until the code that showed it goes on: a box
    // closed goes on running its own loop for the events already due, and a
    // hand's next input comes once that loop is left.
    bool Closing() const
    {
        return std::any_of(m_inExec.begin(), m_inExec.end(), [](const QPointer<QDialog>& f) { return f && !f->isVisible(); });
    }

    std::vector<QString> Shown;      // every box, in the order they opened
    std::vector<QString> Unexpected; // modal windows that were no box of ours
    std::vector<Input> Inputs;       // every input box, in the order they closed
    std::vector<QString> Faults;     // boxes that cannot be answered as they must
    // A modal dialog the monkey acts in itself, left alone here.
    std::function<bool(QWidget*)> Visited;
    // True while a box is to stay open, the events running under it.
    std::function<bool(QDialog*)> Hold;
    // The frames that hold typed text, by name; " none" when none does.
    std::function<std::string()> Pending;
    // The numbers that choose Escape for the answer that changes nothing, kept
    // apart from the run's own.
    std::function<unsigned(unsigned)> Aside;
    std::function<void(const std::string&)> Log;

private:
    int Show(const QString& Msg, const QString& Caption, TMsgDlgType DlgType, TMsgDlgButtons Buttons, int HelpCtx)
    {
        Shown.push_back(Msg);
        std::vector<int> kinds;
        for (int k = 0; k < MsgButtonKindCount; ++k)
            if (Buttons.Has(static_cast<TMsgDlgBtn>(k)))
                kinds.push_back(k);
        const QString answer = kinds.empty() ? QString() : MsgButtonCaption(kinds[m_choose(kinds.size())]);
        CheckButtons(Msg, DlgType, kinds);
        const int declining = Declining(kinds);
        const bool escape = declining >= 0 && answer == MsgButtonCaption(declining) && Aside && Aside(2) == 0;
        QWidget* before = QApplication::activeWindow();
        auto form = CreateMessageDialog(Msg, Caption, QString(), DlgType, {}, Buttons, 0, 0);
        form->HelpContext = HelpCtx;
        m_answers.push_back({form.get(), answer, escape});
        const TUnderWay underWay(m_inExec, form.get());
        const int result = form->exec();
        const bool escaped = m_answers.back().escaped;
        m_answers.pop_back();
        if (escaped && result != MsgModalResult(declining))
            Faults.push_back(QStringLiteral("Escape answered %1, not \"%2\", in the box: %3")
                                 .arg(result)
                                 .arg(MonkeyBoxes::Caption(MsgButtonCaption(declining)), Msg));
        if (before) {
            before->activateWindow();
            QApplication::processEvents();
        }
        return result;
    }

    // Every box has a button, and a question one that declines.
    void CheckButtons(const QString& Msg, TMsgDlgType DlgType, const std::vector<int>& kinds)
    {
        const auto has = [&kinds](int kind) { return std::find(kinds.begin(), kinds.end(), kind) != kinds.end(); };
        QStringList captions;
        for (int kind : kinds)
            captions << Caption(MsgButtonCaption(kind));
        const bool question = kinds.size() > 1 || DlgType == mtConfirmation || has(mbYes) || has(mbYesToAll);
        if (kinds.empty())
            Faults.push_back(QStringLiteral("a box with no button: ") + Msg);
        else if (question && !has(mbNo) && !has(mbCancel))
            Faults.push_back(QStringLiteral("a question that cannot be declined, its buttons \"%1\": %2")
                                 .arg(captions.join(QStringLiteral("\", \"")), Msg));
    }
    // The button whose answer changes nothing, which Escape gives: "Cancel",
    // else "No"; "OK" of a box that only tells; none otherwise.
    static int Declining(const std::vector<int>& kinds)
    {
        for (int kind : {mbCancel, mbNo})
            if (std::find(kinds.begin(), kinds.end(), kind) != kinds.end())
                return kind;
        return kinds.size() == 1 && kinds.front() == mbOK ? mbOK : -1;
    }

    void CloseWhatIsModal()
    {
        QWidget* modal = QApplication::activeModalWidget();
        if (!modal || (Visited && Visited(modal)))
            return;
        for (auto& [form, answer, escape, escaped] : m_answers) {
            if (form != modal)
                continue;
            if (Hold && Hold(form))
                return;
            if (escape) {
                if (Log)
                    Log("press Esc in the box");
                QWidget* focus = QApplication::focusWidget();
                QTest::keyClick(focus && focus->window() == form ? focus : form, Qt::Key_Escape);
                escaped = !form->isVisible();
                if (escaped)
                    return;
                Faults.push_back(QStringLiteral("Escape does not answer the box: ") + MessageOf(form));
            }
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

    // The text of a box's message.
    static QString MessageOf(const QDialog* form)
    {
        const auto* message = form->findChild<QLabel*>(QStringLiteral("Message"));
        return message ? message->text() : form->windowTitle();
    }

    // A box's exec under way.
    struct TUnderWay {
        TUnderWay(std::vector<QPointer<QDialog>>& inExec, QDialog* form) : m_inExec(inExec) { m_inExec.push_back(form); }
        ~TUnderWay() { m_inExec.pop_back(); }
        TUnderWay(const TUnderWay&) = delete;
        TUnderWay& operator=(const TUnderWay&) = delete;
        std::vector<QPointer<QDialog>>& m_inExec;
    };

    std::function<unsigned(unsigned)> m_choose;
    std::vector<QPointer<QDialog>> m_inExec;
    QTimer m_closer;
    struct Answer {
        QDialog* form;
        QString button;
        bool escape = false;   // Escape gives the answer
        bool escaped = false;  // and Escape closed the box
    };
    std::vector<Answer> m_answers;
};

class MonkeyBase : public MainWindowOnSample {
protected:
    void Run(const MonkeyRun& run)
    {
        m_seed = run.seed;
        m_rng.seed(run.seed);
        ForgetSettings();
        SetRussianMessageTexts();
        // The tree's pause after a click runs out where the run says: at a
        // step's start, or inside a box or a dialog, as it may for the user.
        holdTreeTimer = true;
        OpenSample();
        ASSERT_FALSE(HasFailure());
        MonkeyBoxes boxes([this](unsigned n) { return Below(n); });
        boxes.Aside = [this](unsigned n) {
            const AsideDraws aside(*this);
            return Below(n);
        };
        boxes.Visited = [](QWidget* modal) { return KindOf(modal) != DialogKind::None; };
        boxes.Hold = [this](QDialog* box) { return HoldBox(box); };
        boxes.Pending = [this] { return PendingFrames(); };
        boxes.Log = [this](const std::string& what) { Log(what); };
        DialogAnswererOverride useBoxes(boxes);
        m_boxes = &boxes;
        m_dialogs = run.dialogs;
        m_steps = run.steps;
        m_aside.seed(run.seed ^ 0x9e3779b97f4a7c15ull);
        m_aimDraws.seed(run.seed ^ 0xc2b2ae3d27d4eb4full);
        m_aimed = run.aimed;
        // The dialogs the program shows modally are acted in from their own
        // event loop, one gesture each time this runs.
        QTimer driver;
        driver.setInterval(2);
        QObject::connect(&driver, &QTimer::timeout, [this] { DriveDialog(); });
        driver.start();
        NoteEditedFiles();
        QObject::connect(w->mnuSave, &QAction::triggered, &m_watcher, [this] { m_saveRan = true; });
        m_home = EditingPages()[Below(4)];
        std::fprintf(stderr, "monkey seed %llu: %d steps, mostly on \"%s\"\n", static_cast<unsigned long long>(m_seed),
                     run.steps, Utf8(w->PageControl->tabText(w->PageControl->indexOf(m_home))).c_str());
        for (m_step = 1; m_step <= run.steps; ++m_step) {
            const std::size_t shown = boxes.Shown.size();
            BeginStep();
            WatchFrames();
            PausesAtStepStart();
            Step();
            HoldPauses();
            Idle();
            if (!Lives(shown))
                return;
            // A refusal told as the typed text was left: left again, by another gesture.
            if (m_leaving && boxes.Shown.size() > shown && Aim(60))
                m_plan = Plan::Leave;
        }
        m_step = run.steps + 1;
        Finish();
        m_boxes = nullptr;
        if (HasFailure())
            Told("failed at the end");
    }

private:
    // ---------------------------------------------------------------- random choices

    unsigned Below(std::size_t n) { return n ? static_cast<unsigned>((*m_draws)() % n) : 0; }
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
        std::fprintf(stderr, "monkey seed %llu step %d: %s%s\n", static_cast<unsigned long long>(m_seed), m_step,
                     InDialog().c_str(), what.c_str());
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
    // The page of the window a widget shows on, or the title of its dialog.
    QString PlaceOf(const QWidget* widget) const
    {
        return widget->window() == w.get() ? PageName() : widget->window()->windowTitle();
    }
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
        out << NameOf(g) << " on \"" << Utf8(PlaceOf(g)) << "\" row " << cell.row() << " column \""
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
    // A box that the first click brought up takes the second, or the
    // second comes once the box is answered, as the window system may have
    // it in hand already: it goes nowhere then, and shows no second box.
    void DoubleClick(QWidget* target, QPoint at)
    {
        QPointer<QWidget> alive(target);
        const std::size_t shown = m_boxes->Shown.size();
        Click(target, at);
        if (m_boxes->Shown.size() != shown) {
            if (!Aim(60)) {
                Log("a box came up at the first click: no second one");
                return;
            }
            Log("a box came up at the first click: the second one follows");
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
        AimAt(g, cell);
        if (twice)
            DoubleClick(g->viewport(), rect.center());
        else
            Click(g->viewport(), rect.center());
        return true;
    }
    // The row a click on another row of a grid aims at: there the click
    // lands, unless a box tells why not.
    void AimAt(TBK_dxDBGrid* g, const QModelIndex& cell)
    {
        m_aimedRow = AimedRow();
        if (FocusInEditField())
            LeavingField();
        auto* proxy = qobject_cast<QAbstractProxyModel*>(g->model());
        TMemTable* table = g->DataSet();
        // With the focus nowhere, the window is not the active one, as a
        // click under a window manager would make it first.
        if (!proxy || !table || !table->Active() || !QApplication::focusWidget())
            return;
        const int row = proxy->mapToSource(cell).row();
        if (row < 0 || row == table->CurrentRow())
            return;
        const TDataSetState state = table->State();
        m_aimedRow = {g, table->BookmarkOfRow(row),
                      CellName(g, cell) + (state == TDataSetState::dsInsert ? " from a new row"
                                           : state == TDataSetState::dsEdit ? " from a typed row"
                                                                            : "") +
                          ", the focus in " + FocusName()};
    }
    struct AimedRow {
        QPointer<TBK_dxDBGrid> grid;
        TBookmark record = NoBookmark;
        std::string what;
    };
    AimedRow m_aimedRow;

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
        // With the tree's pause due, a command that tells of a value that
        // names no section, in the box of which the pause may run out.
        if (w->tmTreeChange->isActive() && Aim(60)) {
            std::vector<QAction*> telling;
            for (QAction* a : items)
                if (a->text() == QStringLiteral("Открыть секцию") || a->text() == QStringLiteral("Перейти"))
                    telling.push_back(a);
            if (!telling.empty())
                items = telling;
        }
        QAction* item = Pick(items);
        Log("menu item \"" + Utf8(item->text()) + "\" (" + Utf8(item->objectName()) + ")");
        // "Откатить" takes back what the row holds, "Наследовать/Удалить"
        // the row's key with what is typed into it.
        if (item->text() == QStringLiteral("Откатить") || item->text() == QStringLiteral("Наследовать/Удалить"))
            m_tookBack = true;
        userInput::ChooseFromMenu(menu, item);
        // Here the menu took the activation from the window; under a window
        // manager a menu never does.
        w->activateWindow();
        return true;
    }

    void ClickTreeRow(const QModelIndex& row)
    {
        Log("click on the tree's row \"" + RowName(row) + "\"");
        GoingAway();
        Click(w->ObjectTree->viewport(), w->ObjectTree->visualRect(row).center());
        Idle();
        SettleUnlessKept();
    }
    void ClickTreeCheckBox(const QModelIndex& row)
    {
        const bool checked = row.data(Qt::CheckStateRole).toInt() == Qt::Checked;
        Log(std::string(checked ? "untick " : "tick ") + "\"" + RowName(row) + "\" in the tree");
        GoingAway();
        Click(w->ObjectTree->viewport(), userInput::CheckBoxRect(w->ObjectTree, row).center());
        Idle();
        SettleUnlessKept();
    }
    // The tree's pause after a click runs out now; in an aimed run it may be
    // left running, and then a grid's menu may come at once, as a quick
    // user does it, so that its box shows while the pause is due.
    void SettleUnlessKept()
    {
        if (!w->tmTreeChange->isActive() || !Aim(50)) {
            Settle();
            return;
        }
        Log("the tree's pause is left running");
        if (Aim(60))
            m_plan = Plan::GridMenu;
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
        GoingAway();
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
            GoingAway();
            DoubleClick(w->ObjectTree->viewport(), w->ObjectTree->visualRect(row).center());
            Idle();
            SettleUnlessKept();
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
    // A right click on one of the tree's object rows; false when there is none.
    bool RightClickATreeRow()
    {
        std::vector<QModelIndex> rows;
        for (const QModelIndex& r : TreeRows())
            if (Checkable(r))
                rows.push_back(r);
        if (rows.empty())
            return false;
        const QModelIndex row = Pick(rows);
        Log("right click on the tree's row \"" + RowName(row) + "\"");
        GoingAway();
        userInput::ContextMenu(w->ObjectTree, row);
        Idle();
        Settle();
        return true;
    }
    bool TreeMenu()
    {
        if (!RightClickATreeRow())
            return false;
        m_plan = Plan::Menu;
        return true;
    }

    // A click on the tab of one of the window's pages.
    void ClickTab(QWidget* page)
    {
        Log("click on the tab \"" + Utf8(w->PageControl->tabText(w->PageControl->indexOf(page))) + "\"");
        GoingAway();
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
        // A refused name or description taken back to the string table's.
        if (b->objectName().startsWith(QLatin1String("btnUndo")))
            m_tookBack = true;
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
        QWidget* focus = QApplication::focusWidget();
        if (FocusInEditField() && focus != field && focus != field->parentWidget())
            LeavingField();
        Click(field, field->rect().center());
        return true;
    }
    // A command of the window's menu bar that opens no file dialog and leaves the folder open.
    bool MenuCommand()
    {
        std::vector<QAction*> items = {w->mnuSave, w->mnuReload, w->mnuMaster, w->mnuVeteran, w->mnuVarnock,
                                       w->mnuNovice};
        QAction* item = Pick(items);
        return MenuBarItem(item == w->mnuSave || item == w->mnuReload ? w->mnuFile : w->mnuLevel, item);
    }

    // Text every field and cell refuses.
    QString RefusedText()
    {
        static const char* const refused[] = {"中", ";", "2150;x", "0.4中", "1///2"};
        return QString::fromUtf8(refused[Below(std::size(refused))]);
    }
    // What the user types: a number, text the field refuses, a word.
    QString SomeText()
    {
        static const char* const words[] = {"abc", "wpn_pm", "0,5", "-1", " ", "1e3", "x"};
        switch (Weighted({60, 20, 12, 8})) {
        case 0: {
            QString number = QString::number(Below(5000));
            if (Chance(40))
                number = QStringLiteral("0.%1").arg(Below(100));
            return number;
        }
        case 1:
            return RefusedText();
        case 2:
            return QString::fromUtf8(words[Below(std::size(words))]);
        default:
            return QString::number(Below(10));
        }
    }
    void TypeText(const QString& text, bool retype)
    {
        Log(std::string(retype ? "retype " : "type ") + "\"" + Utf8(text) + "\" into " + FocusName());
        BeforeTyping();
        if (retype)
            userInput::Retype(text);
        else
            userInput::Type(text);
        AfterTyping();
    }
    void PressKey(Qt::Key key, Qt::KeyboardModifiers modifiers = {})
    {
        Log("press " + KeyName(key, modifiers) + " in " + FocusName());
        if (key == Qt::Key_Escape)
            m_tookBack = m_visit.tookBack = true;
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

    // ---------------------------------------------------------------- dialogs

    // While one lives, the draws come from another stream of numbers.
    class Draws {
    public:
        Draws(MonkeyBase& monkey, std::mt19937_64& stream) : m_monkey(monkey), m_was(monkey.m_draws)
        {
            monkey.m_draws = &stream;
        }
        ~Draws() { m_monkey.m_draws = m_was; }
        Draws(const Draws&) = delete;
        Draws& operator=(const Draws&) = delete;

    private:
        MonkeyBase& m_monkey;
        std::mt19937_64* m_was;
    };
    // The draws of the dialogs: a run's own steps are the same with the
    // dialogs as without them, up to the first dialog.
    struct AsideDraws : Draws {
        explicit AsideDraws(MonkeyBase& monkey) : Draws(monkey, monkey.m_aside) {}
    };
    // The draws of an aimed run's aims: a run that is not aimed takes the
    // steps it always took.
    struct AimDraws : Draws {
        explicit AimDraws(MonkeyBase& monkey) : Draws(monkey, monkey.m_aimDraws) {}
    };
    // In an aimed run, true that often.
    bool Aim(int percent)
    {
        if (!m_aimed)
            return false;
        const AimDraws aim(*this);
        return Chance(percent);
    }

    // The modal dialogs the monkey acts in, as the program opens them.
    enum class DialogKind { None, ParamSet, Search, Input };
    static DialogKind KindOf(QWidget* modal)
    {
        if (qobject_cast<TParamSetForm*>(modal))
            return DialogKind::ParamSet;
        if (qobject_cast<TObjectSearchForm*>(modal))
            return DialogKind::Search;
        if (qobject_cast<TInputQueryForm*>(modal))
            return DialogKind::Input;
        return DialogKind::None;
    }

    // Now and then, with the dialogs: a command that opens one, given as the
    // user gives it.
    bool DialogStep()
    {
        const AsideDraws aside(*this);
        if (!Chance(4))
            return false;
        switch (Weighted({40, 25, 25, 10})) {
        case 0:
            return MenuBarItem(w->mnuFile, w->mnuParamSet);
        case 1:
            if (Chance(30) && w->mnuSearch->isEnabled()) {
                PressKey(Qt::Key_F, Qt::ControlModifier);
                w->activateWindow();
                return true;
            }
            return MenuBarItem(w->mnuFile, w->mnuSearch);
        case 2:
            return NewSectionInTree();
        default:
            if (Chance(50) && w->mnuFindNext->isEnabled()) {
                PressKey(Qt::Key_F3);
                return true;
            }
            return MenuBarItem(w->mnuFile, w->mnuFindNext);
        }
    }
    // An item of a menu of the menu bar, clicked.
    bool MenuBarItem(QMenu* menu, QAction* item)
    {
        if (!item->isEnabled() || !item->isVisible())
            return false;
        ClickMenuBarItem(menu, item);
        return true;
    }
    // `menu` opened on the menu bar and `item` clicked, as the user does. A
    // field left for the menu may tell a refusal on the way: the box shuts
    // the menu, and the item is not reached.
    void ClickMenuBarItem(QMenu* menu, QAction* item)
    {
        Log("menu \"" + Utf8(menu->title()) + "\" → \"" + Utf8(item->text()) + "\"");
        QMenuBar* bar = w->menuBar();
        QTest::mouseClick(bar, Qt::LeftButton, {}, bar->actionGeometry(menu->menuAction()).center());
        if (!menu->isVisible()) {
            Log("the menu did not open");
            return;
        }
        QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(item).center());
        w->activateWindow();
    }
    // "Клонировать" or "Наследовать" from the menu of a tree's row, which
    // asks for the new section's name: the right click now, the item in the
    // next step.
    bool NewSectionInTree() { return CommandInTree({w->mnuClone, w->mnuInherit}); }
    // One of `commands` from the menu of a tree's row: the right click now,
    // the item in the next step.
    bool CommandInTree(const std::vector<QAction*>& commands)
    {
        if (!RightClickATreeRow())
            return false;
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (!menu)
            return true;
        std::vector<QAction*> items;
        for (QAction* a : commands)
            if (menu->actions().contains(a) && a->isVisible() && a->isEnabled() && !menu->actionGeometry(a).isEmpty())
                items.push_back(a);
        if (items.empty()) {
            CloseMenus();
            return true;
        }
        m_menuWish = Pick(items);
        return true;
    }
    // The item of the menu that is open, chosen in the step before.
    bool ChooseWished(QAction* item)
    {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (!item || !menu || !menu->actions().contains(item) || !item->isEnabled() ||
            menu->actionGeometry(item).isEmpty())
            return false;
        Log("menu item \"" + Utf8(item->text()) + "\" (" + Utf8(item->objectName()) + ")");
        userInput::ChooseFromMenu(menu, item);
        w->activateWindow();
        return true;
    }
    QPointer<QAction> m_menuWish;  // the item NewSectionInTree chose

    // One visit of a dialog: a number of gestures inside it, then it is
    // closed by its OK or Cancel or by Escape. A gesture runs each time the
    // driver runs in the dialog's own event loop; the next one first checks
    // what the last one did.
    struct Visit {
        QPointer<QDialog> dialog;  // null once it closed
        DialogKind kind = DialogKind::None;
        int gestures = 0;          // before it is closed
        int taken = 0;             // gestures made
        int closeTries = 0;
        std::size_t shown = 0;     // the boxes before the last gesture
        QString closing;           // what the last gesture clicked or pressed to close it
        bool tookBack = false;     // the last gesture was Escape
        bool asIfNone = false;     // an input box answered as a run without dialogs answers it
    };
    Visit m_visit;
    bool m_driving = false;

    std::string InDialog() const
    {
        return m_driving && m_visit.dialog ? "in \"" + Utf8(m_visit.dialog->windowTitle()) + "\": " : std::string();
    }

    void DriveDialog()
    {
        auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (m_driving || !m_boxes || !dialog || KindOf(dialog) == DialogKind::None || !dialog->isVisible() ||
            m_boxes->Closing())
            return;
        m_driving = true;
        if (m_visit.dialog != dialog)
            StartVisit(*dialog);
        {
            std::optional<AsideDraws> aside;
            if (!m_visit.asIfNone)
                aside.emplace(*this);
            VisitGesture();
        }
        m_driving = false;
    }

    void StartVisit(QDialog& dialog)
    {
        m_visit = Visit();
        m_visit.dialog = &dialog;
        m_visit.kind = KindOf(&dialog);
        m_visit.asIfNone = m_visit.kind == DialogKind::Input && !m_dialogs;
        if (!m_visit.asIfNone) {
            const AsideDraws aside(*this);
            switch (m_visit.kind) {
            case DialogKind::ParamSet:
                m_visit.gestures = 3 + static_cast<int>(Below(18));
                break;
            case DialogKind::Search:
                m_visit.gestures = 1 + static_cast<int>(Below(7));
                break;
            default:
                m_visit.gestures = static_cast<int>(Below(6));
                break;
            }
        }
        Log("the dialog \"" + Utf8(dialog.windowTitle()) + "\" is open: " + std::to_string(m_visit.gestures) +
            " gestures in it, then it is closed");
        QObject::connect(
            &dialog, &QDialog::finished, &m_watcher, [this](int result) { VisitEnds(result); },
            Qt::SingleShotConnection);
    }

    // What the last gesture did is checked, then the next one is made.
    void VisitGesture()
    {
        Visit& v = m_visit;
        Idle();
        if (!v.dialog || QApplication::activeModalWidget() != v.dialog)
            return;
        if (v.taken > 0 || v.closeTries > 0)
            CheckGesture();
        if (!v.dialog || !v.dialog->isVisible())
            return;
        if (!m_faults.empty() || !m_boxes->Faults.empty() || v.closeTries >= 4) {
            Log("the dialog is closed without a gesture");
            v.dialog->reject();
            return;
        }
        v.shown = m_boxes->Shown.size();
        v.closing.clear();
        v.tookBack = false;
        m_aimedRow = AimedRow();
        // The tree's pause may run out while the dialog is open: the menu's
        // command that opened it is still under way.
        if (w->tmTreeChange->isActive() && Aim(50)) {
            Log("the tree's pause runs out while the dialog is open");
            Settle();
        }
        if (v.taken < v.gestures) {
            ++v.taken;
            switch (v.kind) {
            case DialogKind::ParamSet:
                ParamSetGesture(*static_cast<TParamSetForm*>(v.dialog.data()));
                break;
            case DialogKind::Search:
                SearchGesture(*static_cast<TObjectSearchForm*>(v.dialog.data()));
                break;
            default:
                InputGesture(*static_cast<TInputQueryForm*>(v.dialog.data()));
                break;
            }
        } else {
            CloseDialog();
        }
    }

    // The last gesture in the dialog showed at most one box; what it left
    // typed is where it must be; a click on OK or Cancel that left the dialog
    // open told why.
    void CheckGesture()
    {
        Visit& v = m_visit;
        const std::size_t boxes = m_boxes->Shown.size() - v.shown;
        for (std::size_t i = v.shown; i < m_boxes->Shown.size(); ++i) {
            Log("a box: " + Utf8(m_boxes->Shown[i].left(200)));
            m_claimed.insert(i);
        }
        if (boxes > 1) {
            std::string texts;
            for (std::size_t i = v.shown; i < m_boxes->Shown.size(); ++i)
                texts += "\n    " + Utf8(m_boxes->Shown[i]);
            Fault(InDialog() + std::to_string(boxes) + " boxes from one gesture:" + texts);
        }
        ResolveTyped(true, boxes > 0, v.tookBack);
        CheckCellEditors(*v.dialog);
        CheckAimedRow(boxes > 0);
        if (!v.closing.isEmpty() && v.dialog->isVisible() && boxes == 0)
            Fault(InDialog() + "\"" + Utf8(v.closing) + "\" left the dialog open and told nothing");
    }

    void VisitEnds(int result)
    {
        Log(std::string("the dialog closed") + (result == QDialog::Accepted ? " with OK" : ", cancelled"));
        ResolveTyped(true, m_boxes && m_boxes->Shown.size() > m_visit.shown, result != QDialog::Accepted);
        std::erase_if(m_typed, [](const Typed& t) { return t.inDialog; });
        m_visit.dialog = nullptr;
        m_aimedRow = AimedRow();
    }

    // The dialog closed as the user closes it: OK, Cancel, Escape; after a
    // try that left it open, Cancel.
    void CloseDialog()
    {
        Visit& v = m_visit;
        QDialog& dialog = *v.dialog;
        ++v.closeTries;
        if (v.asIfNone) {
            auto& input = static_cast<TInputQueryForm&>(dialog);
            if (Below(3) == 0) {
                ClickDialogButton(dialog.findChild<QPushButton*>(QStringLiteral("Cancel")));
                return;
            }
            Click(input.Edit(), input.Edit()->rect().center());
            TypeText(QStringLiteral("monkey_%1").arg(++m_newNames), true);
            ClickDialogButton(dialog.findChild<QPushButton*>(QStringLiteral("OK")));
            return;
        }
        QPushButton* ok = nullptr;
        QPushButton* cancel = nullptr;
        switch (v.kind) {
        case DialogKind::ParamSet:
            ok = static_cast<TParamSetForm&>(dialog).btnOK;
            cancel = static_cast<TParamSetForm&>(dialog).btnCancel;
            break;
        case DialogKind::Search:
            ok = static_cast<TObjectSearchForm&>(dialog).OKBtn;
            cancel = static_cast<TObjectSearchForm&>(dialog).CancelBtn;
            break;
        default:
            ok = dialog.findChild<QPushButton*>(QStringLiteral("OK"));
            cancel = dialog.findChild<QPushButton*>(QStringLiteral("Cancel"));
            break;
        }
        if (v.closeTries > 1) {
            ClickDialogButton(cancel);
            return;
        }
        switch (Weighted({50, 30, 20})) {
        case 0:
            ClickDialogButton(ok->isEnabled() ? ok : cancel);
            break;
        case 1:
            ClickDialogButton(cancel);
            break;
        default:
            // Escape in a grid takes back what it holds first.
            PressKey(Qt::Key_Escape);
            if (v.kind != DialogKind::ParamSet)
                v.closing = QStringLiteral("Escape");
            break;
        }
    }
    // A click on a button of the dialog; OK and Cancel must close it or tell why not.
    void ClickDialogButton(QPushButton* button)
    {
        if (!button)
            return;
        Log("click on the button " + NameOf(button) + " \"" + Utf8(button->text()) + "\"");
        if (button->isEnabled())
            m_visit.closing = button->text();
        Click(button, button->rect().center());
    }
    // The in-place editor open in a grid of the window, if any.
    static QLineEdit* CellEditor(const QWidget& window)
    {
        for (TBK_dxDBGrid* g : window.findChildren<TBK_dxDBGrid*>())
            if (QLineEdit* e = g->isVisible() ? EditorOf(*g) : nullptr)
                return e;
        return nullptr;
    }
    static QLineEdit* EditorOf(const TBK_dxDBGrid& g)
    {
        if (g.Editing())
            for (QLineEdit* e : g.viewport()->findChildren<QLineEdit*>())
                if (e->isVisible())
                    return e;
        return nullptr;
    }

    // Inside "Настройка параметров": the kinds, the cells of the parameters,
    // their "Важный" boxes, descriptions typed, keys and the buttons.
    void ParamSetGesture(TParamSetForm& form)
    {
        TBK_dxDBGrid* g = form.gridParams;
        const bool rows = g->RowCount() > 0;
        const int row = rows ? static_cast<int>(Below(static_cast<std::size_t>(g->RowCount()))) : 0;
        const int columns[] = {TParamSetForm::fParamDesc, TParamSetForm::fSelected, TParamSetForm::fParamName};
        switch (Weighted({rows ? 8 : 40, rows ? 14 : 0, rows ? 12 : 0, rows ? 8 : 0, 26, 22, 3, 2})) {
        case 0:
            ClickKind(form);
            break;
        case 1:
        case 2:
            ClickCell(g, row, columns[Weighted({70, 15, 15})], Chance(45));
            break;
        case 3: {
            const QModelIndex cell = g->model()->index(row, TParamSetForm::fSelected);
            Log("click on the check box of " + CellName(g, cell));
            userInput::ClickCheckBox(g, cell);
            break;
        }
        case 4:
            TypeText(DescriptionText(), Chance(30));
            break;
        case 5: {
            static const Qt::Key keys[] = {Qt::Key_Tab,  Qt::Key_Tab,   Qt::Key_Backtab, Qt::Key_Return,
                                           Qt::Key_Return, Qt::Key_Escape, Qt::Key_Up,    Qt::Key_Down,
                                           Qt::Key_Space, Qt::Key_F2,    Qt::Key_Backspace};
            // Escape may take back what the grid holds rather than close.
            const Qt::Key key = keys[Below(std::size(keys))];
            PressKey(key, key == Qt::Key_Backtab ? Qt::ShiftModifier : Qt::NoModifier);
            break;
        }
        case 6:
            ClickDialogButton(form.btnOK);
            break;
        default:
            ClickDialogButton(form.btnCancel);
            break;
        }
    }
    // A kind of the dialog's tree, mostly one the folder has objects of.
    void ClickKind(TParamSetForm& form)
    {
        QTreeWidgetItem* top = form.ParamTree->topLevelItem(0);
        if (!top || top->childCount() == 0)
            return;
        std::set<int> present;
        for (int i = 0; i < w->Container()->ItemCount(); ++i)
            present.insert(w->Container()->GetItem(i)->GetKind());
        std::vector<int> weights;
        for (int i = 0; i < top->childCount(); ++i)
            weights.push_back(present.count(top->child(i)->data(0, Qt::UserRole).toInt()) ? 6 : 1);
        QTreeWidgetItem* kind = top->child(static_cast<int>(Weighted(weights)));
        form.ParamTree->scrollToItem(kind);
        const QRect rect = form.ParamTree->visualItemRect(kind);
        if (rect.isEmpty())
            return;
        Log("click on the kind \"" + Utf8(kind->text(0)) + "\"");
        Click(form.ParamTree->viewport(), rect.center());
    }
    // A parameter's description: text the file takes, or text it refuses.
    QString DescriptionText()
    {
        static const char* const refused[] = {"中", "ж中ж", "0.4中"};
        static const char* const words[] = {"Урон", "abc", "x y", "0.5", " ", "Дальность стрельбы", "1;2", "ж"};
        if (Chance(35))
            return QString::fromUtf8(refused[Below(std::size(refused))]);
        return QString::fromUtf8(words[Below(std::size(words))]);
    }

    // Inside "Поиск объекта": the text typed, the options, keys, the buttons.
    void SearchGesture(TObjectSearchForm& form)
    {
        static const char* const words[] = {"wpn", "pm", "ak", "АК", "Пистолет", "中", " ", "zzz", "outfit", "_"};
        switch (Weighted({30, 10, 15, 5, 15, 8, 6, 6, 5})) {
        case 0:
        case 1:
            TypeText(QString::fromUtf8(words[Below(std::size(words))]), Chance(25));
            break;
        case 2: {
            QAbstractButton* options[] = {form.btnSection, form.btnName, form.btnBeginning, form.btnWhole};
            QAbstractButton* b = options[Below(std::size(options))];
            Log("click on the button " + NameOf(b) + " \"" + Utf8(b->text()) + "\"");
            userInput::ClickButton(b);
            break;
        }
        case 3:
            Log("click into the field " + NameOf(form.edtSearch));
            Click(form.edtSearch, form.edtSearch->rect().center());
            break;
        case 4: {
            static const Qt::Key keys[] = {Qt::Key_Tab, Qt::Key_Backspace, Qt::Key_Home, Qt::Key_End, Qt::Key_Left};
            PressKey(keys[Below(std::size(keys))]);
            break;
        }
        case 5: {
            // Enter in the text is the default button's, OK.
            const bool closes = QApplication::focusWidget() == form.edtSearch && form.OKBtn->isEnabled();
            PressKey(Qt::Key_Return);
            if (closes)
                m_visit.closing = QStringLiteral("Enter");
            break;
        }
        case 6:
            ClickDialogButton(form.OKBtn);
            break;
        case 7:
            ClickDialogButton(form.CancelBtn);
            break;
        default:
            PressKey(Qt::Key_Escape);
            m_visit.closing = QStringLiteral("Escape");
            break;
        }
    }

    // Inside the input box of a new section's name: a name typed, keys, the buttons.
    void InputGesture(TInputQueryForm& form)
    {
        switch (Weighted({30, 10, 15, 8, 8, 4, 4})) {
        case 0:
        case 1:
            TypeText(NewSectionName(), Chance(75));
            break;
        case 2: {
            static const Qt::Key keys[] = {Qt::Key_Backspace, Qt::Key_Home, Qt::Key_End, Qt::Key_Tab, Qt::Key_Left};
            PressKey(keys[Below(std::size(keys))]);
            break;
        }
        case 3:
            PressKey(Qt::Key_Return);
            break;
        case 4:
            ClickDialogButton(form.findChild<QPushButton*>(QStringLiteral("OK")));
            break;
        case 5:
            ClickDialogButton(form.findChild<QPushButton*>(QStringLiteral("Cancel")));
            break;
        default:
            PressKey(Qt::Key_Escape);
            m_visit.closing = QStringLiteral("Escape");
            break;
        }
    }
    // A new section's name: a new one, one the folder has, or one refused.
    QString NewSectionName()
    {
        static const char* const refused[] = {"中", "a b", "1;2", "[x]", " ", "wpn=pm"};
        switch (Weighted({50, 15, 35})) {
        case 0:
            return QStringLiteral("monkey_%1").arg(++m_newNames);
        case 1: {
            const TVrnkContainer& c = *w->Container();
            if (c.ItemCount() == 0)
                return QStringLiteral("x");
            return QString::fromLatin1(c.GetItem(static_cast<int>(Below(c.ItemCount())))->Name().c_str());
        }
        default:
            return QString::fromUtf8(refused[Below(std::size(refused))]);
        }
    }

    // ---------------------------------------------------------------- one step

    // The gesture under way: a cell entered, then typed into, then left by
    // another gesture; or a menu a right click opened, whose item the next
    // step chooses.
    enum class Plan { None, Type, Leave, Menu, GridMenu };
    Plan m_plan = Plan::None;
    QPointer<TBK_dxDBGrid> m_grid;  // the grid the run edits
    int m_row = -1;
    QPointer<QWidget> m_field;      // or the field
    bool m_leaving = false;         // the step leaves what was typed

    void Step()
    {
        if (m_menuWish) {
            const AsideDraws aside(*this);
            QPointer<QAction> wish = std::exchange(m_menuWish, nullptr);
            if (ChooseWished(wish))
                return;
        }
        if (m_plan == Plan::Menu) {
            m_plan = Plan::None;
            if (ChooseFromOpenMenu())
                return;
        }
        CloseMenus();
        // Right after a tree click whose pause is still due: a grid's menu.
        if (m_plan == Plan::GridMenu) {
            m_plan = Plan::None;
            if (ContextMenuOnCell())
                return;
        }
        // The monkey stays on the editing pages, and starts on its own.
        if (m_step == 1 && w->PageControl->currentWidget() != m_home) {
            ClickTab(m_home);
            return;
        }
        if (!EditingPageShown()) {
            ClickTab(true);
            return;
        }
        if (m_dialogs && DialogStep())
            return;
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
            {m_aimed ? 12 : 0, [this] { return StartEditingField(); }},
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
                 Settle();
                 for (QTimer* timer : Pauses())
                     RunOut(timer);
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

    static bool InWeaponPanel(QWidget* widget)
    {
        return widget && qobject_cast<TWeaponTableBase*>(FrameOfField(widget));
    }
    // A typed field left by a key, a click elsewhere, a save or a command.
    bool LeaveField()
    {
        if (InWeaponPanel(QApplication::focusWidget()) && Aim(40))
            return TickInTree();
        switch (Weighted({10, 6, 12, 10, 8, 12, 6, 10, 6})) {
        case 0:
            PressKey(Qt::Key_Return);
            return true;
        case 1:
            PressKey(Qt::Key_Tab);
            return true;
        case 2:
            return ClickTab(true);
        case 3:
            return ClickInTree();
        case 4:
            return TickInTree();
        case 5:
            return ClickSomeCell();
        case 6:
            PressKey(Qt::Key_S, Qt::ControlModifier);
            return true;
        case 7:
            return LeaveByCommand();
        default:
            return ClickField();
        }
    }
    // What is typed left for a command: one of the tree's that ask (the item
    // in the next step), a grid's menu, the field elsewhere, "Сохранить",
    // with the dialogs one that opens a dialog.
    bool LeaveByCommand()
    {
        switch (Weighted({30, 20, 15, 15, m_dialogs ? 10 : 0, 10})) {
        case 0:
            return CommandInTree({w->mnuClone, w->mnuInherit, w->mnuDeleteItem, w->mnuReloadItem});
        case 1:
            return ContextMenuOnCell();
        case 2:
            return ClickField();
        case 3:
            return MenuBarItem(w->mnuFile, w->mnuSave);
        case 4:
            return MenuBarItem(w->mnuFile, Chance(50) ? w->mnuSearch : w->mnuParamSet);
        default:
            return ClickInTree();
        }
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
        m_field = nullptr;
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
    // A field of the window clicked into: the name, the description, a
    // field of the weapon tables' panel, the formula; typed into next.
    bool StartEditingField()
    {
        if (!ClickField())
            return false;
        m_grid = nullptr;
        m_field = QApplication::focusWidget();
        m_plan = Plan::Type;
        return true;
    }
    bool TypeIntoCell()
    {
        if (m_grid ? !OnScreen(m_grid) : !m_field || !OnScreen(m_field))
            return false;
        // An aimed run types what is refused more often, to leave it after.
        const QString text = Aim(35) ? RefusedText() : SomeText();
        TypeText(text, m_grid ? m_grid->Editing() || QApplication::focusWidget() != m_grid : Chance(50));
        m_plan = Chance(85) ? Plan::Leave : Plan::Type;
        return true;
    }
    // The typed cell left: mostly for another row of its grid.
    bool LeaveCell()
    {
        m_plan = Plan::None;
        m_leaving = true;
        if (!m_grid)
            return m_field && LeaveField();
        if (!OnScreen(m_grid) || m_grid->RowCount() == 0)
            return false;
        // The weapon tables' panel holding a text: a mark in the tree, which
        // rebuilds the table once the text is applied or dropped.
        if (InWeaponPanel(QApplication::focusWidget()) && Aim(40))
            return TickInTree();
        if (Aim(30) && LeaveByCommand())
            return true;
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
        ClaimInputAnswers();
        if (StepBoxes(shownBefore) > 1) {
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
        CheckInputAnswers();
        CheckCellEditors(*w);
        const bool boxes = m_boxes->Shown.size() > shownBefore;
        ResolveTyped(false, boxes, m_tookBack);
        CheckCaption();
        CheckAimedRow(boxes);
        CheckToldAgain(shownBefore);
        if (m_saveRan && !boxes && w->UnsavedChanges())
            Fault("\"Сохранить\" ran, showed no box and left unsaved changes (the model " +
                  std::string(w->Container()->IsModified() || w->Dictionary()->IsModified() ? "is" : "is not") +
                  " modified; typed text is pending in:" + PendingFrames() + ")");
        for (const QString& fault : m_boxes->Faults)
            Fault(Utf8(fault));
        m_boxes->Faults.clear();
        if (!m_faults.empty()) {
            std::string all;
            for (const std::string& fault : m_faults)
                all += "\n    " + fault;
            Told(all.substr(5));
            ADD_FAILURE() << "seed " << m_seed << " step " << m_step << ":" << all;
            return false;
        }
        NoteEditedFiles();
        return true;
    }

    void Fault(const std::string& what)
    {
        Log("FAULT: " + what);
        m_faults.push_back(what);
    }

    void BeginStep()
    {
        m_tookBack = false;
        m_saveRan = false;
        m_away = false;
        m_leavingField = false;
        m_leaving = false;
        m_aimedRow = AimedRow();
        m_inputsSeen = m_boxes->Inputs.size();
        m_itemsBefore = w->Container()->ItemCount();
        m_modelSeen = ModelText();
    }

    // The boxes of the step that no gesture inside a dialog, nor the answer
    // of an input box, showed: those of the step's own gesture.
    std::size_t StepBoxes(std::size_t shownBefore) const
    {
        std::size_t n = 0;
        for (std::size_t i = shownBefore; i < m_boxes->Shown.size(); ++i)
            n += m_claimed.count(i) ? 0 : 1;
        return n;
    }

    // The boxes after an input box came from its answer, a gesture of its own.
    void ClaimInputAnswers()
    {
        for (std::size_t i = m_inputsSeen; i < m_boxes->Inputs.size(); ++i)
            for (std::size_t b = m_boxes->Inputs[i].shownAfter; b < InputAnswerEnd(i); ++b)
                m_claimed.insert(b);
    }
    std::size_t InputAnswerEnd(std::size_t input) const
    {
        const auto& inputs = m_boxes->Inputs;
        return input + 1 < inputs.size() ? inputs[input + 1].shownAfter - 1 : m_boxes->Shown.size();
    }
    // A name given with OK makes the section, and nothing else shows; a name
    // that makes none is told in one box; Cancel shows nothing.
    void CheckInputAnswers()
    {
        for (std::size_t i = m_inputsSeen; i < m_boxes->Inputs.size(); ++i) {
            const MonkeyBoxes::Input& input = m_boxes->Inputs[i];
            const std::size_t after = InputAnswerEnd(i) - input.shownAfter;
            const bool made = w->Container()->ItemCount() > m_itemsBefore;
            Log(input.ok ? "the input box answered with \"" + Utf8(input.text) + "\"" + (made ? ": a new section" : "")
                         : std::string("the input box cancelled"));
            std::string texts;
            for (std::size_t b = input.shownAfter; b < InputAnswerEnd(i); ++b)
                texts += "\n    " + Utf8(m_boxes->Shown[b]);
            if (!input.ok && after > 0)
                Fault("the input box was cancelled, and " + std::to_string(after) + " boxes came after it:" + texts);
            else if (input.ok && made && after > 0)
                Fault("the section \"" + Utf8(input.text) + "\" was made, and " + std::to_string(after) +
                      " boxes came after the input box:" + texts);
            else if (input.ok && !made && after != 1)
                Fault("the name \"" + Utf8(input.text) + "\" made no section, and " + std::to_string(after) +
                      " boxes came after the input box" + (after ? ":" + texts : std::string(" to tell why")));
        }
        m_inputsSeen = m_boxes->Inputs.size();
    }

    // No cell editor of the window is open on a check box, which a click or
    // Space toggles and no text sets, nor on a cell the grid does not show.
    void CheckCellEditors(const QWidget& window)
    {
        QLineEdit* editor = CellEditor(window);
        if (!editor)
            return;
        for (QWidget* p = editor->parentWidget(); p; p = p->parentWidget())
            if (auto* g = qobject_cast<TBK_dxDBGrid*>(p)) {
                // The grid edits its current cell.
                const QModelIndex cell = g->currentIndex();
                if (cell.isValid() && (cell.flags() & Qt::ItemIsUserCheckable))
                    Fault("a text editor holding \"" + Utf8(editor->text()) + "\" is open on the check box of " +
                          CellName(g, cell));
                else if (cell.isValid() && (g->isColumnHidden(cell.column()) || g->columnWidth(cell.column()) <= 0))
                    Fault("a text editor holding \"" + Utf8(editor->text()) + "\" is open on the hidden column of " +
                          CellName(g, cell));
                return;
            }
    }

    // The caption's " *" and "Сохранить" say whether anything is unsaved;
    // a typed row of a grid is.
    void CheckCaption()
    {
        const bool unsaved = w->UnsavedChanges();
        const bool star = w->windowTitle().endsWith(QStringLiteral(" *"));
        if (star != unsaved || w->mnuSave->isEnabled() != unsaved)
            Fault(std::string("the caption ") + (star ? "shows" : "lacks") + " \" *\" and \"Сохранить\" is " +
                  (w->mnuSave->isEnabled() ? "enabled" : "disabled") + ", but the window " +
                  (unsaved ? "holds" : "holds no") + " unsaved changes (the model " +
                  (w->Container()->IsModified() || w->Dictionary()->IsModified() ? "is" : "is not") +
                  " modified; typed text is pending in:" + PendingFrames() + ")");
        if (!unsaved)
            for (TBK_dxDBGrid* g : w->findChildren<TBK_dxDBGrid*>())
                if (g->window() == w.get() && g->TypedRow())
                    Fault("the grid " + NameOf(g) + " holds a typed row, and the window holds no unsaved change");
    }

    // The frames that hold typed text, by name.
    std::string PendingFrames() const
    {
        std::string pending;
        for (TChildFrame* frame : w->findChildren<TChildFrame*>())
            if (frame->EditPending())
                pending += " " + NameOf(frame);
        return pending.empty() ? " none" : pending;
    }

    // A click on another row of a grid that showed no box stands on that row.
    // A text refused and told before keeps the focus where it is, silently.
    void CheckAimedRow(bool boxes)
    {
        const AimedRow aim = std::exchange(m_aimedRow, AimedRow());
        QWidget* focus = QApplication::focusWidget();
        if (boxes || !aim.grid || !OnScreen(aim.grid) || !focus ||
            (focus != aim.grid && !aim.grid->isAncestorOf(focus)))
            return;
        TMemTable* table = aim.grid->DataSet();
        if (!table || !table->Active())
            return;
        const int row = table->RowOfBookmark(aim.record);
        if (row < 0 || table->CurrentRow() == row)
            return;
        const auto name = [&](int r) {
            const std::vector<int> shown = ShownColumns(aim.grid);
            return r < 0 || shown.empty()
                       ? std::string("none")
                       : "'" + Utf8(aim.grid->DisplayText(r, TableColumn(aim.grid, shown.front()))) + "'";
        };
        Fault("the click on " + aim.what + " showed no box and left the grid on row " +
              std::to_string(table->CurrentRow()) + " " + name(table->CurrentRow()) +
              " of its table, not on the row aimed at, row " + std::to_string(row) + " " + name(row));
    }

    // The focus in the name or the description of an object.
    static bool FocusInEditField()
    {
        QWidget* focus = QApplication::focusWidget();
        return focus && qobject_cast<TBaseEditFrame*>(FrameOfField(focus));
    }
    // The step's gesture goes to a tab or the tree: on the way there every
    // typed text is applied, and a refusal told already is not told again.
    void GoingAway() { m_away = true; }
    // The step's gesture leaves the name or the description for a cell or a
    // field: the field's own refusal is not told again; the cell's gesture
    // may tell one of its own.
    void LeavingField() { m_leavingField = true; }

    // A grid's typed row of the window, or its open editor, holds the text:
    // the same refusal may be that row's own, which a cell's gesture tells.
    bool ATypedRowHolds(const QString& text) const
    {
        for (TBK_dxDBGrid* g : w->findChildren<TBK_dxDBGrid*>()) {
            TMemTable* table = g->DataSet();
            if (g->window() != w.get() || !table || !(g->Editing() || g->TypedRow()))
                continue;
            if (const QLineEdit* editor = EditorOf(*g); editor && editor->text() == text)
                return true;
            for (int f = 0; f < table->FieldCount(); ++f)
                if (table->Field(f).AsString() == text)
                    return true;
        }
        return false;
    }

    // A refusal told once is not told again on the way elsewhere while the
    // text it refused stays as it was: the step before told it, the user
    // saw it, and going to a tab, to the tree or out of the name or the
    // description is no new try of that text.
    void CheckToldAgain(std::size_t shownBefore)
    {
        if ((m_away || m_leavingField) && m_lastTold.holder) {
            QString now;
            // Leaving a field, only the refusal of the field's own text counts.
            if (HeldText(m_lastTold.holder, now) && now == m_lastTold.text &&
                (m_away || (m_lastTold.message.contains(QStringLiteral("Текст \"") + now + QStringLiteral("\"")) &&
                            !ATypedRowHolds(now))))
                for (std::size_t i = shownBefore; i < m_boxes->Shown.size(); ++i)
                    if (!m_claimed.count(i) && m_boxes->Shown[i] == m_lastTold.message)
                        Fault("the refusal of \"" + Utf8(now) + "\" in " + NameOf(m_lastTold.holder) +
                              ", told at step " + std::to_string(m_lastTold.step) +
                              ", was told again as the user went elsewhere: " + Utf8(m_lastTold.message.left(200)));
        }
        // A refusal is remembered while its text stays as it was: text that
        // changed and came back since is a new try, told anew.
        if (QString now; m_lastTold.holder && (!HeldText(m_lastTold.holder, now) || now != m_lastTold.text))
            m_lastTold = ToldText();
        // The text a single box of this step told of, where the focus is after it.
        if (StepBoxes(shownBefore) == 0)
            return;
        m_lastTold = ToldText();
        QWidget* focus = QApplication::focusWidget();
        QString text;
        const bool typed = std::any_of(m_typed.begin(), m_typed.end(), [focus](const Typed& t) {
            return focus && (t.field == focus || (t.inCell && t.grid && EditorOf(*t.grid) == focus));
        });
        if (StepBoxes(shownBefore) == 1 && typed && focus->window() == w.get() && HeldText(focus, text)) {
            // The name's and the description's refusals name their text; a
            // box that does not came from elsewhere (a row the save posted),
            // though the focus is back in the field.
            const bool field = qobject_cast<TBaseEditFrame*>(FrameOfField(focus));
            for (std::size_t i = shownBefore; i < m_boxes->Shown.size(); ++i)
                if (!m_claimed.count(i) &&
                    (!field || m_boxes->Shown[i].contains(QStringLiteral("Текст \"") + text + QStringLiteral("\""))))
                    m_lastTold = {m_boxes->Shown[i], focus, text, m_step};
        }
    }
    // What an editor holds that a refusal is about: a field's text; for a
    // field of the weapon tables' panel, the texts of all its fields, which
    // the panel applies together.
    static bool HeldText(QWidget* editor, QString& text)
    {
        auto* table = qobject_cast<TWeaponTableBase*>(FrameOfField(editor));
        if (!table)
            return TextOf(editor, text);
        QStringList texts;
        for (QLineEdit* field : table->EditPanel()->findChildren<QLineEdit*>())
            texts << field->text();
        text = texts.join(QLatin1Char('\n'));
        return true;
    }
    struct ToldText {
        QString message;
        QPointer<QWidget> holder;  // the editor the focus came back to
        QString text;              // what it held
        int step = 0;
    };
    ToldText m_lastTold;
    bool m_away = false;          // the step's gesture goes to a tab or the tree
    bool m_leavingField = false;  // or from the name or the description elsewhere

    // ---------------------------------------------------------------- the tree's pause and the boxes

    // The pauses of the window's frames after a key or a click (the name's,
    // the description's, a grid's search by typed letters, the editor a click
    // on the current cell opens) are held as the tree's is, and run out at a
    // step's start: what they do comes at the step it did before, whatever
    // the machine's speed.
    std::vector<QTimer*> Pauses() const
    {
        static const QStringList names{QStringLiteral("tmName"), QStringLiteral("tmDesc"), QStringLiteral("tmKey"),
                                       QStringLiteral("tmDelayedEdit")};
        std::vector<QTimer*> out;
        for (QTimer* timer : w->findChildren<QTimer*>())
            if (names.contains(timer->objectName()))
                out.push_back(timer);
        return out;
    }
    void HoldPauses()
    {
        for (QTimer* timer : Pauses())
            if (timer->interval() != HeldTimerMs)
                Hold(timer);
    }
    // At a step's start the pauses run out, as they do soon after the input
    // that started them; an aimed run leaves the tree's now and then for a
    // later step, a box or a dialog, and always for the grid's menu that
    // comes at once. What a pause does is work of its own: it shows one box
    // at most, which is not the step's gesture's.
    void PausesAtStepStart()
    {
        HoldPauses();
        // Running one out may free a frame and the others with it.
        std::vector<QPointer<QTimer>> due;
        if (w->tmTreeChange->isActive() &&
            !(m_aimed && (m_plan == Plan::GridMenu || m_plan == Plan::Menu || m_menuWish || !Aim(70))))
            due.push_back(w->tmTreeChange);
        for (QTimer* timer : Pauses())
            if (timer->isActive())
                due.push_back(timer);
        for (QPointer<QTimer> timer : due) {
            if (!timer || !timer->isActive())
                continue;
            const std::string name = timer == w->tmTreeChange ? "the tree's pause" : "the pause " + Utf8(timer->objectName());
            Log(name + " runs out");
            const std::size_t shown = m_boxes->Shown.size();
            RunOut(timer);
            Idle();
            for (std::size_t i = shown; i < m_boxes->Shown.size(); ++i)
                m_claimed.insert(i);
            if (m_boxes->Shown.size() - shown > 1)
                Fault(name + " showed " + std::to_string(m_boxes->Shown.size() - shown) + " boxes");
        }
    }
    // A box of an aimed run stays open a few rounds of the events, and the
    // tree's pause, if due, runs out while it is open: the handler that
    // showed it is still under way.
    bool HoldBox(QDialog* box)
    {
        if (m_heldBox != box) {
            m_heldBox = box;
            m_holdRounds = 0;
            if (m_aimed) {
                const AimDraws aim(*this);
                m_holdRounds = static_cast<int>(Below(4));
                if (w->tmTreeChange->isActive() && Chance(80)) {
                    Log("the tree's pause runs out while the box is open");
                    Settle();
                    return true;
                }
            }
        }
        if (m_holdRounds <= 0)
            return false;
        --m_holdRounds;
        return true;
    }
    QPointer<QDialog> m_heldBox;
    int m_holdRounds = 0;

    // ---------------------------------------------------------------- typed text

    // Text typed into an editor is followed until no editor holds it: by
    // then the model holds it, or a box told of it in the step it left the
    // editor, or the user took it back (Escape, the undo buttons).
    struct Typed {
        struct Cell {
            int column;
            QString before;  // what the model held there
            QString held;    // what the editor holds
        };
        std::string where;
        int step = 0;
        bool inCell = false;
        bool inDialog = false;
        QPointer<TBK_dxDBGrid> grid;  // an in-place editor's grid
        int row = -1;                 // and the row of its table
        QPointer<QWidget> field;      // else the field
        QPointer<TChildFrame> frame;  // the field's frame
        std::vector<Cell> cells;      // a grid's typed cells; a field's one
        std::function<std::string()> model;  // what the model holds where the text goes
        std::string was;                     // that, before the typing
        int sameWrites = 0;                  // its frame's writes that changed nothing, before the typing
    };
    std::vector<Typed> m_typed;
    QPointer<QWidget> m_typingFocus;
    QString m_typingText;
    bool m_typingShown = false;  // the field showed what the model holds
    std::string m_typingModel;

    // All the model holds: every section and every text of the string tables.
    std::string ModelText() const
    {
        std::string out;
        for (const auto& [key, text] : Sections(*w->Container()))
            out += text;
        for (const auto& [id, item] : w->Dictionary()->Items())
            out += id + " = '" + item->Text + "'\n";
        return out;
    }
    static bool TextOf(const QWidget* widget, QString& text)
    {
        if (const auto* line = qobject_cast<const QLineEdit*>(widget)) {
            if (qobject_cast<QComboBox*>(line->parentWidget()) || qobject_cast<QAbstractSpinBox*>(line->parentWidget()))
                return false;
            text = line->text();
            return true;
        }
        if (const auto* plain = qobject_cast<const QPlainTextEdit*>(widget)) {
            text = plain->toPlainText();
            return true;
        }
        return false;
    }
    // The field's frame, when the field edits the model: the name and the
    // description of an object, a field of the weapon tables' panel.
    static TChildFrame* FrameOfField(QWidget* field)
    {
        for (QWidget* p = field->parentWidget(); p; p = p->parentWidget()) {
            if (auto* edit = qobject_cast<TBaseEditFrame*>(p))
                return field == edit->edtName || field == edit->memDesc ? edit : nullptr;
            if (auto* table = qobject_cast<TWeaponTableBase*>(p))
                return table->EditPanel()->isAncestorOf(field) ? table : nullptr;
        }
        return nullptr;
    }
    // What the table held in the cell before its row was typed.
    static QString PostedText(TBK_dxDBGrid* g, const QModelIndex& cell)
    {
        auto* proxy = qobject_cast<QAbstractProxyModel*>(g->model());
        TMemTable* table = g->DataSet();
        if (!proxy || !table)
            return cell.data().toString();
        const QModelIndex source = proxy->mapToSource(cell);
        if (!source.isValid())
            return cell.data().toString();
        if (table->CurrentRow() == source.row())
            return table->Field(source.column()).FormatText(table->PostedValue(source.column()));
        return table->RowText(source.row(), source.column());
    }
    // The same text, or the same number.
    static bool SameText(QString a, QString b)
    {
        a = a.trimmed();
        b = b.trimmed();
        if (a == b)
            return true;
        bool aNumber = false, bNumber = false;
        const double x = a.replace(QLatin1Char(','), QLatin1Char('.')).toDouble(&aNumber);
        const double y = b.replace(QLatin1Char(','), QLatin1Char('.')).toDouble(&bNumber);
        return aNumber && bNumber && x == y;
    }

    void BeforeTyping()
    {
        m_typingFocus = QApplication::focusWidget();
        m_typingText.clear();
        if (m_typingFocus)
            TextOf(m_typingFocus, m_typingText);
        // A field shows what the model holds while its frame has nothing pending.
        TChildFrame* frame = m_typingFocus ? FrameOfField(m_typingFocus) : nullptr;
        m_typingShown = frame && !frame->EditPending();
        m_typingModel = m_step <= m_steps ? ModelText() : std::string();
    }
    // The editor that has the focus after the typing, if it edits the model.
    void AfterTyping()
    {
        QWidget* focus = QApplication::focusWidget();
        QString held;
        if (m_step > m_steps || !focus || !TextOf(focus, held))
            return;
        TBK_dxDBGrid* g = nullptr;
        if (InCell(focus))
            for (QWidget* p = focus->parentWidget(); p && !g; p = p->parentWidget())
                g = qobject_cast<TBK_dxDBGrid*>(p);
        if (g) {
            // The grid edits its current cell.
            const QModelIndex cell = g->currentIndex();
            if (!cell.isValid())
                return;
            const int row = TableRow(g, cell);
            auto it = std::find_if(m_typed.begin(), m_typed.end(),
                                   [g, row](const Typed& t) { return t.grid == g && t.row == row; });
            if (it == m_typed.end()) {
                Typed t;
                t.where = CellName(g, cell);
                t.step = m_step;
                t.inCell = true;
                t.inDialog = g->window() != w.get();
                t.grid = g;
                t.row = row;
                t.model = ModelOf(g, cell);
                t.was = t.inDialog ? t.model() : m_typingModel;
                m_typed.push_back(std::move(t));
                it = std::prev(m_typed.end());
            }
            auto c = std::find_if(it->cells.begin(), it->cells.end(),
                                  [&cell](const Typed::Cell& c) { return c.column == cell.column(); });
            if (c == it->cells.end())
                it->cells.push_back({cell.column(), PostedText(g, cell), held});
            else
                c->held = held;
            return;
        }
        TChildFrame* frame = FrameOfField(focus);
        if (focus != m_typingFocus || !frame || focus->window() != w.get())
            return;
        auto it = std::find_if(m_typed.begin(), m_typed.end(), [focus](const Typed& t) { return t.field == focus; });
        if (it != m_typed.end()) {
            it->cells.front().held = held;
            return;
        }
        // A field is followed from a text the model held.
        if (!m_typingShown)
            return;
        Typed t;
        t.where = "the field " + NameOf(focus) + " on \"" + Utf8(PageName()) + "\"";
        t.step = m_step;
        t.field = focus;
        t.frame = frame;
        t.cells.push_back({-1, m_typingText, held});
        t.model = [this] { return ModelText(); };
        t.was = m_typingModel;
        t.sameWrites = SameWrites(frame);
        m_typed.push_back(std::move(t));
    }
    // Where the text typed into a cell goes: the window's model, or the
    // description of a parameter in the parameter-set dialog's store.
    std::function<std::string()> ModelOf(TBK_dxDBGrid* g, const QModelIndex& cell)
    {
        if (g->window() == w.get())
            return [this] { return ModelText(); };
        if (auto* form = qobject_cast<TParamSetForm*>(g->window())) {
            const std::string name =
                g->model()->index(cell.row(), TParamSetForm::fParamName).data().toString().toStdString();
            const std::uint8_t kind = form->FocusedKind();
            return [form = QPointer<TParamSetForm>(form), name, kind] {
                return form ? form->Storage().GetDescription(name, kind) : std::string();
            };
        }
        return [] { return std::string(); };
    }
    // The column of the grid's table a column of the view shows.
    static int TableColumn(TBK_dxDBGrid* g, int column)
    {
        auto* proxy = qobject_cast<QAbstractProxyModel*>(g->model());
        return proxy ? proxy->mapToSource(g->model()->index(0, column)).column() : column;
    }
    // The row of the grid's table a cell shows.
    static int TableRow(TBK_dxDBGrid* g, const QModelIndex& cell)
    {
        auto* proxy = qobject_cast<QAbstractProxyModel*>(g->model());
        return proxy ? proxy->mapToSource(cell).row() : cell.row();
    }
    // Whether the text is still where it was typed, the user in it or not:
    // the row being typed, or the field. What the user changed in it since
    // (keys, a paste) is what it holds now.
    static bool Holds(Typed& t)
    {
        if (t.inCell) {
            TMemTable* table = t.grid ? t.grid->DataSet() : nullptr;
            if (!table || !(t.grid->Editing() || t.grid->TypedRow()) || table->CurrentRow() != t.row)
                return false;
            QLineEdit* editor = EditorOf(*t.grid);
            for (Typed::Cell& c : t.cells)
                c.held = editor && t.grid->currentIndex().column() == c.column
                             ? editor->text()
                             : table->Field(c.column).FormatText(table->RowValue(t.row, c.column));
            return true;
        }
        QString now;
        // A panel closed takes its field's text with it.
        if (!t.field || !t.frame || !t.field->isVisibleTo(t.frame) || !TextOf(t.field, now))
            return false;
        if (t.field->hasFocus()) {
            t.cells.front().held = now;
            return true;
        }
        return now == t.cells.front().held;
    }
    // The typed texts of the window (or of the dialog) that no editor holds
    // any more: the model holds them, or a box told of them (`told`), or the
    // user took them back.
    void ResolveTyped(bool inDialog, bool told, bool tookBack)
    {
        for (auto it = m_typed.begin(); it != m_typed.end();) {
            Typed& t = *it;
            if (t.inDialog != inDialog) {
                ++it;
                continue;
            }
            if (Holds(t)) {
                ++it;
                continue;
            }
            const bool same = std::all_of(t.cells.begin(), t.cells.end(),
                                          [](const Typed::Cell& c) { return SameText(c.before, c.held); });
            std::string texts;
            for (const Typed::Cell& c : t.cells)
                texts += (texts.empty() ? "\"" : ", \"") + Utf8(c.held) + "\"";
            // A field may show other than its value holds (a damage scale
            // that is no number shows the one the table computes with): a
            // text typed to the value held is written, and the model stays.
            const bool writtenAsHeld = t.frame && SameWrites(t.frame) != t.sameWrites;
            if (!told && !tookBack && !same && !writtenAsHeld && t.model() == t.was)
                Fault("the text " + texts + " typed at step " + std::to_string(t.step) + " into " + t.where +
                      " is gone: the model does not hold it, no box told of it, and no editor holds it");
            it = m_typed.erase(it);
        }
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
            QObject::connect(frame, &Frame::OnModified, &m_watcher, [this, frame] {
                std::string model = ModelText();
                if (model == m_modelSeen)
                    ++m_sameWrites[frame];
                m_modelSeen = std::move(model);
                NoteEditedFiles();
            });
            QObject::connect(frame, &QObject::destroyed, &m_watcher, [this](QObject* gone) {
                m_watched.erase(gone);
                m_sameWrites.erase(gone);
            });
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
    // The writes a frame told of so far that left the model as it was.
    int SameWrites(const QObject* frame) const
    {
        const auto it = m_sameWrites.find(frame);
        return it == m_sameWrites.end() ? 0 : it->second;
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
        Settle();
        for (QTimer* timer : Pauses())
            RunOut(timer);
        Idle();
        for (int round = 0; round < 6; ++round) {
            const std::size_t shown = m_boxes->Shown.size();
            ClickMenuBarItem(w->mnuFile, w->mnuSave);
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
    std::mt19937_64 m_aside;     // the draws of the dialogs (AsideDraws)
    std::mt19937_64 m_aimDraws;  // the draws of the aims (AimDraws)
    std::mt19937_64* m_draws = &m_rng;
    bool m_aimed = false;        // the run is aimed
    std::uint64_t m_seed = 0;
    int m_step = 0;
    int m_steps = 0;
    bool m_dialogs = false;            // the run opens the dialogs
    bool m_tookBack = false;           // the step pressed Escape or an undo button
    bool m_saveRan = false;            // "Сохранить" ran in the step
    std::vector<std::string> m_faults; // what the checks found in the step
    std::set<std::size_t> m_claimed;   // boxes shown by gestures inside a dialog or an input box's answer
    std::size_t m_inputsSeen = 0;      // input boxes checked
    int m_itemsBefore = 0;             // the model's sections before the step
    int m_newNames = 0;                // names "monkey_N" given
    MonkeyBoxes* m_boxes = nullptr;
    QWidget* m_home = nullptr;  // the page the run keeps coming back to
    std::set<std::string> m_edited;
    std::set<std::string> m_sections;         // the model's sections after the last step
    std::set<QObject*> m_watched;             // the frames WatchFrames connected to
    std::map<const QObject*, int> m_sameWrites;  // the writes each of them told of that changed nothing
    std::string m_modelSeen;                     // the model at the step's start or its last write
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
                             return "Seed" + std::to_string(info.param.seed) +
                                    (info.param.dialogs ? "WithDialogs" : "") + (info.param.aimed ? "Aimed" : "");
                         });

// A seed of scripts/monkey: VRNK_MONKEY_SEED, with VRNK_MONKEY_STEPS steps,
// with the dialogs unless VRNK_MONKEY_DIALOGS is 0, aimed unless
// VRNK_MONKEY_AIMED is 0.
class MonkeySeed : public MonkeyBase {};

TEST_F(MonkeySeed, FromTheEnvironment)
{
    const char* seed = std::getenv("VRNK_MONKEY_SEED");
    if (!seed || !*seed)
        GTEST_SKIP() << "VRNK_MONKEY_SEED is not set";
    const char* steps = std::getenv("VRNK_MONKEY_STEPS");
    const char* dialogs = std::getenv("VRNK_MONKEY_DIALOGS");
    const char* aimed = std::getenv("VRNK_MONKEY_AIMED");
    Run({std::strtoull(seed, nullptr, 10), steps && *steps ? std::atoi(steps) : 300,
         !dialogs || std::string(dialogs) != "0", !aimed || std::string(aimed) != "0"});
}

}  // namespace
