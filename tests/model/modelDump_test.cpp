// The model a load builds from the sample folder, compared line by line with
// the picture kept beside the tests: any change in what a load fills in (a
// value, a comment, a line number, a kind, a parent, the order) shows here.
#include "common/ModelDump.h"

#include <gtest/gtest.h>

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

}  // namespace
