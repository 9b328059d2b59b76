// Every save path failing at each of its steps in turn: the ".ltx" files, the
// string tables, the icon sheet, the ".prs" file and the two exports (the
// comparison table's text, an icon cell's picture). Whatever step fails,
// every file is as it was or fully new, a ".bak" holds an old content (never a
// broken one), a file left as it was keeps its older ".bak", no temporary file
// stays, the model still holds what was not written, and the next save writes it.
#include "model/typ_DIBV5Bitmap.h"
#include "model/typ_ParamSetStorage.h"
#include "model/typ_vrnkContainer.h"
#include "model/typ_vrnkDictionary.h"

#include "common/CyrillicTempFolders.h"
#include "common/TempFolder.h"
#include "platform/bmpFile.h"
#include "platform/memTable.h"
#include "platform/messageText.h"
#include "support/FileNames.h"
#include "support/dbsupport.h"
#include "support/filehelper.h"

#include <IL/il.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Relative path -> bytes of every regular file below the folder.
using TSnapshot = std::map<std::string, std::string>;

TSnapshot Snapshot(const std::string& folder)
{
    TSnapshot files;
    for (const auto& e : fs::recursive_directory_iterator(folder))
        if (e.is_regular_file())
            files[fs::relative(e.path(), folder).string()] = TempFolder::ReadBytes(e.path().string());
    return files;
}

// The content of a file's ".bak" in a snapshot; none when it has none.
std::optional<std::string> BakOf(const TSnapshot& files, const std::string& file)
{
    const auto it = files.find(file + ".bak");
    return it == files.end() ? std::nullopt : std::optional<std::string>(it->second);
}

const char* StepName(TFileStep step)
{
    switch (step) {
    case TFileStep::Open: return "open";
    case TFileStep::Write: return "write";
    case TFileStep::Flush: return "flush";
    case TFileStep::Rename: return "rename";
    }
    return "?";
}

struct HookReset {
    ~HookReset() { SetFileFaultHook({}); }
};

// One model with its files: made fresh for every failing step.
class SaveScenario {
public:
    virtual ~SaveScenario() = default;
    // Writes the files into the folder, loads them and changes the model.
    virtual void Prepare(const TempFolder& folder) = 0;
    // Raises EFileError when a step failed.
    virtual void Save() = 0;
    // Whether the model still marks changes for that file (a relative path)
    // as unsaved.
    virtual bool HoldsChanges(const std::string& file) const = 0;
};

bool Saves(SaveScenario& s)
{
    try {
        s.Save();
        return true;
    } catch (const EFileError&) {
        return false;
    }
}

using TMakeScenario = std::function<std::unique_ptr<SaveScenario>()>;

// What the folder must hold after a failed save, and that the next save mends it.
void ExpectSafeFailure(SaveScenario& s, const TempFolder& folder, const TSnapshot& before, const TSnapshot& after,
                       const std::vector<std::string>& savedFiles)
{
    const TSnapshot now = Snapshot(folder.Path());
    for (const auto& [name, bytes] : now) {
        const bool asBefore = before.count(name) && before.at(name) == bytes;
        const bool asAfter = after.count(name) && after.at(name) == bytes;
        EXPECT_TRUE(asBefore || asAfter) << name << " is neither as it was nor as a good save leaves it";
    }
    for (const auto& [name, bytes] : before)
        EXPECT_TRUE(now.count(name)) << name << " is gone";
    for (const std::string& f : savedFiles) {
        const bool unchanged = now.at(f) == before.at(f);
        EXPECT_EQ(s.HoldsChanges(f), unchanged) << f;
        // A file left as it was keeps its older ".bak" as it was, or none.
        if (unchanged) {
            EXPECT_TRUE(BakOf(now, f) == BakOf(before, f)) << f << ".bak is not as it was";
        }
    }
    // The changes the failed save did not write are still there to save.
    ASSERT_TRUE(Saves(s));
    const TSnapshot mended = Snapshot(folder.Path());
    for (const std::string& f : savedFiles) {
        EXPECT_EQ(mended.at(f), after.at(f)) << f;
        EXPECT_FALSE(s.HoldsChanges(f)) << f;
    }
}

