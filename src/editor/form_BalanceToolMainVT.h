// The program's main window: the object tree on the left, the pages of the
// focused object and of the comparison tables on the right. It owns the four
// models of the open game folder and every frame shown in it.
#pragma once

#include <QMainWindow>
#include <QPersistentModelIndex>
#include <QPointer>
#include <QStringList>

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

class QAction;
class QCheckBox;
class QFrame;
class QLabel;
class QMenu;
class QRadioButton;
class QScrollArea;
class QTabWidget;
class QTimer;
class QToolButton;
class QWidget;
class TBaseEditFrame;
class TBKSplitter;
class TChildFrame;
class TColoredProgressBar;
class TDialogAllFrame;
class TDialogContainer;
class TDialogFrame;
class TFormStorage;
class TGridToolFrame;
class TIconEditorFrame;
class TModelObject;
class TObjectTreeModel;
class TObjectTreeView;
class TUIImageProvider;
class TVRNKDictionary;
class TVRNKItemBase;
class TVrnkContainer;
class TWeaponArmorFrame;
class TWeaponMonsterFrame;
struct TTreeNode;

// The message boxes speak Russian: Yes, No, Cancel and the four titles.
void SetRussianMessageTexts();

// The window caption without a folder.
extern const char* const MainWindowTitle;

class RAzedezoDivoViriDoviZE : public QMainWindow {
    Q_OBJECT
public:
    // `arguments` are the command line's, without the program.
    explicit RAzedezoDivoViriDoviZE(QStringList arguments, QWidget* parent = nullptr);
    ~RAzedezoDivoViriDoviZE() override;

    // --- the models of the open folder (never null) ---
    TVrnkContainer* Container() const { return m_container.get(); }
    TDialogContainer* Dialogs() const { return m_dialogs.get(); }
    TVRNKDictionary* Dictionary() const { return m_dictionary.get(); }
    TUIImageProvider* ImageProvider() const { return m_imageProvider.get(); }
    // The open folder with a trailing "/"; empty when none.
    const QString& GameFolder() const { return m_gameFolder; }

    // --- the frames (owned; null when not shown) ---
    QPointer<TBaseEditFrame> EditFrame;
    QPointer<TDialogFrame> DialogFrame;
    QPointer<TDialogAllFrame> DialogAllFrame;
    QPointer<TGridToolFrame> GridToolFrame;
    QPointer<TWeaponArmorFrame> WeaponArmorFrame;
    QPointer<TWeaponMonsterFrame> WeaponMonsterFrame;

    // --- state of the search (the icon page keeps its selection itself) ---
    TTreeNode* LastFoundNode = nullptr;
    std::uint8_t SearchOptions = 0;
    QString SearchText;

    // --- components ---
    QWidget* pnlTree;
    TObjectTreeView* ObjectTree;
    TObjectTreeModel* TreeModel;
    QRadioButton* rbList;
    QRadioButton* rbTree;
    QCheckBox* cbxSelected;
    QCheckBox* cbxAllSection;
    QToolButton* btnRefresh;
    QWidget* Panel2;
    QTabWidget* PageControl;
    QWidget* tabEdit;
    QLabel* Label1;
    QLabel* pnlGamedata;  // its text is the remembered folder
    QWidget* tabIcons;
    TIconEditorFrame* IconFrame;  // the icon page, with the folder from start to end
    QScrollArea* ScrollBox;       // these four are IconFrame's
    QCheckBox* cbxShowAlpha;
    QWidget* tabGridTool;
    QWidget* tabWeaponArmor;
    QWidget* tabWeaponMonster;
    QFrame* pnlLoadProgress;
    TColoredProgressBar* ProgressBar;
    QTimer* tmTreeChange;     // the tree's change event, 50 ms after the selection settles

    QMenu* mnuFile;
    QAction *mnuOpen, *mnuAddFile, *mnuSave, *mnuSearch, *mnuFindNext, *mnuParamSet, *mnuReload, *mnuIconReload,
        *mnuClose, *mnuExit;
    QMenu* mnuLevel;
    QAction *mnuMaster, *mnuVeteran, *mnuVarnock, *mnuNovice;
    QAction *mnuOpenFile, *mnuShowIcon, *mnuReloadItem, *mnuInherit, *mnuCopyTree, *mnuClone, *mnuDeleteItem,
        *mnuAddTrade, *mnuSort, *mnuCheck, *mnuUncheck, *mnuUnselectAll;
    QMenu* mnuSortMenu;  // the entries of "Сортировать" when it has any
    QMenu* popIcon;  // IconFrame's, with its items
    QAction *mnuApply, *mnuClean, *mnuIconObj, *mnuIconCopy, *mnuIconPaste, *mnuIconSave, *mnuIconImport,
        *mnuIconDelete;

    // Milliseconds of a monotonic clock, for the progress bar's pace.
    std::function<std::int64_t()> Clock;
    // --- window (caption, menus, level) ---
    void UpdateCaption();
    void UpdateMenus();
    // A model modified, or an edit typed and not yet committed: what " *" and
    // "Сохранить" stand for. The caption follows the frames' and the models'
    // notices of a change, never a look after each key or click.
    bool UnsavedChanges() const;

    // --- folder ---
    void LoadGameFolder(const QString& folder);
    // The folder whose load is under way, kept in the program's INI file
    // ('' clears it); the folder of a load that never finished, found at start.
    void SetLoadingFolder(const QString& folder);
    QString UnfinishedLoadFolder() const;
    void ProgressStart(int max);
    void ProgressStep(int position);
    void ProgressDone();

