// However many threads share a load, and whether they start or run out of
// memory, the load ends the way a load on one thread ends: the same sections
// or the same error, within the same bound of work and memory.
#include "bench/vrnk_gen.h"
#include "common/CyrillicTempFolders.h"
#include "common/DescriptorLimit.h"
#include "common/LoadOutcome.h"
#include "common/ModelDump.h"
#include "common/TempFolder.h"

#include "model/typ_loadHelpers.h"
#include "model/typ_vrnkContainer.h"
#include "platform/messageText.h"
#include "platform/safeFile.h"
#include "support/ReadBudget.h"

#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <mutex>
#include <new>
#include <sstream>
#include <thread>

#include <sys/resource.h>

namespace {

namespace fs = std::filesystem;

using vrnk_test::Load;
using vrnk_test::Outcome;

// A load that has not ended after a generous time ends the test program
// with a message, instead of hanging the run.
class Watchdog {
public:
    explicit Watchdog(const std::string& what)
        : m_thread([this, what] {
              std::unique_lock lock(m_mutex);
              if (!m_ended.wait_for(lock, std::chrono::seconds(120), [this] { return m_done; })) {
                  std::fprintf(stderr, "hung: %s\n", what.c_str());
                  std::_Exit(3);
              }
          })
    {
    }
    ~Watchdog()
    {
        {
            std::lock_guard lock(m_mutex);
            m_done = true;
        }
        m_ended.notify_all();
        m_thread.join();
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_ended;
    bool m_done = false;
    std::thread m_thread;
};

long StatusKiB(const char* field)
{
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind(field, 0) == 0)
            return std::stol(line.substr(std::strlen(field)));
    return -1;
}

// The peak resident size a step adds, in MiB: the kernel's high-water mark
// is set back to the present size first.
template <class Step>
long PeakMiBOf(Step&& step)
{
    std::ofstream("/proc/self/clear_refs") << "5";
    const long before = StatusKiB("VmRSS:");
    step();
    return (StatusKiB("VmHWM:") - before) / 1024;
}

struct ThreadedLoads : ::testing::Test {
    TempFolder dir;
};

TEST_F(ThreadedLoads, HostileFoldersEndTheSameWithAnyNumberOfThreads)
{
    // A folder that includes itself through two links to itself.
    dir.WriteLines("loop/system.ltx", "[a]\nx = 1\n#include \"l1\\system.ltx\"\n#include \"l2\\system.ltx\"\n");
    fs::create_directory_symlink(".", dir.Path() + "loop/l1");
    fs::create_directory_symlink(".", dir.Path() + "loop/l2");
    // A file reached through a link, which includes itself under the link's name.
    dir.WriteLines("selflink/self.ltx", "[s]\nx = 1\n#include \"link.ltx\"\n#include \"link.ltx\"\n");
    fs::create_symlink("self.ltx", dir.Path() + "selflink/link.ltx");
    // Six levels, each file including the next ten times.
    for (int level = 0; level < 6; ++level) {
        std::string text;
        for (int i = 0; level < 5 && i < 10; ++i)
            text += "#include \"f" + std::to_string(level + 1) + ".ltx\"\n";
        dir.WriteLines("fan/f" + std::to_string(level) + ".ltx", text + "[s" + std::to_string(level) + "]\nc = 1\n");
    }
    // One small file behind each of a hundred sections.
    std::string many;
    for (int i = 0; i < 100; ++i)
        many += "[s" + std::to_string(i) + "]\n#include \"common.ltx\"\nown = " + std::to_string(i) + "\n";
    dir.WriteLines("many/top.ltx", many);
    dir.WriteLines("many/common.ltx", "[common]\nshared = 1\n");

    struct Case {
        const char* top;
        const char* ends;  // the start of what one thread ends with
    };
    const Case cases[] = {
        {"loop/system.ltx", "ELoadTooLarge"},
        {"selflink/self.ltx", "#0 ["},
        {"fan/f0.ltx", "ELoadTooLarge"},
        {"many/top.ltx", "#0 ["},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.top);
        const std::string top = dir.Path() + k.top;
        const Outcome one = Load(top, dir.Path(), 1, false);
        ASSERT_EQ(one.result.rfind(k.ends, 0), 0u) << one.result.substr(0, 200);
        for (int threads : {2, 8, 0}) {
            SCOPED_TRACE(threads);
            Watchdog watchdog(std::string(k.top) + " with " + std::to_string(threads) + " threads");
            Outcome many;
            const long peak = PeakMiBOf([&] { many = Load(top, dir.Path(), threads, false); });
            EXPECT_EQ(many.result, one.result);
            EXPECT_EQ(many.read, one.read);
            EXPECT_LT(peak, 256) << "MiB";
        }
    }
}

