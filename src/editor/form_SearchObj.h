// The object search: the dialog that asks what to look for, and the walk over
// the object tree that finds the next node whose object matches it.
#pragma once

#include <QDialog>
#include <QString>

#include <cstdint>
#include <functional>

class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class TBKGroupBox;
class TModelObject;
class TObjectTreeModel;
class TVRNKDictionary;
struct TTreeNode;

// Search options, a set of flags: exactly one field and one test.
enum : std::uint8_t {
    soSectionName = 1,  // the section name, a character's or a dialog's id
    soDisplayName = 2,  // the translated name
    soContains = 4,     // the field contains the text
    soWholeText = 8,    // the field equals the text
};

class TObjectSearchForm : public QDialog {
    Q_OBJECT
public:
    explicit TObjectSearchForm(QWidget* parent = nullptr);

    QRadioButton* btnSection;
    QRadioButton* btnName;
    QLabel* Label1;
    QLineEdit* edtSearch;
    TBKGroupBox* BKGroupBox1;
    QRadioButton* btnBeginning;
    QRadioButton* btnWhole;
    QPushButton* OKBtn;
    QPushButton* CancelBtn;

    // The contains-caption names the field chosen; OK needs a text.
    void UpdateSearchControls();
    // What the dialog holds now: the text trimmed, and the options.
    QString SearchText() const;
    std::uint8_t SearchOptions() const;

protected:
    void showEvent(QShowEvent* event) override;
};

// The search form of the run, made on the first call as a child of `owner`
// (the main window), so that the text and the choices stay from one search to
// the next.
TObjectSearchForm* ObjectSearchForm(QWidget* owner);

// Shows the search form modally; true, with Text and Options filled, when the
// user pressed OK; on Cancel both stay as they were.
bool ExecuteObjectSearch(QWidget* owner, QString& Text, std::uint8_t& Options);

// One search through the tree: the text, the options and the node after which
// the walk starts testing (null: from the top). A hit becomes the start node.
struct TObjectSearchRecord {
    QString Text;
    std::uint8_t Options = 0;
    TTreeNode* StartNode = nullptr;
};

// Whether the object of a node matches. Section names and ids compare Latin
// letters ignoring case; translated names ignore case by the user's locale.
bool ObjectMatchesSearch(const TModelObject* object, const QString& text, std::uint8_t options,
                         const TVRNKDictionary* dictionary);
// The test of one node of the walk; true stops the walk at a hit.
bool MatchSearch(TTreeNode* node, TObjectSearchRecord& search, const TVRNKDictionary* dictionary);
// Walks the tree depth-first from the top; the node found, or null.
TTreeNode* SearchTree(const TObjectTreeModel& tree, TObjectSearchRecord& search, const TVRNKDictionary* dictionary);

// What the main window lends the search: its tree, its string table and a way
// to focus a node (which also shows the node's frame).
struct TObjectSearchContext {
    const TObjectTreeModel* Tree = nullptr;
    const TVRNKDictionary* Dictionary = nullptr;
    std::function<void(TTreeNode* node)> FocusNode;
};

// "Поиск объекта": asks, then finds the first match from the top. The
// window's SearchText, SearchOptions and LastFoundNode take the new search;
// false when the user cancelled.
bool SearchObject(QWidget* owner, const TObjectSearchContext& context, QString& SearchText,
                  std::uint8_t& SearchOptions, TTreeNode*& LastFoundNode);
// "Найти следующий": the next match after LastFoundNode. After the last one
// it says so once and clears LastFoundNode, so the next call starts over.
void FindNextObject(const TObjectSearchContext& context, const QString& SearchText, std::uint8_t SearchOptions,
                    TTreeNode*& LastFoundNode);
