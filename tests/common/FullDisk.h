// While alive, every write of a file (the safe write's temporary file beside
// it included) stops half way with "No space left on device", through the
// save fault hook.
#pragma once

#include "platform/safeFile.h"

#include <cerrno>
#include <string>

class FullDisk {
public:
    explicit FullDisk(const std::string& file)
    {
        SetFileFaultHook([file](TFileStep step, const std::string& name) {
            return step == TFileStep::Write && name.rfind(file, 0) == 0;
        }, ENOSPC);
    }
    ~FullDisk() { SetFileFaultHook({}); }
    FullDisk(const FullDisk&) = delete;
    FullDisk& operator=(const FullDisk&) = delete;
};
