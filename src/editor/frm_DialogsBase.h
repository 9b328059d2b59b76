// What the two dialog testers share: the condition and info check lists bound
// to the dialog model's sets, the conversation log, the player's choices, the
// run buttons, the copy menus and the two stored splitter positions.
#pragma once

#include "model/class_dialogs.h"
#include "support/ui/ChldFrame.h"
#include "support/ui/FormStorage.h"

#include <QStyledItemDelegate>

#include <set>
#include <string>
#include <vector>

class QAction;
class QLabel;
class QListWidget;
class QListWidgetItem;
class QMenu;
class QPushButton;
class QSplitter;
class TBKGroupBox;
class TDialogRichLog;

// Draws a check-list item red while it carries its change mark, and greyed
// while its check box cannot be toggled.
class TCheckListDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override;
};

class TDialogTesterFrame : public TChildFrame {
    Q_OBJECT
public:
    ~TDialogTesterFrame() override;

    void SetContainer(TDialogContainer* Container) { m_container = Container; }
    TDialogContainer* Container() const { return m_container; }

    // Data is not used: the frame shows what SetDialog or SetCharacter gave it.
    void LoadData(TModelObject* Data) override;
    [[nodiscard]] bool SaveData(TModelObject* Data) override;

    // The player's choices as the simulator made them, row for row with lbxAction.
    const TChoiceList& Choices() const { return m_choices; }
    bool Running() const { return m_running; }

    // The name a check-list item stands for (Windows-1251 bytes) and its change mark.
    static std::string ItemName(const QListWidgetItem* item);
    static bool IsChanged(const QListWidgetItem* item);

    // --- components ---
    QFrame* pnlConditions;
    QSplitter* Splitter1;
    TBKGroupBox* grpConditions;
    QListWidget* lbxConditions;
    TBKGroupBox* BKGroupBox2;
    QListWidget* lbxInfoPortions;
    QSplitter* Splitter2;
    QWidget* Panel3;
    QLabel* lblDialog;
    TDialogRichLog* memTest;
    QLabel* Label1;
    QListWidget* lbxAction;
    QPushButton* btnStart;
    QPushButton* btnStop;
    QPushButton* btnSet = nullptr;  // only the single-dialog tester has it
    QPushButton* btnClean;
    QPushButton* btnReload;
    QPushButton* btnClear;
    QMenu* popCond;
    QAction* mnuCondCopy;
    QMenu* popInfo;
    QAction* mnuCopy;
    QMenu* popCopyAction;
    QAction* mnuCopyAction;
    TFormStorage FormStorage;

    // --- handlers ---
    void lbxConditionsClickCheck(QListWidgetItem* item);
    void lbxInfoPortionsClickCheck(QListWidgetItem* item);
    void lbxActionDblClick();
    virtual void btnStartClick() = 0;
    void btnStopClick();
    void btnCleanClick();
    void btnReloadClick();
    void btnClearClick();
    void mnuCondCopyClick();
    void mnuCopyClick();
    void mnuCopyActionClick();

signals:
    // The condition or info sets changed through this frame; the main window
    // repaints the tree, whose dialog images show availability.
    void OnStateChanged(TChildFrame* sender);

protected:
    TDialogTesterFrame(bool WithSetButton, QWidget* parent);

    // Refills the caption and the check lists from the stored dialog or character.
    virtual void Refill() = 0;
    // Reads the stored dialog or character again from its file.
    virtual void ReloadFromFile() = 0;
    // Plays the chosen reply.
    virtual void PlayChoice(const TCurrentPhrase& Choice) = 0;

    void SetRunning(bool Running);
    // Check marks follow the model; every item that changed gets its change
    // mark. True when one did (OnStateChanged has then been fired).
    bool SyncChecks();
    void ScrollLogToEnd();
    // Empties the choice list and frees its phrases.
    void ClearChoices();
    // Shows the choices the simulator left in m_choices.
    void ShowChoices();
    void ClearChangeMarks();
    // Fills the two check lists with these names, checked as the model's sets say.
    void FillCheckLists(const std::vector<std::string>& Conditions, const std::vector<std::string>& Infos);

    // A step: marks cleared, choices emptied, the sets remembered; EndStep
    // syncs the lists and ends the run when there is nothing more to say.
    struct TSets {
        std::set<std::string> Conditions, Infos;
        bool operator==(const TSets&) const = default;
    };
    TSets BeginStep();
    void EndStep(bool BreakDialog, const TSets& Before);
    void FireStateChanged();

    TDialogContainer* m_container = nullptr;
    TChoiceList m_choices;

private:
    void CheckClicked(QListWidgetItem* item, bool Condition);
    void CopySelected(QListWidget* list);
    void AddItems(QListWidget* list, const std::vector<std::string>& names, bool Condition);
    bool SyncList(QListWidget* list, bool Condition);
    TSets CurrentSets() const;

    bool m_running = false;
    bool m_filling = false;  // item changes made by the frame itself
};