// A clean save shows the steps and what the folder holds after it; then the
// save is repeated on a fresh copy with each step failing in turn.
void FailEveryStep(const TMakeScenario& make, const std::vector<std::string>& savedFiles)
{
    HookReset reset;
    TempFolder cleanFolder;
    auto clean = make();
    clean->Prepare(cleanFolder);
    const TSnapshot before = Snapshot(cleanFolder.Path());
    std::vector<std::string> steps;
    SetFileFaultHook([&](TFileStep step, const std::string& file) {
        steps.push_back(std::string(StepName(step)) + " " + fs::relative(file, cleanFolder.Path()).string());
        return false;
    });
    ASSERT_TRUE(Saves(*clean));
    SetFileFaultHook({});
    const TSnapshot after = Snapshot(cleanFolder.Path());
    for (const std::string& f : savedFiles)
        ASSERT_NE(before.at(f), after.at(f)) << f << " is not changed by the save";

    for (size_t n = 0; n < steps.size(); ++n) {
        SCOPED_TRACE("failing step " + std::to_string(n) + ": " + steps[n]);
        TempFolder folder;
        auto s = make();
        s->Prepare(folder);
        ASSERT_EQ(Snapshot(folder.Path()), before);
        size_t count = 0;
        SetFileFaultHook([&count, n](TFileStep, const std::string&) { return count++ == n; });
        EXPECT_FALSE(Saves(*s));
        SetFileFaultHook({});
        ExpectSafeFailure(*s, folder, before, after, savedFiles);
    }
}

// The same with a folder standing where the save wants to put a file, which
// makes the real system call fail.
void FailWithFolderAt(const TMakeScenario& make, const std::vector<std::string>& savedFiles,
                      const std::string& obstacle)
{
    SCOPED_TRACE("a folder at " + obstacle);
    TempFolder cleanFolder;
    auto clean = make();
    clean->Prepare(cleanFolder);
    const TSnapshot before = Snapshot(cleanFolder.Path());
    ASSERT_TRUE(Saves(*clean));
    const TSnapshot after = Snapshot(cleanFolder.Path());

    TempFolder folder;
    auto s = make();
    s->Prepare(folder);
    fs::create_directories(folder.Path() + obstacle + "/inside");
    EXPECT_FALSE(Saves(*s));
    fs::remove_all(folder.Path() + obstacle);
    ExpectSafeFailure(*s, folder, before, after, savedFiles);
}

const std::string SheetFile = "textures/ui/ui_icon_equipment.dds";

// A sheet of coloured bands, saved in `format` so that it loads with that
// compression, without a ".bak".
void WriteIconSheet(const TempFolder& folder, int format)
{
    fs::create_directories(folder.Path() + "textures/ui");
    TVrnkContainer maker;
    maker.SetGamePath(folder.Path());
    maker.IconSheet = std::make_unique<TDIBV5Bitmap>();
    maker.IconSheet->SetSize(100, 52);
    for (int y = 0; y < 52; ++y)
        for (int x = 0; x < 100; ++x)
            std::memset(maker.IconSheet->ScanLine(y) + x * 4, (y / 4) % 2 ? 0xff : 0x00, 4);
    maker.IconSheet->SetModified(true);
    maker.IconDxtFormat = format;
    maker.SaveIconSheet();
    fs::remove(folder.Path() + SheetFile + ".bak");
}

// One cell of the loaded sheet painted over.
void PaintIconCell(TVrnkContainer& c)
{
    for (int y = 0; y < 52; ++y)
        std::memset(c.IconSheet->ScanLine(y), 0x80, 50 * 4);
    c.IconSheet->SetModified(true);
}

// Whether the painted cell is still unsaved.
bool HoldsPaintedCell(const TVrnkContainer& c)
{
    return c.IconSheet->Modified() && c.IconSheet->ScanLine(0)[0] == 0x80;
}

// --- .ltx files ---------------------------------------------------------------