    // --- tree ---
    void BuildObjectTree();
    void BuildObjectList();
    TTreeNode* FocusedNode() const;
    TVRNKItemBase* GetFocusedItem() const;
    TTreeNode* FindObjectNode(const TModelObject* object) const;
    void FocusNode(TTreeNode* node);
    void SyncTreeChecks();
    void popTreePopup();

    // --- object commands ---
    // The INI key naming the external text editor ("Открыть Файл"); without
    // it the desktop's default program opens the file.
    static constexpr const char* ExternalEditorSection = "ExternalEditor";
    static constexpr const char* ExternalEditorKey = "Program";

    // --- frames and pages ---
    // The focused item's cells on the icon page.
    void ShowItemIcon();

public slots:
    void WMOpenLastFolder();

protected:
    void setVisible(bool visible) override;
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    // --- the window's own components, handlers and steps ---
    TBKSplitter* BKSplitter1;
    QWidget* pnlIcons;
    QLabel* lblLoadProgress;  // the panel's caption
    QMenu* popTree;
    std::unique_ptr<TFormStorage> FormStorage;
    void mnuLevelSet(QAction* sender);
    // The difficulty level the level menu shows (novice when none is checked).
    std::uint8_t MenuLevel() const;
    void mnuExitClick();
    void ReopenGameFolder(const QString& folder);
    void CloseGameFolder();
    // True when there are unsaved changes and the user did not agree to lose them.
    bool CancelForUnsaved();
    // Commits the pending edits of every frame; false when a frame refused one
    // (it has shown its message).
    bool PostAllFrames();
    // The same on the way to another page, object or view, or before a
    // command asks something: a refusal told already for the same text is
    // not told again.
    bool PostAllFramesOnTheWay();
    void LoadProgressMessage(const QString& fileName);
    // Repaints what waits to be painted, and runs nothing else.
    void ProcessPaintMessages();
    void mnuOpenClick();
    void mnuReloadClick();
    void mnuCloseClick();
    void mnuSaveClick();
    void rbListClick();
    void btnRefreshClick();
    TModelObject* GetFocusedObject() const;
    void ObjectTreeChecked(TVRNKItemBase* section);
    void mnuUncheckClick(QAction* sender);
    void mnuUnselectAllClick();
    void mnuSortCustomClick(int column);
    void mnuCopyTreeClick();
    void mnuSearchClick();
    void mnuFindNextClick();
    void mnuParamSetClick();
    // `sender` mnuInherit derives a section from the focused one, mnuClone copies it.
    void mnuCloneClick(QAction* sender);
    void mnuDeleteItemClick();
    void mnuAddTradeClick();
    void mnuAddFileClick();
    void mnuReloadItemClick();
    void mnuOpenFileClick();
    // Before the focus leaves a node: false keeps the focus where it is.
    bool ObjectTreeFocusChanging();
    // Replaces the frame on "Свойства" by the focused node's.
    void ShowSelectedObject();
    // Puts a frame made for the focused object on "Свойства", filling the page.
    void PlaceObjectFrame(TChildFrame* frame);
    void RefreshEditFrame(TModelObject* object);
    // Reloads the comparison table of the current page, if it shows one.
    void RefreshComparisonTab();
    void PageControlChange();
    // The go-to handler of the grids and the weapon tables: false when the tree
    // shows no node for the first section named by Value. The node is focused
    // once the asking frame's handler has returned, which frees that frame.
    bool FrameOpenLink(QObject* sender, const QString& value);
    // Focuses a node asked for by a frame; showProperties also brings up "Свойства".
    void WMFocusNode(bool showProperties, const QPersistentModelIndex& node);
    // Runs the handler, behind the error guard, whenever the action is triggered.
    void ConnectCommand(QAction* action, std::function<void()> handler);
    // The same for a command that asks the user something (a name, a "yes",
    // a file) or takes away what the frames show: what is typed goes into the
    // model first, on the way, so that the question knows of it and no
    // refusal follows the answer; refused, the command does not run. The
    // commands that would lose every change ("Открыть", "Перезагрузить",
    // "Закрыть") post nothing: their question is about that typed text too.
    void ConnectPostingCommand(QAction* action, std::function<void()> handler);

    void RebuildTree(bool listMode);
    void CreateComponents();
    void CreateMenus();
    void CreateModels();
    void FreeModels();
    // Names, in one box, each of the program's own files (settings, parameter
    // sets, debug switches) found unreadable since the last such box.
    void TellUnreadSettings();
    void FreeObjectFrames();
    void FreeAllFrames();
    // Commits the pending edit of the focused object's frame; false when it was refused.
    bool PostObjectFrames();
    // Every frame slot, null where no frame is shown: the focused object's
    // three first, in the order their edits are committed.
    std::array<TChildFrame*, 6> AllFrames() const;
    // "Выберите объект в дереве слева" shows only while no object frame does.
    void UpdatePrompt();
    // Makes the comparison frame of a page on its first showing.
    template <class TFrame>
    TFrame* ComparisonFrame(QPointer<TFrame>& frame, QWidget* page);
    void SetEditFrameEvents(TBaseEditFrame* frame);
    // The caption follows the frame's typed text as it comes and goes.
    void WatchPending(TChildFrame* frame);
    void SetIconFrameEvents();
    void FrameModified();
    void ClearIconSelection();
    void ConnectCommands();
    bool FolderHasObjects() const;

    QStringList m_arguments;
    QString m_gameFolder;
    std::unique_ptr<TVrnkContainer> m_container;
    std::unique_ptr<TDialogContainer> m_dialogs;
    std::unique_ptr<TVRNKDictionary> m_dictionary;
    std::unique_ptr<TUIImageProvider> m_imageProvider;
    std::optional<std::int64_t> m_lastProgressTime;
    bool m_restored = false;
    bool m_shown = false;
    QWidget* m_shownPage = nullptr;  // the page whose change went through last
};
