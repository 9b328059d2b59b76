// Load and save speed of the model on large generated game folders, measured
// in one process against the floor (reading the bytes) and a plain INI
// tokenizer (inih with a callback that does nothing). The load and what it is
// compared with are timed round by round, interleaved, and each target is the
// median of the per-round ratios, printed with PASS or FAIL. Each real-sized
// folder is timed so in a process of its own.
#include "bench/vrnk_gen.h"

#include "common/LoadOutcome.h"
#include "common/ModelDump.h"

#include "editor/form_BalanceToolMainVT.h"
#include "editor/typ_ObjectTreeModel.h"
#include "editor/typ_ObjectTreeView.h"

#include "model/class_dialogs.h"
#include "model/const_vrnkEditor.h"
#include "model/proc_openIL.h"
#include "model/proc_ltxLine.h"
#include "model/typ_vrnkContainer.h"
#include "model/typ_vrnkDictionary.h"
#include "platform/numText.h"
#include "support/AppPath.h"
#include "support/FileNames.h"
#include "support/typ_sysFlags.h"

#include <QApplication>
#include <QTimer>

#include <benchmark/benchmark.h>
#include <ini.h>

#include <fcntl.h>
#include <malloc.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <map>
#include <sstream>

namespace fs = std::filesystem;

namespace {

using Clock = std::chrono::steady_clock;

double MsSince(Clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

double CpuMs()
{
    timespec ts{};
    ::clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
    return ts.tv_sec * 1000.0 + ts.tv_nsec / 1e6;
}

// Elapsed time and the processor time the process used meanwhile, in ms: on
// a machine that others share, the second shows what the first hides.
struct Times {
    double wall, cpu;
};
class Stopwatch {
public:
    Times Stop() const { return {MsSince(m_wall), CpuMs() - m_cpu}; }

private:
    Clock::time_point m_wall = Clock::now();
    double m_cpu = CpuMs();
};

double Median(std::vector<double> v)
{
    if (v.empty())
        return -1.0;
    std::sort(v.begin(), v.end());
    size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2.0;
}

struct Folder {
    TGeneratedFolder info;
    std::vector<std::string> files;  // the ".ltx" files the load reads, in its order
    uint64_t loadedBytes = 0;        // their size
    std::string Config() const { return info.Folder + "/config/"; }
};

// A game folder already on disk, with the files a load of it reads: a real
// folder holds many ".ltx" files that nothing includes, and a comparison
// that read those too would flatter the load.
Folder Existing(const std::string& path)
{
    Folder f;
    f.info.Folder = path;
    TVrnkContainer c;
    c.LoadThreads = 1;
    c.OnLoadFile = [&f](TVrnkContainer*, const std::string& file, TVrnkContainer::TLoadStep step) {
        if (step == TVrnkContainer::TLoadStep::ReadFile ||
            (step == TVrnkContainer::TLoadStep::TraderEntry && IsTradeFileName(fs::path(file).filename().string()) && fs::is_regular_file(file)))
            f.files.push_back(file);
    };
    c.LoadConfigFolder(f.Config());
    for (const auto& file : f.files)
        f.loadedBytes += fs::file_size(file);
    return f;
}

// A folder just generated, with the files a load of it reads.
Folder Listed(TGeneratedFolder info)
{
    Folder f = Existing(info.Folder);
    f.info = std::move(info);
    return f;
}

Folder Generate(const std::string& path, double scale, TLineEnds ends = TLineEnds::Mixed)
{
    return Listed(GenerateGameFolder(path, scale, ends));
}

// The floor: every file opened, read whole into one reused buffer and closed.
size_t ReadAllBytes(const std::vector<std::string>& files)
{
    static std::string buffer;
    size_t total = 0;
    for (const auto& name : files) {
        int fd = ::open(name.c_str(), O_RDONLY);
        if (fd < 0)
            continue;
        struct stat st{};
        if (::fstat(fd, &st) == 0) {
            if (buffer.size() < static_cast<size_t>(st.st_size))
                buffer.resize(static_cast<size_t>(st.st_size));
            ssize_t got = ::read(fd, buffer.data(), static_cast<size_t>(st.st_size));
            total += got > 0 ? static_cast<size_t>(got) : 0;
        }
        ::close(fd);
    }
    return total;
}

size_t InihParseAll(const std::vector<std::string>& files)
{
    size_t ok = 0;
    for (const auto& name : files)
        ok += ini_parse(name.c_str(), [](void*, const char*, const char*, const char*) { return 1; }, nullptr) >= 0;
    return ok;
}

size_t ReadAllLines(const std::vector<std::string>& files)
{
    size_t lines = 0;
    std::string line;
    for (const auto& name : files) {
        TStringFile file(name, TStringFile::fmOpenRead);
        while (!file.Eof()) {
            file.ReadLine(line);
            ++lines;
        }
    }
    return lines;
}

// Frees a loaded container and hands the freed memory back to the system, so
// that every load starts from a heap like a fresh program's, whichever load
// ran before it (freeing a large folder would otherwise slow the next load).
void Release(std::unique_ptr<TVrnkContainer>& keep)
{
    keep.reset();
    ::malloc_trim(0);
}

// A container is made before the clock starts (with its parameter-set store)
// and freed after it stops: neither is part of loading a folder.
Times TimeLoad(const Folder& f, std::unique_ptr<TVrnkContainer>& keep, int threads = 0)
{
    Release(keep);
    keep = std::make_unique<TVrnkContainer>();
    keep->LoadThreads = threads;
    Stopwatch watch;
    keep->LoadConfigFolder(f.Config());
    Times times = watch.Stop();
    benchmark::DoNotOptimize(keep->ItemCount());
    return times;
}

Times TimeSave(TVrnkContainer& c, int value)
{
    TVRNKItemBase* target = c.FindItem(kSaveTargetSection);
    target->SetValue("value_7", std::to_string(value));
    Stopwatch watch;
    c.Save();
    return watch.Stop();
}

long StatusKiB(const char* field)
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind(field, 0) == 0)
            return std::stol(line.substr(std::strlen(field)));
    return -1;
}

