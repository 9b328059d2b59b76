#include "platform/besideProgram.h"

#include "platform/asciiText.h"
#include "platform/winPath.h"

#include <QDir>
#include <QStandardPaths>

#include <cstdlib>
#include <filesystem>
#include <mutex>

namespace fs = std::filesystem;

namespace {
std::mutex g_mutex;
std::string g_override;
std::string g_programOverride;

std::string Override()
{
    std::lock_guard lock(g_mutex);
    return g_override;
}

// The program file's name without extension, in ASCII lower case.
std::string ProductOf(const std::string& exePath)
{
    const std::string name = AsciiLowerCase(fs::path(exePath).stem().string());
    return name.empty() ? std::string("vrnkeditor") : name;
}

std::string MadeFolder(const std::string& folder)
{
    QDir().mkpath(QString::fromStdString(folder));
    return folder;
}

std::string HomeSubfolder(const char* variable, const char* underHome)
{
    const char* v = std::getenv(variable);
    if (v && *v == '/')
        return WithSlash(v);
    return WithSlash(QDir::homePath().toStdString()) + underHome;
}
}  // namespace

std::string ProgramFilePath()
{
    {
        std::lock_guard lock(g_mutex);
        if (!g_programOverride.empty())
            return g_programOverride;
    }
    std::error_code ec;
    auto p = fs::read_symlink("/proc/self/exe", ec);
    return ec ? std::string() : p.string();
}

std::string UserConfigFolderOf(const std::string& exePath)
{
    QString config = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    if (config.isEmpty())
        config = QDir::homePath() + "/.config";
    return WithSlash(config.toStdString()) + "Brenk/" + ProductOf(exePath) + "/";
}

std::string BesideProgramFolder()
{
    std::string folder = Override();
    if (!folder.empty())
        return WithSlash(folder);
    return MadeFolder(UserConfigFolderOf(ProgramFilePath()));
}

std::string BesideProgramFileOf(const std::string& exePath, const std::string& name)
{
    std::string folder = Override();
    if (!folder.empty())
        return WithSlash(folder) + name;
    if (!exePath.empty()) {
        std::error_code ec;
        const fs::path portable = fs::path(exePath).parent_path() / name;
        if (fs::is_regular_file(portable, ec))
            return portable.string();
    }
    return MadeFolder(UserConfigFolderOf(exePath)) + name;
}

std::string BesideProgramFile(const std::string& name)
{
    return BesideProgramFileOf(ProgramFilePath(), name);
}

std::string UserStateFolder()
{
    std::string folder = Override();
    if (!folder.empty())
        return WithSlash(folder);
    return HomeSubfolder("XDG_STATE_HOME", ".local/state/") + "Brenk/" + ProductOf(ProgramFilePath()) + "/";
}

void SetBesideProgramFolderOverride(const std::string& folder)
{
    std::lock_guard lock(g_mutex);
    g_override = folder;
}

void SetProgramFilePathOverride(const std::string& path)
{
    std::lock_guard lock(g_mutex);
    g_programOverride = path;
}
