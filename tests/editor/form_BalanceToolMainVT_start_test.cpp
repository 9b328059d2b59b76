// The program's start with one of its own files there but unreadable: the
// window comes up, says once which file and why, and nothing the user does
// afterwards (the parameter sets' OK, closing the window) writes over it.
#include "common/ScriptedAnswerer.h"
#include "common/TempFolder.h"
#include "editor/form_BalanceToolMainVT.h"
#include "editor/form_ParamSet.h"
#include "editor/mainWindowSteps.h"
#include "model/typ_ParamSetStorage.h"
#include "model/typ_vrnkContainer.h"
#include "platform/besideProgram.h"
#include "platform/safeFile.h"
#include "platform/settingsFile.h"
#include "support/AppPath.h"
#include "support/typ_sysFlags.h"
#include "support/ui/dlg_message.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <functional>
#include <memory>

namespace {

namespace fs = std::filesystem;

// How the file is made unreadable: the system refuses to open it, as for a
// file of mode 000 to a user who is not root; or a folder stands at its name.
enum class TUnreadable { NoPermission, Folder };

struct StartFileCase {
    const char* name;
    std::string (*file)();  // its path in the settings folder in force
    const char* bytes;      // what it holds, as the program would have written it
    TUnreadable how;
};

// Test output names a case by its name, not by its bytes.
void PrintTo(const StartFileCase& c, std::ostream* os) { *os << c.name; }

std::string ParamSetFile() { return TParamSetStorage::GetFileName(); }
// The window's place, the panes, the level and the remembered folder.
std::string SettingsFile() { return AppName().IniFileName(); }
std::string DebugSwitchesFile() { return AppName().AppFile("debug_log.ini"); }

const char kParamSets[] = "[cost]\r\nsel=1\r\ndesc=\xD6\xE5\xED\xE0\r\n";  // Цена
const char kSettings[] = "[RAzedezoDivoViriDoviZE]\r\nWidth=900\r\nHeight=700\r\nmnuNovice.Checked=1\r\n";
const char kDebugSwitches[] = "[Settings]\r\nlogEnabled=1\r\n";

const StartFileCase kStartFiles[] = {
    {"ParamSetsWithoutPermission", ParamSetFile, kParamSets, TUnreadable::NoPermission},
    {"ParamSetsWithAFolderInPlace", ParamSetFile, kParamSets, TUnreadable::Folder},
    {"SettingsWithoutPermission", SettingsFile, kSettings, TUnreadable::NoPermission},
    {"SettingsWithAFolderInPlace", SettingsFile, kSettings, TUnreadable::Folder},
    {"DebugSwitchesWithoutPermission", DebugSwitchesFile, kDebugSwitches, TUnreadable::NoPermission},
    {"DebugSwitchesWithAFolderInPlace", DebugSwitchesFile, kDebugSwitches, TUnreadable::Folder},
};

// What stands at the name: a folder's one file, or the file's bytes.
std::string StateOf(const std::string& path)
{
    if (fs::is_directory(path))
        return "folder holding " + TempFolder::ReadBytes(path + "/kept");
    return TempFolder::ReadBytes(path);
}

struct FaultHookReset {
    ~FaultHookReset() { SetFileFaultHook({}); }
};

class UnreadableStartFile : public ::testing::TestWithParam<StartFileCase> {
protected:
    // Clicks "Файл" - "Настройка параметров", and OK in the dialog once it is up.
    void ParamSetsOk(RAzedezoDivoViriDoviZE& w)
    {
        bool clicked = false;
        std::function<void()> ok = [&] {
            auto* form = qobject_cast<TParamSetForm*>(QApplication::activeModalWidget());
            if (!form || !form->isVisible()) {
                QTimer::singleShot(0, &w, ok);  // not shown yet
                return;
            }
            clicked = true;
            QTest::mouseClick(form->btnOK, Qt::LeftButton);
        };
        QTimer::singleShot(0, &w, ok);
        ClickFileMenu(w, w.mnuParamSet);
        EXPECT_TRUE(clicked);
        EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    }