// Two files, each with a changed value, a new key and a new section; the first
// file already has a ".bak" from an earlier save. With the icon sheet, the
// folder's sheet is changed too. With `valuesOnly`, the changed values alone,
// so that the same edits can be saved again over what they wrote.
class LtxScenario : public SaveScenario {
public:
    explicit LtxScenario(bool withIconSheet = false, bool valuesOnly = false)
        : m_withIconSheet(withIconSheet), m_valuesOnly(valuesOnly)
    {
    }
    void Prepare(const TempFolder& folder) override
    {
        m_folder = folder.Path();
        if (m_withIconSheet) {
            WriteIconSheet(folder, IL_DXT5);
            c.SetGamePath(m_folder);
            ASSERT_TRUE(c.IconSheet);
            PaintIconCell(c);
        }
        folder.WriteLines("config/system.ltx",
                          "#include \"weapons.ltx\"\n"
                          "[base]\n"
                          "cost = 10 ; old\n"
                          "inv_weight = 1.5\n");
        folder.WriteLines("config/system.ltx.bak", "[base]\ncost = 5\n");
        folder.WriteLines("config/weapons.ltx",
                          "[wpn_a]:base\n"
                          "class = WP_AK74\n"
                          "hit_power = 0.5\n");
        c.LoadFile(m_folder + "config/system.ltx");
        c.FindItem("base")->SetValue("cost", "20");
        c.FindItem("wpn_a")->SetValue("hit_power", "0.75");
        if (m_valuesOnly)
            return;
        c.FindItem("base")->SetValue("added", "1");
        auto fresh = std::make_unique<TVRNKItemBase>(&c);
        fresh->SetName("wpn_b");
        fresh->ParentsText = "wpn_a";
        fresh->FileName = c.FindItem("wpn_a")->FileName;
        fresh->SetValue("cost", "30");
        c.AddItem(std::move(fresh));
    }
    void Save() override { c.Save(); }
    bool HoldsChanges(const std::string& file) const override
    {
        if (file == SheetFile)
            return HoldsPaintedCell(c);
        for (int i = 0; i < c.ItemCount(); ++i)
            if (c.GetItem(i)->FileName == m_folder + file && c.GetItem(i)->IsModified())
                return true;
        return false;
    }

private:
    bool m_withIconSheet;
    bool m_valuesOnly;
    std::string m_folder;
    TVrnkContainer c;
};

const std::vector<std::string> LtxFiles = {"config/system.ltx", "config/weapons.ltx"};

TEST(SaveFaultInjection, LtxFilesAtEveryStep)
{
    FailEveryStep([] { return std::make_unique<LtxScenario>(); }, LtxFiles);
}

TEST(SaveFaultInjection, LtxFilesWithAFolderInTheWay)
{
    for (const char* obstacle : {"config/system.ltx.tmp", "config/weapons.ltx.tmp", "config/system.ltx.bak.tmp",
                                 "config/weapons.ltx.bak"})
        FailWithFolderAt([] { return std::make_unique<LtxScenario>(); }, LtxFiles, obstacle);
}

// --- string tables -----------------------------------------------------------

// Two tables: a changed text in each and a new id appended to the second.
class StringTableScenario : public SaveScenario {
public:
    void Prepare(const TempFolder& folder) override
    {
        m_folder = folder.Path();
        const char* head = "<?xml version=\"1.0\" encoding=\"windows-1251\" ?>\n<string_table>\n";
        folder.WriteLines("text/rus/st_a.xml", std::string(head) +
                                                    "\t<string id=\"a1\">\n\t\t<text>\xCF\xE5\xF0\xE2\xFB\xE9</text>\n"
                                                    "\t</string>\n</string_table>\n");
        folder.WriteLines("text/rus/st_b.xml", std::string(head) +
                                                    "\t<string id=\"b1\">\n\t\t<text>one</text>\n\t</string>\n"
                                                    "</string_table>\n");
        d.LoadFile(m_folder + "text/rus/st_a.xml");
        d.LoadFile(m_folder + "text/rus/st_b.xml");
        d.SetText("a1", "\xC2\xF2\xEE\xF0\xEE\xE9 & <more>");
        d.SetText("b1", "two\r\nlines");
        ASSERT_TRUE(d.AddNew("b2", d.GetFileName("b1")));
        d.SetText("b2", "new");
    }
    void Save() override { d.Save(); }
    bool HoldsChanges(const std::string& file) const override
    {
        for (const auto& [id, item] : d.Items())
            if (item->FileName == m_folder + file && item->Modified)
                return true;
        return false;
    }

private:
    std::string m_folder;
    TVRNKDictionary d;
};

