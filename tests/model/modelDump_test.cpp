// The model a load builds from the sample folder, compared line by line with
// the picture kept beside the tests: any change in what a load fills in (a
// value, a comment, a line number, a kind, a parent, the order) shows here.
#include "bench/vrnk_gen.h"
#include "common/LoadOutcome.h"
#include "common/ModelDump.h"
#include "common/TempFolder.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <fstream>
#include <new>
#include <sstream>
#include <streambuf>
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
    const std::string dump = vrnk_test::DumpText(c, root);

    // VRNK_WRITE_DUMP=1 writes the picture anew, after a change meant to alter the model.
    if (std::getenv("VRNK_WRITE_DUMP")) {
        std::ofstream(expectedPath, std::ios::binary | std::ios::trunc) << dump;
        GTEST_SKIP() << "written " << expectedPath;
    }
    std::ifstream in(expectedPath, std::ios::binary);
    ASSERT_TRUE(in) << expectedPath;
    std::string expected((std::istreambuf_iterator<char>(in)), {});
    auto want = Lines(expected), got = Lines(dump);
    ASSERT_GT(want.size(), 100u);
    for (size_t i = 0; i < std::min(want.size(), got.size()); ++i)
        ASSERT_EQ(got[i], want[i]) << "first difference at line " << i + 1;
    EXPECT_EQ(got.size(), want.size());
}

// A stream that takes `room` bytes and then fails: by refusing the bytes, as
// a full disk or a closed pipe does, or by running out of memory, as a string
// that cannot grow does.
class FailingBuffer : public vrnk_test::dump_detail::UnbufferedText {
public:
    enum class Failure { Refuses, OutOfMemory };
    FailingBuffer(std::size_t room, Failure failure) : m_room(room), m_failure(failure) {}
    std::string Text;

protected:
    std::streamsize xsputn(const char* s, std::streamsize n) override
    {
        const std::size_t take = std::min<std::size_t>(n, m_room - Text.size());
        if (take < static_cast<std::size_t>(n) && m_failure == Failure::OutOfMemory)
            throw std::bad_alloc();
        Text.append(s, take);
        return static_cast<std::streamsize>(take);
    }

private:
    std::size_t m_room;
    Failure m_failure;
};

// A dump that fails part way is an error, never the picture of a model with
// fewer sections: written to a stream, as a text, and as a load's outcome.
TEST(ModelDump, AFailedWriteIsAnErrorNotASmallerModel)
{
    const std::string root = std::string(VRNK_SOURCE_DIR) + "/samples/gamedata/";
    TVrnkContainer c;
    ASSERT_TRUE(c.LoadGameFolder(root));
    const std::string whole = vrnk_test::DumpText(c, root);
    ASSERT_GT(whole.size(), 1000u);
    // A cut at a line's end looks most like a smaller model.
    const std::size_t afterAFewSections = whole.find("\n#3 [") + 1;
    ASSERT_GT(afterAFewSections, 1u);
    const std::vector<std::size_t> rooms{0, 1, afterAFewSections, whole.size() / 2, whole.size() - 1};

    for (auto failure : {FailingBuffer::Failure::Refuses, FailingBuffer::Failure::OutOfMemory})
        for (std::size_t room : rooms) {
            SCOPED_TRACE(::testing::Message() << (failure == FailingBuffer::Failure::Refuses ? "refused" : "out of memory")
                                              << " after " << room << " bytes");
            FailingBuffer buffer(room, failure);
            std::ostream out(&buffer);
            EXPECT_THROW(vrnk_test::DumpContainer(c, root, out), vrnk_test::EDumpFailed);
        }
    for (std::size_t room : rooms) {
        SCOPED_TRACE(room);
        vrnk_test::DumpTextRoom limit(room);
        EXPECT_THROW(vrnk_test::DumpText(c, root), vrnk_test::EDumpFailed);
    }
    // Room for the whole picture is enough: the limit is not what fails.
    FailingBuffer buffer(whole.size(), FailingBuffer::Failure::Refuses);
    std::ostream out(&buffer);
    EXPECT_NO_THROW(vrnk_test::DumpContainer(c, root, out));
    EXPECT_EQ(buffer.Text, whole);
    vrnk_test::DumpTextRoom limit(whole.size());
    EXPECT_EQ(vrnk_test::DumpText(c, root), whole);
}

// Loads compared as the thread tests and the benchmark compare them: a load
// whose dump runs out of memory raises, where a dump that reads as a smaller
// model would make a whole load look different, or two cut loads the same.
TEST(ModelDump, ALoadWhoseDumpFailsIsComparedWithNothing)
{
    const std::string config = std::string(VRNK_SOURCE_DIR) + "/samples/gamedata/config/";
    const vrnk_test::Outcome whole = vrnk_test::Load(config, config, 1, true);
    ASSERT_EQ(whole.result.rfind("#0 [", 0), 0u) << whole.result.substr(0, 200);
    for (std::size_t room : {std::size_t(0), whole.result.size() / 3, whole.result.size() - 1})
        for (int threads : {1, 4}) {
            SCOPED_TRACE(::testing::Message() << "room " << room << ", " << threads << " threads");
            vrnk_test::DumpTextRoom limit(room);
            EXPECT_THROW(vrnk_test::Load(config, config, threads, true), vrnk_test::EDumpFailed);
        }
    vrnk_test::DumpTextRoom limit(whole.result.size());
    EXPECT_EQ(vrnk_test::Load(config, config, 4, true).result, whole.result);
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
        return vrnk_test::DumpText(c, config);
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
