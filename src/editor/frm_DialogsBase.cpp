/*
 * Builds and runs the common part of the dialog testers: two check lists of condition and info
 * names on the left and, on the right, a log, the list of the hero's choices and the run buttons.
 * Each list item keeps the name's raw bytes under NameRole, and the container is asked with those
 * bytes rather than the shown Unicode text. Each item also keeps a change mark under MarkRole,
 * which the delegate paints red. While stopped, a hand check writes straight into the container's
 * condition or info set. A step is bracketed by BeginStep and EndStep, and m_filling guards
 * code-made item changes from being written back.
 */
#include "editor/frm_DialogsBase.h"

#include "editor/editorText.h"

#include "editor/frm_BaseGridFrame.h"
#include "editor/frm_DialogsLog.h"
#include "platform/cp1251.h"
#include "support/Cursrmn.h"
#include "support/ui/BKGroupBox.h"
#include "support/ui/WrapLayout.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QSplitter>
#include <QVBoxLayout>

namespace {

// Item roles of the two check lists: the name's bytes and the change mark.
constexpr int NameRole = Qt::UserRole;
// Set when a sync changed the item's check, and cleared at the start of each step.
constexpr int MarkRole = Qt::UserRole + 1;

// Running items drop ItemIsUserCheckable, so the user cannot tick them during a run; the delegate
// shows them greyed.
const Qt::ItemFlags StoppedFlags = Qt::ItemIsSelectable | Qt::ItemIsEnabled | Qt::ItemIsUserCheckable;
const Qt::ItemFlags RunningFlags = Qt::ItemIsSelectable | Qt::ItemIsEnabled;

QPushButton* MakeButton(QWidget* parent, const char* name, const char* caption, const char* hint)
{
    auto* b = new QPushButton(U(caption), parent);
    b->setObjectName(QString::fromLatin1(name));
    b->setToolTip(U(hint));
    return b;
}

// Each check list gets the painting delegate and a custom context menu that the constructor wires
// to a copy popup.
QListWidget* MakeCheckList(QWidget* parent, const char* name)
{
    auto* list = new QListWidget(parent);
    list->setObjectName(QString::fromLatin1(name));
    list->setItemDelegate(new TCheckListDelegate(list));
    list->setContextMenuPolicy(Qt::CustomContextMenu);
    return list;
}

// The content is reparented into the new box with a 2-pixel margin; the caller still adds the box
// to a splitter.
TBKGroupBox* MakeGroup(QWidget* parent, const char* name, const char* caption, QWidget* content)
{
    auto* box = new TBKGroupBox(U(caption), parent);
    box->setObjectName(QString::fromLatin1(name));
    auto* layout = new QVBoxLayout(box);
    layout->setContentsMargins(2, 2, 2, 2);
    content->setParent(box);
    layout->addWidget(content);
    return box;
}

}  // namespace

// Clears State_Enabled when the item cannot be checked, which greys it while it stays selectable.
// Marked items are painted red in selected rows too, so a change stays visible under the
// highlight.
void TCheckListDelegate::initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const
{
    QStyledItemDelegate::initStyleOption(option, index);
    if (!(index.flags() & Qt::ItemIsUserCheckable))
        option->state &= ~QStyle::State_Enabled;
    if (index.data(MarkRole).toBool()) {
        option->palette.setColor(QPalette::Text, QColor(255, 0, 0));
        option->palette.setColor(QPalette::HighlightedText, QColor(255, 0, 0));
    }
}

