// The main window itself: components, menus, caption, menu states, the
// difficulty level, and the window's start and end.
#include "editor/form_BalanceToolMainVT.h"

#include "editor/frm_BaseEditFrame.h"
#include "editor/frm_IconEditor.h"
#include "editor/typ_ObjectTreeModel.h"
#include "editor/typ_ObjectTreeView.h"
#include "model/class_dialogs.h"
#include "model/const_vrnkEditor.h"
#include "model/typ_UIImageProvider.h"
#include "model/typ_vrnkContainer.h"
#include "model/typ_vrnkDictionary.h"
#include "platform/besideProgram.h"
#include "platform/cp1251.h"
#include "platform/messageText.h"
#include "platform/settingsFile.h"
#include "support/Cursrmn.h"
#include "support/Errlog.h"
#include "support/ui/BKSplitter.h"
#include "support/ui/ChldFrame.h"
#include "support/ui/ColoredProgressBar.h"
#include "support/ui/FormStorage.h"
#include "support/ui/UserGesture.h"
#include "support/ui/dlg_message.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QStyle>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenuBar>
#include <QRadioButton>
#include <QScrollArea>
#include <QTabWidget>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

// This is the base caption; UpdateCaption appends the open folder and an unsaved mark to it.
const char* const MainWindowTitle = "V.A.R.N.O.C.K. Object Editor v2.0.1";

// Fills the shared caption and title tables that MessageDlg reads. StartApplication calls this
// before the window is built, so boxes shown after that point use these Russian texts.
void SetRussianMessageTexts()
{
    MsgButtonCaptions[mbYes] = QStringLiteral("&Да");
    MsgButtonCaptions[mbNo] = QStringLiteral("&Нет");
    MsgButtonCaptions[mbCancel] = QStringLiteral("&Отмена");
    MsgDialogTitles[mtWarning] = QStringLiteral("Предупреждение");
    MsgDialogTitles[mtError] = QStringLiteral("Ошибка");
    MsgDialogTitles[mtInformation] = QStringLiteral("Информация");
    MsgDialogTitles[mtConfirmation] = QStringLiteral("Подтверждение");
}

namespace {

// The object name is set from Latin-1 so that FormStorage can find the action by the names in
// StoredProps, such as "mnuMaster.Checked". An empty shortcut leaves the action without one.
QAction* MenuItem(QMenu* menu, const char* name, const QString& caption, const QKeySequence& shortcut = {})
{
    QAction* a = menu->addAction(caption);
    a->setObjectName(QString::fromLatin1(name));
    if (!shortcut.isEmpty())
        a->setShortcut(shortcut);
    return a;
}

// Separators get object names too, like the menu items.
void Separator(QMenu* menu, const char* name)
{
    menu->addSeparator()->setObjectName(QString::fromLatin1(name));
}

// Each enabling rule in UpdateMenus reads as one call.
void Enable(QAction* a, bool rule)
{
    a->setEnabled(rule);
}

}  // namespace

// The order below matters. Components and menus must exist before FormStorage is told which of
// their properties to store, UpdateCaption reads mnuSave, and CreateModels hands its models to
// TreeModel and IconFrame, which CreateComponents made.
RAzedezoDivoViriDoviZE::RAzedezoDivoViriDoviZE(QStringList arguments, QWidget* parent)
    : QMainWindow(parent), m_arguments(std::move(arguments))
{
    setObjectName(QStringLiteral("RAzedezoDivoViriDoviZE"));
    // Clock returns milliseconds since its first call. The timer is a function-local static
    // started once, so every window built in the run shares the same origin.
    Clock = [] {
        static QElapsedTimer timer = [] {
            QElapsedTimer t;
            t.start();
            return t;
        }();
        return static_cast<std::int64_t>(timer.elapsed());
    };

    CreateComponents();
    CreateMenus();

    FormStorage = std::make_unique<TFormStorage>(this);
    FormStorage->IniSection = "RAzedezoDivoViriDoviZE";
    FormStorage->StoreWindowPlacement = true;
    // These names match the object names set on the widgets and actions. Storing the four level
    // items' checked state brings back the chosen difficulty level, and "pnlGamedata.Caption"
    // brings back the last folder.
    FormStorage->StoredProps = {QStringLiteral("pnlTree.Width"),     QStringLiteral("pnlGamedata.Caption"),
                                QStringLiteral("rbList.Checked"),    QStringLiteral("mnuMaster.Checked"),
                                QStringLiteral("mnuNovice.Checked"), QStringLiteral("mnuVeteran.Checked"),
                                QStringLiteral("mnuVarnock.Checked")};

    UpdateCaption();
    CreateModels();
    // The icon selection is cleared only after the container has been handed to IconFrame in
    // CreateModels.
    ClearIconSelection();
    UpdateMenus();
}