// A chain of includes, `depth` files: "c0.ltx" includes "c1.ltx", and so
// on; "cN.ltx" holds the section "cN". "top.ltx" includes "c0.ltx";
// "wide.ltx" names 40 small files before it, enough to start the helpers.
void WriteChain(const TempFolder& dir, const std::string& folder, int depth)
{
    std::string wide;
    for (int i = 0; i < 40; ++i) {
        wide += "#include \"w" + std::to_string(i) + ".ltx\"\n";
        dir.WriteLines(folder + "w" + std::to_string(i) + ".ltx", "[w" + std::to_string(i) + "]\nv = 1\n");
    }
    dir.WriteLines(folder + "top.ltx", "#include \"c0.ltx\"\n");
    dir.WriteLines(folder + "wide.ltx", wide + "#include \"c0.ltx\"\n");
    for (int i = 0; i < depth; ++i) {
        const std::string n = std::to_string(i);
        dir.WriteLines(folder + "c" + n + ".ltx",
                       "[c" + n + "]\nv = " + n + "\n#include \"c" + std::to_string(i + 1) + ".ltx\"\n");
    }
}

int OpenFiles()
{
    return static_cast<int>(std::distance(fs::directory_iterator("/proc/self/fd"), fs::directory_iterator()));
}

TEST_F(ThreadedLoads, IncludeChainsEndTheSameAtAnyDepthAndThreadCount)
{
    // The top file is the first level: the deepest chain that loads has one
    // file less, and the file after it stops the load.
    const int deepest = static_cast<int>(TVrnkContainer::MaxIncludeDepth) - 1;
    WriteChain(dir, "deep/", 100000);
    WriteChain(dir, "deepest/", deepest);
    const std::string stop = dir.Path() + "deep/c" + std::to_string(deepest) + ".ltx\"";
    const std::string last = "[c" + std::to_string(deepest - 1) + "]";
    struct Case {
        const char* top;
        bool stops;
    };
    const Case cases[] = {
        {"deep/top.ltx", true},
        {"deep/wide.ltx", true},
        {"deepest/top.ltx", false},
        {"deepest/wide.ltx", false},
    };
    // However deep, a load keeps a few files open: it ends the same under a
    // tight limit of open files.
    rlimit files{};
    ASSERT_EQ(::getrlimit(RLIMIT_NOFILE, &files), 0);
    for (const Case& k : cases) {
        SCOPED_TRACE(k.top);
        const std::string top = dir.Path() + k.top;
        const Outcome one = Load(top, dir.Path(), 1, false);
        if (k.stops) {
            EXPECT_EQ(one.result.rfind("ELoadTooLarge: ", 0), 0u) << one.result.substr(0, 200);
            EXPECT_NE(one.result.find(stop), std::string::npos) << one.result;
            EXPECT_NE(one.result.find("#include"), std::string::npos) << one.result;
        } else {
            EXPECT_NE(one.result.find(last), std::string::npos) << one.result.substr(0, 200);
        }
        for (int threads : {1, 2, 8, 0}) {
            SCOPED_TRACE(threads);
            Watchdog watchdog(std::string(k.top) + " with " + std::to_string(threads) + " threads");
            rlimit tight = files;
            tight.rlim_cur = static_cast<rlim_t>(OpenFiles() + 24);
            ASSERT_EQ(::setrlimit(RLIMIT_NOFILE, &tight), 0);
            Outcome many;
            const long peak = PeakMiBOf([&] { many = Load(top, dir.Path(), threads, false); });
            ::setrlimit(RLIMIT_NOFILE, &files);
            EXPECT_EQ(many.result, one.result);
            EXPECT_EQ(many.read, one.read);
            EXPECT_LT(peak, 256) << "MiB";
        }
    }
}