// WithSetButton decides whether btnSet is created; every later use of btnSet checks it for null.
TDialogTesterFrame::TDialogTesterFrame(bool WithSetButton, QWidget* parent) : TChildFrame(parent), FormStorage(this)
{
    lbxConditions = MakeCheckList(this, "lbxConditions");
    lbxInfoPortions = MakeCheckList(this, "lbxInfoPortions");

    Splitter2 = new QSplitter(Qt::Horizontal, this);
    Splitter2->setObjectName(QStringLiteral("Splitter2"));
    Splitter2->setHandleWidth(8);
    Splitter2->setChildrenCollapsible(false);

    // pnlConditions and Panel3 are created without a parent; Splitter2 takes them over at
    // addWidget further down.
    pnlConditions = new QFrame;
    pnlConditions->setObjectName(QStringLiteral("pnlConditions"));
    pnlConditions->setFrameShape(QFrame::Panel);
    pnlConditions->setFrameShadow(QFrame::Sunken);
    Splitter1 = new QSplitter(Qt::Vertical, pnlConditions);
    Splitter1->setObjectName(QStringLiteral("Splitter1"));
    Splitter1->setHandleWidth(8);
    Splitter1->setOpaqueResize(true);
    Splitter1->setChildrenCollapsible(false);
    grpConditions = MakeGroup(Splitter1, "grpConditions", " Условия (precondition)", lbxConditions);
    BKGroupBox2 = MakeGroup(Splitter1, "BKGroupBox2", " Инфо (infoportion)", lbxInfoPortions);
    Splitter1->addWidget(grpConditions);
    Splitter1->addWidget(BKGroupBox2);
    auto* leftLayout = new QVBoxLayout(pnlConditions);
    leftLayout->setContentsMargins(1, 1, 1, 1);
    leftLayout->addWidget(Splitter1);

    Panel3 = new QWidget;
    Panel3->setObjectName(QStringLiteral("Panel3"));
    lblDialog = new QLabel(U("Диалог:"), Panel3);
    lblDialog->setObjectName(QStringLiteral("lblDialog"));
    // Long dialog and character ids take a second line on a narrow page.
    lblDialog->setWordWrap(true);
    memTest = new TDialogRichLog(Panel3);
    memTest->setObjectName(QStringLiteral("memTest"));
    Label1 = new QLabel(U("Главный Герой:"), Panel3);
    Label1->setObjectName(QStringLiteral("Label1"));
    lbxAction = new QListWidget(Panel3);
    lbxAction->setObjectName(QStringLiteral("lbxAction"));
    lbxAction->setFixedHeight(157);
    lbxAction->setContextMenuPolicy(Qt::CustomContextMenu);

    btnStart = MakeButton(Panel3, "btnStart", "Старт", "Начать диалог");
    btnStop = MakeButton(Panel3, "btnStop", "Стоп", "Прервать диалог");
    if (WithSetButton)
        btnSet = MakeButton(Panel3, "btnSet", "Установить", "Установить начальные условия  для диалога");
    btnClean = MakeButton(Panel3, "btnClean", "Очистить", "Очистить окно диалога");
    btnReload = MakeButton(Panel3, "btnReload", "Перезагрузить", "Перезагрузить диалог из файла");
    btnClear = MakeButton(Panel3, "btnClear", "Сбросить", "Сбросить все параметры диалога");

    // On a narrow page the buttons take a second line rather than lose their captions.
    auto* buttons = new TWrapLayout;
    buttons->addWidget(btnStart);
    buttons->addWidget(btnStop);
    if (btnSet)
        buttons->addWidget(btnSet);
    buttons->addWidget(btnClean);
    buttons->addWidget(btnReload);
    buttons->addWidget(btnClear);
    auto* right = new QVBoxLayout(Panel3);
    right->setContentsMargins(4, 4, 4, 4);
    right->addWidget(lblDialog);
    right->addWidget(memTest, 1);
    right->addWidget(Label1);
    right->addWidget(lbxAction);
    right->addLayout(buttons);

    Splitter2->addWidget(pnlConditions);
    Splitter2->addWidget(Panel3);
    // Only the right pane grows with the frame; these sizes are starting values that
    // RestoreFormPlacement in LoadData may replace.
    Splitter2->setStretchFactor(1, 1);
    Splitter2->setSizes({185, 727});
    Splitter1->setSizes({329, 480});
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(Splitter2);

    popCond = new QMenu(this);
    popCond->setObjectName(QStringLiteral("popCond"));
    mnuCondCopy = popCond->addAction(U("Копировать"));
    mnuCondCopy->setObjectName(QStringLiteral("mnuCondCopy"));
    popInfo = new QMenu(this);
    popInfo->setObjectName(QStringLiteral("popInfo"));
    mnuCopy = popInfo->addAction(U("Копировать"));
    mnuCopy->setObjectName(QStringLiteral("mnuCopy"));
    popCopyAction = new QMenu(this);
    popCopyAction->setObjectName(QStringLiteral("popCopyAction"));
    mnuCopyAction = popCopyAction->addAction(U("Копировать"));
    mnuCopyAction->setObjectName(QStringLiteral("mnuCopyAction"));
    // The point is mapped from the viewport because customContextMenuRequested on a scroll area
    // reports viewport coordinates.
    const auto popupOn = [this](QListWidget* list, QMenu* menu) {
        connect(list, &QWidget::customContextMenuRequested, this,
                [list, menu](const QPoint& at) { menu->popup(list->viewport()->mapToGlobal(at)); });
    };
    popupOn(lbxConditions, popCond);
    popupOn(lbxInfoPortions, popInfo);
    popupOn(lbxAction, popCopyAction);
    connect(mnuCondCopy, &QAction::triggered, this, [this] { mnuCondCopyClick(); });
    connect(mnuCopy, &QAction::triggered, this, [this] { mnuCopyClick(); });
    connect(mnuCopyAction, &QAction::triggered, this, [this] { mnuCopyActionClick(); });

    // itemChanged fires for any data change, including flags and marks set by code, so
    // CheckClicked relies on m_filling and on comparing against the container.
    connect(lbxConditions, &QListWidget::itemChanged, this,
            [this](QListWidgetItem* item) { lbxConditionsClickCheck(item); });
    connect(lbxInfoPortions, &QListWidget::itemChanged, this,
            [this](QListWidgetItem* item) { lbxInfoPortionsClickCheck(item); });
    connect(lbxAction, &QListWidget::itemDoubleClicked, this, [this] { lbxActionDblClick(); });
    connect(btnStart, &QPushButton::clicked, this, [this] { btnStartClick(); });
    connect(btnStop, &QPushButton::clicked, this, [this] { btnStopClick(); });
    connect(btnClean, &QPushButton::clicked, this, [this] { btnCleanClick(); });
    connect(btnReload, &QPushButton::clicked, this, [this] { btnReloadClick(); });
    connect(btnClear, &QPushButton::clicked, this, [this] { btnClearClick(); });

    // Both testers keep their two splitter positions in one section.
    FormStorage.IniSection = std::string(FrameStorageSectionPrefix) + "CharacterDialogFrame";
    FormStorage.StoredProps = {QStringLiteral("grpConditions.Height"), QStringLiteral("pnlConditions.Width")};
}

