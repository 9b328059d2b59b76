/*
 * Drives the comparison grid of TGridToolFrame over a small game folder loaded from the Sections
 * and Strings texts: one row per checked section, one column per selected parameter, plus the
 * caption and a usefulness column computed from a formula. The GridTool fixture swaps the program
 * place, message boxes, file chooser and launcher for scripted or recording ones, so boxes, chosen
 * files and opened programs become lists to read. Tests act through mouse and keys, then read the
 * grid, the sections, the saved file and the formula history. Decimal separators are set back to
 * '.' after every test.
 */
#include <gtest/gtest.h>

#include "common/FullDisk.h"
#include "common/ModalBoxes.h"
#include "common/RecordingLauncher.h"
#include "common/ScriptedAnswerer.h"
#include "common/ScriptedFileChooser.h"
#include "editor/frm_GridTool.h"
#include "editor/frm_GridToolFileDialog.h"
#include "editor/frm_testGameFolder.h"
#include "editor/userInput.h"
#include "model/const_vrnkEditor.h"
#include "platform/besideProgram.h"
#include "platform/launcher.h"
#include "platform/numText.h"
#include "support/AppPath.h"
#include "support/typ_AttribStorage.h"
#include "support/ui/bk_dxDBGrid.h"
#include "support/ui/dlg_message.h"

#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QFileInfo>
#include <QHeaderView>
#include <QLineEdit>
#include <QTest>
#include <QToolButton>

#include <cerrno>
#include <cstring>
#include <string_view>

namespace {

// Five sections: gun_b's ammo_class is empty, misc has neither class nor cost, and food's
// weight_text is no number; the sort and formula cases below rest on these values.
const char* const Sections =
    "[food]\n"
    "class = II_FOOD\n"
    "cost = 20\n"
    "weight_text = heavy\n"
    "\n"
    "[gun_a]\n"
    "class = WP_AK74\n"
    "inv_name = st_gun_a\n"
    "cost = 300\n"
    "hit_power = 0.5\n"
    "ammo_class = ammo_x\n"
    "\n"
    "[gun_b]\n"
    "class = WP_PM\n"
    "cost = 10\n"
    "hit_power = 0.25\n"
    "ammo_class =\n"
    "\n"
    "[ammo_x]\n"
    "class = AMMO\n"
    "k_hit = 1.5\n"
    "cost = 9\n"
    "\n"
    "[misc]\n"
    "note = 1\n";

// Gives gun_a, through its inv_name, the caption shown as "Автомат (gun_a)".
const char* const Strings = "<string id=\"st_gun_a\"><text>Автомат</text></string>\n";

struct GridTool : ::testing::Test {
    GridTool()
    {
        game.Load(Sections, Strings);
        // With a description the header reads description, line break, name; hit_power's
        // description is its own name, so its header shows it once.
        game.container.ParamSets.SetDescription("cost", Cp("Цена"), 0);
        game.container.ParamSets.SetDescription("hit_power", "hit_power", 0);
        frame.SetContainer(&game.container);
        frame.SetDictionary(&game.dictionary);
        // Every signal must name this frame as its sender.
        QObject::connect(&frame, &TGridToolFrame::OnModified, [this](TChildFrame* sender) {
            EXPECT_EQ(sender, &frame);
            ++modified;
        });
        QObject::connect(&frame, &TGridToolFrame::OnCheckedChanged, [this](TChildFrame* sender) {
            EXPECT_EQ(sender, &frame);
            ++checkedChanged;
        });
        // Shown at a fixed size so clicks land on laid-out cells.
        frame.resize(900, 500);
        frame.show();
    }
    // Export and import may change both separators; they are put back so the next test starts from
    // '.'.
    ~GridTool() override
    {
        SetProcessDecimalSeparator('.');
        UserDecimalSeparator = '.';
    }

    // Checks add to those already set and never clear any; LoadData builds the table from the
    // checks and SelectedParams.
    void Show(std::initializer_list<const char*> checked, std::vector<std::string> params)
    {
        for (const char* name : checked)
            game.Item(name)->Checked = true;
        game.container.SelectedParams = std::move(params);
        frame.LoadData(nullptr);
        QApplication::processEvents();
    }

    TBK_dxDBGrid& grid() { return *frame.gridData; }
    TMemTable& table() { return frame.cdsData; }
    // -1 when the grid has no such column.
    int Column(const char* field) { return grid().ColumnIndex(QString::fromLatin1(field)); }

    // Texts of a column in the grid's display order.
    QStringList ColumnTexts(const char* field)
    {
        QStringList texts;
        for (int r = 0; r < grid().RowCount(); ++r)
            texts << table().RowDisplayText(grid().RecordOfRow(r), Column(field));
        return texts;
    }
    // -1 when no row shows the caption.
    int RowOf(const char* caption) { return static_cast<int>(ColumnTexts("ItemName").indexOf(Q(caption))); }
    QString Cell(const char* caption, const char* field)
    {
        return table().RowDisplayText(grid().RecordOfRow(RowOf(caption)), Column(field));
    }

    // Typed into the formula box as the user does: a click into it, all of
    // its text selected and replaced, the history's inline completion
    // dropped, and Enter.
    void Formula(const char* text)
    {
        QTest::mouseClick(frame.edtFormula->lineEdit(), Qt::LeftButton);
        ASSERT_EQ(QApplication::focusWidget(), frame.edtFormula);
        userInput::Press(Qt::Key_A, Qt::ControlModifier);
        userInput::Type(Q(text));
        userInput::Press(Qt::Key_Delete);
        // Confirms the box holds exactly the text before Enter sends it.
        ASSERT_EQ(frame.edtFormula->currentText(), Q(text));
        userInput::Press(Qt::Key_Return);
    }

    // The grid's open cell editor, or nullptr when none is visible.
    QLineEdit* Editor()
    {
        for (QLineEdit* e : grid().viewport()->findChildren<QLineEdit*>())
            if (e->isVisible())
                return e;
        return nullptr;
    }

    // Makes the cell current without a mouse gesture, for commands that read the focused cell.
    void Focus(const char* caption, const char* field)
    {
        grid().setFocus();
        grid().SetFocusedRowIndex(RowOf(caption));
        grid().SetFocusedColumn(Column(field));
    }