// Trader files go through the one reader, which reads a file whole before
// the files it includes: a chain of a hundred keeps a few files open.
TEST_F(ThreadedLoads, ATraderIncludeChainKeepsAFewFilesOpen)
{
    const int depth = 100;
    for (int i = 0; i < depth; ++i) {
        const std::string n = std::to_string(i);
        dir.WriteLines(i == 0 ? "trade/config/misc/trade_chain.ltx" : "trade/config/misc/tc" + n + ".ltx",
                       "[tc" + n + "]\nv = " + n + "\n#include \"tc" + std::to_string(i + 1) + ".ltx\"\n");
    }
    const std::string config = dir.Path() + "trade/config/";
    const Outcome one = Load(config, dir.Path(), 1, true);
    ASSERT_NE(one.result.find("[tc" + std::to_string(depth - 1) + "]"), std::string::npos)
        << one.result.substr(0, 300);
    rlimit files{};
    ASSERT_EQ(::getrlimit(RLIMIT_NOFILE, &files), 0);
    for (int threads : {1, 0}) {
        SCOPED_TRACE(threads);
        rlimit tight = files;
        tight.rlim_cur = static_cast<rlim_t>(OpenFiles() + 24);
        ASSERT_EQ(::setrlimit(RLIMIT_NOFILE, &tight), 0);
        const Outcome many = Load(config, dir.Path(), threads, true);
        ::setrlimit(RLIMIT_NOFILE, &files);
        EXPECT_TRUE(many.result == one.result) << many.result.substr(0, 300);
    }
}

// Where two load outcomes part, with a little of each.
std::string FirstDifference(const std::string& a, const std::string& b)
{
    const size_t at = std::mismatch(a.begin(), a.begin() + std::min(a.size(), b.size()), b.begin()).first - a.begin();
    const size_t from = at < 100 ? 0 : at - 100;
    return "at byte " + std::to_string(at) + ":\n" + a.substr(from, 300) + "\n---- instead of ----\n" + b.substr(from, 300);
}

// Only a listing that was read can say a file is not there: with one
// descriptor free, the folder an include goes through cannot be listed while
// the including file is open, and the load stops naming it, at any thread
// count; with two free it loads whole.
TEST_F(ThreadedLoads, AFolderThatCannotBeListedStopsTheLoadNamingIt)
{
    dir.WriteLines("game/config/system.ltx", "[top]\nv = 1\n#include \"SUB\\A.LTX\"\n");
    dir.WriteLines("game/config/sub/a.ltx", "[a_section]\nk = 2\n");
    const std::string config = dir.Path() + "game/config/";
    const Outcome unlimited = Load(config, config, 1, true);
    ASSERT_NE(unlimited.result.find("[a_section]"), std::string::npos) << unlimited.result;
    for (int threads : {1, 0}) {
        SCOPED_TRACE(threads);
        const Outcome one = Load(config, config, threads, true, 1);
        EXPECT_EQ(one.result, "other error: Не удалось открыть файл \"" + config + "sub/\". " + std::strerror(EMFILE));
        EXPECT_EQ(Load(config, config, threads, true, 2).result, unlimited.result);
    }
}

