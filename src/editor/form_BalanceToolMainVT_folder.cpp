// The main window and its game folder: opening, reloading, saving, closing,
// the question before changes are lost, and the progress display of a load.
#include "editor/form_BalanceToolMainVT.h"

#include "editor/frm_GridToolFileDialog.h"
#include "editor/frm_IconEditor.h"
#include "editor/typ_ObjectTreeModel.h"
#include "model/class_dialogs.h"
#include "model/const_vrnkEditor.h"
#include "model/typ_DIBV5Bitmap.h"
#include "model/typ_UIImageProvider.h"
#include "model/typ_vrnkContainer.h"
#include "model/typ_vrnkDictionary.h"
#include "platform/iniFile.h"
#include "platform/messageText.h"
#include "platform/winPath.h"
#include "support/AppPath.h"
#include "support/Cursrmn.h"
#include "support/saveErrors.h"
#include "support/ui/ChldFrame.h"
#include "support/ui/ColoredProgressBar.h"
#include "support/ui/FormStorage.h"
#include "support/ui/dlg_message.h"

#include <QCoreApplication>
#include <QFile>
#include <QLabel>
#include <QTabWidget>

namespace {

std::string LocalPath(const QString& path)
{
    return QFile::encodeName(path).toStdString();
}

QString DisplayPath(const std::string& path)
{
    return QFile::decodeName(QByteArray::fromStdString(path));
}

// The key of the main window's INI section that holds the folder while it
// loads: a start that finds it set knows that the last load never finished.
constexpr const char* LoadingFolderKey = "LoadingFolder";

std::shared_ptr<TMemIniFile> ProgramIni()
{
    auto ini = TMemIniFile::Shared(AppName().IniFileName());
    ini->Refresh();
    return ini;
}

}  // namespace

void RAzedezoDivoViriDoviZE::ProcessPaintMessages()
{
    // Only the pending repaints run: no input, no timer, no queued call.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::UpdateRequest);
}

void RAzedezoDivoViriDoviZE::LoadProgressMessage(const QString& fileName)
{
    lblLoadProgress->setText(QStringLiteral("  Загрузка: %1 ...").arg(fileName));
    lblLoadProgress->update();
    ProcessPaintMessages();
}

void RAzedezoDivoViriDoviZE::ProgressStart(int max)
{
    lblLoadProgress->clear();
    ProgressBar->setValue(0);
    ProgressBar->setMaximum(max);
    ProgressBar->show();
    pnlLoadProgress->show();
    m_lastProgressTime.reset();
}

void RAzedezoDivoViriDoviZE::ProgressStep(int position)
{
    const std::int64_t now = Clock();
    if (m_lastProgressTime && now - *m_lastProgressTime < 100)
        return;
    ProgressBar->setValue(position);
    ProcessPaintMessages();
    m_lastProgressTime = now;
}

void RAzedezoDivoViriDoviZE::ProgressDone()
{
    ProgressBar->hide();
    pnlLoadProgress->hide();
}

bool RAzedezoDivoViriDoviZE::FolderHasObjects() const
{
    for (int i = 0; i < m_container->ItemCount(); ++i) {
        const std::uint8_t kind = m_container->GetItem(i)->GetKind();
        if (kind >= kindWeapon && kind <= kindTrade)
            return true;
    }
    return m_dialogs->CharacterCount() > 0;
}

void RAzedezoDivoViriDoviZE::LoadGameFolder(const QString& folder)
{
    pnlGamedata->clear();
    m_gameFolder = folder;
    ForgetChosenFolders();
    const std::string game = LocalPath(folder);
    lblLoadProgress->clear();
    try {
        // A folder that cannot be looked into is no missing "system.ltx": its
        // error ends the load as any other does.
        const std::string root = m_container->ConfigRoot(game);
        const std::string systemLtx = TWinPathResolver().Resolve(root + "system.ltx");
        if (!IsRegularFile(systemLtx)) {
            MessageDlg(QStringLiteral("Файл %1 не найден.").arg(QString::fromStdString(PathText(root + "system.ltx"))),
                       mtError, mbOKOnly);
            UpdateCaption();
            UpdateMenus();
            return;
        }
        // Set on disk before the first file is read and cleared however the
        // load ends, so that only a crash or a kill leaves it behind.
        SetLoadingFolder(folder);
        struct ClearMark {
            RAzedezoDivoViriDoviZE* window;
            ~ClearMark() { window->SetLoadingFolder(QString()); }
        } clearMark{this};
        THourGlass hourGlass;
        pnlLoadProgress->show();
        struct Cleanup {
            QWidget* panel;
            ~Cleanup() { panel->hide(); }
        } cleanup{pnlLoadProgress};
        ProcessPaintMessages();
        m_imageProvider->SetRoot(game);
        m_imageProvider->LoadFromConfig(systemLtx);
        m_dictionary->OnLoadFile = [this](TVRNKDictionary*, const std::string& f) { LoadProgressMessage(QString::fromStdString(PathText(f))); };
        m_dictionary->LoadStringTables(root + "localization.ltx");
        m_container->OnLoadFile = [this](TVrnkContainer*, const std::string& text, TVrnkContainer::TLoadStep) {
            LoadProgressMessage(QString::fromStdString(PathText(text)));
        };
        m_container->LoadGameFolder(game);
        m_dialogs->OnLoadFile = [this](TDialogContainer*, const std::string& f) { LoadProgressMessage(QString::fromStdString(PathText(f))); };
        m_dialogs->SetBasePath(root);
        m_dialogs->LoadFromConfig(systemLtx);
        LoadProgressMessage(QStringLiteral("Построение списка"));
        rbListClick();
        PageControl->setTabVisible(PageControl->indexOf(tabIcons), m_container->IconSheet != nullptr);
        IconFrame->SizeToSheet();
        UpdateCaption();
        UpdateMenus();
    } catch (...) {
        // The caption and the menus say the same of a load that failed half way
        // as of one that found no "system.ltx": its folder is the window's.
        UpdateCaption();
        UpdateMenus();
        throw;
    }

    // A folder is remembered only when it held something to show; the dialog
    // groups are always there and tell nothing.
    if (FolderHasObjects()) {
        pnlGamedata->setText(m_gameFolder);
        FormStorage->SaveFormPlacement();
    } else {
        MessageDlg(QStringLiteral("Возможно неверно указана папка с файлами игры."), mtWarning, mbOKOnly);
    }
    mnuLevelSet(nullptr);
}