    void ClickCell(const char* caption, const char* field)
    {
        ASSERT_GE(RowOf(caption), 0) << caption;
        userInput::ClickCell(&grid(), grid().model()->index(RowOf(caption), Column(field)));
    }

    // A click on the cell, Enter opens its editor with the old text selected,
    // the text typed replaces it, Enter posts the row.
    void TypeInto(const char* caption, const char* field, const char* text)
    {
        ClickCell(caption, field);
        // Enter on a cell opens its editor rather than moving on.
        userInput::Press(Qt::Key_Return);
        ASSERT_NE(Editor(), nullptr);
        ASSERT_EQ(QApplication::focusWidget(), Editor());
        userInput::Type(Q(text));
        userInput::Press(Qt::Key_Return);
    }

    // Reads the stored history under the key for the current parameters, so another order of the
    // same names reads the same list.
    std::vector<std::string> History()
    {
        std::vector<std::string> values;
        TAttribStorage(AppName().IniFileName()).ReadValues(TGridToolFrame::HistoryKey(game.container.SelectedParams),
                                                           values);
        return values;
    }
    QStringList ComboItems()
    {
        QStringList items;
        for (int i = 0; i < frame.edtFormula->count(); ++i)
            items << frame.edtFormula->itemText(i);
        return items;
    }

    // The separator is set and the chooser's answer queued before the click, since the export asks
    // for its file at once.
    std::string Export(char userSeparator)
    {
        UserDecimalSeparator = userSeparator;
        const std::string file = files.Path() + "table.csv";
        chooser.Answers.push_back({QString::fromStdString(file)});
        frame.btnExport->click();
        return TempFolder::ReadBytes(file);
    }
    // Queues the written file so the import's chooser returns it.
    void Import(const std::string& bytes)
    {
        const std::string file = files.WriteBytes("import.csv", bytes);
        chooser.Answers.push_back({QString::fromStdString(file)});
        frame.btnImport->click();
    }
    // Checked sections in the container's order.
    std::vector<std::string> Checked()
    {
        std::vector<std::string> names;
        for (int i = 0; i < game.container.ItemCount(); ++i)
            if (game.container.GetItem(i)->Checked)
                names.push_back(game.container.GetItem(i)->Name());
        return names;
    }

    // These overrides are declared before frame, so they are built before it and destroyed after
    // it.
    TempFolder beside;
    TGivenProgramPlace place{beside.Path()};  // a history file of this test's own
    ProgramPlaceOverride usePlace{place};
    TempFolder files;
    // Loaded in the constructor body, after frame exists but before SetContainer hands it over.
    TestGameFolder game;
    TScriptedAnswerer answerer;
    DialogAnswererOverride answers{answerer};
    RecordingLauncher launcher;
    LauncherOverride launch{launcher};
    TScriptedFileChooser chooser;
    FileDialogChooserOverride choose{chooser};
    TGridToolFrame frame;
    // Counts of OnModified and OnCheckedChanged, each with the frame as sender.
    int modified = 0;
    int checkedChanged = 0;
};

}  // namespace

TEST_F(GridTool, ARowPerCheckedSectionAndAColumnPerChosenParameter)
{
    Show({"food", "gun_a", "gun_b"}, {"cost", "hit_power", "ammo_class"});
    EXPECT_EQ(ColumnTexts("ItemName"), (QStringList{"food", Q("Автомат (gun_a)"), "gun_b"}));
    EXPECT_EQ(ColumnTexts("cost"), (QStringList{"20", "300", "10"}));
    // food has no hit_power: an empty cell, not 0.
    EXPECT_EQ(ColumnTexts("hit_power"), (QStringList{"", "0.5", "0.25"}));
    // A weapon's ammunition is shown as its best ammunition's damage; none gives an empty cell.
    EXPECT_EQ(ColumnTexts("ammo_class"), (QStringList{"", "1.50", ""}));
    // Usefull is empty until a formula is given.
    EXPECT_EQ(ColumnTexts("Usefull"), (QStringList{"", "", ""}));

    QAbstractItemModel* m = grid().model();
    EXPECT_EQ(m->headerData(Column("ItemName"), Qt::Horizontal).toString(), Q("Объект"));
    EXPECT_EQ(m->headerData(Column("cost"), Qt::Horizontal).toString(), Q("Цена\n(cost)"));
    EXPECT_EQ(m->headerData(Column("hit_power"), Qt::Horizontal).toString(), "hit_power");
    EXPECT_EQ(m->headerData(Column("Usefull"), Qt::Horizontal).toString(), Q("Полезность"));
    // PKEY stays in the table but not on screen.
    EXPECT_TRUE(grid().isColumnHidden(Column("PKEY")));

    // Only plain parameter columns take an editor.
    EXPECT_TRUE(grid().ColumnDisableEditor(Column("ItemName")));
    EXPECT_FALSE(grid().ColumnDisableEditor(Column("cost")));
    EXPECT_TRUE(grid().ColumnDisableEditor(Column("ammo_class")));
    EXPECT_TRUE(grid().ColumnDisableEditor(Column("Usefull")));
}

TEST_F(GridTool, WithNoCheckedSectionTheTableIsEmptyAndNothingGoesToTheHistory)
{
    Show({}, {"cost"});
    EXPECT_EQ(grid().RowCount(), 0);
    // A formula over no rows is not stored, and the box gains no entry.
    Formula("cost*2");
    EXPECT_TRUE(History().empty());
    EXPECT_TRUE(ComboItems().isEmpty());
}