// Under a tight limit of open files, loads on any number of threads end as
// the load on one thread does, load after load; and that is the whole model
// or an error naming what could not be opened, never a model short of files.
// The helpers that read ahead hold files and folder listings open: they may
// take only what the loading thread does not need.
TEST_F(ThreadedLoads, UnderATightLimitOfOpenFilesThreadsEndAsOneThreadDoes)
{
    // Many files that each include one shared file, some named in other
    // letter case than they have; a folder shaped like real ones; the sample.
    std::string top;
    for (int i = 0; i < 400; ++i) {
        const std::string n = std::to_string(i);
        top += "#include \"" + std::string(i % 10 == 0 ? "SUB\\F" : "sub\\f") + n + ".ltx\"\n";
        dir.WriteLines("shared/config/sub/f" + n + ".ltx", "[s" + n + "]\nv = " + n + "\n#include \"shared.ltx\"\n");
    }
    dir.WriteLines("shared/config/system.ltx", top);
    dir.WriteLines("shared/config/sub/shared.ltx", "[shared]\nw = 1\n");
    GenerateRealShapedFolder(dir.Path() + "real", 300);
    const std::string folders[] = {
        dir.Path() + "shared/config/",
        dir.Path() + "real/config/",
        std::string(VRNK_SOURCE_DIR) + "/samples/gamedata/config/",
    };
    const std::string openFailure = "other error: Не удалось открыть файл \"";
    const std::string noDescriptor = std::string(". ") + std::strerror(EMFILE);
    for (const std::string& config : folders) {
        SCOPED_TRACE(config);
        const Outcome unlimited = Load(config, config, 1, true);
        ASSERT_EQ(unlimited.result.rfind("#0 [", 0), 0u) << unlimited.result.substr(0, 200);
        for (int room : {1, 2, 5, 13, 29, 61}) {
            SCOPED_TRACE("free descriptors " + std::to_string(room));
            const Outcome one = Load(config, config, 1, true, room);
            if (one.result != unlimited.result) {
                EXPECT_EQ(one.result.rfind(openFailure, 0), 0u) << one.result.substr(0, 200);
                EXPECT_TRUE(one.result.ends_with(noDescriptor)) << one.result.substr(0, 200);
            }
            for (int threads : {2, 8, 32}) {
                SCOPED_TRACE(std::to_string(threads) + " threads");
                for (int round = 0; round < 3; ++round) {
                    Watchdog watchdog(config + " with " + std::to_string(threads) + " threads");
                    const Outcome many = Load(config, config, threads, true, room);
                    // Compared whole: a diff of two dumps this long takes minutes.
                    EXPECT_TRUE(many.result == one.result) << FirstDifference(many.result, one.result);
                    EXPECT_TRUE(many.read == one.read) << many.read.size() << " files read, not " << one.read.size();
                }
            }
        }
    }
}

// What the read-ahead's helpers are bounded by: the files the process may
// still open, whatever it holds open already.
TEST(FreeDescriptors, CountWhatTheProcessMayStillOpen)
{
    const int rooms[] = {0, 1, 2, 7, 30};
    int counted[std::size(rooms)] = {};
    for (size_t i = 0; i < std::size(rooms); ++i) {
        DescriptorLimit limit(rooms[i]);
        ASSERT_TRUE(limit.Set());
        counted[i] = FreeDescriptors();
    }
    for (size_t i = 0; i < std::size(rooms); ++i)
        EXPECT_EQ(counted[i], rooms[i]);
    EXPECT_GT(FreeDescriptors(), 30);
}

