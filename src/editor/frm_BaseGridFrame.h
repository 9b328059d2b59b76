// The parameter grid: one row per key of a section, its own keys first and then
// every key it inherits, edited in place and written into the section on posting.
#pragma once

#include "platform/asciiText.h"
#include "platform/memTable.h"
#include "support/ui/ChldFrame.h"
#include "support/ui/FormStorage.h"
#include "support/ui/PendingEdit.h"

#include <QString>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

class QAction;
class QCheckBox;
class QMenu;
class QTimer;
class TBK_dxDBGrid;
class TVRNKItemBase;
class TVrnkContainer;

// The section of the program's INI file that a frame's stored settings go to
// is this followed by the frame's component name.
extern const char* const FrameStorageSectionPrefix;

class TBaseGridFrame : public TChildFrame {
    Q_OBJECT
public:
    explicit TBaseGridFrame(QWidget* parent = nullptr);
    ~TBaseGridFrame() override;

    void LoadData(TModelObject* Data) override;
    [[nodiscard]] bool SaveData(TModelObject* Data) override;
    // A row typed and not posted.
    bool EditPending() const override;
    void SetContainer(TVrnkContainer* Container) { m_container = Container; }
    TVrnkContainer* Container() const { return m_container; }
    TVRNKItemBase* Item() const { return m_item; }

    // Posts the row being edited into the section: the one way a typed row
    // goes in, whatever asks for it; a refusal is told.
    TApplyResult ApplyRow();

    QString GetCurrentParamName() const;
    // Makes the row of that key (any letter case) current; nothing when none.
    void LocateParam(const QString& Name);

    // --- set by the edit frame ---
    // The two handlers answer, so each stays a single callback. True when the
    // value named a section that could be opened. The handler also answers
    // true after a pending edit was refused: its message was shown.
    std::function<bool(TBaseGridFrame* sender, const QString& SectionName)> OnOpenSection;
    std::function<bool(TBaseGridFrame* sender, const QString& Name)> OnMoveTo;
    std::uint8_t Kind = 0;
    // Not 0 on a sub-section tab that the user opened.
    int Tag = 0;

    // --- components ---
    TBK_dxDBGrid* gridData;
    TMemTable cdsData;
    QCheckBox* cbxImportant;
    QCheckBox* cbxParentHide;
    QCheckBox* cbxShowTitle;
    QMenu* popGrid;
    QAction* mnuAdd;
    QAction* mnuDelete;
    QAction* mnuUndo;
    QAction* mnuOpenSect;
    QAction* mnuMoveTo;
    QAction* mnuSelect;
    QTimer* tmKey;
    TFormStorage FormStorage;

    // Field and column numbers (a column per field, in field order).
    enum TGridField {
        fPKey,
        fLineNo,
        fParamFullName,
        fParamValue,
        fOrigValue,
        fComment,
        fModified,
        fParented,
        fParamName,
        fIsUser,
    };

    // The command handlers, as the menu runs them.
    void mnuAddClick();
    void mnuDeleteClick();
    void mnuUndoClick();
    void mnuOpenSectClick();
    void mnuMoveToClick();
    void mnuSelectClick();
    void UpdateMenuStates();
    // The type-to-find timer's time-out.
    void tmKeyTimer();
    const QString& SearchBuffer() const { return m_searchBuffer; }

signals:
    // A row the user edited was posted into the section.
    void OnModified(TChildFrame* sender);

private:
    void CreateFields();
    void SetupColumns();
    void Refill();
    void AddSectionRows(TVRNKItemBase* Section, std::vector<std::string>& shown);
    void FillRow(TVRNKItemBase* Section, const std::string& Name);
    void ApplyFilter();
    void ShowTitleClick();
    int NameColumn() const;
    bool FocusedOnName() const;
    bool RowIsUser() const;
    // The key the current row stands for in the section: the name it was
    // posted under, never a name still being typed; "" for a new row.
    std::string RowKey() const;
    // The key of the current row for a command on its parameter, after the
    // cell editor closed; "" for none. A row never posted is dropped.
    std::string CommandRowKey();
    // Opens the current row for rewriting under its posted key.
    void EditRowAs(const std::string& key);
    bool BeforePost(TMemTable& ds);
    // Refuses the row being posted, with the reason told.
    bool RefuseRow(const QString& reason, const QString& typed);
    void AfterPost();
    void AfterInsert();
    void ChangeNode();
    void KeyDown(int& key);
    void KeyPress(QChar& key);
    int Compare(int row1, int row2) const;
    void StoreSection();
    void Modified();

    TVrnkContainer* m_container = nullptr;
    TVRNKItemBase* m_item = nullptr;
    bool m_internalPost = false;
    int m_rowCounter = 0;
    QString m_oldName;
    QString m_searchBuffer;
    TPendingEdit m_rowEdit;
    QString m_rowRefusal;  // why the last post was refused
    bool m_rowPosted = false;
};
