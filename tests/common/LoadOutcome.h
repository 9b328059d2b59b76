// What a load ended with, for comparing loads at different thread counts:
// the model it built or the error it raised, and the files it reported reading.
// A dump of the model that could not be made whole raises EDumpFailed out of
// Load (see ModelDump.h), so that no comparison goes on with it.
#pragma once

#include "common/DescriptorLimit.h"
#include "common/ModelDump.h"
#include "model/typ_vrnkContainer.h"

#include <exception>
#include <optional>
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
    if (!raised) {
        // A dump that fails raises EDumpFailed: it is no outcome of the load.
        out.result = DumpText(c, root);
        return out;
    }
    try {
        std::rethrow_exception(raised);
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