RAzedezoDivoViriDoviZE::~RAzedezoDivoViriDoviZE()
{
    FormStorage->SaveFormPlacement();
    // Nodes and frames point into the models: they go first.
    TreeModel->Clear();
    // Frames are freed after the tree nodes are cleared and before FreeModels destroys what both
    // point into.
    FreeAllFrames();
    FreeModels();
}

void RAzedezoDivoViriDoviZE::CreateComponents()
{
    QFont font(QStringLiteral("Arial"));
    font.setPixelSize(11);
    setFont(font);
    resize(1024, 800);
    setMinimumSize(800, 600);

    // The splitter fills the window: the tree panel on the left, the tab pages and the load
    // progress strip on the right.
    BKSplitter1 = new TBKSplitter(Qt::Horizontal, this);
    BKSplitter1->setObjectName(QStringLiteral("BKSplitter1"));
    BKSplitter1->setHandleWidth(8);
    BKSplitter1->setChildrenCollapsible(true);
    setCentralWidget(BKSplitter1);

    pnlTree = new QWidget(BKSplitter1);
    pnlTree->setObjectName(QStringLiteral("pnlTree"));
    auto* treeLayout = new QVBoxLayout(pnlTree);
    treeLayout->setContentsMargins(0, 0, 0, 0);
    treeLayout->setSpacing(2);
    ObjectTree = new TObjectTreeView(pnlTree);
    ObjectTree->setObjectName(QStringLiteral("ObjectTree"));
    // The tree model is parented to the window, not the view, so the destructor can still reach it
    // before the window's children are destroyed.
    TreeModel = new TObjectTreeModel(this);
    ObjectTree->setModel(TreeModel);
    treeLayout->addWidget(ObjectTree, 1);

    auto* strip = new QWidget(pnlTree);
    auto* stripLayout = new QGridLayout(strip);
    stripLayout->setContentsMargins(4, 2, 4, 2);
    rbList = new QRadioButton(QStringLiteral("Список"), strip);
    rbList->setObjectName(QStringLiteral("rbList"));
    rbTree = new QRadioButton(QStringLiteral("Дерево"), strip);
    rbTree->setObjectName(QStringLiteral("rbTree"));
    // The tree view is the default; FormStorage may later restore rbList as checked instead.
    rbTree->setChecked(true);
    cbxSelected = new QCheckBox(QStringLiteral("Только выбранные"), strip);
    cbxSelected->setObjectName(QStringLiteral("cbxSelected"));
    cbxAllSection = new QCheckBox(QStringLiteral("Включить секции"), strip);
    cbxAllSection->setObjectName(QStringLiteral("cbxAllSection"));
    btnRefresh = new QToolButton(strip);
    btnRefresh->setObjectName(QStringLiteral("btnRefresh"));
    btnRefresh->setToolTip(QStringLiteral("Перестроить"));
    btnRefresh->setIcon(style()->standardIcon(QStyle::SP_BrowserReload));
    stripLayout->addWidget(rbList, 0, 0);
    stripLayout->addWidget(rbTree, 0, 1);
    stripLayout->addWidget(btnRefresh, 0, 2, 2, 1);
    stripLayout->addWidget(cbxSelected, 1, 0);
    stripLayout->addWidget(cbxAllSection, 1, 1);
    treeLayout->addWidget(strip);

    Panel2 = new QWidget(BKSplitter1);
    Panel2->setObjectName(QStringLiteral("Panel2"));
    auto* panelLayout = new QVBoxLayout(Panel2);
    panelLayout->setContentsMargins(0, 0, 0, 0);
    panelLayout->setSpacing(0);
    PageControl = new QTabWidget(Panel2);
    PageControl->setObjectName(QStringLiteral("PageControl"));
    panelLayout->addWidget(PageControl, 1);

    // The edit page is created without a parent and is reparented by addTab. It is recorded as the
    // shown page before any object has been chosen.
    tabEdit = new QWidget;
    m_shownPage = tabEdit;
    tabEdit->setObjectName(QStringLiteral("tabEdit"));
    tabEdit->setAttribute(Qt::WA_OpaquePaintEvent, false);
    auto* editLayout = new QGridLayout(tabEdit);
    editLayout->setContentsMargins(0, 0, 0, 0);
    Label1 = new QLabel(QStringLiteral("Выберите объект в дереве слева"), tabEdit);
    Label1->setObjectName(QStringLiteral("Label1"));
    QFont labelFont(QStringLiteral("Arial"));
    labelFont.setPixelSize(16);
    Label1->setFont(labelFont);
    Label1->setContentsMargins(16, 16, 16, 16);
    editLayout->addWidget(Label1, 0, 0, Qt::AlignLeft | Qt::AlignTop);
    // This label is never shown; it only stores a value. Its text is the last game folder, saved
    // through "pnlGamedata.Caption" and read back in WMOpenLastFolder.
    pnlGamedata = new QLabel(tabEdit);
    pnlGamedata->setObjectName(QStringLiteral("pnlGamedata"));
    pnlGamedata->hide();
    PageControl->addTab(tabEdit, QStringLiteral("Свойства"));

    tabIcons = new QWidget;
    tabIcons->setObjectName(QStringLiteral("tabIcons"));
    auto* iconsLayout = new QVBoxLayout(tabIcons);
    iconsLayout->setContentsMargins(0, 0, 0, 0);
    IconFrame = new TIconEditorFrame(tabIcons);
    iconsLayout->addWidget(IconFrame);
    // These are the window's own pointers to widgets that belong to the icon frame, so the
    // window's code can reach them directly.
    ScrollBox = IconFrame->ScrollBox;
    pnlIcons = IconFrame->pnlIcons;
    cbxShowAlpha = IconFrame->cbxShowAlpha;
    SetIconFrameEvents();
    PageControl->addTab(tabIcons, QStringLiteral("Иконки"));
    // The icons tab exists but starts hidden; the mnuShowIcon handler checks this visibility
    // before switching to the tab.
    PageControl->setTabVisible(PageControl->indexOf(tabIcons), false);

    tabGridTool = new QWidget;
    tabGridTool->setObjectName(QStringLiteral("tabGridTool"));
    PageControl->addTab(tabGridTool, QStringLiteral("Сравнение"));
    tabWeaponArmor = new QWidget;
    tabWeaponArmor->setObjectName(QStringLiteral("tabWeaponArmor"));
    PageControl->addTab(tabWeaponArmor, QStringLiteral("Оружие-Броня"));
    tabWeaponMonster = new QWidget;
    tabWeaponMonster->setObjectName(QStringLiteral("tabWeaponMonster"));
    PageControl->addTab(tabWeaponMonster, QStringLiteral("Оружие-Монстры"));

    pnlLoadProgress = new QFrame(Panel2);
    pnlLoadProgress->setObjectName(QStringLiteral("pnlLoadProgress"));
    pnlLoadProgress->setFixedHeight(27);
    pnlLoadProgress->setFrameShape(QFrame::StyledPanel);
    auto* progressLayout = new QHBoxLayout(pnlLoadProgress);
    progressLayout->setContentsMargins(4, 2, 4, 2);
    lblLoadProgress = new QLabel(pnlLoadProgress);
    lblLoadProgress->setObjectName(QStringLiteral("lblLoadProgress"));
    lblLoadProgress->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    progressLayout->addWidget(lblLoadProgress, 1);
    ProgressBar = new TColoredProgressBar(pnlLoadProgress);
    ProgressBar->setObjectName(QStringLiteral("ProgressBar"));
    ProgressBar->setRange(0, 100);
    ProgressBar->SetColor(QColor(0, 0, 128));
    ProgressBar->hide();
    progressLayout->addWidget(ProgressBar, 1);
    pnlLoadProgress->hide();
    panelLayout->addWidget(pnlLoadProgress);

    BKSplitter1->setStretchFactor(0, 0);
    BKSplitter1->setStretchFactor(1, 1);
    // The initial widths are 239 for the tree and, for a 1024-pixel window less the 8-pixel
    // handle, 1024 - 239 - 8 = 777 for the pages.
    BKSplitter1->setSizes({239, 1024 - 239 - 8});

    // The single-shot 50 ms timer coalesces tree changes. Each current or selection change
    // restarts it, so quick moves through the tree show only the last object.
    tmTreeChange = new QTimer(this);
    tmTreeChange->setSingleShot(true);
    tmTreeChange->setInterval(50);
    connect(tmTreeChange, &QTimer::timeout, this, [this] {
        // Showing another object frees the frames shown now. A box a frame's
        // handler shows runs its own event loop: the object waits until that
        // handler has returned.
        if (HandlerUnderWay()) {
            tmTreeChange->start();
            return;
        }
        Guarded([this] { ShowSelectedObject(); });
    });

    // The tree: check boxes, focus, selection, context menu.
    TreeModel->OnChecked = [this](TVRNKItemBase* section) { Guarded([&] { ObjectTreeChecked(section); }); };
    // The tree's focus model asks ObjectTreeFocusChanging before the focus moves and gets back
    // that method's result.
    ObjectTree->FocusModel()->OnFocusChanging = [this](const QModelIndex&, const QModelIndex&) {
        return ObjectTreeFocusChanging();
    };
    connect(ObjectTree->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this] { tmTreeChange->start(); });
    // The menus are updated at once because mnuCheck and mnuUncheck depend on there being a
    // selection; showing the object still waits for the timer.
    connect(ObjectTree->selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] {
        tmTreeChange->start();
        Guarded([this] { UpdateMenus(); });
    });
    ObjectTree->setContextMenuPolicy(Qt::CustomContextMenu);
    // popTreePopup runs first and UpdateMenus second, so every item's enabled state is set before
    // the menu appears at the click point.
    connect(ObjectTree, &QWidget::customContextMenuRequested, this, [this](const QPoint& pos) {
        Guarded([&] {
            popTreePopup();
            UpdateMenus();
            popTree->popup(ObjectTree->viewport()->mapToGlobal(pos));
        });
    });
    // The list and tree buttons, the sections box and the refresh button all rebuild through
    // btnRefreshClick; only cbxSelected goes through rbListClick.
    connect(rbList, &QAbstractButton::clicked, this, [this] { Guarded([this] { btnRefreshClick(); }); });
    connect(rbTree, &QAbstractButton::clicked, this, [this] { Guarded([this] { btnRefreshClick(); }); });
    connect(cbxAllSection, &QAbstractButton::clicked, this, [this] { Guarded([this] { btnRefreshClick(); }); });
    connect(btnRefresh, &QAbstractButton::clicked, this, [this] { Guarded([this] { btnRefreshClick(); }); });
    connect(cbxSelected, &QAbstractButton::clicked, this, [this] { Guarded([this] { rbListClick(); }); });
    connect(PageControl, &QTabWidget::currentChanged, this, [this] { Guarded([this] { PageControlChange(); }); });
}

