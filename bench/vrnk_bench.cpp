// Load and save speed of the model on a large generated game folder, measured
// side by side with the floor (reading the bytes) and a plain INI tokenizer,
// and a summary of the targets with PASS or FAIL.
#include "bench/vrnk_gen.h"

#include "editor/typ_ObjectTreeModel.h"

#include "model/class_dialogs.h"
#include "model/typ_vrnkContainer.h"
#include "model/typ_vrnkDictionary.h"
#include "support/FileNames.h"
#include "support/filehelper.h"

#include <benchmark/benchmark.h>
#include <ini.h>

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>

namespace fs = std::filesystem;

namespace {

std::vector<std::string> LtxFiles(const std::string& folder)
{
    std::vector<std::string> files;
    for (const auto& e : fs::recursive_directory_iterator(folder + "/config"))
        if (e.is_regular_file() && e.path().extension() == ".ltx")
            files.push_back(e.path().string());
    std::sort(files.begin(), files.end());
    return files;
}

void LoadContainer(TVrnkContainer& c, const std::string& folder)
{
    c.LoadConfigFolder(folder + "/config/");
}

// Peak resident size in KiB (VmHWM), which only grows.
long PeakRssKiB()
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmHWM:", 0) == 0)
            return std::stol(line.substr(6));
    return -1;
}
long CurrentRssKiB()
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmRSS:", 0) == 0)
            return std::stol(line.substr(6));
    return -1;
}

// Runs in a fresh child process so that nothing earlier inflates the peak.
long MeasureLoadMemoryKiB(const char* self, const std::string& folder)
{
    int pipeFd[2];
    if (::pipe(pipeFd) != 0)
        return -1;
    pid_t pid = ::fork();
    if (pid == 0) {
        ::dup2(pipeFd[1], STDOUT_FILENO);
        ::execl(self, self, "--memory-probe", folder.c_str(), static_cast<char*>(nullptr));
        ::_exit(127);
    }
    ::close(pipeFd[1]);
    char buffer[64] = {};
    ssize_t n = ::read(pipeFd[0], buffer, sizeof buffer - 1);
    ::close(pipeFd[0]);
    int status = 0;
    ::waitpid(pid, &status, 0);
    return n > 0 ? std::atol(buffer) : -1;
}

int MemoryProbe(const std::string& folder)
{
    long before = CurrentRssKiB();
    TVrnkContainer c;
    LoadContainer(c, folder);
    long after = PeakRssKiB();
    std::printf("%ld\n", after - before);
    return 0;
}

