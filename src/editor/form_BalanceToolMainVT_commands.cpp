// The main window's commands on objects: search and find-next, the
// parameter-set dialog, deriving, cloning and deleting sections, adding them
// to the traders, adding files, reloading one object and opening its file.
#include "editor/form_BalanceToolMainVT.h"

#include "editor/form_ParamSet.h"
#include "editor/frm_GridToolFileDialog.h"
#include "editor/form_SearchObj.h"
#include "editor/typ_ObjectTreeModel.h"
#include "editor/typ_ObjectTreeView.h"
#include "model/class_dialogs.h"
#include "model/proc_ltxLine.h"
#include "model/typ_vrnkContainer.h"
#include "model/typ_vrnkDictionary.h"
#include "model/typ_vrnkItemBase.h"
#include "platform/cp1251.h"
#include "platform/iniFile.h"
#include "platform/launcher.h"
#include "support/AppPath.h"
#include "support/Cursrmn.h"
#include "support/Suport.h"
#include "support/ui/ChldFrame.h"
#include "support/ui/dlg_message.h"

#include <QAction>
#include <QFile>
#include <QFileInfo>
#include <QItemSelectionModel>
#include <QRegularExpression>
#include <QTimer>

#include <filesystem>

namespace {

bool FileExists(const std::string& fileName)
{
    std::error_code ec;
    return !fileName.empty() && std::filesystem::is_regular_file(fileName, ec);
}

}  // namespace

void RAzedezoDivoViriDoviZE::ConnectCommands()
{
    // Each command that asks something, or frees the frames, posts what is
    // typed before it does.
    ConnectPostingCommand(mnuSearch, [this] { mnuSearchClick(); });
    ConnectCommand(mnuFindNext, [this] { mnuFindNextClick(); });
    ConnectPostingCommand(mnuParamSet, [this] { mnuParamSetClick(); });
    ConnectPostingCommand(mnuAddFile, [this] { mnuAddFileClick(); });
    ConnectCommand(mnuOpenFile, [this] { mnuOpenFileClick(); });
    ConnectPostingCommand(mnuReloadItem, [this] { mnuReloadItemClick(); });
    ConnectPostingCommand(mnuInherit, [this] { mnuCloneClick(mnuInherit); });
    ConnectPostingCommand(mnuClone, [this] { mnuCloneClick(mnuClone); });
    ConnectPostingCommand(mnuDeleteItem, [this] { mnuDeleteItemClick(); });
    ConnectCommand(mnuAddTrade, [this] { mnuAddTradeClick(); });
}

// --- search --------------------------------------------------------------------

void RAzedezoDivoViriDoviZE::mnuSearchClick()
{
    TObjectSearchContext ctx{TreeModel, m_dictionary.get(), [this](TTreeNode* n) { FocusNode(n); }};
    SearchObject(this, ctx, SearchText, SearchOptions, LastFoundNode);
    UpdateMenus();
}

void RAzedezoDivoViriDoviZE::mnuFindNextClick()
{
    TObjectSearchContext ctx{TreeModel, m_dictionary.get(), [this](TTreeNode* n) { FocusNode(n); }};
    FindNextObject(ctx, SearchText, SearchOptions, LastFoundNode);
    UpdateMenus();
}

// --- parameter set -------------------------------------------------------------------

void RAzedezoDivoViriDoviZE::mnuParamSetClick()
{
    if (!ExecuteParamSet(this, m_container.get()))
        return;
    for (TChildFrame* f : AllFrames())
        if (f)
            f->LoadData(nullptr);
}

// --- sections ------------------------------------------------------------------------

void RAzedezoDivoViriDoviZE::mnuCloneClick(QAction* sender)
{
    TVRNKItemBase* source = GetFocusedItem();
    if (!source)
        return;
    const bool derive = sender == mnuInherit;
    const QString caption = Cp1251ToUnicode(TreeModel->NodeCaption(FocusedNode()));
    QString name = Cp1251ToUnicode(source->Name());
    if (!InputQuery((derive ? QStringLiteral("Наследовать от \"%1\"") : QStringLiteral("Клонировать из \"%1\""))
                        .arg(caption),
                    QStringLiteral("Название секции нового объекта:"), name))
        return;
    name = name.trimmed();
    // Valid names are Latin: a name that has no Windows-1251 form is invalid anyway.
    const std::string bytes = UnicodeToCp1251Lossy(name);
    if (name.isEmpty() || !IsValidSectionName(bytes)) {
        MessageDlg(QStringLiteral("Недопустимое название секции \"%1\".").arg(name), mtError, mbOKOnly);
        return;
    }
    if (m_container->FindItem(bytes)) {
        MessageDlg(QStringLiteral("Объект \"%1\" уже существует.").arg(name), mtWarning, mbOKOnly);
        return;
    }
    TVRNKItemBase* item =
        m_container->AddNewSection(*source, bytes, derive ? source->Name() : source->ParentsText, !derive);
    // Nothing is pending: the new section goes under its parents' first nodes.
    TObjectTreeModel::TPending pending(*m_container);
    for (int i = 0; i < m_container->ItemCount(); ++i)
        pending.Remove(m_container->GetItem(i));
    FocusNode(TreeModel->AddItemNode(item, &pending));
    UpdateCaption();
    UpdateMenus();
}