TEST_F(GridTool, AnEditedValueIsWrittenIntoTheSectionAndSaved)
{
    Show({"food", "gun_a"}, {"cost", "hit_power"});
    // Changed elsewhere after the table was filled: an untouched cell must not undo it.
    game.Item("gun_a")->SetValue("hit_power", "0.7");
    // Blanks around the text are dropped: the section stores 350.
    TypeInto("Автомат (gun_a)", "cost", "  350 ");
    EXPECT_EQ(table().State(), TDataSetState::dsBrowse);
    EXPECT_EQ(game.Item("gun_a")->GetValue("cost"), "350");
    EXPECT_EQ(game.Item("gun_a")->GetValue("hit_power"), "0.7");
    EXPECT_EQ(Cell("Автомат (gun_a)", "cost"), "350");
    EXPECT_EQ(modified, 1);
    // No box for an accepted value.
    EXPECT_TRUE(answerer.Requests.empty());

    game.container.Save();
    const auto lines = game.Lines("config/system.ltx");
    // Indexes from 0 into the saved file: [gun_a] sits at 5, so 8 and 9 are its cost and hit_power
    // lines.
    EXPECT_EQ(lines[8], "cost = 350");
    EXPECT_EQ(lines[9], "hit_power = 0.7");
}

TEST_F(GridTool, ATypedValueThatWouldNotReadBackIsRefused)
{
    Show({"gun_a"}, {"cost"});
    // A semicolon in the value is refused with one error box naming the parameter.
    TypeInto("Автомат (gun_a)", "cost", "1;2");
    ASSERT_EQ(answerer.Requests.size(), 1u);
    EXPECT_EQ(answerer.Requests[0].DlgType, mtError);
    EXPECT_TRUE(answerer.Requests[0].Msg.contains("cost"));
    EXPECT_EQ(game.Item("gun_a")->GetValue("cost"), "300");
    // The refused row stays in edit, so SaveData fails and nothing counts as modified.
    EXPECT_EQ(table().State(), TDataSetState::dsEdit);
    EXPECT_FALSE(frame.SaveData(nullptr));
    EXPECT_EQ(modified, 0);
}

// A value typed for a parameter the section lacks, then a click on another
// row: the section gets it as a key of its own, and the save writes one new
// line after the section's last key and changes nothing else.
TEST_F(GridTool, AValueForAParameterTheSectionLacksBecomesItsOwnKey)
{
    Show({"food", "gun_a"}, {"cost", "hit_power"});
    const std::vector<std::string> before = game.Lines("config/system.ltx");
    // food lacks hit_power; a double click opens its editor directly.
    userInput::DoubleClickCell(&grid(), grid().model()->index(RowOf("food"), Column("hit_power")));
    ASSERT_NE(Editor(), nullptr);
    ASSERT_EQ(QApplication::focusWidget(), Editor());
    userInput::Type(QStringLiteral("0.9"));
    // Leaving for another row posts the typed one.
    ClickCell("Автомат (gun_a)", "cost");
    EXPECT_TRUE(answerer.Requests.empty());
    EXPECT_EQ(table().State(), TDataSetState::dsBrowse);
    EXPECT_TRUE(game.Item("food")->HasOwnValue("hit_power"));
    EXPECT_EQ(game.Item("food")->GetValue("hit_power"), "0.9");
    EXPECT_EQ(Cell("food", "hit_power"), "0.9");
    EXPECT_EQ(modified, 1);

    game.container.Save();
    std::vector<std::string> expected = before;
    // Index 4 follows food's last key, weight_text at 3, before the blank line.
    expected.insert(expected.begin() + 4, "hit_power = 0.9");  // after "weight_text = heavy"
    EXPECT_EQ(game.Lines("config/system.ltx"), expected);
}