// Whatever helpers read ahead the loading thread takes: when an include
// cycle leads back to the top file, no helper reads it again to hold it
// unread for the rest of the load.
TEST_F(ThreadedLoads, NothingReadAheadIsLeftUntakenByAnIncludeCycle)
{
    // The loading thread reads the big first file itself while the helpers
    // read the others, the last of which includes the top file.
    std::string top, big;
    for (int i = 0; i < 20; ++i)
        top += "#include \"f" + std::to_string(i) + ".ltx\"\n";
    for (int i = 0; i < 20000; ++i)
        big += "[big" + std::to_string(i) + "]\nv = " + std::to_string(i) + "\n";
    dir.WriteLines("cycle/top.ltx", top);
    dir.WriteLines("cycle/f0.ltx", big);
    for (int i = 1; i < 20; ++i)
        dir.WriteLines("cycle/f" + std::to_string(i) + ".ltx",
                       "[f" + std::to_string(i) + "]\nv = 1\n" + (i == 19 ? "#include \"top.ltx\"\n" : ""));
    std::vector<uint64_t> held;
    SetLoadAheadEndHook([&](uint64_t bytes) { held.push_back(bytes); });
    const Outcome one = Load(dir.Path() + "cycle/top.ltx", dir.Path(), 1, false);
    for (int round = 0; round < 5; ++round) {
        const Outcome many = Load(dir.Path() + "cycle/top.ltx", dir.Path(), 4, false);
        EXPECT_EQ(many.result, one.result);
    }
    SetLoadAheadEndHook(nullptr);
    EXPECT_EQ(held, std::vector<uint64_t>(5, 0));
}

// Under a folder with Cyrillic letters, each error that ends a load, as the
// window shows it, names the file as the file system does, at any thread count.
TEST(LoadErrorTexts, NameTheFileWithItsCyrillicFolder)
{
    const CyrillicTempFolders cyrillic;
    TempFolder dir;
    ASSERT_NE(dir.Path().find("/Игры/"), std::string::npos);
    for (int level = 0; level < 6; ++level) {
        std::string text;
        for (int i = 0; level < 5 && i < 10; ++i)
            text += "#include \"f" + std::to_string(level + 1) + ".ltx\"\n";
        dir.WriteLines("fan/f" + std::to_string(level) + ".ltx", text + "[s" + std::to_string(level) + "]\nc = 1\n");
    }
    WriteChain(dir, "deep/", static_cast<int>(TVrnkContainer::MaxIncludeDepth) + 1);
    dir.WriteLines("two/system.ltx", "[a]\nx = 1\n#include \"b.ltx\"\n");
    dir.WriteLines("two/b.ltx", "[b]\ny = 2\n");
    const std::string b = dir.Path() + "two/b.ltx";

    struct Case {
        const char* what;
        const char* top;
        std::function<void(TVrnkContainer&)> fail;
        const char* starts;
    };
    const Case cases[] = {
        {"the read bound", "fan/f0.ltx", [](TVrnkContainer&) {}, "Загрузка остановлена"},
        {"a file that cannot be opened", "two/system.ltx",
         [&](TVrnkContainer&) { SetFileFaultHook([&](TFileStep, const std::string& f) { return f == b; }); },
         "Не удалось открыть файл"},
        {"memory running out", "two/system.ltx",
         [&](TVrnkContainer& c) {
             c.OnLoadFile = [&](TVrnkContainer*, const std::string& f, TVrnkContainer::TLoadStep) {
                 if (f == b)
                     throw std::bad_alloc();
             };
         },
         "Недостаточно памяти для загрузки файла"},
        {"includes nested too deep", "deep/top.ltx", [](TVrnkContainer&) {}, "Загрузка остановлена"},
    };
    for (const Case& k : cases) {
        for (int threads : {1, 0}) {
            SCOPED_TRACE(std::string(k.what) + " with " + std::to_string(threads) + " threads");
            TVrnkContainer c;
            c.LoadThreads = threads;
            k.fail(c);
            QString shown;
            try {
                c.LoadFile(dir.Path() + k.top);
            } catch (const std::exception& e) {
                shown = MessageToUnicode(e.what());
            }
            SetFileFaultHook({});
            EXPECT_TRUE(shown.startsWith(QString::fromUtf8(k.starts))) << shown.toStdString();
            EXPECT_TRUE(shown.contains("\"" + QString::fromUtf8(dir.Path()))) << shown.toStdString();
        }
    }
}