TDialogTesterFrame::~TDialogTesterFrame()
{
    BeginDestroy();
    // Empties the choice vector and the action list as the frame is destroyed.
    ClearChoices();
}

std::string TDialogTesterFrame::ItemName(const QListWidgetItem* item)
{
    // The bytes are the name as the container knows it; a null item gives an empty name.
    return item ? item->data(NameRole).toByteArray().toStdString() : std::string();
}

bool TDialogTesterFrame::IsChanged(const QListWidgetItem* item)
{
    return item && item->data(MarkRole).toBool();
}

// ------------------------------------------------------------ frame contract

void TDialogTesterFrame::LoadData(TModelObject* Data)
{
    // Loading puts the buttons into the stopped state and restores the stored splitter positions.
    TChildFrame::LoadData(Data);
    m_running = false;
    btnStop->setEnabled(false);
    btnStart->setEnabled(true);
    btnClean->setEnabled(true);
    FormStorage.RestoreFormPlacement();
}

bool TDialogTesterFrame::SaveData(TModelObject* Data)
{
    if (!TChildFrame::SaveData(Data))
        return false;
    // The positions are stored only when the base frame saved.
    FormStorage.SaveFormPlacement();
    return true;
}

// ------------------------------------------------------------ check lists

void TDialogTesterFrame::AddItems(QListWidget* list, const std::vector<std::string>& names, bool Condition)
{
    // Each item gets the flags of the current run state and its check from the container's sets; a
    // name given twice becomes two items.
    for (const std::string& name : names) {
        auto* item = new QListWidgetItem(Cp1251ToUnicode(name));
        item->setData(NameRole, QByteArray::fromStdString(name));
        item->setData(MarkRole, false);
        item->setFlags(m_running ? RunningFlags : StoppedFlags);
        const bool has = Condition ? m_container->HasCondition(name) : m_container->HasInfo(name);
        item->setCheckState(has ? Qt::Checked : Qt::Unchecked);
        list->addItem(item);
    }
}

