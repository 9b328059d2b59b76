// The comparison table: one row per checked section, one column per chosen
// parameter and a usefulness column computed from the user's formula; values
// are edited in place, and the table is exported to and imported from text.
#pragma once

#include "platform/memTable.h"
#include "support/EquationParser.h"
#include "support/ui/ChldFrame.h"
#include "support/ui/PendingEdit.h"

#include <QString>
#include <QStringList>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

class QAction;
class QComboBox;
class QLabel;
class QMenu;
class QToolButton;
class TBK_dxDBGrid;
class TVRNKDictionary;
class TVRNKItemBase;
class TVrnkContainer;

// Answers the formula's names from one section: a missing parameter is 0, a
// parameter naming other sections is the section's derived value for it.
class TEquationProvider : public TEquationProvider_Base {
public:
    bool GetValue(const std::string& Name, double& Value) override;
    TVRNKItemBase* Item = nullptr;  // the section of the row being computed; not owned
};

class TGridToolFrame : public TChildFrame {
    Q_OBJECT
public:
    explicit TGridToolFrame(QWidget* parent = nullptr);
    ~TGridToolFrame() override;

    // --- set by the main window ---
    void SetContainer(TVrnkContainer* Container) { m_container = Container; }
    void SetDictionary(TVRNKDictionary* Dictionary) { m_dictionary = Dictionary; }
    TVrnkContainer* Container() const { return m_container; }

    // Data is ignored: the table is built anew from the container's checked
    // sections and chosen parameters.
    void LoadData(TModelObject* Data) override;
    // Posts a pending row edit; false when its values were refused.
    [[nodiscard]] bool SaveData(TModelObject* Data) override;
    // A row typed and not posted.
    bool EditPending() const override;
    // One section's check mark changed: its row comes or goes, once the row
    // being typed is posted (a refused one keeps the rows as they are until
    // it is posted or dropped).
    void ItemChanged(TVRNKItemBase* Item);

    // --- components ---
    QLabel* Label1;
    QComboBox* edtFormula;
    QToolButton* btnRefresh;
    QToolButton* btnExport;
    QToolButton* btnImport;
    TBK_dxDBGrid* gridData;
    TMemTable cdsData;
    QMenu* PopupMenu;
    QAction* mnuAddFormula;
    QAction* mnuDeleteParam;
    QAction* mnuDeleteParams;

    TEquationParser Parser;
    TEquationProvider* Provider;  // owned by Parser
    bool LastCalcOK = false;

    // --- commands, as the buttons and the menu run them ---
    void Recalculate();
    void btnExportClick();
    void btnImportClick();
    void mnuAddFormulaClick();
    void mnuDeleteParamClick();
    void mnuDeleteParamsClick();
    void UpdatePopupMenu();

    // The formula history's key for a set of parameter names (Windows-1251).
    static std::string HistoryKey(std::vector<std::string> Names);
    // The program's INI file, which keeps the formula histories.
    static std::string HistoryFileName();

signals:
    // A row the user edited was posted: its values are in the sections.
    void OnModified(TChildFrame* sender);
    // An import changed check marks, chosen parameters and values.
    void OnCheckedChanged(TChildFrame* sender);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void BuildTable();
    void SetupColumns();
    void ApplyColumnEditors();
    void AddItemRow(TVRNKItemBase* Item);
    void FollowMark(TVRNKItemBase* Item);
    void FollowOwedMarks();
    QString RowCaption(TVRNKItemBase* Item) const;
    QString GetCellText(TVRNKItemBase* Item, const std::string& Name, bool& Derived) const;
    TVRNKItemBase* RowItem(int key) const;
    int RowOfItem(const TVRNKItemBase* Item) const;
    int RowKeyIndex(const TVRNKItemBase* Item) const;
    void SetHistoryItems(const QStringList& items);
    QStringList HistoryItems() const;
    void LoadFormulaHistory();
    void AddFormulaToHistory();
    void CalcFields(TMemTable& ds);
    bool BeforePost(TMemTable& ds);
    void AfterPost();
    int Compare(int row1, int row2) const;
    void ShowError(const QString& text);
    bool ExportTo(const std::string& fileName);
    bool ImportFrom(const std::string& fileName);

    TVrnkContainer* m_container = nullptr;
    TVRNKDictionary* m_dictionary = nullptr;
    bool m_filling = false;
    // Marks changed while a refused row held the table: the rows follow them
    // once that row is gone.
    bool m_marksOwed = false;
    // The sections of the rows: "PKEY" is the index into it plus one.
    std::vector<TVRNKItemBase*> m_rowItems;
    // Per field, the parameter it shows ("" for the caption and usefulness fields).
    std::vector<std::string> m_fieldNames;
    int m_usefullField = -1;
    // The parameter texts of the row being edited as they were before the edit.
    std::vector<QString> m_editStart;
    TPendingEdit m_rowEdit;
};