void RAzedezoDivoViriDoviZE::SetLoadingFolder(const QString& folder)
{
    const auto ini = ProgramIni();
    if (folder.isEmpty())
        ini->DeleteKey(objectName().toStdString(), LoadingFolderKey);
    else
        ini->WriteString(objectName().toStdString(), LoadingFolderKey, LocalPath(folder));
    ini->UpdateFile();  // a settings file that cannot be written only loses the mark
}

QString RAzedezoDivoViriDoviZE::UnfinishedLoadFolder() const
{
    return DisplayPath(ProgramIni()->ReadString(objectName().toStdString(), LoadingFolderKey, ""));
}

void RAzedezoDivoViriDoviZE::ReopenGameFolder(const QString& folder)
{
    TreeModel->Clear();
    FreeAllFrames();
    FreeModels();
    UpdateCaption();
    CreateModels();
    TellUnreadSettings();
    PageControl->setTabVisible(PageControl->indexOf(tabIcons), false);
    ClearIconSelection();
    LoadGameFolder(folder);
}

void RAzedezoDivoViriDoviZE::CloseGameFolder()
{
    THourGlass hourGlass;
    TreeModel->Clear();
    // The frames go uncommitted, before the page switch could post them.
    FreeAllFrames();
    PageControl->setCurrentWidget(tabEdit);
    m_gameFolder.clear();
    ForgetChosenFolders();
    // The atlas provider stays: it empties itself at its next load.
    TreeModel->SetModels(nullptr, nullptr, nullptr);
    IconFrame->SetContainer(nullptr);
    m_dialogs.reset();
    m_dictionary.reset();
    m_container.reset();
    LastFoundNode = nullptr;
    SearchOptions = 0;
    CreateModels();
    PageControl->setTabVisible(PageControl->indexOf(tabIcons), false);
    ClearIconSelection();
    UpdateCaption();
    UpdateMenus();
}

bool RAzedezoDivoViriDoviZE::CancelForUnsaved()
{
    if (!UnsavedChanges())
        return false;
    return MessageDlg(QStringLiteral("Все несохраненные изменения будут потеряны. Продолжать?"), mtWarning,
                      mbYesNo) != mrYes;
}

void RAzedezoDivoViriDoviZE::mnuOpenClick()
{
    if (CancelForUnsaved())
        return;
    TFileDialogOptions options;
    options.Folder = true;
    options.Title = QStringLiteral("Выберите папку с распакованными файлами игры");
    QString chosen = ChooseOneFromGameFolder(this, options, m_gameFolder).value_or(QString());
    if (chosen.isEmpty())
        return;
    if (!chosen.endsWith('/'))
        chosen += '/';
    CloseGameFolder();
    LoadGameFolder(chosen);
}

void RAzedezoDivoViriDoviZE::mnuReloadClick()
{
    if (!CancelForUnsaved())
        ReopenGameFolder(m_gameFolder);
}

void RAzedezoDivoViriDoviZE::mnuCloseClick()
{
    if (!CancelForUnsaved())
        CloseGameFolder();
}

void RAzedezoDivoViriDoviZE::mnuSaveClick()
{
    THourGlass hourGlass;
    if (!PostAllFrames())
        return;
    // The string tables are written even when an ".ltx" file fails, and the
    // other way round: every failure is told in one message once all is tried.
    TSaveErrors errors;
    errors.Try({}, [this] { m_container->Save(); });
    errors.Try({}, [this] { m_dictionary->Save(); });
    RefreshEditFrame(nullptr);
    UpdateCaption();
    errors.RaiseAny();
}