// A value for a parameter the section lacks whose line would not read back
// is told in one box, and the row keeps it typed: a comment mark in the
// value, or the section's class as a key of its own.
TEST_F(GridTool, AValueForAParameterTheSectionLacksThatWouldNotReadBackIsToldOnce)
{
    Show({"food", "misc"}, {"hit_power", "class"});
    const struct {
        const char* row;
        const char* field;
        const char* text;
        const char* told;
    } cases[] = {
        {"food", "hit_power", "1;2", "Недопустимое значение параметра \"hit_power\""},
        {"misc", "class", "II_FOOD", "Недопустимое имя параметра \"class\""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        answerer.Requests.clear();
        userInput::DoubleClickCell(&grid(), grid().model()->index(RowOf(c.row), Column(c.field)));
        ASSERT_NE(Editor(), nullptr);
        userInput::Type(Q(c.text));
        // Leaving for the other row is what posts, and here refuses, the typed value.
        const char* other = std::string_view(c.row) == "food" ? "misc" : "food";
        ClickCell(other, "ItemName");
        ASSERT_EQ(answerer.Requests.size(), 1u);
        EXPECT_TRUE(answerer.Requests[0].Msg.startsWith(Q(c.told))) << answerer.Requests[0].Msg.toStdString();
        EXPECT_EQ(answerer.Requests[0].DlgType, mtError);
        // Refused: the section gains no key and the row keeps the typed text in edit.
        EXPECT_FALSE(game.Item(c.row)->HasOwnValue(c.field));
        EXPECT_EQ(table().State(), TDataSetState::dsEdit);
        EXPECT_EQ(Cell(c.row, c.field), Q(c.text));
        // Escape drops the typed row and returns to browsing.
        userInput::Press(Qt::Key_Escape);
        EXPECT_EQ(table().State(), TDataSetState::dsBrowse);
    }
    EXPECT_EQ(modified, 0);
    // Neither case touched the container.
    EXPECT_FALSE(game.container.IsModified());
}

// The row's caption, a derived value and the usefulness hold nothing a
// section could take as typed: no gesture opens an editor there.
TEST_F(GridTool, CellsThatCannotBeWrittenOpenNoEditor)
{
    Show({"food", "gun_a"}, {"cost", "ammo_class"});
    // A formula, so Usefull holds values that still open no editor.
    Formula("cost * 2");
    for (const char* row : {"food", "Автомат (gun_a)"})
        for (const char* field : {"ItemName", "ammo_class", "Usefull"}) {
            SCOPED_TRACE(std::string(row) + " " + field);
            // Double click, Enter and typing must each fail to open an editor.
            userInput::DoubleClickCell(&grid(), grid().model()->index(RowOf(row), Column(field)));
            EXPECT_EQ(Editor(), nullptr);
            userInput::Press(Qt::Key_Return);
            EXPECT_EQ(Editor(), nullptr);
            userInput::Type(QStringLiteral("5"));
            EXPECT_EQ(Editor(), nullptr);
            EXPECT_EQ(table().State(), TDataSetState::dsBrowse);
        }
    EXPECT_TRUE(answerer.Requests.empty());
    EXPECT_EQ(modified, 0);
    EXPECT_FALSE(game.container.IsModified());
}

TEST_F(GridTool, SaveDataPostsAPendingEdit)
{
    Show({"gun_a"}, {"cost"});
    ClickCell("Автомат (gun_a)", "cost");
    userInput::Press(Qt::Key_Return);
    ASSERT_NE(Editor(), nullptr);
    userInput::Type(QStringLiteral("42"));
    // The editor is still open; SaveData posts its text before reporting success.
    EXPECT_TRUE(frame.SaveData(nullptr));
    EXPECT_EQ(game.Item("gun_a")->GetValue("cost"), "42");
    EXPECT_EQ(modified, 1);
}

TEST_F(GridTool, KeysTypedRightAfterAClickOnTheCurrentCellAllReachIt)
{
    Show({"food", "gun_a"}, {"cost"});
    // Re-evaluated each time, since RowOf follows the current order.
    auto cell = [this] { return grid().model()->index(RowOf("food"), Column("cost")); };
    userInput::ClickCell(&grid(), cell());  // the row becomes current
    ASSERT_EQ(grid().currentIndex(), cell());

    // The focus in the formula first, then a click on the current cell and the keys at once.
    QApplication::processEvents();  // as between any two gestures of the user
    QTest::mouseClick(frame.edtFormula->lineEdit(), Qt::LeftButton);
    ASSERT_EQ(QApplication::focusWidget(), frame.edtFormula);
    QApplication::processEvents();
    // The click and the keys follow at once, with no events processed between them; every digit
    // must reach the cell.
    userInput::ClickCell(&grid(), cell());
    userInput::Type(QStringLiteral("7373"));
    userInput::Press(Qt::Key_Return);
    EXPECT_EQ(game.Item("food")->GetValue("cost"), "7373");
    EXPECT_EQ(Cell("food", "cost"), "7373");

    // The grid already focused.
    QApplication::processEvents();
    userInput::ClickCell(&grid(), cell());
    userInput::Type(QStringLiteral("55"));
    userInput::Press(Qt::Key_Return);
    EXPECT_EQ(game.Item("food")->GetValue("cost"), "55");
    // One modification per posted value.
    EXPECT_EQ(modified, 2);
    EXPECT_TRUE(answerer.Requests.empty());
}

// Expected Usefull texts of food, gun_a and gun_b; an empty text is a row that failed.
struct FormulaCase {
    const char* formula;
    const char* food;
    const char* gunA;
    const char* gunB;
};

// Test output names a case by its name, not by its bytes.
void PrintTo(const FormulaCase& c, std::ostream* os) { *os << (*c.formula ? c.formula : "no formula"); }

class GridToolFormula : public GridTool, public ::testing::WithParamInterface<FormulaCase> {};

TEST_P(GridToolFormula, IsComputedPerRowWithoutAMessage)
{
    Show({"food", "gun_a", "gun_b"}, {"cost"});
    Formula(GetParam().formula);
    EXPECT_EQ(ColumnTexts("Usefull"), (QStringList{GetParam().food, GetParam().gunA, GetParam().gunB}));
    // No box for any case, even a formula that fails every row.
    EXPECT_TRUE(answerer.Requests.empty());
}

// Worked with costs 20, 300 and 10: cost/3 gives 6.667, 100.0 and 3.333; in 2^(1/(cost-20)) food's
// exponent divides by zero and gives inf, gun_a's 2^(1/280) is 1.002 and gun_b's 2^(-1/10) is
// 0.933. Results show at least one decimal and at most three; an unfinished or empty formula fails
// every row.
INSTANTIATE_TEST_SUITE_P(
    Cases, GridToolFormula,
    ::testing::Values(FormulaCase{"cost * 2", "40.0", "600.0", "20.0"},
                      // a parameter the section lacks counts as 0
                      FormulaCase{"cost + hit_power", "20.0", "300.5", "10.25"},
                      // a text that is no number fails only its own row
                      FormulaCase{"weight_text + 1", "", "1.0", "1.0"},
                      // a weapon's ammunition is its derived value; none fails the row
                      FormulaCase{"ammo_class * 2", "0.0", "3.0", ""},
                      FormulaCase{"cost / 3", "6.667", "100.0", "3.333"},
                      // one row divides by zero in the exponent: its limit, the others as ever
                      FormulaCase{"2^(1/(cost-20))", "inf", "1.002", "0.933"},
                      FormulaCase{"2^(-1/(cost-20))", "0.0", "0.998", "1.072"},
                      FormulaCase{"cost +", "", "", ""}, FormulaCase{"", "", "", ""}));

// Parameter names in any order and the history key they must give.
struct KeyCase {
    std::vector<std::string> names;
    const char* key;
};

// Test output names a case by its name, not by its bytes.
void PrintTo(const KeyCase& c, std::ostream* os)
{
    // An empty list prints as a name of its own, not as nothing.
    if (c.names.empty())
        *os << "no names";
    for (std::size_t i = 0; i < c.names.size(); ++i)
        *os << (i ? "," : "") << c.names[i];
}

class GridToolHistoryKey : public ::testing::TestWithParam<KeyCase> {};

TEST_P(GridToolHistoryKey, SortsIgnoringCaseAndQuotesNamesWithBlanksQuotesOrUnderscores)
{
    EXPECT_EQ(TGridToolFrame::HistoryKey(GetParam().names), GetParam().key);
}

// Worked: hit_power, Cost, ammo sort ignoring case to ammo, Cost, hit_power; hit_power is quoted
// for its underscore and the names join with '_'. In the third case a"b sorts before b c, both
// quoted, the inner quote doubled. No names give an empty key.
INSTANTIATE_TEST_SUITE_P(Cases, GridToolHistoryKey,
                         ::testing::Values(KeyCase{{"cost"}, "cost"},
                                           KeyCase{{"hit_power", "Cost", "ammo"}, "ammo_Cost_\"hit_power\""},
                                           KeyCase{{"b c", "a\"b"}, "\"a\"\"b\"_\"b c\""},
                                           KeyCase{{}, ""}));

TEST_F(GridTool, AFormulaGoesToTheHistoryOfItsParameterSetOnceWithoutBlanks)
{
    Show({"food", "gun_a"}, {"hit_power", "cost"});
    EXPECT_EQ(TGridToolFrame::HistoryFileName(), AppName().IniFileName());
    Formula("cost * 2");
    // Stored without blanks; the box keeps the typed text.
    EXPECT_EQ(History(), (std::vector<std::string>{"cost*2"}));
    EXPECT_EQ(ComboItems(), (QStringList{"cost*2"}));
    EXPECT_EQ(frame.edtFormula->currentText(), "cost * 2");  // the typed text stays

    Formula("COST*2");  // the same ignoring case
    EXPECT_EQ(History(), (std::vector<std::string>{"cost*2"}));

    // A formula whose last row fails is not kept.
    Formula("cost + inv_name");
    EXPECT_EQ(History(), (std::vector<std::string>{"cost*2"}));

    // The same names in another order share the history; another set has its own.
    game.container.SelectedParams = {"cost", "hit_power"};
    frame.LoadData(nullptr);
    EXPECT_EQ(ComboItems(), (QStringList{"cost*2"}));
    game.container.SelectedParams = {"cost"};
    frame.LoadData(nullptr);
    EXPECT_TRUE(ComboItems().isEmpty());
}

TEST_F(GridTool, TheHistoryKeepsTheEightNewestFormulas)
{
    Show({"gun_a"}, {"cost"});
    // Nine formulas; the oldest, cost+1, falls out.
    for (int i = 1; i <= 9; ++i)
        Formula(QStringLiteral("cost+%1").arg(i).toUtf8().constData());
    ASSERT_EQ(ComboItems().size(), 8);
    EXPECT_EQ(ComboItems().first(), "cost+9");
    EXPECT_EQ(ComboItems().last(), "cost+2");
    EXPECT_EQ(History().size(), 8u);
    EXPECT_EQ(History().front(), "cost+9");

    // Picking an entry recalculates with it.
    frame.edtFormula->showPopup();
    QAbstractItemView* list = frame.edtFormula->view();
    // Row 7 is the last entry, cost+2.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(list->model()->index(7, 0)).center());
    ASSERT_EQ(frame.edtFormula->currentText(), "cost+2");
    // gun_a's cost 300 plus 2.
    EXPECT_EQ(Cell("Автомат (gun_a)", "Usefull"), "302.0");
}

struct SortCase {
    const char* field;
    TColumnSort sort;
    QStringList captions;
};

// Test output names a case by its name, not by its bytes.
void PrintTo(const SortCase& c, std::ostream* os)
{
    *os << c.field << (c.sort == TColumnSort::csUp ? " up" : " down");
}

class GridToolSort : public GridTool, public ::testing::WithParamInterface<SortCase> {};

TEST_P(GridToolSort, ComparesNumbersAsNumbersAndEmptyAsZero)
{
    // Five rows, so a section without cost is sorted too.
    Show({"food", "gun_a", "gun_b", "ammo_x", "misc"}, {"cost"});
    // Usefull then equals cost, so sorting by either gives one order.
    Formula("cost");
    grid().SetColumnSort(Column(GetParam().field), GetParam().sort);
    EXPECT_EQ(ColumnTexts("ItemName"), GetParam().captions);
}

// Worked: costs are misc none, ammo_x 9, gun_b 10, food 20, gun_a 300; misc's empty value counts
// as 0 and comes first going up. By name the Cyrillic caption comes after the Latin ones.
INSTANTIATE_TEST_SUITE_P(
    Cases, GridToolSort,
    ::testing::Values(
        SortCase{"cost", TColumnSort::csUp, {"misc", "ammo_x", "gun_b", "food", Q("Автомат (gun_a)")}},
        SortCase{"cost", TColumnSort::csDown, {Q("Автомат (gun_a)"), "food", "gun_b", "ammo_x", "misc"}},
        SortCase{"Usefull", TColumnSort::csDown, {Q("Автомат (gun_a)"), "food", "gun_b", "ammo_x", "misc"}},
        SortCase{"ItemName", TColumnSort::csUp, {"ammo_x", "food", "gun_b", "misc", Q("Автомат (gun_a)")}}));

// Level lists are read at the folder's difficulty level, in the formula and
// in the order of a column sorted by a click on its header.
TEST_F(GridTool, LevelListsAreReadAtTheFoldersLevel)
{
    // A level list: the value read at level 0 first, at level 1 after it.
    game.Item("gun_a")->SetValue("hit_power", "0.5, 0.1");
    game.Item("gun_b")->SetValue("hit_power", "0.25, 0.3");
    Show({"gun_a", "gun_b"}, {"hit_power"});
    Formula("hit_power * 2");
    // Level 0 reads 0.5 and 0.25, doubled to 1.0 and 0.5; level 1 reads 0.1 and 0.3, doubled to
    // 0.2 and 0.6, so the order flips.
    struct {
        int level;
        QStringList names;   // in the sorted order
        QStringList useful;  // in that order
    } cases[] = {
        {0, {"gun_b", Q("Автомат (gun_a)")}, {"0.5", "1.0"}},
        {1, {Q("Автомат (gun_a)"), "gun_b"}, {"0.2", "0.6"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.level);
        game.container.SetDifficultyLevel(static_cast<std::uint8_t>(c.level));
        frame.LoadData(nullptr);  // as the window does when the level changes
        const int column = Column("hit_power");
        // One click on the header sorts up, by the values at the current level.
        userInput::ClickHeader(grid().horizontalHeader(), column);
        ASSERT_EQ(grid().ColumnSort(column), TColumnSort::csUp);
        EXPECT_EQ(ColumnTexts("ItemName"), c.names);
        EXPECT_EQ(ColumnTexts("Usefull"), c.useful);
    }
}

TEST_F(GridTool, ChecksFromTheTreeAddAndRemoveRows)
{
    Show({"food", "gun_a"}, {"cost"});
    game.Item("food")->Checked = false;
    frame.ItemChanged(game.Item("food"));
    EXPECT_EQ(ColumnTexts("ItemName"), (QStringList{Q("Автомат (gun_a)")}));
    game.Item("gun_b")->Checked = true;
    frame.ItemChanged(game.Item("gun_b"));
    // A second call for a present row adds none; nullptr changes nothing.
    frame.ItemChanged(game.Item("gun_b"));  // already there
    frame.ItemChanged(nullptr);
    EXPECT_EQ(ColumnTexts("ItemName"), (QStringList{Q("Автомат (gun_a)"), "gun_b"}));
    EXPECT_EQ(ColumnTexts("cost"), (QStringList{"300", "10"}));
    EXPECT_EQ(game.Item("food")->GetValue("cost"), "20");  // only the table changed
}

// A tick that came while a refused row was being typed is followed once the
// row is posted: the new row comes, and the row the user clicked on to leave
// the typed one stays current.
TEST_F(GridTool, AMarkFollowedLateLeavesTheUserOnTheRowHeClicked)
{
    Show({"food", "gun_a"}, {"cost"});
    const QStringList captions = ColumnTexts("ItemName");
    const auto food = std::find_if(captions.begin(), captions.end(), [](const QString& c) { return c.contains("food"); });
    ASSERT_NE(food, captions.end());
    const QString foodCaption = *food;
    // Refused: the row stays in edit and one box was shown.
    TypeInto("Автомат (gun_a)", "cost", "1;2");
    ASSERT_EQ(answerer.Requests.size(), 1u);
    game.Item("gun_b")->Checked = true;
    frame.ItemChanged(game.Item("gun_b"));
    // The tick for gun_b is held while the refused row is open.
    ASSERT_EQ(ColumnTexts("ItemName").size(), 2);  // owed while the row is refused
    userInput::Press(Qt::Key_F2);  // the refused cell's editor again
    ASSERT_NE(Editor(), nullptr);
    userInput::Retype(QStringLiteral("7"));
    const int foodRow = static_cast<int>(ColumnTexts("ItemName").indexOf(foodCaption));
    userInput::ClickCell(&grid(), grid().model()->index(foodRow, Column("cost")));
    QCoreApplication::processEvents();  // the owed marks
    EXPECT_EQ(game.Item("gun_a")->GetValue("cost"), "7");
    EXPECT_EQ(ColumnTexts("ItemName").size(), 3);
    // The clicked row and column stay current after the held row arrives.
    EXPECT_EQ(table().RowDisplayText(grid().RecordOfRow(grid().FocusedRowIndex()), Column("ItemName")), foodCaption);
    EXPECT_EQ(grid().FocusedColumn(), Column("cost"));
    // No further box: 7 was accepted.
    EXPECT_EQ(answerer.Requests.size(), 1u);
}

TEST_F(GridTool, ThePopupMenuWorksOnParameterColumnsOnly)
{
    Show({"gun_a"}, {"cost", "hit_power"});
    // Text the add-formula command appends to.
    frame.edtFormula->setEditText("2*");
    const struct {
        const char* field;
        bool enabled;
    } cases[] = {{"ItemName", false}, {"Usefull", false}, {"cost", true}};
    for (const auto& c : cases) {
        // Makes the row and column current; the menu's state follows the focused column.
        Focus("Автомат (gun_a)", c.field);
        frame.UpdatePopupMenu();
        EXPECT_EQ(frame.mnuAddFormula->isEnabled(), c.enabled) << c.field;
        EXPECT_EQ(frame.mnuDeleteParam->isEnabled(), c.enabled) << c.field;
        EXPECT_TRUE(frame.mnuDeleteParams->isEnabled());
        // Triggered on every column; only the enabled one, cost, adds its name, giving 2*cost.
        frame.mnuAddFormula->trigger();
    }
    EXPECT_EQ(frame.edtFormula->currentText(), "2*cost");

    // Deletes the focused column's parameter, cost, the last one focused.
    frame.mnuDeleteParam->trigger();
    EXPECT_EQ(game.container.SelectedParams, (std::vector<std::string>{"hit_power"}));
    EXPECT_EQ(Column("cost"), -1);
    frame.mnuDeleteParams->trigger();
    EXPECT_TRUE(game.container.SelectedParams.empty());
    // Nothing left to delete.
    EXPECT_FALSE(frame.mnuDeleteParams->isEnabled());
}

// The commands that build the table anew take in the row being typed
// first: a text that goes in is written, a refused one is told and keeps the
// user in the row, and the command then does nothing.
struct RebuildCase {
    const char* typed;
    bool refused;
    const char* command;  // "param", "params" or "import"
};

void PrintTo(const RebuildCase& c, std::ostream* os) { *os << c.typed << " then " << c.command; }

class GridToolRebuild : public GridTool, public ::testing::WithParamInterface<RebuildCase> {};

TEST_P(GridToolRebuild, PostsTheTypedRowFirst)
{
    const RebuildCase& c = GetParam();
    const std::string command = c.command;
    Show({"gun_a"}, {"cost", "hit_power"});
    ClickCell("Автомат (gun_a)", "cost");
    userInput::Press(Qt::Key_Return);
    ASSERT_NE(Editor(), nullptr);
    userInput::Type(Q(c.typed));
    // Each command is reached as the user reaches it; import gets an empty file queued.
    if (command == "import") {
        chooser.Answers.push_back({QString::fromStdString(files.WriteBytes("import.csv", ""))});
        QTest::mouseClick(frame.btnImport, Qt::LeftButton);
    } else {
        // A right-click on the typed cell opens the popup menu.
        userInput::ContextMenu(&grid(), grid().model()->index(RowOf("Автомат (gun_a)"), Column("cost")));
        ASSERT_TRUE(frame.PopupMenu->isVisible());
        userInput::ChooseFromMenu(frame.PopupMenu, command == "param" ? frame.mnuDeleteParam : frame.mnuDeleteParams);
    }
    if (c.refused) {
        EXPECT_EQ(answerer.Requests.size(), 1u);
        EXPECT_EQ(game.Item("gun_a")->GetValue("cost"), "300");
        EXPECT_EQ(game.container.SelectedParams, (std::vector<std::string>{"cost", "hit_power"}));
        EXPECT_EQ(table().State(), TDataSetState::dsEdit);
        // A refused row stops the import before its chooser, so the queued answer is still there.
        EXPECT_EQ(chooser.Answers.size(), command == "import" ? 1u : 0u);  // no file was asked for
    } else {
        EXPECT_EQ(game.Item("gun_a")->GetValue("cost"), "555");
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, GridToolRebuild,
                         ::testing::Values(RebuildCase{"555", false, "param"}, RebuildCase{"555", false, "params"},
                                           RebuildCase{"555", false, "import"}, RebuildCase{"1;2", true, "param"},
                                           RebuildCase{"1;2", true, "params"}, RebuildCase{"1;2", true, "import"}),
                         [](const ::testing::TestParamInfo<RebuildCase>& info) {
                             // Names cases by outcome and command, since typed texts hold
                             // characters not allowed in test names.
                             return std::string(info.param.refused ? "Refused_" : "Accepted_") + info.param.command;
                         });

struct ExportCase {
    char userSeparator;
    const char* bytes;  // UTF-8, written in Windows-1251
};

// Test output names a case by its name, not by its bytes.
void PrintTo(const ExportCase& c, std::ostream* os) { *os << "decimal separator " << c.userSeparator; }

class GridToolExport : public GridTool, public ::testing::WithParamInterface<ExportCase> {};

TEST_P(GridToolExport, WritesTheFormulaThenTheTableInTheUsersNotation)
{
    Show({"food", "gun_a"}, {"cost", "hit_power"});
    Formula("cost/8");
    // The file must match byte for byte, and the process separator is back to '.' afterwards.
    EXPECT_EQ(Export(GetParam().userSeparator), Cp(GetParam().bytes));
    EXPECT_EQ(ProcessDecimalSeparator(), '.');
    ASSERT_EQ(chooser.Requests.size(), 1u);
    EXPECT_TRUE(chooser.Requests[0].Save);
    EXPECT_EQ(chooser.Requests[0].Title, Q("Экспортировать из таблицы сравнения"));
    EXPECT_EQ(chooser.Requests[0].Filters, QStringList{QStringLiteral("CSV Files (*.csv)")});
    // The first dialog starts in the game folder, not in the process's working folder.
    EXPECT_EQ(chooser.Requests[0].StartFolder, QString::fromStdString(game.container.GamePath));
    ASSERT_EQ(launcher.Requests.size(), 1u);
    // No program named: only the file is handed over.
    EXPECT_EQ(launcher.Requests[0].Program, "");
    EXPECT_EQ(launcher.Requests[0].Arguments, (std::vector<std::string>{files.Path() + "table.csv"}));
    // The table shows "." again.
    EXPECT_EQ(Cell("food", "Usefull"), "2.5");
}

// Worked: cost/8 gives 2.5 and 37.5. Each cell is padded to its column's widest text, so Объект is
// padded to the length of Автомат (gun_a). With a decimal comma the fields are joined by ';' and
// computed numbers use ','; hit_power's 0.5 is section text and keeps its point.
INSTANTIATE_TEST_SUITE_P(
    Separators, GridToolExport,
    ::testing::Values(ExportCase{'.',
                                 "Formula:,cost/8\r\n"
                                 "\"Объект         \",\"Цена (cost)\",\"hit_power\",\"Полезность\"\r\n"
                                 "\"food           \",\"20         \",\"         \",\"2.5       \"\r\n"
                                 "\"Автомат (gun_a)\",\"300        \",\"0.5      \",\"37.5      \"\r\n"},
                      ExportCase{',',
                                 "Formula:;cost/8\r\n"
                                 "\"Объект         \";\"Цена (cost)\";\"hit_power\";\"Полезность\"\r\n"
                                 "\"food           \";\"20         \";\"         \";\"2,5       \"\r\n"
                                 "\"Автомат (gun_a)\";\"300        \";\"0.5      \";\"37,5      \"\r\n"}));

TEST_F(GridTool, AnExportNoProgramOpensIsReported)
{
    Show({"food"}, {"cost"});
    // The launcher reports it could not open the file.
    launcher.OpenResult = false;
    Export('.');
    ASSERT_EQ(answerer.Requests.size(), 1u);
    EXPECT_EQ(answerer.Requests[0].DlgType, mtError);
    EXPECT_EQ(answerer.Requests[0].Caption, ApplicationTitle());
    EXPECT_EQ(answerer.Requests[0].Msg, Q("Не удалось показать файл \"%1\" в текстовом редакторе.\n"
                                          "Текстовый редактор отсутствует или установлен неправильно.")
                                            .arg(QString::fromStdString(files.Path() + "table.csv")));
}

// A disk that fills up while the table is exported over an earlier export:
// that file stays whole, one box says why as a failed save does, and no
// program is asked to show what was not written.
TEST_F(GridTool, AnExportOntoAFullDiskKeepsTheOldFileAndSaysWhy)
{
    Show({"food", "gun_a"}, {"cost", "hit_power"});
    Formula("cost/8");
    const std::string old = "Formula:,hit_power\r\n\"older\"\r\n";
    // An earlier export, which must survive whole.
    const std::string file = files.WriteBytes("table.csv", old);
    chooser.Answers.push_back({QString::fromStdString(file)});
    TModalBoxes boxes;
    {
        // The disk is full only within this scope, during the click.
        FullDisk full(file);
        QTest::mouseClick(frame.btnExport, Qt::LeftButton);
    }
    ASSERT_EQ(boxes.Shown.size(), 1u);
    // The box carries the system's text for a full disk and the quoted file name.
    EXPECT_TRUE(boxes.Shown[0].contains(QString::fromLocal8Bit(std::strerror(ENOSPC)))) << boxes.Shown[0].toStdString();
    EXPECT_TRUE(boxes.Shown[0].contains("\"" + QString::fromStdString(file) + "\"")) << boxes.Shown[0].toStdString();
    EXPECT_EQ(TempFolder::ReadBytes(file), old);
    // No temporary file is left beside the kept one.
    EXPECT_FALSE(QFileInfo::exists(QString::fromStdString(file + ".tmp")));
    EXPECT_TRUE(launcher.Requests.empty());
    EXPECT_EQ(ProcessDecimalSeparator(), '.');
}

TEST_F(GridTool, AnExportedTableImportsBackWhole)
{
    Show({"food", "gun_a", "gun_b"}, {"cost", "hit_power", "ammo_class"});
    // A cost holding the separator, to be exported and read back intact.
    game.Item("gun_b")->SetValue("cost", "1,2,3");  // a value holding the separator
    frame.LoadData(nullptr);
    Formula("cost/8");
    const std::string exported = Export('.');

    // Checks, parameters, values and formula all change so the import has everything to put back.
    game.container.UncheckAll();
    game.Item("misc")->Checked = true;
    game.container.SelectedParams = {"note"};
    game.Item("food")->SetValue("cost", "1");
    game.Item("gun_b")->SetValue("cost", "2");
    game.Item("gun_a")->SetValue("hit_power", "9");
    frame.LoadData(nullptr);
    frame.edtFormula->setEditText("note");

    Import(exported);
    EXPECT_TRUE(answerer.Requests.empty());
    // The import's dialog starts where the export went.
    EXPECT_EQ(chooser.Requests.back().StartFolder, QFileInfo(QString::fromStdString(files.Path() + "x")).absolutePath());
    EXPECT_EQ(frame.edtFormula->currentText(), "cost/8");
    EXPECT_EQ(Checked(), (std::vector<std::string>{"food", "gun_a", "gun_b"}));
    // Only plain parameters make columns: "ammo_class" is only ever a weapon's derived value here.
    EXPECT_EQ(game.container.SelectedParams, (std::vector<std::string>{"cost", "hit_power"}));
    EXPECT_EQ(game.Item("food")->GetValue("cost"), "20");
    EXPECT_EQ(game.Item("gun_b")->GetValue("cost"), "1,2,3");
    EXPECT_EQ(game.Item("gun_a")->GetValue("hit_power"), "0.5");
    EXPECT_EQ(game.Item("gun_a")->GetValue("ammo_class"), "ammo_x");
    // food 20/8 and gun_a 300/8 give 2.5 and 37.5.
    EXPECT_EQ(ColumnTexts("Usefull"), (QStringList{"2.5", "37.5", "0.125"}));
    // One OnCheckedChanged for the whole import.
    EXPECT_EQ(checkedChanged, 1);
    EXPECT_EQ(ProcessDecimalSeparator(), '.');
}

TEST_F(GridTool, QuotesAndSeparatorsInsideValuesComeBackExactly)
{
    // Values with quotes, commas and blanks, each round-tripped under both separators.
    const char* const values[] = {"Броня \"Север\", 2", "\"a\",\"b\"", "x\" ,y"};
    for (const char userSeparator : {'.', ','}) {
        for (const char* value : values) {
            SCOPED_TRACE(std::string(1, userSeparator) + value);
            // Unchecked each round so only food is shown.
            game.container.UncheckAll();
            game.Item("food")->SetValue("weight_text", Cp(value));
            Show({"food"}, {"weight_text", "cost"});
            // Exported under the given separator; the section then changes before the import.
            const std::string exported = Export(userSeparator);
            game.Item("food")->SetValue("weight_text", "light");
            game.Item("food")->SetValue("cost", "1");
            Import(exported);
            EXPECT_TRUE(answerer.Requests.empty());
            EXPECT_EQ(game.Item("food")->GetValue("weight_text"), Cp(value));
            EXPECT_EQ(game.Item("food")->GetValue("cost"), "20");
            EXPECT_EQ(game.container.SelectedParams, (std::vector<std::string>{"weight_text", "cost"}));
        }
    }
}

TEST_F(GridTool, AnImportUnderADecimalCommaReadsSemicolons)
{
    Show({}, {});
    UserDecimalSeparator = ',';
    // Fields split on ';'; the unknown section's row is skipped and the trailing blank line
    // ignored.
    Import(Cp("Formula:;cost/2\r\n\"Объект\";\"cost\"\r\n\"food\";\"1,5\"\r\n\"no_such\";\"7\"\r\n\r\n"));
    // The value is written as read, comma and all.
    EXPECT_EQ(game.Item("food")->GetValue("cost"), "1,5");
    // The import's rows replace the checks: food only.
    EXPECT_EQ(Checked(), (std::vector<std::string>{"food"}));
    EXPECT_EQ(frame.edtFormula->currentText(), "cost/2");
    EXPECT_EQ(ProcessDecimalSeparator(), '.');
}

TEST_F(GridTool, ARefusedImportChangesNothing)
{
    Show({"food"}, {"cost"});
    Formula("cost");
    const struct {
        std::string path;  // "" for a file with these bytes
        std::string bytes;
    } cases[] = {
        {files.Path() + "missing.csv", ""},
        {"", Cp("Formula:,x\r\n\"Объект\",\"cost\",\"hit_power\"\r\n\"gun_b\",\"5\",\"1\"\r\n\"gun_a\",\"1;2\",\"1\"\r\n")},
        {"", Cp("Formula:,x\r\n\"Объект\",\"cost\"\r\n\"gun_a\",\"1 /// 2\"\r\n")},
    };
    for (const auto& c : cases) {
        answerer.Requests.clear();
        if (c.path.empty())
            Import(c.bytes);
        else {
            chooser.Answers.push_back({QString::fromStdString(c.path)});
            frame.btnImport->click();
        }
        ASSERT_EQ(answerer.Requests.size(), 1u);
        EXPECT_EQ(answerer.Requests[0].DlgType, mtError);
        EXPECT_EQ(Checked(), (std::vector<std::string>{"food"}));
        EXPECT_EQ(game.container.SelectedParams, (std::vector<std::string>{"cost"}));
        // gun_b's 5 from the second case was not taken: one refused row rejects the whole file.
        EXPECT_EQ(game.Item("gun_b")->GetValue("cost"), "10");
        EXPECT_EQ(game.Item("gun_a")->GetValue("cost"), "300");
        EXPECT_EQ(frame.edtFormula->currentText(), "cost");
        EXPECT_EQ(checkedChanged, 0);
        EXPECT_EQ(ProcessDecimalSeparator(), '.');
    }
    // The chooser was asked to open a file, titled for import.
    EXPECT_EQ(chooser.Requests.back().Title, Q("Импортировать в таблицу сравнения"));
    EXPECT_FALSE(chooser.Requests.back().Save);
}
