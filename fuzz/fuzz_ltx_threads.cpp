// The reading ahead on helper threads: the input split at "\n%%\n" into 24
// files, "f0.ltx" to "f23.ltx", read from a top file that includes each of
// them, so that enough files wait for the helpers to start. The load on four
// threads must end as the load on one: the same model and files read, or
// the same error.
#include "FuzzCommon.h"

#include "common/LoadOutcome.h"
#include "model/typ_vrnkContainer.h"

#include <cstdio>
#include <cstdlib>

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
    const vrnk_test::Outcome one = vrnk_test::Load(first, folder, 1, false);
    const vrnk_test::Outcome four = vrnk_test::Load(first, folder, 4, false);
    if (one.result != four.result || one.read != four.read) {
        std::fprintf(stderr, "one thread:\n%s\nfour threads:\n%s\n", one.result.c_str(), four.result.c_str());
        std::abort();
    }
    return 0;
}