// Runs `self` with the arguments and returns what it prints.
std::string RunChild(const char* self, std::vector<std::string> args)
{
    int pipeFd[2];
    if (::pipe(pipeFd) != 0)
        return {};
    pid_t pid = ::fork();
    if (pid == 0) {
        ::dup2(pipeFd[1], STDOUT_FILENO);
        std::vector<char*> argv{const_cast<char*>(self)};
        for (auto& a : args)
            argv.push_back(a.data());
        argv.push_back(nullptr);
        ::execv(self, argv.data());
        ::_exit(127);
    }
    ::close(pipeFd[1]);
    std::string out;
    char buffer[256];
    ssize_t n;
    while ((n = ::read(pipeFd[0], buffer, sizeof buffer)) > 0)
        out.append(buffer, static_cast<size_t>(n));
    ::close(pipeFd[0]);
    int status = 0;
    ::waitpid(pid, &status, 0);
    return out;
}

// Runs `self` with the arguments and reads the number it prints; -1 on failure.
double RunProbe(const char* self, std::vector<std::string> args)
{
    const std::string out = RunChild(self, std::move(args));
    return out.empty() ? -1 : std::atof(out.c_str());
}

// In a fresh process, so that nothing earlier inflates the peak: the memory a
// load adds, in KiB, its peak resident size against the size before it. With
// `warm`, a load of that small folder comes first and is freed, so that the
// code the load runs is in memory already: those pages (about 750 KiB) are the
// program's, shared, and the same for any folder.
int MemoryProbe(const std::string& config, int threads, const std::string& warm)
{
    if (!warm.empty()) {
        {
            TVrnkContainer c;
            c.LoadThreads = threads;
            c.LoadConfigFolder(warm);
        }
        ::malloc_trim(0);  // its heap handed back: the measured load starts from fresh memory
    }
    long before = StatusKiB("VmRSS:");
    TVrnkContainer c;
    c.LoadThreads = threads;
    c.LoadConfigFolder(config);
    std::printf("%ld\n", StatusKiB("VmHWM:") - before);
    return 0;
}

double MonotonicMs()
{
    timespec ts{};
    ::clock_gettime(CLOCK_MONOTONIC, &ts);
    return ts.tv_sec * 1000.0 + ts.tv_nsec / 1e6;
}