const std::vector<std::string> StringTableFiles = {"text/rus/st_a.xml", "text/rus/st_b.xml"};

TEST(SaveFaultInjection, StringTablesAtEveryStep)
{
    FailEveryStep([] { return std::make_unique<StringTableScenario>(); }, StringTableFiles);
}

TEST(SaveFaultInjection, StringTablesWithAFolderInTheWay)
{
    for (const char* obstacle : {"text/rus/st_a.xml.tmp", "text/rus/st_b.xml.bak.tmp", "text/rus/st_b.xml.bak"})
        FailWithFolderAt([] { return std::make_unique<StringTableScenario>(); }, StringTableFiles, obstacle);
}

// --- the icon sheet ----------------------------------------------------------

// The sheet saved once in `format` so that it loads with that compression,
// then one cell painted over. The compressed ones leave through the picture
// library's writer, the uncompressed one through our own.
class IconSheetScenario : public SaveScenario {
public:
    explicit IconSheetScenario(int format) : m_format(format) {}
    void Prepare(const TempFolder& folder) override
    {
        WriteIconSheet(folder, m_format);
        c.SetGamePath(folder.Path());
        ASSERT_TRUE(c.IconSheet);
        PaintIconCell(c);
    }
    void Save() override { c.SaveIconSheet(); }
    bool HoldsChanges(const std::string&) const override { return HoldsPaintedCell(c); }

private:
    int m_format;
    TVrnkContainer c;
};

TEST(SaveFaultInjection, IconSheetAtEveryStep)
{
    for (int format : {IL_DXT5, IL_DXT1, 0}) {
        SCOPED_TRACE("compression " + std::to_string(format));
        FailEveryStep([format] { return std::make_unique<IconSheetScenario>(format); }, {SheetFile});
    }
}

TEST(SaveFaultInjection, IconSheetWithAFolderInTheWay)
{
    for (int format : {IL_DXT5, 0})
        for (const std::string& obstacle : {SheetFile + ".tmp", SheetFile + ".bak.tmp", SheetFile + ".bak"})
            FailWithFolderAt([format] { return std::make_unique<IconSheetScenario>(format); }, {SheetFile},
                             obstacle);
}

// --- the .prs file -----------------------------------------------------------

// A parameter-set file with two entries; one changed, one added.
class ParamSetScenario : public SaveScenario {
public:
    void Prepare(const TempFolder& folder) override
    {
        m_file = folder.WriteLines("vrnk.prs", "[cost]\nsel=1\ndesc=Price\n[hit_power]\nsel=0\n");
        sets.LoadFrom(m_file);
        ASSERT_TRUE(sets.SetDescription("cost", "Price in roubles", 0));
        sets.SetSelected("k_ap", 0, true);
    }
    void Save() override { sets.SaveTo(m_file); }
    bool HoldsChanges(const std::string&) const override
    {
        // The store keeps no flag: it still holds the changes while they differ from the file.
        TParamSetStorage onDisk;
        onDisk.LoadFrom(m_file);
        return onDisk.GetDescription("cost", 0) != sets.GetDescription("cost", 0) ||
               onDisk.IsSelected("k_ap", 0) != sets.IsSelected("k_ap", 0);
    }

private:
    std::string m_file;
    TParamSetStorage sets;
};

TEST(SaveFaultInjection, ParamSetFileAtEveryStep)
{
    FailEveryStep([] { return std::make_unique<ParamSetScenario>(); }, {"vrnk.prs"});
}

TEST(SaveFaultInjection, ParamSetFileWithAFolderInTheWay)
{
    FailWithFolderAt([] { return std::make_unique<ParamSetScenario>(); }, {"vrnk.prs"}, "vrnk.prs.tmp");
}

// --- the exports ---------------------------------------------------------------

