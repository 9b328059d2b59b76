// The parameter-set dialog: object kinds on the left, and for the kind chosen
// every parameter name its sections define themselves, with the "important"
// mark and the description, edited on a store of its own and written to the
// ".prs" file when the dialog closes with OK.
#pragma once

#include "model/typ_ParamSetStorage.h"
#include "platform/memTable.h"
#include "support/ui/PendingEdit.h"

#include <QDialog>

#include <cstdint>

class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;
class TBK_dxDBGrid;
class TBKSplitter;
class TVrnkContainer;

class TParamSetForm : public QDialog {
    Q_OBJECT
public:
    explicit TParamSetForm(QWidget* parent = nullptr);
    ~TParamSetForm() override;

    // The container whose sections are listed (not owned).
    void SetObjectList(TVrnkContainer* Container) { m_container = Container; }
    // The dialog's own store: loaded when shown, saved on OK.
    TParamSetStorage& Storage() { return m_storage; }

    // Field numbers of cdsParams, which are also the grid's column numbers.
    enum TParamField { fPKey, fParamName, fParamDesc, fSelected };

    // --- components ---
    QWidget* pnlTree;
    QTreeWidget* ParamTree;
    TBKSplitter* BKSplitter1;
    QWidget* Panel2;
    TBK_dxDBGrid* gridParams;
    QPushButton* btnOK;
    QPushButton* btnCancel;
    TMemTable cdsParams;

    // The kind shown in the grid: that of the focused tree node.
    std::uint8_t FocusedKind() const;
    // The tree's node of a kind; null for kinds it does not list.
    QTreeWidgetItem* KindNode(std::uint8_t kind) const;

    void BuildKindTree();
    // Lists the parameter names of the kind's sections, each name once.
    void FillParams(QTreeWidgetItem* node);
    // Commits a pending row edit; false when the row was refused.
    bool PostParams();

    // OK saves the store (after committing the row); a row refused keeps the
    // dialog open.
    void done(int r) override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void CreateFields();
    void SetupColumns();
    // Before the kind tree's focus moves: the group node is never focused, and
    // a row that is refused keeps the kind it belongs to, mark and all.
    bool ParamTreeFocusChanging(const QModelIndex& newIndex);
    void CurrentKindChanged(QTreeWidgetItem* current);
    bool BeforePost(TMemTable& ds);
    void AfterPost();
    int Compare(int row1, int row2) const;
    void SelectedToggled();

    TVrnkContainer* m_container = nullptr;
    TParamSetStorage m_storage;
    bool Filling = false;
    std::uint8_t m_gridKind = 0;  // the kind the rows belong to
    TPendingEdit m_descEdit;
};

// "Настройка параметров": the dialog over `container`, modal over `owner`.
// True when it closed with OK: the ".prs" file is written and the container's
// store is read again from it, so the caller reloads its frames.
bool ExecuteParamSet(QWidget* owner, TVrnkContainer* container);
