/*
 * Tests how TVrnkContainer reads config files. ParseFile splits one file into sections and keys.
 * LoadFile also follows #include lines and then links each section to its parents. The Reader
 * fixture writes its files into a TempFolder and sets OnLoadFile before each test, so a test can
 * check which names were reported and in what order of load steps. Sections are then looked up by
 * name through FindItem, or by position through GetItem. The last test reads the sample folder
 * under VRNK_SOURCE_DIR.
 */
#include "model/typ_vrnkContainer.h"

#include "common/TempFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sys/stat.h>

namespace {

// Fixture: one container, its temporary folder, and the names and steps that the container reports
// in the order it reports them.
struct Reader : ::testing::Test {
    TempFolder dir;
    TVrnkContainer c;
    std::vector<std::string> loaded;
    std::vector<TVrnkContainer::TLoadStep> steps;

    void SetUp() override
    {
        // The callback checks that the sender is the fixture's container. Tests that build a
        // container of their own leave it unset, so their loads are not recorded here.
        c.OnLoadFile = [this](TVrnkContainer* sender, const std::string& name, TVrnkContainer::TLoadStep step) {
            EXPECT_EQ(sender, &c);
            loaded.push_back(name);
            steps.push_back(step);
        };
    }
    // Looks up a section that must exist. If it is missing, the lookup failure is reported and a
    // reference to one static empty item is returned, so the following checks fail instead of
    // dereferencing null.
    TVRNKItemBase& Section(const char* name)
    {
        TVRNKItemBase* s = c.FindItem(name);
        EXPECT_NE(s, nullptr) << name;
        static TVRNKItemBase none{nullptr};
        return s ? *s : none;
    }
};

// The numbers in the file text are line numbers. A key before any header is dropped, and so are
// the lines starting with ';' or "--", the key with an empty name and everything after the
// unclosed "[broken".
TEST_F(Reader, HeadersKeysAndComments)
{
    std::string file = dir.WriteLines("config/a.ltx",
                                      "x = before any header\n"      // 1: dropped
                                      "[a]:b, c ; parents of a\n"     // 2
                                      "  ; comment with blanks\n"     // 3
                                      "-- dashes\n"                   // 4
                                      "hit_power = 0.5, 0.6 ; note\n" // 5
                                      "name = a ;b; c\n"              // 6
                                      "old = 1 /// was 2\n"           // 7
                                      "bare\n"                        // 8
                                      "empty =\n"                     // 9
                                      "= 5\n"                         // 10
                                      "CLASS = WP_AK74\n"             // 11
                                      "class = wp_ak74 ; dropped\n"   // 12
                                      "#INCLUDE x\n"                  // 13
                                      "dup = 1\n"                     // 14
                                      "\n"                            // 15
                                      "dup = 2 ; last\n"              // 16
                                      "[b] : b\n"                     // 17
                                      "[c];note\n"                    // 18
                                      "[broken\n"                     // 19
                                      "lost = 1\n"                    // 20
                                      "[d]\n"                         // 21
                                      "last = no line end");
    c.ParseFile(file);

    // Four sections: a, b, c and d. The unclosed header makes none.
    ASSERT_EQ(c.ItemCount(), 4);
    TVRNKItemBase& a = Section("a");
    EXPECT_EQ(a.HeaderLine(), 2);
    EXPECT_EQ(a.ParentsText, "b, c");
    EXPECT_EQ(a.FileName, file);
    EXPECT_EQ(a.SectionClass, "WP_AK74");
    // The section's Kind comes from the class value, which is read from the first spelling,
    // "CLASS". The later lowercase "class" is not stored.
    EXPECT_EQ(a.Kind, 1);
    EXPECT_FALSE(a.HasOwnValue("class"));
    EXPECT_EQ(a.GetValue("CLASS"), "WP_AK74");

    // One row per stored key: its value and comment after trimming, its line in the file, and
    // whether the line had '='.
    struct Expect {
        const char* key;
        const char* value;
        const char* comment;
        int line;
        bool equals;
    } expected[] = {
        {"hit_power", "0.5, 0.6", "note", 5, true}, {"name", "a", "b; c", 6, true},
        {"old", "1", "was 2", 7, true},             {"bare", "", "", 8, false},
        {"empty", "", "", 9, true},                 {"CLASS", "WP_AK74", "", 11, true},
        {"#INCLUDE x", "", "", 13, false},          {"dup", "2", "last", 16, true},
    };
    // Eight keys. A repeated "dup" replaces the earlier one in place and takes the later line, 16,
    // while a repeated class key keeps the first.
    ASSERT_EQ(a.ValueCount(), static_cast<int>(std::size(expected)));
    for (const auto& e : expected) {
        SCOPED_TRACE(e.key);
        ASSERT_TRUE(a.HasOwnValue(e.key));
        EXPECT_EQ(a.GetValue(e.key), e.value);
        EXPECT_EQ(a.GetOriginalValue(e.key), e.value);
        EXPECT_EQ(a.GetComment(e.key), e.comment);
        EXPECT_EQ(a.GetValueLine(e.key), e.line);
        EXPECT_EQ(a.HasEquals(e.key), e.equals);
        // Values read from disk count as unmodified, so the current value and the original value
        // agree.
        EXPECT_FALSE(a.IsValueModified(e.key));
    }
    EXPECT_FALSE(a.IsModified());
    // Only a colon right after ']' is stripped. With a blank before it, the colon stays in
    // ParentsText.
    EXPECT_EQ(Section("b").ParentsText, ": b");
    EXPECT_EQ(Section("c").ParentsText, "note");
    EXPECT_EQ(Section("c").HeaderLine(), 18);
    EXPECT_EQ(Section("d").GetValue("last"), "no line end");
    EXPECT_EQ(Section("d").GetValueLine("last"), 22);
    EXPECT_EQ(c.FindItem("broken"), nullptr);
    // ParseFile reports only the file itself, with no linking step, unlike LoadFile.
    EXPECT_EQ(loaded, std::vector<std::string>{file});
}

// Inside one file, a header repeated in another letter case replaces the earlier section and its
// keys. Across files both sections are kept.
TEST_F(Reader, SameSectionTwiceInOneFileKeepsTheSecond)
{
    std::string one = dir.WriteLines("one.ltx", "[a]\nx = 1\n[A]\ny = 2\n");
    std::string two = dir.WriteLines("two.ltx", "[a]\nz = 3\n");
    c.ParseFile(one);
    ASSERT_EQ(c.ItemCount(), 1);
    EXPECT_FALSE(c.FindItem("a")->HasOwnValue("x"));
    EXPECT_EQ(c.FindItem("a")->GetValue("y"), "2");

    c.ParseFile(two);
    ASSERT_EQ(c.ItemCount(), 2);
    // FindItem ignores letter case and returns the newest section of that name.
    EXPECT_EQ(c.FindItem("A")->FileName, two);  // the one added last
    // In name order, the newer of two equal names stands first.
    EXPECT_EQ(c.GetItem(0)->FileName, two);
    EXPECT_EQ(c.GetItem(1)->FileName, one);
}

// Include names use backslashes and letter case that differ from the files on disk. They are
// resolved against the including file's folder.
TEST_F(Reader, IncludesResolveBackslashesAndLetterCase)
{
    dir.WriteLines("config/system.ltx",
                   "[top]\n"
                   "before = 1\n"
                   "#include \"Weapons\\W_AK74.LTX\"\n"
                   "after = 2\n"
                   "#include \"missing.ltx\"\n"
                   "#include \"weapons\"\n"                 // a folder, not a file
                   "#include \"misc\\Items.ltx\" ; note\n"); // comment after the name
    std::string ak = dir.WriteLines("config/weapons/w_ak74.ltx", "[wpn_ak74]\nclass = WP_AK74\n");
    std::string items = dir.WriteLines("config/Misc/items.ltx", "[bread]\nclass = II_FOOD\n");

    // The missing file and the folder named by include lines are skipped without stopping the
    // load. The comment after the last include name does not become part of the name.
    c.LoadFile(dir.Path() + "config\\System.ltx");
    ASSERT_NE(c.FindItem("wpn_ak74"), nullptr);
    EXPECT_EQ(c.FindItem("wpn_ak74")->FileName, ak);
    ASSERT_NE(c.FindItem("bread"), nullptr);
    EXPECT_EQ(c.FindItem("bread")->FileName, items);
    // The open section stays open across an include.
    EXPECT_EQ(c.FindItem("top")->GetValue("after"), "2");
    EXPECT_EQ(c.FindItem("top")->GetValueLine("after"), 4);
    // Reported in order: system.ltx, w_ak74.ltx, items.ltx, then one linking step.
    ASSERT_EQ(loaded.size(), 4u);  // three files and the linking step
    EXPECT_EQ(loaded[1], ak);
    using Step = TVrnkContainer::TLoadStep;
    EXPECT_EQ(steps, (std::vector<Step>{Step::ReadFile, Step::ReadFile, Step::ReadFile, Step::Linking}));
    // In UTF-8, as the paths before it: the window shows every step's text alike.
    EXPECT_EQ(loaded[3], "Связывание объектов");
}

// Includes inside open sections, three files deep: each section keeps its own
// key lines, those before the include and those after it, on one thread (which
// splits the included file while the including one is half split) and on several.
TEST_F(Reader, KeysAroundAnIncludeStayWithTheirSection)
{
    std::string text[3];
    for (int level = 0; level < 3; ++level) {
        const std::string n = std::to_string(level);
        std::string lines = "[s" + n + "]\n";
        for (int k = 0; k < 40; ++k)  // more keys than the level below has
            lines += "before_" + n + "_" + std::to_string(k) + " = a value longer than fifteen bytes " + n + "\n";
        if (level < 2)
            lines += "#include \"l" + std::to_string(level + 1) + ".ltx\"\n";
        lines += "after_" + n + " = " + n + " ; comment " + n + "\n";
        text[level] = dir.WriteLines("l" + n + ".ltx", lines);
    }
    // LoadThreads is set to 1 and then to 0, so both settings must give the same result.
    for (int threads : {1, 0}) {
        SCOPED_TRACE(threads);
        TVrnkContainer load;
        load.LoadThreads = threads;
        load.LoadFile(text[0]);
        ASSERT_EQ(load.ItemCount(), 3);
        for (int level = 0; level < 3; ++level) {
            const std::string n = std::to_string(level);
            const TVRNKItemBase* s = load.FindItem("s" + n);
            ASSERT_NE(s, nullptr);
            // 40 "before" keys plus one "after" key. If keys leaked into the included section,
            // these counts would differ.
            EXPECT_EQ(s->ValueCount(), 41);
            EXPECT_EQ(s->GetValue("before_" + n + "_39"), "a value longer than fifteen bytes " + n);
            EXPECT_EQ(s->GetValue("after_" + n), n);
            EXPECT_EQ(s->GetComment("after_" + n), "comment " + n);
            EXPECT_EQ(s->GetValueLine("after_" + n), level < 2 ? 43 : 42);
        }
    }
}

// b.ltx includes a.ltx through another letter case, and also includes itself. Each file is read
// only once.
TEST_F(Reader, IncludeCycleIsCut)
{
    dir.WriteLines("a.ltx", "#include \"b.ltx\"\n[a]\nx = 1\n");
    dir.WriteLines("b.ltx", "#include \"A.ltx\"\n#include \"b.ltx\"\n[b]\ny = 1\n");
    c.LoadFile(dir.Path() + "a.ltx");
    EXPECT_EQ(c.ItemCount(), 2);
    // Two files read and one linking step.
    EXPECT_EQ(loaded.size(), 3u);
}

TEST_F(Reader, SpecialFilesGiveArmourAndWeatherKinds)
{
    dir.WriteLines("config/system.ltx",
                   "#include \"Creatures\\Damages.ltx\"\n"
                   "#include \"weathers\\environment.ltx\"\n"
                   "#include \"other.ltx\"\n");
    // Every section in the damages file gets Kind 5, including one whose class value names
    // something else.
    dir.WriteLines("config/creatures/DAMAGES.LTX", "[outfit_damage]\nhead = 1\n[classed]\nclass = WP_X\n");
    dir.WriteLines("config/Weathers/Environment.ltx", "[Weathers]\n[weather_effects]\n[sunny]\n");
    dir.WriteLines("config/other.ltx", "[weathers]\n[WEATHER_EFFECTS]\nx = 1\n");
    c.LoadFile(dir.Path() + "config/system.ltx");

    // Seven sections: two from damages, three from environment and two from other.ltx.
    ASSERT_EQ(c.ItemCount(), 7);
    int weatherKinds = 0, zeroKinds = 0;
    for (int i = 0; i < c.ItemCount(); ++i) {
        const TVRNKItemBase* s = c.GetItem(i);
        if (s->FileName.find("DAMAGES") != std::string::npos) {
            EXPECT_EQ(s->Kind, 5) << s->Name();
        }
        // Kind 15 goes to both weather sections of environment.ltx and to "WEATHER_EFFECTS" in
        // other.ltx, which makes 3.
        weatherKinds += s->Kind == 15;
        zeroKinds += s->Kind == 0;
    }
    // "weathers" only in the weather file; "weather_effects" anywhere.
    EXPECT_EQ(weatherKinds, 3);
    EXPECT_EQ(zeroKinds, 2);  // "sunny" and the "weathers" of another file
}

TEST_F(Reader, UnreadableAndOddInputKeepsWhatItCan)
{
    // A missing file adds no sections and reports nothing.
    c.ParseFile(dir.Path() + "nothing.ltx");
    EXPECT_EQ(c.ItemCount(), 0);
    EXPECT_TRUE(loaded.empty());

    using namespace std::string_literals;
    // CRLF line ends, a lone CR, a NUL inside a value and bytes above 0x7F, with a final line that
    // has no line end.
    std::string bytes = "[a]\r\nx = \xFF\x00\xFE\x01 ; \x98\r\n\r\r\n\n[]\r\ny"s;
    std::string file = dir.WriteBytes("odd.ltx", std::string_view(bytes.data(), bytes.size()));
    c.ParseFile(file);
    ASSERT_NE(c.FindItem("a"), nullptr);
    // The NUL and high bytes stay in the value. Only the trailing \x01 is removed.
    EXPECT_EQ(c.FindItem("a")->GetValue("x"), std::string("\xFF\x00\xFE", 3));  // trailing control bytes are trimmed
    // Comment bytes are stored as read, without conversion.
    EXPECT_EQ(c.FindItem("a")->GetComment("x"), "\x98");
    EXPECT_EQ(c.ItemCount(), 2);  // "[]" gives a section with an empty name
    // Sorted by name, the empty name comes first.
    EXPECT_EQ(c.GetItem(0)->Name(), "");

    // Skipped as root, because mode 0 does not stop root from reading. Unlike a missing file, an
    // unreadable one makes ParseFile throw.
    if (getuid() != 0) {
        std::string locked = dir.WriteLines("locked.ltx", "[z]\n");
        ::chmod(locked.c_str(), 0);
        EXPECT_ANY_THROW(c.ParseFile(locked));
    }
}

TEST_F(Reader, ReloadMergesOnlyIntoTheTarget)
{
    std::string file = dir.WriteLines("a.ltx", "[a]\nclass = AMMO\nx = 1\n[b]\ny = 1\n");
    c.LoadFile(file);
    TVRNKItemBase* a = c.FindItem("a");
    // A local edit that the reload must discard.
    a->SetValue("x", "5");
    dir.WriteLines("a.ltx", "[a]\nclass = AMMO\nx = 2\nz = 3\n[b]\ny = 9\n[new]\n");
    // Only the target section takes the file's new text. It keeps its identity and takes values
    // from disk. Other sections and the new "[new]" section are ignored.
    c.ReloadItem(a);
    EXPECT_EQ(c.ItemCount(), 2);
    EXPECT_EQ(c.FindItem("a"), a);
    EXPECT_EQ(a->GetValue("x"), "2");
    EXPECT_EQ(a->GetValue("z"), "3");
    EXPECT_FALSE(a->IsModified());
    EXPECT_EQ(c.FindItem("b")->GetValue("y"), "1");
    // The reload target is cleared once the reload finishes.
    EXPECT_EQ(c.ReloadTarget(), nullptr);
}

TEST_F(Reader, LinkingParents)
{
    std::string file = dir.WriteLines("a.ltx",
                                      "[base]\nclass = WP_BASE\nx = 1\n"
                                      "[self]:self\n"
                                      "[kid]:base, missing\n"
                                      "[blank]:base ,kid\n"
                                      "[loop1]:loop2\n[loop2]:loop1\n");
    c.LoadFile(file);
    TVRNKItemBase* kid = c.FindItem("kid");
    // "missing" names no section, so only base is linked. Through it, kid inherits the value of x
    // and the kind.
    ASSERT_EQ(kid->ParentCount(), 1);
    EXPECT_EQ(kid->GetValue("x"), "1");
    EXPECT_EQ(kid->GetKind(), 1);
    // A section that names itself as its parent gets no parent.
    EXPECT_EQ(c.FindItem("self")->ParentCount(), 0);
    // "base " with its blank names no section.
    ASSERT_EQ(c.FindItem("blank")->ParentCount(), 1);
    EXPECT_EQ(c.FindItem("blank")->GetParent(0), kid);
    EXPECT_TRUE(c.FindItem("base")->HasHeirs);
    // Two sections that name each other still answer a lookup, and it finds no value.
    EXPECT_EQ(c.FindItem("loop1")->GetValue("x"), "");
}

// The bundled sample folder, read the way the program reads it.
TEST(SampleFolder, ReadsEverySectionWithItsKindAndLines)
{
    TVrnkContainer c;
    const std::string root = std::string(VRNK_SOURCE_DIR) + "/samples/gamedata/config/";
    c.LoadFile(root + "system.ltx");
    // These two files are loaded directly, with backslash paths, after system.ltx.
    c.LoadFile(root + "creatures\\m_army.ltx");
    c.LoadFile(root + "creatures\\m_bandit.ltx");

    struct Expect {
        const char* name;
        const char* parents;
        int ownKind;
        int kind;
        int headerLine;
        const char* file;
    } expected[] = {
        {"identity_immunities", "", 0, 0, 11, "config/system.ltx"},
        {"zone_mine_field", "", 10, 10, 17, "config/system.ltx"},
        {"wpn_addon_scope", "", 2, 2, 5, "config/weapons/weapons.ltx"},
        {"wpn_ak74", "identity_immunities", 1, 1, 1, "config/weapons/W_AK74.ltx"},
        {"wpn_ak74_short", "wpn_ak74", 0, 1, 23, "config/weapons/W_AK74.ltx"},
        {"ammo_base", "", 3, 3, 1, "config/weapons/ammo.ltx"},
        {"ammo_5.45x39_fmj", "ammo_base", 0, 3, 11, "config/weapons/ammo.ltx"},
        {"ammo_5.45x39_ap", "ammo_base", 0, 3, 15, "config/weapons/ammo.ltx"},
        {"outfit_damage", "", 5, 5, 2, "config/creatures/damages.ltx"},
        {"actor_damage", "", 5, 5, 7, "config/creatures/damages.ltx"},
        {"bloodsucker", "", 11, 11, 1, "config/creatures/monsters.ltx"},
        {"bloodsucker_immunities", "", 0, 0, 9, "config/creatures/monsters.ltx"},
        {"actor", "", 13, 13, 1, "config/creatures/actor.ltx"},
        {"varnock_outfit", "", 4, 4, 1, "config/misc/items.ltx"},
        {"varnock_outfit_immunities", "identity_immunities", 0, 0, 9, "config/misc/items.ltx"},
        {"grenade_f1", "", 6, 6, 12, "config/misc/items.ltx"},
        {"af_medusa", "", 7, 7, 18, "config/misc/items.ltx"},
        {"medkit", "", 8, 8, 23, "config/misc/items.ltx"},
        {"bread", "", 8, 8, 28, "config/misc/items.ltx"},
        {"device_pda", "", 9, 9, 33, "config/misc/items.ltx"},
        {"detector_simple", "", 14, 14, 37, "config/misc/items.ltx"},
        {"weathers", "", 15, 15, 1, "config/weathers/environment.ltx"},
        {"weather_effects", "", 15, 15, 4, "config/weathers/environment.ltx"},
        {"sim_army", "", 12, 12, 2, "config/creatures/m_army.ltx"},
        {"sim_bandit", "", 12, 12, 2, "config/creatures/m_bandit.ltx"},
    };
    // Only a lower bound on the count, so that sections added to the sample later do not break the
    // test.
    EXPECT_GE(c.ItemCount(), static_cast<int>(std::size(expected)));  // the sample grows; these stay
    for (const auto& e : expected) {
        SCOPED_TRACE(e.name);
        TVRNKItemBase* s = c.FindItem(e.name);
        ASSERT_NE(s, nullptr);
        EXPECT_EQ(s->ParentsText, e.parents);
        EXPECT_EQ(s->Kind, e.ownKind);
        EXPECT_EQ(s->GetKind(), e.kind);
        EXPECT_EQ(s->HeaderLine(), e.headerLine);
        // FileName keeps the letter case on disk and is compared after lexical normalisation of
        // the ".." path.
        EXPECT_EQ(std::filesystem::path(s->FileName), std::filesystem::path(root + "../" + e.file).lexically_normal());
    }
    TVRNKItemBase* ak = c.FindItem("wpn_ak74");
    EXPECT_EQ(ak->GetValue("hit_power"), "0.50, 0.55, 0.60, 0.65");
    EXPECT_EQ(ak->GetValueLine("hit_power"), 11);
    // Comments are compared as their raw bytes in the file.
    EXPECT_EQ(ak->GetComment("hit_power"),
              "\xEC\xE0\xF1\xF2\xE5\xF0, \xE2\xE5\xF2\xE5\xF0\xE0\xED, \xEE\xEF\xFB\xF2\xED\xFB\xE9, "
              "\xED\xEE\xE2\xE8\xF7\xEE\xEA");
    EXPECT_TRUE(ak->HasOwnValue("upgrades"));
    // A bare key is stored without '='.
    EXPECT_FALSE(ak->HasEquals("upgrades"));
    EXPECT_EQ(ak->GetValue("wound_immunity"), "1.0");
    EXPECT_EQ(ak->GetComment("wound_immunity"),
              "\xF1\xF2\xE0\xF0\xEE\xE5 \xE7\xED\xE0\xF7\xE5\xED\xE8\xE5 0.9");
    EXPECT_EQ(c.FindItem("wpn_ak74_short")->GetValue("ammo_class"), "ammo_5.45x39_fmj, ammo_5.45x39_ap");
    // Loading alone leaves nothing marked as modified.
    EXPECT_FALSE(c.IsModified());
}

}  // namespace