// An export over an earlier one. An export keeps no flag either: it still
// holds its text while the file differs from it.
class TableExportScenario : public SaveScenario {
public:
    void Prepare(const TempFolder& folder) override
    {
        m_file = folder.WriteBytes("table.csv", "Formula:,older\r\n\"older\"\r\n");
        table.AddField("ItemName", TFieldType::ftString, 50);
        table.CreateDataSet();
        for (const char* name : {"wpn_a", "wpn_b"}) {
            table.Append();
            table.FieldByName("ItemName").SetAsString(name);
            table.Post();
        }
    }
    void Save() override { ExportDataSetToText(&table, m_file, false, true, {}, true); }
    bool HoldsChanges(const std::string&) const override
    {
        return TempFolder::ReadBytes(m_file) != "\"ItemName\"\r\n\"wpn_a   \"\r\n\"wpn_b   \"\r\n";
    }

private:
    std::string m_file;
    TMemTable table;
};

class PictureExportScenario : public SaveScenario {
public:
    void Prepare(const TempFolder& folder) override
    {
        TBitmap older;
        older.SetSize(1, 1);
        m_file = folder.WriteBytes("cell.bmp", WriteBmpBytes(older));
        picture.SetSize(2, 2);
        std::memset(picture.Bits(), 0x5a, picture.ByteCount());
    }
    void Save() override
    {
        std::string error;
        if (!SaveBmpFile(m_file, picture, error))
            throw EFileError(error);
    }
    bool HoldsChanges(const std::string&) const override { return TempFolder::ReadBytes(m_file) != WriteBmpBytes(picture); }

private:
    std::string m_file;
    TBitmap picture;
};

TEST(SaveFaultInjection, ExportsAtEveryStep)
{
    FailEveryStep([] { return std::make_unique<TableExportScenario>(); }, {"table.csv"});
    FailEveryStep([] { return std::make_unique<PictureExportScenario>(); }, {"cell.bmp"});
}

// --- every save path: links, leftovers and a full disk -------------------------

struct SavePath {
    const char* name;
    TMakeScenario make;
    std::vector<std::string> files;
};

std::vector<SavePath> AllSavePaths()
{
    return {
        {"ltx", [] { return std::make_unique<LtxScenario>(); }, LtxFiles},
        {"string tables", [] { return std::make_unique<StringTableScenario>(); }, StringTableFiles},
        {"icon sheet DXT5", [] { return std::make_unique<IconSheetScenario>(IL_DXT5); }, {SheetFile}},
        {"icon sheet uncompressed", [] { return std::make_unique<IconSheetScenario>(0); }, {SheetFile}},
        {"prs", [] { return std::make_unique<ParamSetScenario>(); }, {"vrnk.prs"}},
        {"table export", [] { return std::make_unique<TableExportScenario>(); }, {"table.csv"}},
        {"picture export", [] { return std::make_unique<PictureExportScenario>(); }, {"cell.bmp"}},
    };
}

// What a clean save leaves in a fresh folder.
TSnapshot CleanSave(const TMakeScenario& make, TSnapshot& before)
{
    TempFolder folder;
    auto s = make();
    s->Prepare(folder);
    before = Snapshot(folder.Path());
    EXPECT_TRUE(Saves(*s));
    return Snapshot(folder.Path());
}

// A file reached through a symbolic link (as mods are deployed) is written in
// place through the link: the link stays a link, the file it leads to gets the
// new content, and its ".bak" and temporary file lie beside it.
TEST(SaveThroughLinks, EverySavePathWritesTheLinkedFile)
{
    for (const SavePath& path : AllSavePaths()) {
        SCOPED_TRACE(path.name);
        TSnapshot before;
        const TSnapshot after = CleanSave(path.make, before);

        TempFolder folder, elsewhere;
        auto s = path.make();
        s->Prepare(folder);
        for (const std::string& f : path.files) {
            const std::string real = elsewhere.Path() + fs::path(f).filename().string();
            fs::rename(folder.Path() + f, real);
            fs::create_symlink(real, folder.Path() + f);
        }
        ASSERT_TRUE(Saves(*s));
        for (const std::string& f : path.files) {
            const std::string real = elsewhere.Path() + fs::path(f).filename().string();
            EXPECT_TRUE(fs::is_symlink(folder.Path() + f)) << f;
            EXPECT_EQ(TempFolder::ReadBytes(real), after.at(f)) << f;
            EXPECT_FALSE(fs::exists(fs::symlink_status(folder.Path() + f + ".tmp"))) << f;
            EXPECT_FALSE(fs::exists(real + ".tmp")) << f;
            if (after.count(f + ".bak")) {
                EXPECT_EQ(TempFolder::ReadBytes(real + ".bak"), before.at(f)) << f;
                EXPECT_FALSE(fs::exists(fs::symlink_status(folder.Path() + f + ".bak")) &&
                             !before.count(f + ".bak"))
                    << f;
            }
        }
    }
}