// Every menu command runs inside Guarded. The handler is moved into the slot's lambda, which owns
// it from then on.
void RAzedezoDivoViriDoviZE::ConnectCommand(QAction* action, std::function<void()> handler)
{
    connect(action, &QAction::triggered, this, [handler = std::move(handler)] { Guarded(handler); });
}

// Pending frame edits are committed first, and the handler runs only when PostAllFramesOnTheWay
// returns true; a refused commit cancels the command.
void RAzedezoDivoViriDoviZE::ConnectPostingCommand(QAction* action, std::function<void()> handler)
{
    ConnectCommand(action, [this, handler = std::move(handler)] {
        if (PostAllFramesOnTheWay())
            handler();
    });
}

// Builds the file and level menus and the tree's popup menu, and borrows the icon menus from
// IconFrame. It needs CreateComponents to have run, since it uses IconFrame, ObjectTree, TreeModel
// and PageControl.
void RAzedezoDivoViriDoviZE::CreateMenus()
{
    mnuFile = menuBar()->addMenu(QStringLiteral("Файл"));
    mnuFile->setObjectName(QStringLiteral("mnuFile"));
    mnuOpen = MenuItem(mnuFile, "mnuOpen", QStringLiteral("Открыть"), QKeySequence(Qt::CTRL | Qt::Key_O));
    mnuAddFile = MenuItem(mnuFile, "mnuAddFile", QStringLiteral("Добавить Файл"), QKeySequence(Qt::CTRL | Qt::Key_A));
    mnuSave = MenuItem(mnuFile, "mnuSave", QStringLiteral("Сохранить"), QKeySequence(Qt::CTRL | Qt::Key_S));
    Separator(mnuFile, "N2");
    mnuSearch = MenuItem(mnuFile, "mnuSearch", QStringLiteral("Поиск объекта"), QKeySequence(Qt::CTRL | Qt::Key_F));
    mnuFindNext = MenuItem(mnuFile, "mnuFindNext", QStringLiteral("Найти следующий"), QKeySequence(Qt::Key_F3));
    mnuParamSet = MenuItem(mnuFile, "mnuParamSet", QStringLiteral("Настройка параметров"));
    Separator(mnuFile, "N6");
    mnuReload = MenuItem(mnuFile, "mnuReload", QStringLiteral("Перезагрузить"));
    mnuIconReload = MenuItem(mnuFile, "mnuIconReload", QStringLiteral("Перезагрузить иконки"));
    // The item starts hidden; UpdateMenus shows it once the container has an icon sheet.
    mnuIconReload->setVisible(false);
    mnuClose = MenuItem(mnuFile, "mnuClose", QStringLiteral("Закрыть"));
    Separator(mnuFile, "N1");
    mnuExit = MenuItem(mnuFile, "mnuExit", QStringLiteral("Выход"));
    ConnectCommand(mnuOpen, [this] { mnuOpenClick(); });
    ConnectCommand(mnuSave, [this] { mnuSaveClick(); });
    ConnectCommand(mnuReload, [this] { mnuReloadClick(); });
    ConnectCommand(mnuClose, [this] { mnuCloseClick(); });
    ConnectCommand(mnuExit, [this] { mnuExitClick(); });

    mnuLevel = menuBar()->addMenu(QStringLiteral("Уровень"));
    mnuLevel->setObjectName(QStringLiteral("mnuLevel"));
    mnuMaster = MenuItem(mnuLevel, "mnuMaster", QStringLiteral("Мастер"));
    mnuVeteran = MenuItem(mnuLevel, "mnuVeteran", QStringLiteral("Ветеран"));
    mnuVarnock = MenuItem(mnuLevel, "mnuVarnock", QStringLiteral("Опытный"));
    mnuNovice = MenuItem(mnuLevel, "mnuNovice", QStringLiteral("Новичок"));
    // The four level items act as one radio group kept by hand: mnuLevelSet unchecks all four and
    // then checks the sender.
    for (QAction* a : {mnuMaster, mnuVeteran, mnuVarnock, mnuNovice}) {
        a->setCheckable(true);
        ConnectCommand(a, [this, a] { mnuLevelSet(a); });
    }
    // Master is checked at start, which MenuLevel reads as level 0.
    mnuMaster->setChecked(true);

    popTree = new QMenu(this);
    popTree->setObjectName(QStringLiteral("popTree"));
    mnuOpenFile = MenuItem(popTree, "mnuOpenFile", QStringLiteral("Открыть Файл"));
    mnuShowIcon = MenuItem(popTree, "mnuShowIcon", QStringLiteral("Показать Иконку"));
    mnuReloadItem = MenuItem(popTree, "mnuReloadItem", QStringLiteral("Перезагрузить"));
    Separator(popTree, "N3");
    mnuInherit = MenuItem(popTree, "mnuInherit", QStringLiteral("Наследовать"));
    mnuCopyTree = MenuItem(popTree, "mnuCopyTree", QStringLiteral("Копировать ID"));
    mnuClone = MenuItem(popTree, "mnuClone", QStringLiteral("Клонировать"));
    mnuDeleteItem = MenuItem(popTree, "mnuDeleteItem", QStringLiteral("Удалить"));
    mnuAddTrade = MenuItem(popTree, "mnuAddTrade", QStringLiteral("Добавить в торговлю"));
    Separator(popTree, "N4");
    mnuSort = MenuItem(popTree, "mnuSort", QStringLiteral("Сортировать"));
    Separator(popTree, "N5");
    mnuCheck = MenuItem(popTree, "mnuCheck", QStringLiteral("Выбрать"));
    mnuUncheck = MenuItem(popTree, "mnuUncheck", QStringLiteral("Отменить Выбор"));
    mnuUnselectAll = MenuItem(popTree, "mnuUnselectAll", QStringLiteral("Отменить для всех"));
    mnuSortMenu = new QMenu(this);
    mnuSortMenu->setObjectName(QStringLiteral("mnuSortMenu"));
    // Without entries "Сортировать" itself sorts by caption.
    ConnectCommand(mnuSort, [this] {
        if (!mnuSort->menu())
            mnuSortCustomClick(mnuSort->data().isValid() ? mnuSort->data().toInt() : SortByCaption);
    });
    // Check and uncheck share one handler, which tells them apart by the action passed in.
    ConnectCommand(mnuCheck, [this] { mnuUncheckClick(mnuCheck); });
    ConnectCommand(mnuUncheck, [this] { mnuUncheckClick(mnuUncheck); });
    ConnectCommand(mnuUnselectAll, [this] { mnuUnselectAllClick(); });
    ConnectCommand(mnuCopyTree, [this] { mnuCopyTreeClick(); });
    ConnectCommands();

    // These menus are owned by IconFrame; the window only keeps pointers to them under the same
    // names.
    popIcon = IconFrame->popIcon;
    mnuApply = IconFrame->mnuApply;
    mnuClean = IconFrame->mnuClean;
    mnuIconObj = IconFrame->mnuIconObj;
    mnuIconCopy = IconFrame->mnuIconCopy;
    mnuIconPaste = IconFrame->mnuIconPaste;
    mnuIconSave = IconFrame->mnuIconSave;
    mnuIconImport = IconFrame->mnuIconImport;
    mnuIconDelete = IconFrame->mnuIconDelete;
    ConnectCommand(mnuIconReload, [this] { IconFrame->mnuIconReloadClick(); });
    // Icon cells dragged from the icon page onto a section's node are assigned to it.
    ObjectTree->CanDropOn = [this](const QMimeData* data, const QModelIndex& index) {
        const TVRNKItemBase* s = TObjectTreeModel::NodeSection(TreeModel->NodeOf(index));
        return s && IconFrame->CanDropOnItem(data, s);
    };
    ObjectTree->DropOn = [this](const QMimeData* data, const QModelIndex& index) {
        if (TVRNKItemBase* s = TObjectTreeModel::NodeSection(TreeModel->NodeOf(index)))
            IconFrame->DropOnItem(data, s);
    };
    // Without an icon sheet the page is hidden: nothing to show then, as for
    // a double click on the frame's icon.
    ConnectCommand(mnuShowIcon, [this] {
        if (!PageControl->isTabVisible(PageControl->indexOf(tabIcons)))
            return;
        IconFrame->mnuShowIconClick();
        PageControl->setCurrentWidget(tabIcons);
    });
}

