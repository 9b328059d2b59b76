#include "platform/launcher.h"

#include <QDesktopServices>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStringList>
#include <QUrl>

namespace {
// File names and arguments are bytes in the local file-name encoding.
QString Local(const std::string& s)
{
    return QFile::decodeName(QByteArray::fromStdString(s));
}

class DesktopLauncher : public ILauncher {
public:
    bool StartProgram(const std::string& program,
                      const std::vector<std::string>& arguments) override
    {
        QStringList args;
        for (const std::string& a : arguments)
            args << Local(a);
        return QProcess::startDetached(Local(program), args);
    }

    bool OpenWithDefaultProgram(const std::string& fileName) override
    {
        return QDesktopServices::openUrl(
            QUrl::fromLocalFile(QFileInfo(Local(fileName)).absoluteFilePath()));
    }
};

DesktopLauncher g_desktopLauncher;
ILauncher* g_launcher = &g_desktopLauncher;
}  // namespace

ILauncher& Launcher()
{
    return *g_launcher;
}

LauncherOverride::LauncherOverride(ILauncher& launcher) : m_saved(g_launcher)
{
    g_launcher = &launcher;
}

LauncherOverride::~LauncherOverride()
{
    g_launcher = m_saved;
}

bool RecordingLauncher::StartProgram(const std::string& program,
                                     const std::vector<std::string>& arguments)
{
    Requests.push_back({program, arguments});
    return StartResult;
}

bool RecordingLauncher::OpenWithDefaultProgram(const std::string& fileName)
{
    Requests.push_back({std::string(), {fileName}});
    return OpenResult;
}