// A temporary file left over from a crash is removed, never written through:
// not even when it is a link to another file.
TEST(SaveThroughLinks, ALeftoverTemporaryFileIsReplacedNotFollowed)
{
    for (const SavePath& path : AllSavePaths()) {
        for (bool asLink : {false, true}) {
            SCOPED_TRACE(std::string(path.name) + (asLink ? ", a link" : ", a file"));
            TSnapshot before;
            const TSnapshot after = CleanSave(path.make, before);

            TempFolder folder, elsewhere;
            auto s = path.make();
            s->Prepare(folder);
            const std::string victim = elsewhere.WriteBytes("victim", "keep me");
            for (const std::string& f : path.files)
                for (const std::string& tmp : {f + ".tmp", f + ".bak.tmp"}) {
                    if (tmp == f + ".bak.tmp" && !after.count(f + ".bak"))
                        continue;  // this file keeps no ".bak"
                    if (asLink)
                        fs::create_symlink(victim, folder.Path() + tmp);
                    else
                        folder.WriteBytes(tmp, "half of an old save");
                }
            ASSERT_TRUE(Saves(*s));
            EXPECT_EQ(TempFolder::ReadBytes(victim), "keep me");
            EXPECT_EQ(Snapshot(folder.Path()), after);
        }
    }
}

// A full disk is named as such, wherever the write stops (the file, or the
// copy kept as ".bak"); nothing is half written and the changes stay unsaved.
TEST(SaveOnAFullDisk, EverySavePathNamesTheCauseAndKeepsTheOldFile)
{
    HookReset reset;
    for (const SavePath& path : AllSavePaths()) {
        for (const char* failing : {".tmp", ".bak.tmp"}) {
            SCOPED_TRACE(std::string(path.name) + " writing " + failing);
            TSnapshot before;
            const TSnapshot after = CleanSave(path.make, before);
            if (std::string(failing) == ".bak.tmp" && !after.count(path.files[0] + ".bak"))
                continue;  // this file keeps no ".bak"

            TempFolder folder;
            auto s = path.make();
            s->Prepare(folder);
            const std::string failingFile = folder.Path() + path.files[0] + failing;
            SetFileFaultHook([&](TFileStep step, const std::string& file) {
                return step == TFileStep::Write && file == failingFile;
            }, ENOSPC);
            try {
                s->Save();
                ADD_FAILURE() << "reported as saved";
            } catch (const EFileError& e) {
                EXPECT_NE(std::string(e.what()).find(std::strerror(ENOSPC)), std::string::npos) << e.what();
                EXPECT_NE(std::string(e.what()).find("Не удалось сохранить"), std::string::npos) << e.what();
            }
            SetFileFaultHook({});
            const TSnapshot now = Snapshot(folder.Path());
            EXPECT_EQ(now.at(path.files[0]), before.at(path.files[0]));
            EXPECT_FALSE(now.count(path.files[0] + ".tmp"));
            EXPECT_FALSE(now.count(path.files[0] + ".bak.tmp"));
            EXPECT_TRUE(s->HoldsChanges(path.files[0]));
            ExpectSafeFailure(*s, folder, before, after, path.files);
        }
    }
}