// Builds fresh models and hands them to the tree and the icon frame. The dictionary comes before
// the dialogs because the dialogs get a pointer to it. The image provider is made only when none
// exists, so it survives a rebuild unless FreeModels ran first.
void RAzedezoDivoViriDoviZE::CreateModels()
{
    m_dictionary = std::make_unique<TVRNKDictionary>();
    m_container = std::make_unique<TVrnkContainer>();
    // The level chosen stays when another folder is opened.
    m_container->SetDifficultyLevel(MenuLevel());
    // Parameter sets are loaded into each new container.
    m_container->ParamSets.Load();
    // If a folder's own icon sheet is missing, the container can fall back to the sheet of the
    // same name beside the program.
    m_container->IconSheetFallback = BesideProgramFile(TVrnkContainer::IconSheetName);
    m_dialogs = std::make_unique<TDialogContainer>();
    m_dialogs->SetDictionary(m_dictionary.get());
    if (!m_imageProvider)
        m_imageProvider = std::make_unique<TUIImageProvider>();
    TreeModel->SetModels(m_container.get(), m_dictionary.get(), m_dialogs.get());
    IconFrame->SetContainer(m_container.get());
}

// Shows one warning for all unread settings files. Each message gets a period, then comes a blank
// line and a closing sentence in singular or plural by count: two files give two message lines, a
// blank line and the plural sentence. Nothing is shown when the list is empty.
void RAzedezoDivoViriDoviZE::TellUnreadSettings()
{
    const std::vector<std::string> unread = TakeUntoldUnreadSettingsFiles();
    if (unread.empty())
        return;
    QStringList lines;
    for (const std::string& message : unread)
        lines << MessageToUnicode(message) + '.';
    lines << QString()
          << (unread.size() == 1
                  ? QStringLiteral("Программа работает без этого файла и не будет его записывать, пока не сможет прочитать.")
                  : QStringLiteral("Программа работает без этих файлов и не будет их записывать, пока не сможет прочитать."));
    MessageDlg(lines.join('\n'), mtWarning, mbOKOnly);
}

