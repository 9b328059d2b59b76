#include "platform/besideProgram.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

#include <filesystem>
#include <mutex>
#include <unistd.h>

namespace {
std::mutex g_mutex;
std::string g_override;

std::string WithSlash(std::string s)
{
    if (!s.empty() && s.back() != '/')
        s += '/';
    return s;
}
}  // namespace

std::string ProgramFilePath()
{
    std::error_code ec;
    auto p = std::filesystem::read_symlink("/proc/self/exe", ec);
    return ec ? std::string() : p.string();
}

std::string BesideProgramFolder()
{
    {
        std::lock_guard lock(g_mutex);
        if (!g_override.empty())
            return WithSlash(g_override);
    }
    std::string exe = ProgramFilePath();
    if (!exe.empty()) {
        std::string dir = std::filesystem::path(exe).parent_path().string();
        if (::access(dir.c_str(), W_OK) == 0)
            return WithSlash(dir);
    }
    QString cfg = QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation);
    if (cfg.isEmpty())
        cfg = QDir::homePath() + "/.config/VrnkEditor";
    QDir().mkpath(cfg);
    return WithSlash(cfg.toStdString());
}

std::string BesideProgramFile(const std::string& name)
{
    return BesideProgramFolder() + name;
}

void SetBesideProgramFolderOverride(const std::string& folder)
{
    std::lock_guard lock(g_mutex);
    g_override = folder;
}
