// Prints every cell of the two weapon tables on a game folder, with every
// section checked: each difficulty level, player and NPC, profiles and outfits,
// every body part, both names options; then edits every row in place and
// through the cell panel and prints the tables and the model again. Two builds
// that print the same text show and write the same:
//   dump_weapon_tables samples/gamedata > tables.txt
// Settings go to a temporary folder: the user's own stay untouched.
#include "editor/frm_WeaponArmor.h"
#include "editor/frm_WeaponMonster.h"
#include "model/const_vrnkEditor.h"
#include "model/typ_vrnkContainer.h"
#include "model/typ_vrnkDictionary.h"
#include "model/typ_vrnkItemBase.h"
#include "platform/besideProgram.h"
#include "platform/numText.h"
#include "support/AppPath.h"
#include "support/ui/bk_dxDBGrid.h"

#include "common/ModelDump.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QRadioButton>
#include <QTemporaryDir>

#include <cstdio>
#include <iostream>

namespace {

// Field names whose values are the frame's own bookkeeping, not what a user sees.
bool Bookkeeping(const QString& name)
{
    // These fields are skipped in the header and the rows, so the printout does not depend on the
    // frame's keys.
    return name == QLatin1String("PKEY") || name == QLatin1String("fld_wpitem") ||
           name == QLatin1String("fld_ammoitem");
}

void DumpTable(TWeaponTableBase& frame, const std::string& title)
{
    std::cout << "== " << title << "\n";
    TMemTable& ds = frame.cdsData;
    // An inactive dataset prints "(closed)" under its title and no rows.
    if (!ds.Active()) {
        std::cout << "(closed)\n";
        return;
    }
    // The header lists each shown field as name=label.
    for (int f = 0; f < ds.FieldCount(); ++f) {
        const TField& field = ds.Field(f);
        if (!Bookkeeping(field.FieldName()))
            std::cout << field.FieldName().toStdString() << "=" << field.DisplayLabel.toStdString() << "|";
    }
    std::cout << "\n";
    TBK_dxDBGrid& grid = *frame.gridData;
    for (int r = 0; r < ds.RecordCount(); ++r) {
        for (int f = 0; f < ds.FieldCount(); ++f) {
            const TField& field = ds.Field(f);
            if (Bookkeeping(field.FieldName()))
                continue;
            std::cout << ds.RowText(r, f).toStdString();
            // Only fields that have a grid column get the colour check.
            const int column = grid.ColumnIndex(field.FieldName());
            if (column >= 0) {
                // Builds a draw request for this row and column and passes it to the frame's
                // handler. A red font colour from the handler is printed as {red}.
                TCustomDrawCell cell;
                cell.Row = r;
                cell.DisplayRow = 0;
                cell.Column = column;
                frame.gridDataCustomDrawCell(cell);
                if (cell.FontColor == Qt::red)
                    std::cout << "{red}";
            }
            std::cout << "|";
        }
        std::cout << "\n";
    }
}

// Every body part, then the first with the rows named by their titles.
void DumpParts(TWeaponTableBase& frame, const std::string& title)
{
    // The pass without titles covers every body part; the pass with titles covers only part 0.
    for (bool titles : {false, true}) {
        frame.cbxShowTitle->setChecked(titles);
        for (int part = 0; part < (titles ? 1 : frame.cbxBodyPart->count()); ++part) {
            // Choosing another body part rebuilds the table; the same one does not.
            if (frame.cbxBodyPart->currentIndex() == part)
                frame.Reload();
            else
                frame.cbxBodyPart->setCurrentIndex(part);
            DumpTable(frame, title + (titles ? " titles" : "") + " part " + std::to_string(part));
        }
    }
}

void DumpArmor(TWeaponArmorFrame& frame, const std::string& level)
{
    // NPC first, then actor, each with profiles (radDamages) and outfits.
    for (bool npc : {true, false}) {
        (npc ? frame.radNPC : frame.radActor)->setChecked(true);
        for (bool outfits : {false, true}) {
            (outfits ? frame.radOutfits : frame.radDamages)->setChecked(true);
            DumpParts(frame, "armour level " + level + (npc ? " npc" : " actor") + (outfits ? " outfits" : " profiles"));
        }
    }
}

// Types into every value cell of every row, one row after the other.
void EditRows(TWeaponTableBase& frame, const char* name)
{
    TMemTable& ds = frame.cdsData;
    // Fields the current table lacks are skipped below.
    const char* fields[] = {"hit_power", "k_hit", "k_ap"};
    for (int r = 0; r < ds.RecordCount(); ++r) {
        for (int f = 0; f < 3; ++f) {
            TField* field = ds.FindField(QString::fromLatin1(fields[f]));
            if (!field)
                continue;
            // The row is chosen and edited again for each field, and each value is posted on its
            // own.
            ds.SetCurrentRow(r);
            ds.Edit();
            // Row 10, field 2 gives " 0.23 " (10 % 9 + 1 = 2, f + 1 = 3); the surrounding spaces
            // are part of the typed text.
            field->SetValue(QStringLiteral(" 0.%1%2 ").arg(r % 9 + 1).arg(f + 1));
            ds.Post();
        }
    }
    DumpTable(frame, std::string(name) + " after editing every row");
}

// Opens the panel on every target cell of the first row and applies new texts.
void EditPanels(TWeaponTableBase& frame, const char* name, bool armour)
{
    TBK_dxDBGrid& grid = *frame.gridData;
    // An empty grid prints nothing, not even the title.
    if (grid.RowCount() == 0)
        return;
    int n = 0;
    for (int c = 0; c < grid.ColumnCount(); ++c) {
        const TField* field = grid.ColumnField(c);
        // Only columns whose field is tagged as a target get the panel.
        if (!field || field->Tag != TWeaponTableBase::tagTarget)
            continue;
        grid.SetFocusedRowIndex(0);
        grid.SetFocusedColumn(c);
        frame.ShowCellEditor();
        // Cells where the panel did not open are skipped and do not advance n.
        if (!frame.EditPanel()->isVisible())
            continue;
        // n counts opened panels and drives the values: n = 1 gives BN 0.2, HF 0.5 and DM 1.1.
        ++n;
        if (armour) {
            // The cast relies on the armour flag matching the frame's real type.
            auto& a = static_cast<TWeaponArmorFrame&>(frame);
            a.edtBN->setText(QStringLiteral("0.%1").arg(n % 9 + 1));
            a.edtHF->setText(QStringLiteral("0.%1").arg((n + 3) % 9 + 1));
            a.edtDM->setText(QStringLiteral("1.%1").arg(n % 9));
        } else {
            auto& m = static_cast<TWeaponMonsterFrame&>(frame);
            m.edtDM->setText(QStringLiteral("1.%1").arg(n % 9));
            m.edtImmune->setText(QStringLiteral("0.%1").arg(n % 9 + 1));
        }
        // The panel is applied and hidden before the next column is focused.
        frame.ApplyCellEditor();
        frame.HideCellEditor();
    }
    DumpTable(frame, std::string(name) + " after the panels");
}

}  // namespace