// Whatever points into a model goes before it: the dialogs point at the string table.
void RAzedezoDivoViriDoviZE::FreeModels()
{
    // The tree and the icon frame are detached first, so neither holds a pointer into a model that
    // is being destroyed.
    TreeModel->SetModels(nullptr, nullptr, nullptr);
    IconFrame->SetContainer(nullptr);
    m_dialogs.reset();
    m_dictionary.reset();
    m_container.reset();
    // The image provider is reset here, so the next CreateModels builds a new one.
    m_imageProvider.reset();
}

void RAzedezoDivoViriDoviZE::ClearIconSelection()
{
    IconFrame->ClearIconSelection();
}

// --- start and end -----------------------------------------------------------

void RAzedezoDivoViriDoviZE::setVisible(bool visible)
{
    // This runs only on the first show. Later hide and show cycles keep whatever placement the
    // user has set since then.
    if (visible && !m_restored) {
        m_restored = true;
        // The panes get their sizes first, so that the stored width of the
        // tree panel is taken from the splitter's real extent.
        if (layout())
            layout()->activate();
        BKSplitter1->refresh();
        // The placement is restored after the splitter's refresh, so the stored tree width applies
        // to panes that already have their real sizes.
        FormStorage->RestoreFormPlacement();
    }
    QMainWindow::setVisible(visible);
}

