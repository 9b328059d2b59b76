// What a load ended with, for comparing loads at different thread counts:
// the model it built or the error it raised, and the files it reported reading.
#pragma once

#include "common/DescriptorLimit.h"
#include "common/ModelDump.h"
#include "model/typ_vrnkContainer.h"

#include <exception>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace vrnk_test {

struct Outcome {
    std::string result;
    std::vector<std::string> read;
};

// LoadConfigFolder(top) with `folder`, else LoadFile(top); `root` is the
// folder the dump names files against. With `freeDescriptors` not negative,
// the load may open only that many files (the error is read afterwards, see
// DescriptorLimit).
inline Outcome Load(const std::string& top, const std::string& root, int threads, bool folder,
                    int freeDescriptors = -1)
{
    Outcome out;
    TVrnkContainer c;
    c.LoadThreads = threads;
    c.OnLoadFile = [&](TVrnkContainer*, const std::string& f, TVrnkContainer::TLoadStep step) {
        if (step == TVrnkContainer::TLoadStep::ReadFile)
            out.read.push_back(f);
    };
    std::exception_ptr raised;
    {
        std::optional<DescriptorLimit> limit;
        if (freeDescriptors >= 0)
            limit.emplace(freeDescriptors);
        try {
            folder ? c.LoadConfigFolder(top) : c.LoadFile(top);
        } catch (...) {
            raised = std::current_exception();
        }
    }
    try {
        if (raised)
            std::rethrow_exception(raised);
        std::ostringstream dump;
        DumpContainer(c, root, dump);
        out.result = dump.str();
    } catch (const ELoadTooLarge& e) {
        out.result = std::string("ELoadTooLarge: ") + e.what();
    } catch (const ELoadOutOfMemory& e) {
        out.result = std::string("ELoadOutOfMemory: ") + e.what();
    } catch (const std::exception& e) {
        out.result = std::string("other error: ") + e.what();
    }
    return out;
}

}  // namespace vrnk_test
