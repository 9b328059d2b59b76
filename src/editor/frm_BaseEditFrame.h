// The page on which one object is edited: a header with its localized name and
// description, parents, class and icon, and a tab per section with its grid.
#pragma once

#include "support/ui/ChldFrame.h"
#include "support/ui/FitPicture.h"
#include "support/ui/FormStorage.h"
#include "support/ui/PendingEdit.h"

#include <QString>

#include <functional>
#include <string>
#include <vector>

class QAction;
class QLabel;
class QLineEdit;
class QMenu;
class QPlainTextEdit;
class QTabWidget;
class QTimer;
class QToolButton;
class TBaseGridFrame;
class TUIImageProvider;
class TVRNKDictionary;
class TVRNKItemBase;
class TVrnkContainer;

class TBaseEditFrame : public TChildFrame {
    Q_OBJECT
public:
    explicit TBaseEditFrame(QWidget* parent = nullptr);
    ~TBaseEditFrame() override;

    void LoadData(TModelObject* Data) override;
    // Applies a typed name and description, posts every grid and stores the
    // active page; false when something typed was refused (its message shown).
    [[nodiscard]] bool SaveData(TModelObject* Data) override;

    // Rebuilds the tabs of the sub-sections the object's kind always shows.
    virtual void BuildSubTabs();
    virtual void SetContainer(TVrnkContainer* Container);
    virtual void SetDictionary(TVRNKDictionary* Dictionary);
    void SetImageProvider(TUIImageProvider* Provider);
    // The go-to handler answers whether it found the section, so it stays a
    // single callback rather than a signal.
    using TMoveToEvent = std::function<bool(TBaseGridFrame* sender, const QString& Name)>;
    void SetOnMoveTo(const TMoveToEvent& Handler);
    // The current parameter of the grid on the active page ("" when none).
    QString GetActiveParamName() const;
    void LocateActiveParam(const QString& Name);

    TVRNKItemBase* Item() const { return m_item; }
    TBaseGridFrame* ActiveGrid() const;
    const std::vector<TBaseGridFrame*>& SubFrames() const { return m_subFrames; }

    // --- components ---
    QLabel* Label1;
    QLineEdit* edtName;
    QToolButton* btnUndoName;
    QLabel* pnlSection;
    QLabel* Label3;
    QLineEdit* edtParent;
    QLabel* Label4;
    QLabel* pnlClass;
    QLabel* Label2;
    QToolButton* btnUndoDesc;
    QPlainTextEdit* memDesc;
    TFitPicture* imgItem;  // shrinks before the fields beside it do
    QTabWidget* PageControl;
    QWidget* tab_P;
    QMenu* popPage;
    QAction* mnuCloseSect;
    QTimer* tmName;
    QTimer* tmDesc;
    TFormStorage FormStorage;
    TBaseGridFrame* frm_P;

    // --- operations ---
    void FillHeader(bool keepTyped = false);
    // The one way a typed name or description goes into the string table,
    // whatever asks for it (the timer, Enter, leaving the field, the undo
    // button, SaveData); a refusal is told.
    TApplyResult ApplyName();
    TApplyResult ApplyDescription();
    // A name or description other than the string table's, or a grid's row
    // being typed.
    bool EditPending() const override;
    // The string-table file into which a new text id for Key of this object goes.
    std::string FindStringTableFile(const std::string& Key) const;
    // The tab of a section with its grid; none when the section does not exist.
    QWidget* OpenSectionTab(const QString& Caption, const std::string& SectionName, bool Auto, const QString& TabKey);
    QWidget* OpenItemTab(TVRNKItemBase* Section, bool Auto);
    QString GetItemTabCaption(const TVRNKItemBase* Section) const;
    static QString MakeTabKey(const std::string& SectionName);
    // The open-section handler of every grid ("Открыть секцию").
    bool OpenSectionsFromValue(TBaseGridFrame* Sender, const QString& Value);
    void mnuCloseSectClick();
    void UpdateCloseSect();

signals:
    // Sender: the grid whose section changed, or none for the name or description.
    void OnModified(TChildFrame* sender);
    // Sender: imgItem.
    void OnImageClick(QObject* sender);
    void OnImageDblClick(QObject* sender);

protected:
    // A tab of the fixed list: the section named by the value of Key.
    void OpenKeyTab(const QString& Caption, const char* Key);

    TVRNKItemBase* m_item = nullptr;
    TVrnkContainer* m_container = nullptr;
    TVRNKDictionary* m_dictionary = nullptr;
    TUIImageProvider* m_imageProvider = nullptr;

private:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void MainGridModified();
    void SubGridModified(TChildFrame* sender);
    void Modified(TChildFrame* sender);
    void PageChanged();
    void SetActivePage(QWidget* page);
    void StoreSection();
    QString DictText(const std::string& id) const;
    // Writes the text of the object's key into the string table.
    TApplyResult ApplyText(const char* key, const QString& typed);
    TApplyResult Apply(TPendingEdit& edit, const char* key, const QString& typed);

    std::vector<TBaseGridFrame*> m_subFrames;
    bool m_subTabsStale = false;
    bool m_filling = false;     // texts set by the frame start no timer
    TPendingEdit m_name;
    TPendingEdit m_desc;
    bool m_pageGuard = false;   // page changes made by the frame itself
    QWidget* m_lastPage = nullptr;
};
