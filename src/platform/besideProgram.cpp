/*
 * Finds the executable and the folders that take the program's files, settings and logs. Every
 * folder query first asks the place in force, TReplaceable<IProgramPlace>::Current(), for its own
 * folder, and a non-empty one wins outright. Otherwise the executable's file name picks the
 * product subfolder under the XDG configuration or state home. BesideProgramFileOf prefers a file
 * already lying beside the executable.
 */
#include "platform/besideProgram.h"

#include "platform/asciiText.h"
#include "platform/winPath.h"

#include <QDir>
#include <QStandardPaths>

#include <cstdlib>
#include <filesystem>

namespace fs = std::filesystem;

namespace {
std::string OwnFolder()
{
    return TReplaceable<IProgramPlace>::Current().OwnFolder();
}

std::string RunningProgramFile()
{
    std::error_code ec;
    // On Linux /proc/self/exe links to the running executable; a failure sets ec instead of
    // throwing, giving the empty path.
    auto p = fs::read_symlink("/proc/self/exe", ec);
    return ec ? std::string() : p.string();
}

class TRunningProgramPlace : public IProgramPlace {
public:
    std::string ProgramFile() const override { return RunningProgramFile(); }
    std::string OwnFolder() const override { return std::string(); }
};

// The program file's name without extension, in ASCII lower case.
std::string ProductOf(const std::string& exePath)
{
    const std::string name = AsciiLowerCase(fs::path(exePath).stem().string());
    // An empty stem, as from an empty executable path, falls back to a fixed name so the folder
    // never ends in "Brenk//".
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
    // Only an absolute value counts, as the XDG base directory rules ask; otherwise the
    // home-relative default is used.
    if (v && *v == '/')
        return WithSlash(v);
    return WithSlash(QDir::homePath().toStdString()) + underHome;
}
}  // namespace

template <>
IProgramPlace& TReplaceable<IProgramPlace>::Real()
{
    static TRunningProgramPlace running;
    return running;
}

std::string TGivenProgramPlace::ProgramFile() const
{
    return m_programFile.empty() ? RunningProgramFile() : m_programFile;
}

std::string ProgramFilePath()
{
    return TReplaceable<IProgramPlace>::Current().ProgramFile();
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
    std::string folder = OwnFolder();
    if (!folder.empty())
        return WithSlash(folder);
    return MadeFolder(UserConfigFolderOf(ProgramFilePath()));
}

std::string BesideProgramFileOf(const std::string& exePath, const std::string& name)
{
    std::string folder = OwnFolder();
    if (!folder.empty())
        return WithSlash(folder) + name;
    if (!exePath.empty()) {
        std::error_code ec;
        const fs::path portable = fs::path(exePath).parent_path() / name;
        // Errors from the existence check count as no file, which leads to the configuration
        // folder.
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
    std::string folder = OwnFolder();
    if (!folder.empty())
        return WithSlash(folder);
    return HomeSubfolder("XDG_STATE_HOME", ".local/state/") + "Brenk/" + ProductOf(ProgramFilePath()) + "/";
}
