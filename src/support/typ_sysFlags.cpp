/*
 * Holds the process's debug switches in one object made on demand. SystemFlags makes the object
 * and loads it on its first call. FreeSystemFlags calls StoreErrLogSettings and then drops the
 * object, so a later SystemFlags call makes and loads a new one.
 */
#include "support/typ_sysFlags.h"

#include "platform/besideProgram.h"
#include "platform/iniFile.h"
#include "support/AppPath.h"

#include <memory>

namespace {
std::unique_ptr<TSystemFlags> g_flags;
const char* const kSection = "Settings";
}  // namespace

TSystemFlags::TSystemFlags() : logPath(UserStateFolder()) {}

void TSystemFlags::Load()
{
    Load(AppName().AppFile("debug_log.ini"));
}

void TSystemFlags::Load(const std::string& FileName)
{
    const TMemIniFile ini(FileName);
    // Each flag is read through this table of key and member pointer. A key that is missing reads
    // as false, so Load also resets any flag the file does not name.
    struct {
        const char* key;
        bool TSystemFlags::*flag;
    } const flags[] = {
        {"logEnabled", &TSystemFlags::logEnabled},
        {"logCodesite", &TSystemFlags::logCodesite},
        {"logPassedAsserts", &TSystemFlags::logPassedAsserts},
        {"logToDebugStr", &TSystemFlags::logToDebugStr},
        {"ExceptionAssert", &TSystemFlags::ExceptionAssert},
        {"LogMemoryUsage", &TSystemFlags::LogMemoryUsage},
        {"logGDI", &TSystemFlags::logGDI},
        {"logDiskSpace", &TSystemFlags::logDiskSpace},
        {"logTasks", &TSystemFlags::logTasks},
        {"logElapsed", &TSystemFlags::logElapsed},
    };
    for (const auto& f : flags)
        this->*f.flag = ini.ReadBool(kSection, f.key, false);
    // "ERR" marks a missing key, so the folder set by the constructor stays. An empty value in the
    // file does replace that folder.
    std::string path = ini.ReadString(kSection, "logPath", "ERR");
    if (path != "ERR")
        logPath = path;
}

TSystemFlags& SystemFlags()
{
    if (!g_flags) {
        g_flags = std::make_unique<TSystemFlags>();
        g_flags->Load();
    }
    return *g_flags;
}

void FreeSystemFlags()
{
    if (g_flags) {
        g_flags->StoreErrLogSettings();
        g_flags.reset();
    }
}