void RAzedezoDivoViriDoviZE::showEvent(QShowEvent* event)
{
    QMainWindow::showEvent(event);
    // The call is queued by its name, so WMOpenLastFolder must be known to Qt's meta-object
    // system; it runs after this event has returned.
    if (!m_shown) {
        m_shown = true;
        // The folder opens once the window is on screen.
        QMetaObject::invokeMethod(this, "WMOpenLastFolder", Qt::QueuedConnection);
    }
}

void RAzedezoDivoViriDoviZE::closeEvent(QCloseEvent* event)
{
    // allowed stays false unless every step in the lambda finishes. A refused commit, a cancel for
    // unsaved changes, or anything that stops the lambda early keeps the window open.
    bool allowed = false;
    Guarded([&] {
        // As the commands that ask: what is typed goes in first, on the way.
        if (!PostAllFramesOnTheWay() || CancelForUnsaved())
            return;
        // The placement is saved here on an accepted close, and again in the destructor.
        FormStorage->SaveFormPlacement();
        allowed = true;
    });
    if (allowed)
        event->accept();
    else
        event->ignore();
}

void RAzedezoDivoViriDoviZE::mnuExitClick()
{
    close();
}

// The folder is chosen in this order: the first command-line argument; otherwise nothing, with a
// warning, when the last load didn't finish; otherwise the stored last folder.
void RAzedezoDivoViriDoviZE::WMOpenLastFolder()
{
    Guarded([this] {
        // What the start could not read is told before anything else.
        TellUnreadSettings();
        QString folder;
        const QString unfinished = UnfinishedLoadFolder();
        if (!unfinished.isEmpty()) {
            // The last load ended the program: opening the folder again on
            // our own would end this start the same way.
            SetLoadingFolder(QString());
            // The stored folder is cleared and the placement saved at once, so the saved settings
            // stop naming the folder whose load didn't finish.
            pnlGamedata->clear();
            FormStorage->SaveFormPlacement();
        }
        if (!m_arguments.isEmpty()) {
            folder = m_arguments.front();
        } else if (!unfinished.isEmpty()) {
            MessageDlg(QStringLiteral("Прошлая загрузка папки %1 не завершилась: программа была закрыта во время "
                                      "загрузки. Папка не открыта заново; откройте её через меню \"Файл\" - "
                                      "\"Открыть\".")
                           .arg(unfinished),
                       mtWarning, mbOKOnly);
        } else {
            // This is the text FormStorage restored into the hidden label.
            folder = pnlGamedata->text();
        }
        if (!folder.isEmpty()) {
            // A relative folder is remembered as the folder it names now.
            folder = QFileInfo(folder).absoluteFilePath();
            // For example, "data" run from "/work" becomes "/work/data/", always with a trailing
            // slash.
            if (!folder.endsWith('/'))
                folder += '/';
            LoadGameFolder(folder);
        }
        // The menus are updated whether or not a folder was loaded.
        UpdateMenus();
    });
}