int main(int argc, char** argv)
{
    // Exactly one argument is expected; a wrong count exits with 2.
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s GAME_FOLDER\n", argv[0]);
        return 2;
    }
    // The platform is chosen when QApplication is built, so the variable has to be set first.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // A fixed '.' decimal separator keeps numbers printing the same whatever the locale.
    SetProcessDecimalSeparator('.');
    QApplication app(argc, argv);
    QTemporaryDir settings;
    TGivenProgramPlace place(settings.path().toStdString());
    // Settings are written to the temporary folder, which lives until main returns.
    ProgramPlaceOverride usePlace(place);

    std::string folder = argv[1];
    // A trailing slash lets the later path concatenations work.
    if (!folder.empty() && folder.back() != '/')
        folder += '/';
    TVrnkContainer container;
    if (!container.LoadGameFolder(folder)) {
        std::fprintf(stderr, "the folder %s did not load\n", argv[1]);
        return 1;
    }
    TVRNKDictionary dictionary;
    // The localization file's folder depends on which layout the game folder uses.
    dictionary.LoadStringTables(folder + (container.ConfigsLayout() ? "configs/" : "config/") + "localization.ltx");
    // Marking every item checked brings every section into the tables.
    for (int i = 0; i < container.ItemCount(); ++i)
        container.GetItem(i)->Checked = true;
    std::cout << "layout " << (container.ConfigsLayout() ? "configs" : "config") << "\n";

    TWeaponArmorFrame armour;
    armour.SetContainer(&container);
    armour.SetDictionary(&dictionary);
    armour.resize(1000, 600);
    armour.show();
    TWeaponMonsterFrame monster;
    monster.SetContainer(&container);
    monster.SetDictionary(&dictionary);
    monster.resize(1000, 600);
    monster.show();
    // Four difficulty levels times two KH values, and each combination dumps all armour and
    // monster views.
    for (int level = 0; level < 4; ++level) {
        container.SetDifficultyLevel(static_cast<std::uint8_t>(level));
        for (const char* kh : {"1.0", "1.5"}) {
            armour.edtKH->setText(QString::fromLatin1(kh));
            monster.edtKH->setText(QString::fromLatin1(kh));
            const std::string name = std::to_string(level) + " kh " + kh;
            DumpArmor(armour, name);
            DumpParts(monster, "monster level " + name);
        }
    }

    // Resets to one fixed state before the edits, so the edited output is reproducible.
    container.SetDifficultyLevel(0);
    armour.edtKH->setText(QStringLiteral("1.0"));
    armour.cbxShowTitle->setChecked(false);
    armour.radNPC->setChecked(true);
    armour.radDamages->setChecked(true);
    armour.cbxBodyPart->setCurrentIndex(12);
    // Reload is called explicitly because choosing an index that is already current does not
    // rebuild the table.
    armour.Reload();
    EditRows(armour, "armour");
    EditPanels(armour, "armour profiles", true);
    // Switches to outfits for the actor and rebuilds before the second panel pass.
    armour.radOutfits->setChecked(true);
    armour.radActor->setChecked(true);
    armour.Reload();
    EditPanels(armour, "armour outfits", true);
    monster.edtKH->setText(QStringLiteral("1.0"));
    monster.cbxShowTitle->setChecked(false);
    monster.cbxBodyPart->setCurrentIndex(13);
    monster.Reload();
    EditRows(monster, "monster");
    EditPanels(monster, "monster", false);
    try {
        // A failing dump helper throws EDumpFailed, which is reported and exits with 2.
        vrnk_test::ExpectWritten(std::cout, "the table dump");
        std::cout << "== the model after the edits\n";
        vrnk_test::DumpContainer(container, folder, std::cout);
    } catch (const vrnk_test::EDumpFailed& e) {
        std::fprintf(stderr, "dump_weapon_tables: %s\n", e.what());
        return 2;
    }
    return 0;
}