    // Its own settings folder: the files of the other tests stay out of it.
    TempFolder beside;
    TGivenProgramPlace place{beside.Path()};
    ProgramPlaceOverride usePlace{place};
    TScriptedAnswerer answers;
    DialogAnswererOverride useAnswers{answers};
    FaultHookReset hookReset;
};

TEST_P(UnreadableStartFile, TheProgramStartsTellsItOnceAndNeverWritesItOver)
{
    const StartFileCase& c = GetParam();
    TakeUntoldUnreadSettingsFiles();  // what earlier tests left unread
    const std::string file = c.file();
    ASSERT_EQ(file.rfind(beside.Path(), 0), 0u) << file;
    std::string reason;
    if (c.how == TUnreadable::NoPermission) {
        beside.WriteBytes(fs::path(file).filename().string(), c.bytes);
        SetFileFaultHook([file](TFileStep step, const std::string& f) { return step == TFileStep::Open && f == file; },
                         EACCES);
        reason = std::strerror(EACCES);
    } else {
        beside.WriteBytes(fs::path(file).filename().string() + "/kept", c.bytes);
        reason = std::strerror(EISDIR);
    }
    const std::string before = StateOf(file);

    // As the program starts: the debug switches, then the window, shown.
    FreeSystemFlags();
    SystemFlags();
    auto w = std::make_unique<RAzedezoDivoViriDoviZE>(QStringList{});
    w->show();
    QCoreApplication::processEvents();
    EXPECT_TRUE(w->isVisible());
    ASSERT_EQ(answers.Requests.size(), 1u);
    const QString told = answers.Requests[0].Msg;
    EXPECT_EQ(answers.Requests[0].DlgType, mtWarning);
    EXPECT_TRUE(told.contains(QString::fromStdString(file))) << told.toStdString();
    EXPECT_TRUE(told.contains(QString::fromLocal8Bit(reason.c_str()))) << told.toStdString();
    EXPECT_EQ(told.count(QString::fromStdString(beside.Path())), 1) << told.toStdString();

    // The parameter sets' OK writes the ".prs" file; an unreadable one is
    // left as it is and the box says why. Nothing tells the start's box again.
    answers.Requests.clear();
    ParamSetsOk(*w);
    if (c.file == ParamSetFile) {
        ASSERT_EQ(answers.Requests.size(), 1u);
        EXPECT_EQ(answers.Requests[0].DlgType, mtError);
        EXPECT_TRUE(answers.Requests[0].Msg.contains(QString::fromStdString(file)))
            << answers.Requests[0].Msg.toStdString();
    } else {
        EXPECT_TRUE(answers.Requests.empty());
    }

    // Closing stores the window's state in the settings file.
    answers.Requests.clear();
    EXPECT_TRUE(w->close());
    w.reset();
    FreeSystemFlags();
    EXPECT_TRUE(answers.Requests.empty());
    EXPECT_EQ(StateOf(file), before);

    // Readable again, it is read at the next start, and nothing is told.
    SetFileFaultHook({});
    if (c.how == TUnreadable::Folder) {
        fs::remove_all(file);
        beside.WriteBytes(fs::path(file).filename().string(), c.bytes);
    }
    SystemFlags();
    w = std::make_unique<RAzedezoDivoViriDoviZE>(QStringList{});
    w->show();
    QCoreApplication::processEvents();
    EXPECT_TRUE(answers.Requests.empty());
    if (c.file == ParamSetFile)
        EXPECT_EQ(w->Container()->ParamSets.GetDescription("cost", 0), "\xD6\xE5\xED\xE0");
    else if (c.file == SettingsFile)
        EXPECT_TRUE(w->mnuNovice->isChecked());
    else
        EXPECT_TRUE(SystemFlags().logEnabled);
    w.reset();
    FreeSystemFlags();
}

INSTANTIATE_TEST_SUITE_P(Files, UnreadableStartFile, ::testing::ValuesIn(kStartFiles),
                         [](const ::testing::TestParamInfo<StartFileCase>& info) {
                             return std::string(info.param.name);
                         });

}  // namespace
