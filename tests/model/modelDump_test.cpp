// The model a load builds from the sample folder, compared line by line with
// the picture kept beside the tests: any change in what a load fills in (a
// value, a comment, a line number, a kind, a parent, the order) shows here.
#include "bench/vrnk_gen.h"
#include "common/ModelDump.h"
#include "common/TempFolder.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <fstream>
#include <sstream>
#include <vector>

namespace {

std::vector<std::string> Lines(const std::string& text)
{
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

TEST(ModelDump, SampleFolderLoadsToTheKeptPicture)
{
    const std::string root = std::string(VRNK_SOURCE_DIR) + "/samples/gamedata/";
    const std::string expectedPath = std::string(VRNK_FIXTURES_DIR) + "/model/gamedata.dump";
    TVrnkContainer c;
    ASSERT_TRUE(c.LoadGameFolder(root));
    std::ostringstream dump;
    vrnk_test::DumpContainer(c, root, dump);

    // VRNK_WRITE_DUMP=1 writes the picture anew, after a change meant to alter the model.
    if (std::getenv("VRNK_WRITE_DUMP")) {
        std::ofstream(expectedPath, std::ios::binary | std::ios::trunc) << dump.str();
        GTEST_SKIP() << "written " << expectedPath;
    }
    std::ifstream in(expectedPath, std::ios::binary);
    ASSERT_TRUE(in) << expectedPath;
    std::string expected((std::istreambuf_iterator<char>(in)), {});
    auto want = Lines(expected), got = Lines(dump.str());
    ASSERT_GT(want.size(), 100u);
    for (size_t i = 0; i < std::min(want.size(), got.size()); ++i)
        ASSERT_EQ(got[i], want[i]) << "first difference at line " << i + 1;
    EXPECT_EQ(got.size(), want.size());
}

// A load that reads files ahead on worker threads builds the very model a
// load on one thread builds, including the order of the files it reports.
struct ReadAhead : ::testing::Test {
    static std::string Load(const std::string& config, int threads, std::vector<std::string>* reported = nullptr)
    {
        TVrnkContainer c;
        c.LoadThreads = threads;
        if (reported)
            c.OnLoadFile = [reported](TVrnkContainer*, const std::string& name, TVrnkContainer::TLoadStep) {
                reported->push_back(name);
            };
        c.LoadConfigFolder(config);
        std::ostringstream dump;
        vrnk_test::DumpContainer(c, config, dump);
        return dump.str();
    }
    static void ExpectSameAsOneThread(const std::string& config)
    {
        std::vector<std::string> oneReported, aheadReported;
        const std::string one = Load(config, 1, &oneReported);
        ASSERT_GT(one.size(), 100u);
        for (int threads : {4, 0}) {
            EXPECT_EQ(Load(config, threads, &aheadReported), one) << threads << " threads";
            EXPECT_EQ(aheadReported, oneReported);
            aheadReported.clear();
        }
    }
};

TEST_F(ReadAhead, SampleFolder)
{
    ExpectSameAsOneThread(std::string(VRNK_SOURCE_DIR) + "/samples/gamedata/config/");
}

TEST_F(ReadAhead, GeneratedFolder)
{
    TempFolder dir;
    GenerateGameFolder(dir.Path() + "game", 0.05);
    ExpectSameAsOneThread(dir.Path() + "game/config/");
}

// Includes in every awkward place: inside a section's lines, of a missing
// file, of a folder, of a pipe, twice, in a cycle, and a section defined twice.
TEST_F(ReadAhead, AwkwardIncludes)
{
    TempFolder dir;
    dir.WriteBytes("config/system.ltx",
                   "#include \"a.ltx\"\n[top]:a1\nv = 1\n#include \"B.LTX\" ; upper case\nw = 2\n"
                   "#include \"missing.ltx\"\n#include \"sub\"\n#include \"pipe.ltx\"\n"
                   "#include \"a.ltx\"\n[top]\nv = 3\n#include \"cycle.ltx\"\n");
    dir.WriteBytes("config/a.ltx", "[a1]\nx = 1\n[a2]:a1\n#include \"b.ltx\"\ny = 2\n");
    dir.WriteBytes("config/b.ltx", "[b1]:a2\nclass = WP_AK74\nz = .32 ; note\r\n[a1]\nx = 5\n");
    dir.WriteBytes("config/cycle.ltx", "[c1]:b1\n#include \"cycle.ltx\"\n#include \"system.ltx\"\nq = 1\n");
    dir.WriteBytes("config/sub/inner.ltx", "[inner]\n");
    ASSERT_EQ(::mkfifo((dir.Path() + "config/pipe.ltx").c_str(), 0600), 0);
    ExpectSameAsOneThread(dir.Path() + "config/");
}

}  // namespace