void RAzedezoDivoViriDoviZE::mnuDeleteItemClick()
{
    TVRNKItemBase* item = GetFocusedItem();
    if (!item || item->HeaderLine() != 0)
        return;
    if (item->HasHeirs) {
        MessageDlg(QStringLiteral("Объект \"%1\" имеет наследников.  Сначала удалите наследников.")
                       .arg(Cp1251ToUnicode(item->Name())),
                   mtWarning, mbOKOnly);
        return;
    }
    {
        THourGlass hourGlass;
        // The node the section's node hung under takes the focus: the section
        // it was derived from, or its group.
        TTreeNode* next = FocusedNode() ? FocusedNode()->Parent : nullptr;
        for (const TTreeNode* n = next; n && n->Data; n = n->Parent)
            if (n->Data->Object == item)
                next = n->Parent;
        if (next && !next->Data)
            next = nullptr;  // the invisible root
        // Whatever points at the section goes before it: its frame, the
        // comparison tables (a hidden one may still list it), its nodes and
        // the search position on one of them.
        FreeAllFrames();
        ClearIconSelection();
        for (const TTreeNode* n = LastFoundNode; n; n = n->Parent)
            if (n->Data && n->Data->Object == item) {
                LastFoundNode = nullptr;
                break;
            }
        if (next)
            FocusNode(next);
        else
            ObjectTree->selectionModel()->clear();
        TreeModel->RemoveObjectNodes(item);
        m_container->DeleteItem(item);
    }
    RefreshComparisonTab();
    // The new focus's frame at once, not after the tree's change delay.
    tmTreeChange->stop();
    ShowSelectedObject();
    UpdateCaption();
    UpdateMenus();
}

void RAzedezoDivoViriDoviZE::mnuAddTradeClick()
{
    TVRNKItemBase* item = GetFocusedItem();
    if (!item)
        return;
    {
        THourGlass hourGlass;
        m_container->AddToTraders(item);
    }
    UpdateCaption();
}

// --- files ---------------------------------------------------------------------------

void RAzedezoDivoViriDoviZE::mnuAddFileClick()
{
    TFileDialogOptions options;
    options.Multiple = true;
    options.Title = QStringLiteral("Выберите LTX Файл(ы)");
    options.Filters = {QStringLiteral("LTX Файлы (*.ltx)"), QStringLiteral("Все файлы (*.*)")};
    options.DefaultSuffix = QStringLiteral("ltx");
    const std::optional<QStringList> chosen = ChooseFromGameFolder(this, options, m_gameFolder);
    if (!chosen || chosen->isEmpty())
        return;
    const QStringList& files = *chosen;
    {
        THourGlass hourGlass;
        // Loading may turn sections into their kind's class and free the old
        // objects: nothing may point at a section while the files are read.
        FreeAllFrames();
        ClearIconSelection();
        TreeModel->Clear();
        LastFoundNode = nullptr;
        const QRegularExpression tradeFile(
            QRegularExpression::wildcardToRegularExpression(QStringLiteral("trade*.ltx")),
            QRegularExpression::CaseInsensitiveOption);
        for (const QString& file : files) {
            const std::string path = QFile::encodeName(file).toStdString();
            if (tradeFile.match(QFileInfo(file).fileName()).hasMatch())
                m_container->LoadTradeFile(path);
            else
                m_container->LoadFile(path);
        }
    }
    rbListClick();
    RefreshComparisonTab();
    UpdateCaption();
    UpdateMenus();
}

void RAzedezoDivoViriDoviZE::mnuReloadItemClick()
{
    TTreeNode* node = FocusedNode();
    TModelObject* object = GetFocusedObject();
    if (auto* item = dynamic_cast<TVRNKItemBase*>(object)) {
        if (item->IsModified() &&
            MessageDlg(QStringLiteral("Несохраненные изменения для \"%1\" будут потеряны. Продолжать?")
                           .arg(Cp1251ToUnicode(TreeModel->NodeCaption(node))),
                       mtWarning, mbYesNo) != mrYes)
            return;
        {
            THourGlass hourGlass;
            m_container->ReloadItem(item);
        }
        RefreshEditFrame(item);
        RefreshComparisonTab();
        UpdateCaption();
    } else if (auto* character = dynamic_cast<TCharacter*>(object)) {
        THourGlass hourGlass;
        // The dialog frames and the search position may point at the dialog nodes made anew.
        FreeObjectFrames();
        LastFoundNode = nullptr;
        m_dialogs->ReloadCharacter(character->ID);
        TreeModel->ReloadCharacterDialogs(node, character);
        ShowSelectedObject();
    } else if (auto* dialog = dynamic_cast<TDialog*>(object)) {
        {
            THourGlass hourGlass;
            FreeObjectFrames();
            m_dialogs->ReloadDialogAndLink(dialog->ID);
        }
        ShowSelectedObject();
    }
    UpdateMenus();
}

void RAzedezoDivoViriDoviZE::mnuOpenFileClick()
{
    TModelObject* object = GetFocusedObject();
    auto* item = dynamic_cast<TVRNKItemBase*>(object);
    auto* other = dynamic_cast<TDialogBase*>(object);
    if (!item && !other)
        return;
    const std::string ownFile = item ? item->FileName : other->FileName;
    const std::string editor = TMemIniFile::Shared(AppName().IniFileName())
                                   ->ReadString(ExternalEditorSection, ExternalEditorKey, "");
    // An editor that cannot be started leaves the file to the desktop's default program.
    if (FileExists(editor)) {
        if (auto* dialog = dynamic_cast<TDialog*>(other))
            // A dialog's texts live in a string table: the first one found opens too.
            for (int i = 0; i < dialog->PhraseCount(); ++i)
                if (const std::string file = m_dictionary->GetFileName(dialog->GetPhrase(i)->Text); FileExists(file)) {
                    Launcher().StartProgram(editor, {file});
                    break;
                }
        if (Launcher().StartProgram(editor, {ownFile}))
            return;
    }
    // Nothing may take the file: the opener's answer comes later, the window goes on meanwhile.
    OpenInWordpad(ownFile, [](const std::string& message) { ShowApplicationError(QString::fromUtf8(message)); });
}