// Every benchmark's median time in milliseconds, by name.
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
    if (argc == 3 && std::strcmp(argv[1], "--memory-probe") == 0)
        return MemoryProbe(argv[2]);

    const std::string work = argc > 1 && argv[1][0] != '-' ? argv[1] : "/tmp/vrnk_bench";
    std::cout << "Generating the folders under " << work << " ...\n";
    const TGeneratedFolder large = GenerateGameFolder(work + "/scale1", 1.0);
    const TGeneratedFolder large2 = GenerateGameFolder(work + "/scale2", 2.0);
    const TGeneratedFolder small = GenerateGameFolder(work + "/small", 0.004);
    const auto files = LtxFiles(large.Folder);
    // The generated files go to disk first, so that no save's fsync waits for them.
    ::sync();

    auto add = [](const std::string& name, auto fn) {
        benchmark::RegisterBenchmark(name.c_str(), fn)
            ->Repetitions(5)
            ->ReportAggregatesOnly(true)
            ->Unit(benchmark::kMillisecond)
            ->UseRealTime();
    };
    add("floor_read_bytes", [&](benchmark::State& st) {
        for (auto _ : st) {
            std::string bytes, error;
            size_t total = 0;
            for (const auto& f : files) {
                ReadWholeFile(f, bytes, error);
                total += bytes.size();
            }
            benchmark::DoNotOptimize(total);
        }
    });
    add("inih_parse", [&](benchmark::State& st) {
        for (auto _ : st)
            for (const auto& f : files)
                ini_parse(f.c_str(), [](void*, const char*, const char*, const char*) { return 1; }, nullptr);
    });
    add("line_reader", [&](benchmark::State& st) {
        for (auto _ : st) {
            std::string line;
            for (const auto& f : files) {
                TStringFile file(f, TStringFile::fmOpenRead);
                while (!file.Eof())
                    file.ReadLine(line);
            }
        }
    });
    auto load = [](const TGeneratedFolder* g) {
        return [g](benchmark::State& st) {
            for (auto _ : st) {
                auto c = std::make_unique<TVrnkContainer>();
                LoadContainer(*c, g->Folder);
                benchmark::DoNotOptimize(c->ItemCount());
                // Freeing the model is not part of loading it.
                st.PauseTiming();
                c.reset();
                st.ResumeTiming();
            }
        };
    };
    add("container_load", load(&large));
    add("container_load_scale2", load(&large2));
    add("string_tables", [&](benchmark::State& st) {
        for (auto _ : st) {
            TVRNKDictionary d;
            d.LoadStringTables(large.Folder + "/config/system.ltx");
        }
    });
    add("dialog_model", [&](benchmark::State& st) {
        TVRNKDictionary d;
        d.LoadStringTables(large.Folder + "/config/system.ltx");
        for (auto _ : st) {
            TDialogContainer dialogs;
            dialogs.SetDictionary(&d);
            dialogs.SetBasePath(large.Folder + "/config");
            dialogs.LoadFromConfig(large.Folder + "/config/system.ltx");
            benchmark::DoNotOptimize(dialogs.CharacterCount());
        }
    });
    auto save = [](const TGeneratedFolder* g) {
        return [g](benchmark::State& st) {
            TVrnkContainer c;
            LoadContainer(c, g->Folder);
            TVRNKItemBase* target = c.FindItem(kSaveTargetSection);
            int n = 0;
            for (auto _ : st) {
                target->SetValue("value_7", std::to_string(++n % 2));
                c.Save();
            }
        };
    };
    // The object tree built over the loaded folder, as the window builds it.
    auto tree = [&](bool list) {
        return [&, list](benchmark::State& st) {
            TVrnkContainer c;
            LoadContainer(c, large.Folder);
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
    add("save_one_value_large", save(&large));
    add("save_one_value_small", save(&small));

    benchmark::Initialize(&argc, argv);
    Collector collector;
    benchmark::RunSpecifiedBenchmarks(&collector);

    const long memoryKiB = MeasureLoadMemoryKiB(argv[0], large.Folder);
    auto m = [&](const char* name) {
        auto it = collector.Medians.find(name);
        return it == collector.Medians.end() ? -1.0 : it->second;
    };
    // A ratio of two medians; -1 (a failure) when either was not measured.
    auto ratio = [&](const char* a, const char* b) {
        double x = m(a), y = m(b);
        return x < 0 || y <= 0 ? -1.0 : x / y;
    };
    struct Target {
        const char* what;
        double value;
        double limit;
    } targets[] = {
        {"container load / inih pass", ratio("container_load", "inih_parse"), 3.0},
        {"container load / reading the bytes", ratio("container_load", "floor_read_bytes"), 10.0},
        {"save one value, large / small folder", ratio("save_one_value_large", "save_one_value_small"), 2.0},
        {"memory added by the load / .ltx bytes", memoryKiB < 0 ? -1.0 : memoryKiB * 1024.0 / static_cast<double>(large.LtxBytes), 4.0},
        {"container load, scale 2 / scale 1", ratio("container_load_scale2", "container_load"), 2.2},
        {"tree build, list mode / container load", ratio("tree_build_list", "container_load"), 1.0},
        {"tree build, tree mode / container load", ratio("tree_build_tree", "container_load"), 1.0},
    };
    std::printf("\nFolder at scale 1: %s\n", large.Summary().c_str());
    std::printf("Folder at scale 2: %s\n", large2.Summary().c_str());
    std::printf("Small folder:      %s\n\n", small.Summary().c_str());
    std::printf("%-22s %12s\n", "median", "ms");
    for (const auto& [name, ms] : collector.Medians)
        std::printf("%-22s %12.3f\n", name.c_str(), ms);
    std::printf("memory added by load  %9ld KiB\n\n", memoryKiB);
    std::printf("%-40s %8s %8s  %s\n", "target", "ratio", "limit", "result");
    bool all = true;
    for (const auto& t : targets) {
        bool pass = t.value >= 0 && t.value <= t.limit;
        all = all && pass;
        std::printf("%-40s %8.2f %8.2f  %s\n", t.what, t.value, t.limit, pass ? "PASS" : "FAIL");
    }
    return all ? 0 : 1;
}
