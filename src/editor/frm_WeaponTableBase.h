// The common part of the two balance tables (weapons against armour, weapons
// against monsters): a row for every checked weapon with each checked ammunition
// it takes and for every checked grenade, value columns edited in place, one
// computed column per checked target section, drawing, sorting and go-to.
#pragma once

#include "editor/typedText.h"
#include "model/proc_balance.h"
#include "platform/memTable.h"
#include "support/ui/ChldFrame.h"
#include "support/ui/FormStorage.h"
#include "support/ui/PendingEdit.h"

#include <QPersistentModelIndex>
#include <QString>

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class QAction;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QMenu;
class QWidget;
class TBK_dxDBGrid;
class TVRNKDictionary;
class TVRNKItemBase;
class TVrnkContainer;
struct TCustomDrawCell;

class TWeaponTableBase : public TChildFrame {
    Q_OBJECT
public:
    // componentName names the frame's stored settings; masks fill cbxBodyPart.
    TWeaponTableBase(QWidget* parent, const QString& componentName, const TBodyPartMask* masks, int maskCount);
    ~TWeaponTableBase() override;

    void SetContainer(TVrnkContainer* Container) { m_container = Container; }
    void SetDictionary(TVRNKDictionary* Dictionary) { m_dictionary = Dictionary; }
    TVrnkContainer* Container() const { return m_container; }
    // The container's reading settings; level 0 and "config\" without one.
    std::uint8_t DifficultyLevel() const;
    bool ConfigsLayout() const;

    void LoadData(TModelObject* Data) override;
    // Posts a pending row edit (writing it into the sections) and stores the
    // settings; false when the row's text was refused (its message shown).
    [[nodiscard]] bool SaveData(TModelObject* Data) override;
    // SaveData, then LoadData; false when the pending edit was refused, and
    // the page's controls then show again what the table was built with.
    bool Reload();
    // The cell editor shows a text other than the one it opened with (SaveData
    // applies it as Enter does), or a value cell's row is being typed.
    bool EditPending() const override;
    // The tree's check mark of Section changed while the page shows: a
    // section of the rows or of the columns rebuilds the table. Refused for
    // the panel's text, the rebuild waits until that text is applied or dropped.
    void ItemChanged(TVRNKItemBase* Section);

    // --- set by the main window ---
    // Focus the named section in the object tree; false when the tree has
    // none. It answers, so it stays a single callback.
    std::function<bool(TChildFrame* sender, const QString& SectionName)> OnGoto;

    // --- components ---
    QLabel* Label1;
    QComboBox* cbxBodyPart;
    QWidget* Panel1;
    TBK_dxDBGrid* gridData;
    TMemTable cdsData;
    QCheckBox* cbxShowTitle;
    QWidget* Shape1;
    QLabel* Label2;
    QLabel* Label3;
    QLineEdit* edtKH;
    QLabel* Label4;
    QMenu* popMenu;
    QAction* mnuEdit;
    QAction* nmuGoto;
    TFormStorage FormStorage;

    // Field tags: value columns (edited in place) and target columns (computed).
    enum { tagValue = 1, tagTarget = 2 };

    // --- operations ---
    QString GetItemTitle(const TVRNKItemBase* Section, bool WithId) const;
    // The section a target column computes (nullptr for a column of no section).
    TVRNKItemBase* FieldSection(const QString& FieldName) const;
    // The section name of a target column, else the field name itself.
    QString FieldNameToSection(const QString& FieldName) const;
    // The mask of the chosen body part.
    std::string BodyPartMask() const;
    // The damage scale of the chosen body part in a damage section.
    QString GetBoneHitScale(const TVRNKItemBase* DamageSection) const;
    // Opens the editor panel on the focused target cell (Enter, double click, "Редактировать").
    void ShowCellEditor();
    // The one way the panel's text goes into the model, whatever asks for it:
    // writes every field whose text changed into the sections of the cell the
    // panel was opened on, and recomputes the table. A text that would not
    // read back, or has no key to go into, is refused and told: it stays in
    // its field, which gets the focus, and nothing is written.
    TApplyResult ApplyCellEditor();
    // Closes the panel; what it holds is dropped.
    void HideCellEditor();
    void UpdateMenu();
    void mnuEditClick() { ShowCellEditor(); }
    void nmuGotoClick();
    // Recomputes every target cell of the current row.
    void CalcRow();
    // The order of two table rows for the grid's header sort.
    int gridDataCompare(int row1, int row2) const;
    void gridDataCustomDrawCell(TCustomDrawCell& cell);
    // The editor panel: shown by ShowCellEditor, placed next to the focused cell.
    virtual QWidget* EditPanel() const = 0;