// The program as a user starts it, on the offscreen platform: prints the
// moment (CLOCK_MONOTONIC, ms) the object tree was first painted with nodes.
int PaintedTreeProbe(const std::string& gameFolder)
{
    ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
    int argc = 2;
    std::string arg0 = "vrnk", arg1 = gameFolder;
    char* argv[] = {arg0.data(), arg1.data(), nullptr};
    SetRussianMessageTexts();
    UserDecimalSeparator = LocaleFormatSettings().DecimalSeparator;
    SetProcessDecimalSeparator('.');
    QApplication app(argc, argv);
    AppName();
    SystemFlags();
    InitOpenIL();
    double painted = -1;
    {
        RAzedezoDivoViriDoviZE window(QStringList{QString::fromStdString(gameFolder)});
        struct Watch : QObject {
            RAzedezoDivoViriDoviZE* w;
            double* painted;
            bool eventFilter(QObject*, QEvent* e) override
            {
                if (e->type() == QEvent::Paint && *painted < 0 && w->ObjectTree->model() &&
                    w->ObjectTree->model()->rowCount() > 0) {
                    *painted = 0;
                    // Stamped once this paint is done.
                    QTimer::singleShot(0, [this] {
                        *painted = MonotonicMs();
                        QApplication::quit();
                    });
                }
                return false;
            }
        } watch;
        watch.w = &window;
        watch.painted = &painted;
        window.ObjectTree->viewport()->installEventFilter(&watch);
        QTimer::singleShot(120000, [] { QApplication::quit(); });
        window.show();
        QApplication::exec();
        window.ObjectTree->viewport()->removeEventFilter(&watch);
    }
    FreeSystemFlags();
    std::printf("%.3f\n", painted);
    return 0;
}

// A real-sized folder is measured in a process that loads nothing else.
// Once a larger folder was loaded and freed, the C library's main heap keeps
// its pages: a load on one thread then touches almost no fresh memory, while
// the helper threads' heaps are handed back each time (here about 70 page
// faults against 800 for the 150 files). A program that opens a folder has
// neither advantage. Each step once per round, the order turning, as in the
// main process; prints "name elapsed cpu" for each measurement.
int RealSizedRounds(const std::string& work, const std::string& name, int rounds)
{
    const Folder folder = Existing(work + "/" + name);
    std::unique_ptr<TVrnkContainer> kept;
    auto load = [&](int threads) {
        return [&folder, &kept, threads] {
            const Times t = TimeLoad(folder, kept, threads);
            Release(kept);
            return t;
        };
    };
    const std::vector<std::pair<std::string, std::function<Times()>>> steps = {
        {"inih_" + name, [&] { Stopwatch w; benchmark::DoNotOptimize(InihParseAll(folder.files)); return w.Stop(); }},
        {"load_" + name, load(0)},
        {"load_" + name + "_1thread", load(1)},
    };
    for (const auto& step : steps)
        step.second();  // one round to warm the caches, not counted
    for (int r = 0; r < rounds; ++r)
        for (size_t i = 0; i < steps.size(); ++i) {
            const auto& [step, measure] = steps[(i + static_cast<size_t>(r)) % steps.size()];
            const Times t = measure();
            std::printf("%s %.6f %.6f\n", step.c_str(), t.wall, t.cpu);
        }
    return 0;
}

