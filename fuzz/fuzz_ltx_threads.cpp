// The reading ahead on helper threads: the input split at "\n%%\n" into 24
// files, "f0.ltx" to "f23.ltx", read from a top file that includes each of
// them, so that enough files wait for the helpers to start. The load on four
// threads must end as the load on one: the same model and files read, or
// the same error.
#include "FuzzCommon.h"

#include "common/ModelDump.h"
#include "model/typ_vrnkContainer.h"

#include <cstdio>
#include <cstdlib>
#include <sstream>

namespace {

std::string Load(const std::string& top, const std::string& folder, int threads)
{
    TVrnkContainer c;
    c.LoadThreads = threads;
    std::string out;
    c.OnLoadFile = [&](TVrnkContainer*, const std::string& f, TVrnkContainer::TLoadStep) { out += f + "\n"; };
    try {
        c.LoadFile(top);
        std::ostringstream dump;
        vrnk_test::DumpContainer(c, folder, dump);
        out += dump.str();
    } catch (const std::exception& e) {
        out += std::string("error: ") + e.what();
    }
    return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    constexpr size_t files = 24;
    const std::string folder = fuzz::FreshFolder("ltx_threads");
    const auto parts = fuzz::Split(fuzz::AsText(data, size), files);
    std::string top;
    for (size_t i = 0; i < files; ++i) {
        const std::string name = "f" + std::to_string(i) + ".ltx";
        fuzz::WriteFile(folder, "config/" + name, parts[i]);
        top += "#include \"" + name + "\"\r\n";
    }
    const std::string first = fuzz::WriteFile(folder, "config/system.ltx", top);
    const std::string one = Load(first, folder, 1);
    const std::string four = Load(first, folder, 4);
    if (one != four) {
        std::fprintf(stderr, "one thread:\n%s\nfour threads:\n%s\n", one.c_str(), four.c_str());
        std::abort();
    }
    return 0;
}