void TDialogTesterFrame::FillCheckLists(const std::vector<std::string>& Conditions,
                                        const std::vector<std::string>& Infos)
{
    // m_filling stays set across both lists, so the checks set here do not reach CheckClicked and
    // get written back into the container.
    m_filling = true;
    lbxConditions->clear();
    AddItems(lbxConditions, Conditions, true);
    lbxInfoPortions->clear();
    AddItems(lbxInfoPortions, Infos, false);
    m_filling = false;
}

// Returns whether any check had to change to match the container, and marks each changed item.
// Example: a played phrase adds condition X, so X's item goes from unchecked to checked and turns
// red until the next ClearChangeMarks.
bool TDialogTesterFrame::SyncList(QListWidget* list, bool Condition)
{
    bool changed = false;
    for (int i = 0; i < list->count(); ++i) {
        QListWidgetItem* item = list->item(i);
        const std::string name = ItemName(item);
        const bool has = Condition ? m_container->HasCondition(name) : m_container->HasInfo(name);
        if (has != (item->checkState() == Qt::Checked)) {
            item->setCheckState(has ? Qt::Checked : Qt::Unchecked);
            item->setData(MarkRole, true);
            changed = true;
        }
    }
    return changed;
}

bool TDialogTesterFrame::SyncChecks()
{
    m_filling = true;
    // Both lists are synced into separate results, so neither is skipped, and the state change is
    // fired once for both.
    const bool conditions = SyncList(lbxConditions, true);
    const bool infos = SyncList(lbxInfoPortions, false);
    m_filling = false;
    if (conditions || infos)
        FireStateChanged();
    return conditions || infos;
}

void TDialogTesterFrame::ClearChangeMarks()
{
    m_filling = true;
    for (QListWidget* list : {lbxConditions, lbxInfoPortions})
        for (int i = 0; i < list->count(); ++i)
            list->item(i)->setData(MarkRole, false);
    m_filling = false;
}

// Writes to the container only when the new check differs from the container's set, so flag or
// mark changes on an item do nothing.
void TDialogTesterFrame::CheckClicked(QListWidgetItem* item, bool Condition)
{
    // With no container there is nothing to compare or write to.
    if (m_filling || !item || !m_container)
        return;
    const std::string name = ItemName(item);
    const bool checked = item->checkState() == Qt::Checked;
    const bool has = Condition ? m_container->HasCondition(name) : m_container->HasInfo(name);
    if (checked == has)
        return;  // some other change of the item
    if (Condition)
        m_container->SetCondition(name, checked);
    else
        m_container->SetInfo(name, checked);
    FireStateChanged();
}

void TDialogTesterFrame::lbxConditionsClickCheck(QListWidgetItem* item)
{
    CheckClicked(item, true);
}

void TDialogTesterFrame::lbxInfoPortionsClickCheck(QListWidgetItem* item)
{
    CheckClicked(item, false);
}

void TDialogTesterFrame::FireStateChanged()
{
    emit OnStateChanged(this);
}

TDialogTesterFrame::TSets TDialogTesterFrame::CurrentSets() const
{
    // The snapshot that BeginStep returns and EndStep compares against after the phrase has
    // played.
    return TSets{m_container->ConditionSet, m_container->InfoSet};
}

// ------------------------------------------------------------ the run

void TDialogTesterFrame::SetRunning(bool Running)
{
    m_running = Running;
    // setFlags raises itemChanged, so the flag swap runs under m_filling.
    m_filling = true;
    for (QListWidget* list : {lbxConditions, lbxInfoPortions}) {
        list->clearSelection();
        for (int i = 0; i < list->count(); ++i)
            list->item(i)->setFlags(Running ? RunningFlags : StoppedFlags);
    }
    m_filling = false;
    btnStop->setEnabled(Running);
    btnStart->setEnabled(!Running);
    // Clean follows Start, so the log can be cleared by its button only while stopped.
    btnClean->setEnabled(btnStart->isEnabled());
    if (btnSet)
        btnSet->setEnabled(!Running);
    const TLogFont marker{"Arial", 10, true, TLogColor::WindowTextColor()};
    if (Running)
        memTest->AppendText(U("---------- НАЧАЛО ДИАЛОГА ----------\r\n"), marker);
    else
        memTest->AppendText(U("---------- КОНЕЦ ДИАЛОГА ----------\r\n\r\n"), marker);
    ScrollLogToEnd();
}