// Interleaved rounds over one game folder for working on the load: inih,
// the load with the default thread count and on one thread, each with the
// page faults it took.
int Compare(const std::string& gameFolder, int rounds)
{
    const Folder f = Existing(gameFolder);
    std::unique_ptr<TVrnkContainer> kept;
    auto measured = [](auto&& step, std::vector<double>& ms, std::vector<double>& faults) {
        rusage before{}, after{};
        ::getrusage(RUSAGE_SELF, &before);
        ms.push_back(step());
        ::getrusage(RUSAGE_SELF, &after);
        faults.push_back(static_cast<double>(after.ru_minflt - before.ru_minflt));
    };
    std::vector<double> inih, load, one, inihFaults, loadFaults, oneFaults, loadRatio, oneRatio, threadsRatio;
    for (int r = 0; r <= rounds; ++r) {
        measured([&] { Stopwatch w; benchmark::DoNotOptimize(InihParseAll(f.files)); return w.Stop().wall; }, inih, inihFaults);
        measured([&] { const double t = TimeLoad(f, kept).wall; Release(kept); return t; }, load, loadFaults);
        measured([&] { const double t = TimeLoad(f, kept, 1).wall; Release(kept); return t; }, one, oneFaults);
        if (r == 0) {  // a round to warm the caches
            for (auto* v : {&inih, &load, &one, &inihFaults, &loadFaults, &oneFaults})
                v->clear();
            continue;
        }
        loadRatio.push_back(load.back() / inih.back());
        oneRatio.push_back(one.back() / inih.back());
        threadsRatio.push_back(load.back() / one.back());
    }
    std::printf("the load reads %zu \".ltx\" files (%llu bytes), and inih reads them\n", f.files.size(),
                static_cast<unsigned long long>(f.loadedBytes));
    std::printf("median ms (page faults): inih %.2f (%.0f), load %.2f (%.0f), load on one thread %.2f (%.0f)\n",
                Median(inih), Median(inihFaults), Median(load), Median(loadFaults), Median(one), Median(oneFaults));
    std::printf("median ratios: load / inih %.2f, one thread / inih %.2f, default / one thread %.2f\n",
                Median(loadRatio), Median(oneRatio), Median(threadsRatio));
    return 0;
}

// Writes the model a load builds, for comparing two builds of the program.
int Dump(const std::string& gameFolder)
{
    TVrnkContainer c;
    c.LoadConfigFolder(gameFolder + "/config/");
    try {
        vrnk_test::DumpContainer(c, gameFolder + "/", std::cout);
    } catch (const vrnk_test::EDumpFailed& e) {
        std::fprintf(stderr, "vrnk_bench: %s\n", e.what());
        return 2;
    }
    return 0;
}

// Loads the configuration folder `rounds` times on 1, 2, 8 and 32 threads and
// counts the loads that end otherwise than the first on one thread (another
// model, another error): run under a limit of open files (prlimit --nofile).
// A load whose model could not be dumped whole (under a memory limit) ends the
// run with status 2: it is compared with nothing.
int Outcomes(const std::string& config, int rounds)
try {
    const vrnk_test::Outcome first = vrnk_test::Load(config, config, 1, true);
    // The sections and a hash of the whole, to compare with a load under no limit.
    long sections = first.result.rfind("#0 [", 0) == 0;
    for (size_t at = 0; (at = first.result.find("\n#", at)) != std::string::npos; ++at)
        ++sections;
    std::printf("one thread: %ld sections, %zu files read, hash %016zx: %s\n", sections, first.read.size(),
                std::hash<std::string>()(first.result), first.result.substr(0, first.result.find('\n')).c_str());
    int differ = 0;
    for (int threads : {1, 2, 8, 32}) {
        int here = 0;
        for (int i = 0; i < rounds; ++i) {
            const vrnk_test::Outcome o = vrnk_test::Load(config, config, threads, true);
            if (o.result != first.result || o.read != first.read) {
                ++here;
                std::printf("  %d threads, load %d: %s\n", threads, i, o.result.substr(0, o.result.find('\n')).c_str());
            }
        }
        std::printf("%d threads: %d loads, %d differ\n", threads, rounds, here);
        differ += here;
    }
    if (std::fflush(stdout) != 0 || std::ferror(stdout)) {
        std::fprintf(stderr, "vrnk_bench: the report is not whole: the standard output refused a write\n");
        return 2;
    }
    return differ == 0 ? 0 : 1;
} catch (const vrnk_test::EDumpFailed& e) {
    std::fflush(stdout);
    std::fprintf(stderr, "vrnk_bench: %s; the loads are not compared\n", e.what());
    return 2;
}

// Every Google Benchmark median in milliseconds, by name.
class Collector : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const auto& r : runs)
            if (r.run_type == Run::RT_Aggregate && r.aggregate_name == "median")
                Medians[r.run_name.function_name] = r.GetAdjustedRealTime();
    }
    std::map<std::string, double> Medians;
};

}  // namespace