    // --- helpers shared with the tests ---
    static QString StripPercent(const QString& text);

signals:
    // After values were written into sections.
    void OnModified(TChildFrame* sender);

protected:
    // The cell editor panel: a sunken frame, hidden until a cell is edited, with
    // a caption over each field in one row.
    QFrame* NewEditPanel(const QString& name);
    // valueName names the field's value in a refusal; the label's caption when empty.
    // The first field's caption names the body-part mask the panel writes.
    QLineEdit* AddPanelField(QFrame* panel, int column, QLabel*& label, const QString& caption,
                             const QString& labelName, const QString& editName, const QString& valueName = {});

    // Puts the controls that rebuild the table back to the state it was built
    // with, without rebuilding it.
    virtual void ShowBuiltState();

    virtual bool HasKAp() const = 0;
    virtual bool IsTargetSection(const TVRNKItemBase& Section) const = 0;
    // Fields after the target columns.
    virtual void AddTrailingFields() {}
    virtual void CalcColumn(TField& Field) = 0;
    // Fills the panel for the focused target column: where each of its fields
    // writes, in field order; none opens nothing.
    virtual std::vector<TBalanceTarget> OpenCellEditor(const QString& FieldName) = 0;

    // Value cache: keys ignore case; a second put under a key keeps the first value.
    void CachePut(const QString& Key, float Value);
    bool CacheGet(const QString& Key, float& Value) const;
    void ClearCache() { m_cache.clear(); }

    // The focused target field's name, "" when the focused column is no target.
    QString FocusedTargetField() const;
    // The shot of the current row; nullptr when the row has none.
    const TBalanceShot* RowShot() const;
    const TBalanceShot* ShotAt(qint64 index) const;
    bool CanEditCell(int tableRow, int column) const;
    float KhFactor() const;
    // Recomputes every row under the frame's own filling, the position kept.
    void RecalcAllRows();
    void Modified();
    // Why a typed text cannot go into the target: it would not read back, or
    // it has nowhere to go; `what` names the value. Else its bytes.
    static TTypedText CheckTypedValue(const QString& what, const TBalanceTarget& target, const QString& text);
    // Puts the editor panel next to a cell given in the grid viewport's coordinates.
    void PlacePanel(const QRect& cellRect);
    // The panel goes with the cell it was opened on, and writes into, wherever
    // the cell moves: a column or row resized, the table scrolled, sorted or
    // resized; another cell focused leaves it there. While the cell is out of
    // sight the panel stays where it was.
    void FollowPanelCell();
    // Leaving the panel for another control of the window: what it holds is
    // applied, then it closes; a refused text keeps it open.
    void PanelFocusLeft();
    // Enter applies, Escape closes; for the panel's edits. The grid's viewport
    // resized or moved: the panel follows the focused cell.
    bool eventFilter(QObject* watched, QEvent* event) override;

    bool Filling = false;
    int RowCounter = 0;
    int LongNameCount = 0;
    // Every target field -> its section: a column never depends on a field
    // being named after its section.
    std::map<QString, TVRNKItemBase*> TargetSections;

private:
    // Applies what the panel holds, if anything; false when it was refused.
    bool CommitPanel() { return !PanelPending() || ApplyCellEditor().Ok(); }
    bool PanelPending() const;
    // The texts of the panel's fields, as the refusal told was about.
    QString PanelTyped() const;
    // Rebuilds the table, once the events under way are done, if a rebuild was refused.
    void RebuildIfOwed();
    void BuildFields();
    void FillRows();
    void AppendRowName(TVRNKItemBase* first, const QString& second);
    // The current row's value texts as the shot's sections hold them now.
    void FillRowValues(const TBalanceShot& shot);
    QString MakeFieldName(const TVRNKItemBase& Section);
    void SetupColumns();
    void ChangeColumn();
    void KeyDown(int& key);
    bool BeforePost(TMemTable& ds);
    void AfterPost();
    void StoreSection();

    TVrnkContainer* m_container = nullptr;
    TVRNKDictionary* m_dictionary = nullptr;
    const TBodyPartMask* m_masks;
    int m_maskCount;
    std::map<std::string, float> m_cache;
    // The shots of the rows; a row keeps the index of its own.
    std::vector<TBalanceShot> m_shots;
    QString m_editStart[3];  // hit_power, k_hit, k_ap as the row edit began
    struct TPanelField {
        QLineEdit* Edit;
        QLabel* Label;
        QString ValueName;
        QString Shown;          // the text the panel opened with, or last applied
        TBalanceTarget Target;  // where its text goes
        // What a message calls the field's value.
        QString Name() const;
    };
    std::vector<TPanelField> m_panelFields;
    QPersistentModelIndex m_panelCell;  // the cell the panel was opened on
    TPendingEdit m_panelEdit;
    TPendingEdit m_rowEdit;
    // The body part, titles and coefficient the table was built with.
    int m_builtPart = 0;
    bool m_builtShowTitle = false;
    QString m_builtKH;
    bool m_rebuildOwed = false;
    bool m_focusLeftDue = false;  // a look at where the panel's focus went is queued
};