// Under a folder with Cyrillic letters, a failed save's message, as the window
// shows it, names the file as the file system does, whichever step failed.
TEST(SaveErrorTexts, NameTheFileWithItsCyrillicFolder)
{
    HookReset reset;
    const CyrillicTempFolders cyrillic;
    for (const SavePath& path : AllSavePaths()) {
        for (TFileStep failing : {TFileStep::Open, TFileStep::Write, TFileStep::Rename}) {
            SCOPED_TRACE(std::string(path.name) + ", failing " + StepName(failing));
            TempFolder folder;
            ASSERT_NE(folder.Path().find("/Игры/"), std::string::npos);
            auto s = path.make();
            s->Prepare(folder);
            const std::string file = folder.Path() + path.files[0];
            SetFileFaultHook([&](TFileStep step, const std::string& f) { return step == failing && f.rfind(file, 0) == 0; });
            try {
                s->Save();
                ADD_FAILURE() << "reported as saved";
            } catch (const EFileError& e) {
                const QString shown = MessageToUnicode(e.what());
                EXPECT_TRUE(shown.startsWith(QString::fromUtf8("Не удалось сохранить"))) << shown.toStdString();
                EXPECT_TRUE(shown.contains("\"" + QString::fromUtf8(file))) << shown.toStdString();
            }
            SetFileFaultHook({});
        }
    }
}

// Each new content and each ".bak" copy is flushed to disk before it is
// renamed into place.
TEST(SaveDurability, EveryFileIsFlushedBeforeItsRename)
{
    HookReset reset;
    for (const SavePath& path : AllSavePaths()) {
        SCOPED_TRACE(path.name);
        TempFolder folder;
        auto s = path.make();
        s->Prepare(folder);
        std::vector<std::pair<TFileStep, std::string>> steps;
        SetFileFaultHook([&](TFileStep step, const std::string& file) {
            steps.emplace_back(step, file);
            return false;
        });
        ASSERT_TRUE(Saves(*s));
        SetFileFaultHook({});
        int renames = 0;
        for (size_t i = 0; i < steps.size(); ++i) {
            if (steps[i].first != TFileStep::Rename)
                continue;
            ++renames;
            // The file moved into this name is the temporary one beside it.
            const std::string moved = steps[i].second + ".tmp";
            const auto flushed = std::find(steps.begin(), steps.begin() + static_cast<long>(i),
                                           std::make_pair(TFileStep::Flush, moved));
            EXPECT_NE(flushed, steps.begin() + static_cast<long>(i)) << moved << " is not flushed before its rename";
        }
        EXPECT_GE(renames, static_cast<int>(path.files.size()));
    }
}

// One file that cannot be written costs only its own changes: every other
// ".ltx" file and the icon sheet are written all the same, and one message
// names the file that failed.
TEST(SaveGoesOn, AFileThatFailsLeavesTheOthersWritten)
{
    HookReset reset;
    const TMakeScenario make = [] { return std::make_unique<LtxScenario>(true); };
    const std::vector<std::string> files = {LtxFiles[0], LtxFiles[1], SheetFile};
    TSnapshot before;
    const TSnapshot after = CleanSave(make, before);
    for (const std::string& failing : files) {
        SCOPED_TRACE("failing " + failing);
        TempFolder folder;
        auto s = make();
        s->Prepare(folder);
        const std::string failingFile = folder.Path() + failing;
        // Every step on the file, its temporary file and its ".bak".
        SetFileFaultHook([&](TFileStep, const std::string& file) { return file.rfind(failingFile, 0) == 0; });
        try {
            s->Save();
            ADD_FAILURE() << "reported as saved";
        } catch (const EFileError& e) {
            const std::string message = e.what();
            for (const std::string& f : files)
                EXPECT_EQ(message.find(folder.Path() + f + "\"") != std::string::npos, f == failing)
                    << f << " in: " << message;
        }
        SetFileFaultHook({});
        const TSnapshot now = Snapshot(folder.Path());
        for (const std::string& f : files) {
            const TSnapshot& expected = f == failing ? before : after;
            EXPECT_EQ(now.at(f), expected.at(f)) << f;
            EXPECT_TRUE(BakOf(now, f) == BakOf(expected, f)) << f << ".bak";
            EXPECT_EQ(s->HoldsChanges(f), f == failing) << f;
        }
        ASSERT_TRUE(Saves(*s));
        EXPECT_EQ(Snapshot(folder.Path()), after);
    }
}