void TDialogTesterFrame::ScrollLogToEnd()
{
    memTest->ScrollToEnd();
}

void TDialogTesterFrame::ClearChoices()
{
    // Both are cleared together, keeping row i of lbxAction matched to m_choices[i], which the
    // double-click and copy handlers rely on.
    m_choices.clear();
    lbxAction->clear();
}

void TDialogTesterFrame::ShowChoices()
{
    lbxAction->clear();
    for (const TChoice& choice : m_choices)
        lbxAction->addItem(Cp1251ToUnicode(choice.Text));
}

TDialogTesterFrame::TSets TDialogTesterFrame::BeginStep()
{
    // Marks of the previous step go first, so only this step's changes show red.
    ClearChangeMarks();
    ClearChoices();
    return CurrentSets();
}

void TDialogTesterFrame::EndStep(bool BreakDialog, const TSets& Before)
{
    // The choices the container filled during the step are shown in m_choices order.
    ShowChoices();
    // A phrase may also take away an info portion that no list shows; the
    // tree's images depend on it all the same.
    if (!SyncChecks() && CurrentSets() != Before)
        FireStateChanged();
    // Example: a final phrase with no answers leaves m_choices empty and stops the run after its
    // text was logged.
    if (BreakDialog || m_choices.empty())
        SetRunning(false);
    ScrollLogToEnd();
}

// ------------------------------------------------------------ handlers

void TDialogTesterFrame::lbxActionDblClick()
{
    QListWidgetItem* item = lbxAction->currentItem();
    const int row = lbxAction->currentRow();
    // The current row must be selected and index an existing choice with a phrase. The choice is
    // copied because the step's BeginStep clears m_choices.
    if (!item || !item->isSelected() || row < 0 || row >= static_cast<int>(m_choices.size()) ||
        !m_choices[row].Phrase)
        return;
    const TCurrentPhrase choice = *m_choices[row].Phrase;
    PlayChoice(choice);
}

void TDialogTesterFrame::btnStopClick()
{
    SetRunning(false);
}

void TDialogTesterFrame::btnCleanClick()
{
    memTest->ClearLog();
    ClearChoices();
}

void TDialogTesterFrame::btnReloadClick()
{
    THourGlass hourGlass;
    // A running dialog is stopped first, so the end marker is logged before the reload.
    if (btnStop->isEnabled())
        SetRunning(false);
    ClearChoices();
    // The subclass reloads its data from the file, then rebuilds the check lists from it.
    ReloadFromFile();
    Refill();
}

void TDialogTesterFrame::btnClearClick()
{
    btnStopClick();
    // Read before ClearState empties the sets, so listeners are told only when something was
    // cleared.
    const bool hadState = !m_container->ConditionSet.empty() || !m_container->InfoSet.empty();
    m_container->ClearState();
    memTest->ClearLog();
    ClearChoices();
    Refill();
    // The tree still shows the availability under the old sets.
    if (hadState)
        FireStateChanged();
}

void TDialogTesterFrame::CopySelected(QListWidget* list)
{
    // Copies the shown Unicode text; nothing is copied when the current item is not selected.
    QListWidgetItem* item = list->currentItem();
    if (item && item->isSelected())
        QApplication::clipboard()->setText(item->text());
}

void TDialogTesterFrame::mnuCondCopyClick()
{
    CopySelected(lbxConditions);
}

void TDialogTesterFrame::mnuCopyClick()
{
    CopySelected(lbxInfoPortions);
}

void TDialogTesterFrame::mnuCopyActionClick()
{
    QListWidgetItem* item = lbxAction->currentItem();
    const int row = lbxAction->currentRow();
    // Same row checks as the double-click handler.
    if (!item || !item->isSelected() || row < 0 || row >= static_cast<int>(m_choices.size()) ||
        !m_choices[row].Phrase)
        return;
    const TCurrentPhrase& choice = *m_choices[row].Phrase;
    // The phrase is looked up by dialog and phrase id so that its own text is copied, not the
    // shown line; nothing is copied when either lookup fails.
    const TDialog* dialog = m_container->GetDialogByID(choice.DialogID);
    const TPhrase* phrase = dialog ? dialog->FindPhrase(choice.PhraseID) : nullptr;
    if (phrase)
        QApplication::clipboard()->setText(Cp1251ToUnicode(phrase->Text));
}