// The seams below are the program's own: a thread start that fails and an
// allocation in a helper that fails at its Nth try.
struct FailingHelpers : ::testing::Test {
    static void SetUpTestSuite()
    {
        s_dir = new TempFolder;
        // Enough sections that linking shares them out too.
        GenerateGameFolder(s_dir->Path() + "game", 0.15);
        s_one = new Outcome(Load(Config(), Config(), 1, true));
    }
    static void TearDownTestSuite()
    {
        delete s_one;
        delete s_dir;
    }
    void TearDown() override
    {
        SetLoadThreadStartHook(nullptr);
        SetLoadHelperFaultHook(nullptr);
    }
    static std::string Config() { return s_dir->Path() + "game/config/"; }
    // Whether a load in a child process whose address space may grow by
    // `roomMiB` beyond what it holds ends as the load on one thread did.
    static bool LoadsWithin(long roomMiB, int threads)
    {
        const pid_t child = ::fork();
        if (child == 0) {
            rlimit limit{};
            limit.rlim_cur = limit.rlim_max = static_cast<rlim_t>(StatusKiB("VmSize:") + roomMiB * 1024) * 1024;
            try {
                std::_Exit(::setrlimit(RLIMIT_AS, &limit) == 0 && Load(Config(), Config(), threads, true).result == s_one->result
                               ? 0
                               : 1);
            } catch (...) {
                std::_Exit(1);  // never back into the test program's run
            }
        }
        int status = 0;
        return child > 0 && ::waitpid(child, &status, 0) == child && WIFEXITED(status) && WEXITSTATUS(status) == 0;
    }
    // The load with each thread count ends as one thread's or out of memory.
    static void ExpectCleanEnds(const std::string& what)
    {
        for (int threads : {1, 2, 8}) {
            SCOPED_TRACE(threads);
            Watchdog watchdog(what + " with " + std::to_string(threads) + " threads");
            const Outcome many = Load(Config(), Config(), threads, true);
            if (many.result.rfind("ELoadOutOfMemory: ", 0) == 0) {
                EXPECT_NE(many.result.find("Недостаточно памяти"), std::string::npos);
                continue;
            }
            EXPECT_EQ(many.result, s_one->result);
            EXPECT_EQ(many.read, s_one->read);
        }
    }
    static inline TempFolder* s_dir = nullptr;
    static inline Outcome* s_one = nullptr;
};

TEST_F(FailingHelpers, AThreadThatDoesNotStartLeavesItsWorkToTheLoad)
{
    ASSERT_EQ(s_one->result.rfind("#0 [", 0), 0u) << s_one->result.substr(0, 200);
    for (int starts : {0, 1, 3}) {
        SCOPED_TRACE(starts);
        auto allowed = std::make_shared<std::atomic<int>>(0);
        SetLoadThreadStartHook([allowed, starts] { return allowed->fetch_add(1) < starts; });
        ExpectCleanEnds("thread starts failing after " + std::to_string(starts));
    }
}

TEST_F(FailingHelpers, AnAllocationThatFailsInAHelperEndsTheLoadCleanly)
{
    for (int nth : {1, 3, 30, 300}) {
        SCOPED_TRACE(nth);
        auto calls = std::make_shared<std::atomic<int>>(0);
        SetLoadHelperFaultHook([calls, nth] {
            if (calls->fetch_add(1) + 1 == nth)
                throw std::bad_alloc();
        });
        ExpectCleanEnds("an allocation failing at call " + std::to_string(nth));
    }
}

TEST_F(FailingHelpers, UnderAnAddressSpaceLimitThreadsLoadWhatOneThreadLoads)
{
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "the sanitizer's shadow memory takes the address space";
#else
    ASSERT_EQ(s_one->result.rfind("#0 [", 0), 0u) << s_one->result.substr(0, 200);
    // The smallest room of these in which one thread loads the folder.
    long room = 32;
    while (room <= 1024 && !LoadsWithin(room, 1))
        room *= 2;
    ASSERT_LE(room, 1024) << "MiB";
    for (int threads : {0, 2, 8}) {
        SCOPED_TRACE(threads);
        EXPECT_TRUE(LoadsWithin(room, threads)) << room << " MiB";
    }
#endif
}

}  // namespace