int main(int argc, char** argv)
{
    // --memory-probe CONFIG [THREADS [WARM_CONFIG]]: the memory a load adds, in KiB.
    if (argc >= 3 && argc <= 5 && std::strcmp(argv[1], "--memory-probe") == 0)
        return MemoryProbe(argv[2], argc >= 4 ? std::atoi(argv[3]) : 0, argc == 5 ? argv[4] : "");
    if (argc == 3 && std::strcmp(argv[1], "--painted-tree-probe") == 0)
        return PaintedTreeProbe(argv[2]);
    if (argc == 5 && std::strcmp(argv[1], "--real-sized") == 0)
        return RealSizedRounds(argv[2], argv[3], std::max(1, std::atoi(argv[4])));
    // --compare FOLDER N: N rounds of inih, the load with the default thread
    // count and the load on one thread over a game folder, interleaved in a
    // fresh process; the medians, with the page faults of each load.
    if (argc == 4 && std::strcmp(argv[1], "--compare") == 0)
        return Compare(argv[2], std::max(1, std::atoi(argv[3])));
    // --load-loop CONFIG N [THREADS]: loads the configuration folder N times (for a
    // profiler, or under a memory limit: an error is printed and ends the run).
    if ((argc == 4 || argc == 5) && std::strcmp(argv[1], "--load-loop") == 0) {
        std::vector<double> ms, thread;
        for (int i = std::atoi(argv[3]); i > 0; --i) {
            auto kept = std::make_unique<TVrnkContainer>();
            TVrnkContainer& c = *kept;
            if (argc == 5)
                c.LoadThreads = std::atoi(argv[4]);
            timespec t0{}, t1{};
            ::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t0);
            Stopwatch watch;
            try {
                c.LoadConfigFolder(argv[2]);
            } catch (const std::exception& e) {
                // A clean end, as the program shows it (the model's texts are Windows-1251).
                std::printf("load error: %s\n", e.what());
                return 1;
            }
            ms.push_back(watch.Stop().wall);
            ::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t1);
            thread.push_back((t1.tv_sec - t0.tv_sec) * 1000.0 + (t1.tv_nsec - t0.tv_nsec) / 1e6);
            benchmark::DoNotOptimize(c.ItemCount());
            Release(kept);  // each load from a heap like a fresh program's
        }
        std::printf("median load %.1f ms, of it %.1f ms on the loading thread's processor\n", Median(ms), Median(thread));
        return 0;
    }
    // --outcomes CONFIG N: N loads on each thread count, compared with one thread's.
    if (argc == 4 && std::strcmp(argv[1], "--outcomes") == 0)
        return Outcomes(argv[2], std::max(1, std::atoi(argv[3])));
    // --real-shaped FOLDER N: writes a folder shaped like real data whose load reads N ".ltx" files.
    if (argc == 4 && std::strcmp(argv[1], "--real-shaped") == 0) {
        std::printf("%s\n", GenerateRealShapedFolder(argv[2], std::atoi(argv[3])).Summary().c_str());
        return 0;
    }
    // --dump FOLDER [SCALE]: generates a folder at that scale (unless SCALE is
    // left out) and prints the model of its load.
    if ((argc == 3 || argc == 4) && std::strcmp(argv[1], "--dump") == 0) {
        if (argc == 4)
            GenerateGameFolder(argv[2], std::atof(argv[3]));
        return Dump(argv[2]);
    }

    // Our own arguments: the work folder and --rounds=N; the rest is Google Benchmark's.
    std::string work = "/tmp/vrnk_bench";
    int rounds = 7;
    std::vector<char*> rest{argv[0]};
    for (int i = 1; i < argc; ++i) {
        if (std::strncmp(argv[i], "--rounds=", 9) == 0)
            rounds = std::max(1, std::atoi(argv[i] + 9));
        else if (argv[i][0] != '-')
            work = argv[i];
        else
            rest.push_back(argv[i]);
    }
    int restCount = static_cast<int>(rest.size());

    std::cout << "Generating the folders under " << work << " ...\n" << std::flush;
    const Folder scale1 = Generate(work + "/scale1", 1.0);
    const Folder scale2 = Generate(work + "/scale2", 2.0);
    const Folder scale4 = Generate(work + "/scale4", 4.0);
    const Folder allLf = Generate(work + "/scale1_lf", 1.0, TLineEnds::AllLf);
    const Folder allCrLf = Generate(work + "/scale1_crlf", 1.0, TLineEnds::AllCrLf);
    const Folder small = Generate(work + "/small", 0.004);
    // Shaped like the data users load: a small folder and a large one.
    const Folder real150 = Listed(GenerateRealShapedFolder(work + "/real150", 148));
    const Folder real2700 = Listed(GenerateRealShapedFolder(work + "/real2700", 2700));
    // The generated files go to disk first, so that no save's fsync waits for them.
    ::sync();

    // --- the rounds: each measurement once per round, the order turning ---
    std::map<std::string, std::vector<double>> t, cpu;  // milliseconds per round, by name
    auto put = [&](const std::string& name, Times times) {
        t[name].push_back(times.wall);
        cpu[name].push_back(times.cpu);
    };
    std::unique_ptr<TVrnkContainer> kept;
    int saveValue = 0;
    std::vector<std::pair<std::string, std::function<void()>>> steps = {
        {"floor_read_bytes", [&] { Stopwatch w; benchmark::DoNotOptimize(ReadAllBytes(scale1.files)); put("floor_read_bytes", w.Stop()); }},
        {"inih_parse", [&] { Stopwatch w; benchmark::DoNotOptimize(InihParseAll(scale1.files)); put("inih_parse", w.Stop()); }},
        {"container_load", [&] {
             put("container_load", TimeLoad(scale1, kept));
             // The first save after a load, then a save after it.
             put("save_first", TimeSave(*kept, ++saveValue % 2));
             put("save_again", TimeSave(*kept, ++saveValue % 2));
             Release(kept);
         }},
        {"container_load_scale2", [&] { put("container_load_scale2", TimeLoad(scale2, kept)); Release(kept); }},
        {"container_load_scale4", [&] { put("container_load_scale4", TimeLoad(scale4, kept)); Release(kept); }},
        {"container_load_lf", [&] { put("container_load_lf", TimeLoad(allLf, kept)); Release(kept); }},
        {"container_load_crlf", [&] { put("container_load_crlf", TimeLoad(allCrLf, kept)); Release(kept); }},
        {"line_reader_lf", [&] { Stopwatch w; benchmark::DoNotOptimize(ReadAllLines(allLf.files)); put("line_reader_lf", w.Stop()); }},
        {"line_reader_crlf", [&] { Stopwatch w; benchmark::DoNotOptimize(ReadAllLines(allCrLf.files)); put("line_reader_crlf", w.Stop()); }},
        {"small", [&] {
             std::unique_ptr<TVrnkContainer> c;
             TimeLoad(small, c);
             put("save_first_small", TimeSave(*c, ++saveValue % 2));
             put("save_again_small", TimeSave(*c, ++saveValue % 2));
         }},
    };
    // One round to warm the caches, not counted.
    for (auto& [name, fn] : steps)
        fn();
    t.clear();
    cpu.clear();
    std::cout << "Measuring " << rounds << " rounds ...\n" << std::flush;
    for (int r = 0; r < rounds; ++r)
        for (size_t i = 0; i < steps.size(); ++i)
            steps[(i + static_cast<size_t>(r) * 3) % steps.size()].second();

    // Each real-sized folder in a process of its own (see RealSizedRounds).
    for (const char* folder : {"real150", "real2700"}) {
        std::istringstream lines(RunChild(argv[0], {"--real-sized", work, folder, std::to_string(rounds)}));
        std::string name;
        Times times{};
        while (lines >> name >> times.wall >> times.cpu)
            put(name, times);
    }

    auto ratioOf = [&](std::map<std::string, std::vector<double>>& m, const std::string& a, const std::string& b) {
        const auto &x = m[a], &y = m[b];
        std::vector<double> per;
        for (size_t i = 0; i < std::min(x.size(), y.size()); ++i)
            if (y[i] > 0)
                per.push_back(x[i] / y[i]);
        return Median(per);
    };
    auto ratio = [&](const std::string& a, const std::string& b) { return ratioOf(t, a, b); };
    auto cpuRatio = [&](const std::string& a, const std::string& b) { return ratioOf(cpu, a, b); };

    // --- the rest through Google Benchmark ---
    auto add = [](const std::string& name, auto fn) {
        benchmark::RegisterBenchmark(name.c_str(), fn)
            ->Repetitions(3)
            ->ReportAggregatesOnly(true)
            ->Unit(benchmark::kMillisecond)
            ->UseRealTime();
    };
    add("string_tables", [&](benchmark::State& st) {
        for (auto _ : st) {
            TVRNKDictionary d;
            d.LoadStringTables(scale1.Config() + "system.ltx");
        }
    });
    add("dialog_model", [&](benchmark::State& st) {
        TVRNKDictionary d;
        d.LoadStringTables(scale1.Config() + "system.ltx");
        for (auto _ : st) {
            TDialogContainer dialogs;
            dialogs.SetDictionary(&d);
            dialogs.SetBasePath(scale1.info.Folder + "/config");
            dialogs.LoadFromConfig(scale1.Config() + "system.ltx");
            benchmark::DoNotOptimize(dialogs.CharacterCount());
        }
    });
    // The object tree built over the loaded folder, as the window builds it.
    auto tree = [&](bool list) {
        return [&, list](benchmark::State& st) {
            TVrnkContainer c;
            c.LoadConfigFolder(scale1.Config());
            TVRNKDictionary d;
            TDialogContainer dialogs;
            TObjectTreeModel model;
            model.SetModels(&c, &d, &dialogs);
            for (auto _ : st) {
                list ? model.BuildObjectList() : model.BuildObjectTree();
                benchmark::DoNotOptimize(model.NodeCount());
            }
            model.Clear();
        };
    };
    add("tree_build_list", tree(true));
    add("tree_build_tree", tree(false));

    benchmark::Initialize(&restCount, rest.data());
    Collector collector;
    benchmark::RunSpecifiedBenchmarks(&collector);

    auto memoryProbe = [&](const Folder& f, bool warm) {
        return RunProbe(argv[0], {"--memory-probe", f.Config(), "0", warm ? small.Config() : ""});
    };
    const double memoryKiB = memoryProbe(scale1, true);
    const double memoryReal150KiB = memoryProbe(real150, true);
    const double memoryReal2700KiB = memoryProbe(real2700, true);
    const double memoryReal150ColdKiB = memoryProbe(real150, false);
    const double started = MonotonicMs();
    const double painted = RunProbe(argv[0], {"--painted-tree-probe", scale1.info.Folder + "/"});
    const double paintedMs = painted > 0 ? painted - started : -1;

    std::printf("\nFolder at scale 1: %s\n", scale1.info.Summary().c_str());
    std::printf("Folder at scale 2: %s\n", scale2.info.Summary().c_str());
    std::printf("Folder at scale 4: %s\n", scale4.info.Summary().c_str());
    std::printf("All LF, scale 1:   %s\n", allLf.info.Summary().c_str());
    std::printf("All CR LF:         %s\n", allCrLf.info.Summary().c_str());
    std::printf("Small folder:      %s\n", small.info.Summary().c_str());
    for (const Folder* real : {&real150, &real2700})
        std::printf("Real-shaped, %zu loaded (%llu KiB): %s\n", real->files.size(),
                    static_cast<unsigned long long>(real->loadedBytes / 1024), real->info.Summary().c_str());
    std::printf("\n");
    std::printf("%-24s %10s %10s   (%d rounds)\n", "median", "ms", "cpu ms", rounds);
    for (const auto& [name, v] : t)
        std::printf("%-24s %10.3f %10.3f\n", name.c_str(), Median(v), Median(cpu[name]));
    for (const auto& [name, ms] : collector.Medians)
        std::printf("%-24s %10.3f\n", name.c_str(), ms);
    std::printf("%-24s %10.3f   (start of the program to the painted tree, scale 1)\n", "painted_tree", paintedMs);
    std::printf("memory added by the load %7.0f KiB (scale 1), %.0f KiB (real-shaped 150), %.0f KiB (real-shaped 2,700);\n"
                "  in a process that loaded nothing before: %.0f KiB (real-shaped 150)\n\n",
                memoryKiB, memoryReal150KiB, memoryReal2700KiB, memoryReal150ColdKiB);

    auto memoryRatio = [](double kiB, const Folder& f) {
        return kiB < 0 ? -1.0 : kiB * 1024.0 / static_cast<double>(f.loadedBytes);
    };
    auto perLoad = [&](const char* name) {
        return collector.Medians.count(name) ? collector.Medians[name] / Median(t["container_load"]) : -1.0;
    };
    struct Target {
        const char* what;
        double value;    // by elapsed time; the result
        double cpuValue; // by processor time; -1 when not measured so
        double limit;
        bool counts;  // a target of the folder load; the others are shown for reference
    } targets[] = {
        {"container load / reading the bytes, scale 1", ratio("container_load", "floor_read_bytes"), cpuRatio("container_load", "floor_read_bytes"), 8.0, true},
        {"container load / inih, do-nothing callback", ratio("container_load", "inih_parse"), cpuRatio("container_load", "inih_parse"), 0.8, true},
        {"growth by time, scale 1 -> 2", ratio("container_load_scale2", "container_load"), cpuRatio("container_load_scale2", "container_load"), 2.1, true},
        {"growth by time, scale 2 -> 4", ratio("container_load_scale4", "container_load_scale2"), cpuRatio("container_load_scale4", "container_load_scale2"), 2.1, true},
        {"first save after a load, scale 1 / small", ratio("save_first", "save_first_small"), cpuRatio("save_first", "save_first_small"), 2.0, true},
        {"memory added / .ltx bytes, scale 1", memoryRatio(memoryKiB, scale1), -1, 3.0, true},
        {"real-shaped 150 files: load / inih", ratio("load_real150", "inih_real150"), cpuRatio("load_real150", "inih_real150"), 0.8, true},
        {"real-shaped 2,700 files: load / inih", ratio("load_real2700", "inih_real2700"), cpuRatio("load_real2700", "inih_real2700"), 0.8, true},
        {"  the same on one thread, 150 files", ratio("load_real150_1thread", "inih_real150"), cpuRatio("load_real150_1thread", "inih_real150"), 1e9, false},
        {"  the same on one thread, 2,700 files", ratio("load_real2700_1thread", "inih_real2700"), cpuRatio("load_real2700_1thread", "inih_real2700"), 1e9, false},
        {"real-shaped 150: default threads / one", ratio("load_real150", "load_real150_1thread"), cpuRatio("load_real150", "load_real150_1thread"), 1.0, true},
        {"real-shaped 2,700: default threads / one", ratio("load_real2700", "load_real2700_1thread"), cpuRatio("load_real2700", "load_real2700_1thread"), 1.0, true},
        {"real-shaped 150: memory added / .ltx bytes", memoryRatio(memoryReal150KiB, real150), -1, 3.0, true},
        {"real-shaped 2,700: memory added / .ltx bytes", memoryRatio(memoryReal2700KiB, real2700), -1, 3.0, true},
        {"  150, code not yet in memory", memoryRatio(memoryReal150ColdKiB, real150), -1, 1e9, false},
        {"load of LF files / the same with CR LF", ratio("container_load_lf", "container_load_crlf"), cpuRatio("container_load_lf", "container_load_crlf"), 1.05, true},
        {"repeated save, scale 1 / small", ratio("save_again", "save_again_small"), cpuRatio("save_again", "save_again_small"), 2.0, false},
        {"line reader, LF files / CR LF files", ratio("line_reader_lf", "line_reader_crlf"), cpuRatio("line_reader_lf", "line_reader_crlf"), 1.05, false},
        {"tree build, list mode / container load", perLoad("tree_build_list"), -1, 1.0, false},
        {"tree build, tree mode / container load", perLoad("tree_build_tree"), -1, 1.0, false},
        {"painted tree / container load, scale 1", paintedMs > 0 ? paintedMs / Median(t["container_load"]) : -1, -1, 1e9, false},
    };
    std::printf("%-44s %8s %8s %8s  %s\n", "target (median of per-round ratios)", "elapsed", "cpu", "limit", "result");
    bool all = true;
    for (const auto& tg : targets) {
        bool pass = tg.value >= 0 && tg.value <= tg.limit;
        if (tg.counts)
            all = all && pass;
        char cpuText[32] = "-";
        if (tg.cpuValue >= 0)
            std::snprintf(cpuText, sizeof cpuText, "%.2f", tg.cpuValue);
        if (tg.limit >= 1e9)
            std::printf("%-44s %8.2f %8s %8s  %s\n", tg.what, tg.value, cpuText, "-", "(shown)");
        else
            std::printf("%-44s %8.2f %8s %8.2f  %s%s\n", tg.what, tg.value, cpuText, tg.limit, pass ? "PASS" : "FAIL",
                        tg.counts ? "" : " (reference)");
    }
    return all ? 0 : 1;
}