// --- a save killed halfway -----------------------------------------------------

// Runs the save in a child process that ends, as a kill would, the moment the
// save comes to `step` on the file named `at`; true when it got there.
bool KilledAt(SaveScenario& s, TFileStep step, const std::string& at)
{
    const pid_t child = ::fork();
    if (child == 0) {
        SetFileFaultHook([step, at](TFileStep now, const std::string& file) {
            if (now == step && file == at)
                std::_Exit(0);
            return false;
        });
        try {
            s.Save();
        } catch (...) {
        }
        std::_Exit(1);  // never back into the test program's run
    }
    int status = 0;
    return child > 0 && ::waitpid(child, &status, 0) == child && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// A save of every file kind with a ".bak", killed between moving a file's new
// content into place and its old content onto "<file>.bak", or while copying
// the old content. The model still holds the same edits, as after a save that
// failed there: saving them again writes the file no more, yet leaves no
// "<file>.bak.tmp" and a ".bak" with an old content, the one the killed save
// kept where there was no older ".bak".
TEST(SaveKilled, TheNextSaveFinishesTheKilledOnesBak)
{
    HookReset reset;
    const SavePath paths[] = {
        {"ltx", [] { return std::make_unique<LtxScenario>(false, true); }, LtxFiles},
        {"string tables", [] { return std::make_unique<StringTableScenario>(); }, StringTableFiles},
        {"icon sheet DXT5", [] { return std::make_unique<IconSheetScenario>(IL_DXT5); }, {SheetFile}},
        {"icon sheet uncompressed", [] { return std::make_unique<IconSheetScenario>(0); }, {SheetFile}},
    };
    for (const SavePath& path : paths) {
        TSnapshot unused;
        const TSnapshot after = CleanSave(path.make, unused);
        for (const std::string& killed : path.files)
            for (const bool betweenRenames : {true, false})
                for (const bool olderBak : {false, true}) {
                    SCOPED_TRACE(std::string(path.name) + ", " + killed +
                                 (betweenRenames ? " between its renames" : " copying its old content") +
                                 (olderBak ? ", an older .bak" : ", no .bak"));
                    TempFolder folder;
                    auto s = path.make();
                    s->Prepare(folder);
                    for (const std::string& f : path.files) {
                        if (!olderBak)
                            fs::remove(folder.Path() + f + ".bak");
                        else if (!fs::exists(folder.Path() + f + ".bak"))
                            folder.WriteBytes(f + ".bak", "an older save\r\n");
                    }
                    const TSnapshot before = Snapshot(folder.Path());
                    const std::string file = folder.Path() + killed;
                    ASSERT_TRUE(betweenRenames ? KilledAt(*s, TFileStep::Rename, file + ".bak")
                                               : KilledAt(*s, TFileStep::Write, file + ".bak.tmp"));
                    const TSnapshot cut = Snapshot(folder.Path());
                    if (betweenRenames) {
                        ASSERT_EQ(cut.at(killed), after.at(killed));
                        ASSERT_EQ(cut.at(killed + ".bak.tmp"), before.at(killed));
                    } else {
                        ASSERT_EQ(cut.at(killed), before.at(killed));
                        ASSERT_TRUE(cut.count(killed + ".tmp") && cut.count(killed + ".bak.tmp"));
                    }

                    ASSERT_TRUE(Saves(*s));
                    const TSnapshot now = Snapshot(folder.Path());
                    for (const std::string& f : path.files) {
                        SCOPED_TRACE(f);
                        EXPECT_EQ(now.at(f), after.at(f));
                        EXPECT_FALSE(s->HoldsChanges(f));
                        EXPECT_FALSE(now.count(f + ".tmp"));
                        EXPECT_FALSE(now.count(f + ".bak.tmp"));
                        // Only the killed file, left written, keeps its older ".bak".
                        const bool keepsOlder = f == killed && betweenRenames && olderBak;
                        EXPECT_TRUE(BakOf(now, f) == (keepsOlder ? BakOf(before, f) : before.at(f)));
                    }
                }
    }
}

}  // namespace
