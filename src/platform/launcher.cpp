#include "platform/launcher.h"

#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStringList>

#include <memory>
#include <utility>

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

    void OpenWithDefaultProgram(const std::string& fileName, TOpenDone whenDone) override
    {
        // The desktop's opener reports by its exit status whether any program
        // took the file, so it is waited for, without blocking: a detached start
        // would count as success even when nothing opens the file. The process
        // has no parent: one still running when the program ends is left alone.
        auto* process = new QProcess;
        process->setProgram(QStringLiteral("xdg-open"));
        process->setArguments({QFileInfo(Local(fileName)).absoluteFilePath()});
        process->setProcessChannelMode(QProcess::ForwardedChannels);
        auto done = std::make_shared<TOpenDone>(std::move(whenDone));
        auto report = [process, done](bool opened) {
            process->deleteLater();
            TOpenDone call = std::exchange(*done, {});
            if (call)
                call(opened);
        };
        QObject::connect(process, &QProcess::finished, process, [report](int code, QProcess::ExitStatus status) {
            report(status == QProcess::NormalExit && code == 0);
        });
        QObject::connect(process, &QProcess::errorOccurred, process, [report](QProcess::ProcessError error) {
            if (error == QProcess::FailedToStart)
                report(false);
        });
        process->start();
    }
};

}  // namespace

template <>
ILauncher& TReplaceable<ILauncher>::Real()
{
    static DesktopLauncher desktop;
    return desktop;
}
