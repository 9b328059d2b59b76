/*
 * Checks how TParamSetStorage reads, answers from and writes back a sectioned text file of
 * per-name "sel" flags and "desc" texts, with built-in answers for names the file lacks. Each
 * fixture test gets a fresh temporary folder and an empty store, and Load writes the given text
 * there before calling LoadFrom. The tests cover the parsing rules, byte-exact saving through a
 * ".tmp" file, refusal of multi-line descriptions, and saves that must fail and leave the old file
 * untouched.
 */
#include "model/typ_ParamSetStorage.h"

#include "common/TempFolder.h"
#include "platform/fileError.h"
#include "platform/safeFile.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>

namespace {

const char* const kHitPowerCaption = "\xC2\xE5\xEB\xE8\xF7\xE8\xED\xE0 \xF3\xF0\xEE\xED\xE0";  // Величина урона

struct ParamSets : ::testing::Test {
    TempFolder dir;
    // dir is declared before file, so it is built first and its Path() is ready when this
    // initialiser runs.
    std::string file = dir.Path() + "editor.prs";
    TParamSetStorage store;

    void Load(const std::string& crlfText)
    {
        // WriteLines stores each "\n" as "\r\n", as the byte checks against saved files show.
        dir.WriteLines("editor.prs", crlfText);
        store.LoadFrom(file);
    }
};

TEST_F(ParamSets, WithoutAFileBuiltInCaptionsDecide)
{
    // With no file the store holds no sections (Count 0), yet hit_power still reads as selected
    // with a built-in caption, while an unknown name is unselected with an empty description.
    store.LoadFrom(file);
    EXPECT_EQ(store.Count(), 0);
    EXPECT_TRUE(store.IsSelected("hit_power", 1));
    EXPECT_EQ(store.GetDescription("hit_power", 1), kHitPowerCaption);
    EXPECT_FALSE(store.IsSelected("my_param", 1));
    EXPECT_EQ(store.GetDescription("my_param", 1), "");
}

TEST_F(ParamSets, ReadingRules)
{
    // Traced: a section with no sel line counts as selected (c), and so do "yes" and " 0" (a, b);
    // only the exact value 0 clears it. Keys ignore letter case, the value runs from the first '='
    // ("x=y"), a line with no key or no '=' is skipped, a later desc replaces an earlier one (e),
    // and everything after '[' up to ']' is the name even with text after it ("d tail").
    Load("[hit_power]\n"
         "sel=0\n"
         "[a]\nsel=yes\n"
         "[b]\nsel= 0\n"
         "[c]\ndesc=described only\n"
         "[Hit_Power]\nsel=1\n"   // the first section of a name wins
         "[]\nsel=1\n"           // no name: ignored
         "[empty]\n"             // neither line: ignored
         "[d] tail\nSEL=0\nDesc=x=y\n=z\nnoequals\n"
         "\n"
         "[e]\nsel=1\ndesc=first\ndesc=second\n");
    EXPECT_FALSE(store.IsSelected("HIT_POWER", 0));
    // The file's hit_power section has no desc line, so its description reads empty rather than
    // the built-in caption.
    EXPECT_EQ(store.GetDescription("hit_power", 0), "");
    EXPECT_TRUE(store.IsSelected("a", 0));
    EXPECT_TRUE(store.IsSelected("b", 0));
    EXPECT_TRUE(store.IsSelected("c", 0));
    EXPECT_EQ(store.GetDescription("c", 0), "described only");
    EXPECT_FALSE(store.IsSelected("d tail", 0));
    EXPECT_EQ(store.GetDescription("d tail", 0), "x=y");
    EXPECT_EQ(store.GetDescription("e", 0), "second");
    EXPECT_FALSE(store.IsSelected("empty", 0));
    // Six sections count: hit_power, a, b, c, "d tail" and e; the duplicate, the nameless and the
    // empty one add nothing.
    EXPECT_EQ(store.Count(), 6);
}

TEST_F(ParamSets, SaveWritesExactBytesThroughATemporaryFile)
{
    Load("[zeta]\nsel=0\n[Alpha]\nsel=1\ndesc=\xCE\xEF\xE8\xF1\xE0\xED\xE8\xE5\n");
    store.SetSelected("my_param", 0, true);
    store.SetSelected("other", 0, true);
    // Setting a flag back to its default leaves nothing to save, so "other" is missing from the
    // written file.
    store.SetSelected("other", 0, false);  // back to its default: nothing to write
    // An empty description is accepted; the saved section then has no desc line, and on reload
    // that section is what keeps the built-in caption from coming back.
    ASSERT_TRUE(store.SetDescription("hit_power", "", 1));
    std::filesystem::permissions(file, std::filesystem::perms::owner_read);  // a read-only file is replaced
    store.SaveTo(file);
    // Sections are written in name order with "\r\n" line ends, Alpha keeps its letter case, and
    // zeta keeps sel=0.
    EXPECT_EQ(TempFolder::ReadBytes(file),
              "[Alpha]\r\nsel=1\r\ndesc=\xCE\xEF\xE8\xF1\xE0\xED\xE8\xE5\r\n"
              "[hit_power]\r\nsel=1\r\n"
              "[my_param]\r\nsel=1\r\n"
              "[zeta]\r\nsel=0\r\n");
    // The temporary file is gone after a successful save.
    EXPECT_FALSE(std::filesystem::exists(file + ".tmp"));

    TParamSetStorage again;
    again.LoadFrom(file);
    EXPECT_EQ(again.GetDescription("hit_power", 1), "");
    EXPECT_TRUE(again.IsSelected("hit_power", 1));
}

TEST_F(ParamSets, DescriptionWithALineBreakIsRefused)
{
    // Both "\r\n" and a bare "\n" are refused, and a refused call creates no entry.
    EXPECT_FALSE(store.SetDescription("my_param", "two\r\nlines", 0));
    EXPECT_FALSE(store.SetDescription("my_param", "two\nlines", 0));
    EXPECT_EQ(store.Count(), 0);
    EXPECT_TRUE(store.SetDescription("my_param", "one line", 0));
    EXPECT_FALSE(store.IsSelected("my_param", 0));  // a new entry keeps the default flag
    EXPECT_EQ(store.GetDescription("my_param", 0), "one line");
}

TEST_F(ParamSets, FailedSaveKeepsTheOldFile)
{
    Load("[a]\nsel=1\n");
    // A directory named like the temporary file makes the save throw before the target is touched.
    std::filesystem::create_directory(file + ".tmp");  // the temporary file cannot be made
    store.SetSelected("b", 0, true);
    EXPECT_ANY_THROW(store.SaveTo(file));
    EXPECT_EQ(TempFolder::ReadBytes(file), "[a]\r\nsel=1\r\n");
}

// A file that is there but cannot be read (the system refuses to open it)
// loads as no file, and a save never puts the store's defaults in its place.
TEST_F(ParamSets, AFileThatCannotBeReadIsNeverWrittenOver)
{
    // The destructor clears the fault hook even if the test leaves early, so no later test
    // inherits the failure.
    struct HookReset {
        ~HookReset() { SetFileFaultHook({}); }
    } reset;
    dir.WriteLines("editor.prs", "[hit_power]\nsel=0\n");
    // Only the Open step on this one file fails, with EACCES.
    SetFileFaultHook([&](TFileStep step, const std::string& f) { return step == TFileStep::Open && f == file; },
                     EACCES);
    // The refused open does not throw; the store just loads empty.
    EXPECT_NO_THROW(store.LoadFrom(file));
    EXPECT_EQ(store.Count(), 0);
    store.SetSelected("b", 0, true);
    // Saving must throw an EFileError whose message names the file; a save that returns means the
    // file was written over.
    try {
        store.SaveTo(file);
        ADD_FAILURE() << "saved over a file it could not read";
    } catch (const EFileError& e) {
        EXPECT_NE(std::string(e.what()).find(file), std::string::npos) << e.what();
    }
    // The hook is cleared so the next LoadFrom can read the file.
    SetFileFaultHook({});
    EXPECT_EQ(TempFolder::ReadBytes(file), "[hit_power]\r\nsel=0\r\n");

    // Read once it can be, it is saved as usual.
    store.LoadFrom(file);
    store.SetSelected("b", 0, true);
    // The reloaded hit_power section is kept beside the new b section.
    store.SaveTo(file);
    EXPECT_EQ(TempFolder::ReadBytes(file), "[b]\r\nsel=1\r\n[hit_power]\r\nsel=0\r\n");
}

TEST(ParamSetFile, LivesBesideTheProgram)
{
    // The file takes the .prs extension and the running test program's name as its stem.
    std::string name = TParamSetStorage::GetFileName();
    EXPECT_EQ(std::filesystem::path(name).extension(), ".prs");
    EXPECT_EQ(std::filesystem::path(name).stem(), "tests_model");
}

}  // namespace