// --- caption, menus, level ------------------------------------------------------

void RAzedezoDivoViriDoviZE::UpdateCaption()
{
    QString caption = QString::fromLatin1(MainWindowTitle);
    // For example, with folder "/g/" and unsaved edits the caption is "V.A.R.N.O.C.K. Object
    // Editor v2.0.1 [/g/] *".
    if (!m_gameFolder.isEmpty())
        caption = QStringLiteral("%1 [%2]").arg(caption, m_gameFolder);
    const bool unsaved = UnsavedChanges();
    if (unsaved)
        caption += QStringLiteral(" *");
    // Saving commits what is typed first, so a typed edit alone is worth saving.
    mnuSave->setEnabled(unsaved);
    setWindowTitle(caption);
}

bool RAzedezoDivoViriDoviZE::UnsavedChanges() const
{
    // A missing container or dictionary counts as unmodified. After the two models, a frame with a
    // pending typed edit also counts.
    if ((m_container && m_container->IsModified()) || (m_dictionary && m_dictionary->IsModified()))
        return true;
    const auto frames = AllFrames();
    return std::any_of(frames.begin(), frames.end(), [](const TChildFrame* f) { return f && f->EditPending(); });
}

void RAzedezoDivoViriDoviZE::UpdateMenus()
{
    // Recomputes each item's state from the focused object, whether a folder is open and whether
    // the tree has nodes. Call it after anything that changes these.
    TModelObject* focused = GetFocusedObject();
    TVRNKItemBase* item = GetFocusedItem();
    const bool dialogFocused = dynamic_cast<TDialogBase*>(focused) != nullptr;
    const bool folderOpen = !m_gameFolder.isEmpty();
    const bool treeFilled = !TreeModel->Root()->Children.empty();

    IconFrame->UpdateMenus();
    Enable(mnuReload, folderOpen);
    mnuLevel->setEnabled(folderOpen);
    mnuLevel->menuAction()->setEnabled(folderOpen);
    mnuIconReload->setVisible(m_container && m_container->IconSheet);
    rbList->setEnabled(treeFilled);
    rbTree->setEnabled(treeFilled);
    btnRefresh->setEnabled(treeFilled);
    Enable(mnuOpenFile, item || dialogFocused);
    Enable(mnuShowIcon, item && item->HasIconPosition());
    Enable(mnuReloadItem, item || dialogFocused);
    Enable(mnuClone, item);
    // A trader file's sections inherit nothing: their headers name no parents.
    Enable(mnuInherit, item && item->Grammar != TLtxGrammar::Trade);
    Enable(mnuDeleteItem, item && item->HeaderLine() == 0);
    Enable(mnuAddFile, folderOpen);
    Enable(mnuClose, folderOpen);
    Enable(mnuSort, FocusedNode() != nullptr);
    const bool anySelected = ObjectTree->selectionModel()->hasSelection();
    Enable(mnuCheck, anySelected);
    Enable(mnuUncheck, anySelected);
    Enable(mnuSearch, treeFilled);
    // Find next needs search to be enabled and SearchOptions to be nonzero.
    Enable(mnuFindNext, mnuSearch->isEnabled() && SearchOptions != 0);
    Enable(mnuAddTrade, item && item->IsInventoryItem());
    // Copy ID and Clone take each other's place: a focused dialog shows Copy ID, anything else
    // shows Clone.
    mnuCopyTree->setVisible(dialogFocused);
    mnuClone->setVisible(!mnuCopyTree->isVisible());
}

// Maps the checked level item to a number: Master gives 0, Veteran 1, Varnock 2, and Novice or no
// checked item gives 3.
std::uint8_t RAzedezoDivoViriDoviZE::MenuLevel() const
{
    if (mnuMaster->isChecked())
        return 0;
    if (mnuVeteran->isChecked())
        return 1;
    if (mnuVarnock->isChecked())
        return 2;
    return 3;
}

// With a sender, that item becomes the only checked level; with null, the level already checked is
// simply applied again. In both cases the container gets the level and the comparison tab is
// refreshed.
void RAzedezoDivoViriDoviZE::mnuLevelSet(QAction* sender)
{
    if (sender) {
        for (QAction* a : {mnuMaster, mnuVeteran, mnuVarnock, mnuNovice})
            a->setChecked(false);
        sender->setChecked(true);
    }
    if (m_container)
        m_container->SetDifficultyLevel(MenuLevel());
    RefreshComparisonTab();
}
