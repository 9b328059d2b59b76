/*
 * A search dialog, kept for the whole run, asks for a text, the field to test (section or id, or
 * translated name) and the test (contains or whole text), and packs the last two into an option
 * byte. SearchTree walks the object tree through ForEachNode and calls MatchSearch on each node.
 * MatchSearch skips every node up to and including the record's StartNode, tests the objects after
 * it with ObjectMatchesSearch, and makes a hit the new StartNode. SearchObject starts with a null
 * StartNode, and FindNextObject starts after LastFoundNode. Both store the node found, or null,
 * back into LastFoundNode, so a miss makes the next search start from the top.
 */
#include "editor/form_SearchObj.h"

#include "editor/editorText.h"

#include "editor/typ_ObjectTreeModel.h"
#include "model/class_dialogs.h"
#include "model/const_vrnkEditor.h"
#include "model/typ_vrnkDictionary.h"
#include "model/typ_vrnkItemBase.h"
#include "platform/cp1251.h"
#include "support/Cursrmn.h"
#include "support/ui/BKGroupBox.h"
#include "support/ui/dlg_message.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QShowEvent>
#include <QVBoxLayout>

#include <optional>
#include <string>

namespace {

// A function-local QPointer. It turns null when the dialog is deleted, for example together with
// its owner, and ObjectSearchForm then makes a new one.
QPointer<TObjectSearchForm>& TheForm()
{
    static QPointer<TObjectSearchForm> form;
    return form;
}

// Section names and ids: Latin letters compared ignoring case.
bool MatchId(const std::string& field, const std::string& text, bool whole)
{
    // Both strings are upper-cased before the test, so "Knife_01" contains "knife". An empty text
    // would match everything, since find("") is 0, but OK stays disabled for a blank text.
    const std::string f = UpperCaseLatin(field);
    const std::string t = UpperCaseLatin(text);
    return whole ? f == t : f.find(t) != std::string::npos;
}

// Translated names: any letter ignoring case, as the user's locale upper-cases it.
bool MatchText(const QString& field, const QString& text, bool whole)
{
    // The locale is read on each call, and each call upper-cases both strings in full.
    const QLocale locale = QLocale::system();
    const QString f = locale.toUpper(field);
    const QString t = locale.toUpper(text);
    return whole ? f == t : f.contains(t);
}

}  // namespace

// ---------------------------------------------------------------- the form

TObjectSearchForm::TObjectSearchForm(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("ObjectSearchForm"));
    setWindowTitle(U("Поиск объекта"));
    // Limits the title bar to its caption, the system menu and the close button.
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    QFont f(QStringLiteral("Arial"));
    f.setPixelSize(11);
    setFont(f);

    btnSection = new QRadioButton(U("Искать по имени секции"), this);
    btnSection->setObjectName(QStringLiteral("btnSection"));
    btnSection->setChecked(true);
    btnName = new QRadioButton(U("Искать по названию"), this);
    btnName->setObjectName(QStringLiteral("btnName"));
    Label1 = new QLabel(U("Текст:"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    edtSearch = new QLineEdit(this);
    edtSearch->setObjectName(QStringLiteral("edtSearch"));
    Label1->setBuddy(edtSearch);

    BKGroupBox1 = new TBKGroupBox(U(" Опции поиска "), this);
    BKGroupBox1->setObjectName(QStringLiteral("BKGroupBox1"));
    BKGroupBox1->SetCaptionColor(QColor(0, 0, 128));
    // Made without a caption; UpdateSearchControls sets it from the field chosen.
    btnBeginning = new QRadioButton(BKGroupBox1);
    btnBeginning->setObjectName(QStringLiteral("btnBeginning"));
    btnBeginning->setChecked(true);
    btnWhole = new QRadioButton(U("Полный текст"), BKGroupBox1);
    btnWhole->setObjectName(QStringLiteral("btnWhole"));
    auto* options = new QVBoxLayout(BKGroupBox1);
    options->addWidget(btnBeginning);
    options->addWidget(btnWhole);

    OKBtn = new QPushButton(U("&OK"), this);
    OKBtn->setObjectName(QStringLiteral("OKBtn"));
    OKBtn->setDefault(true);
    CancelBtn = new QPushButton(U("&Cancel"), this);
    CancelBtn->setObjectName(QStringLiteral("CancelBtn"));
    connect(OKBtn, &QPushButton::clicked, this, &QDialog::accept);
    connect(CancelBtn, &QPushButton::clicked, this, &QDialog::reject);

    auto* fields = new QVBoxLayout;
    fields->addWidget(btnSection);
    fields->addWidget(btnName);
    fields->addWidget(Label1);
    fields->addWidget(edtSearch);
    auto* top = new QHBoxLayout;
    top->addLayout(fields, 1);
    top->addWidget(BKGroupBox1, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(OKBtn);
    buttons->addWidget(CancelBtn);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addStretch();
    layout->addLayout(buttons);
    resize(337, 159);

    connect(btnSection, &QRadioButton::toggled, this, [this] { UpdateSearchControls(); });
    connect(btnName, &QRadioButton::toggled, this, [this] { UpdateSearchControls(); });
    connect(edtSearch, &QLineEdit::textChanged, this, [this] { UpdateSearchControls(); });
    // Sets the first caption and disables OK while the text is empty.
    UpdateSearchControls();
}

void TObjectSearchForm::UpdateSearchControls()
{
    btnBeginning->setText(btnSection->isChecked() ? U("Cекция содержит текст") : U("Название содержит текст"));
    // OK is enabled only when the trimmed text is non-empty.
    OKBtn->setEnabled(!edtSearch->text().trimmed().isEmpty());
}

QString TObjectSearchForm::SearchText() const
{
    return edtSearch->text().trimmed();
}

std::uint8_t TObjectSearchForm::SearchOptions() const
{
    // One field flag OR one test flag. Section name with contains gives 1 | 4 = 5; translated name
    // with whole text gives 2 | 8 = 10.
    return static_cast<std::uint8_t>((btnSection->isChecked() ? soSectionName : soDisplayName) |
                                     (btnBeginning->isChecked() ? soContains : soWholeText));
}

void TObjectSearchForm::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Only the show started by exec refreshes the controls and selects the last text, so typing
    // replaces it.
    if (event->spontaneous())
        return;
    edtSearch->setFocus();
    edtSearch->selectAll();
    UpdateSearchControls();
}

TObjectSearchForm* ObjectSearchForm(QWidget* owner)
{
    QPointer<TObjectSearchForm>& form = TheForm();
    // The owner counts only on the first call; later calls reuse the same form whatever owner they
    // pass.
    if (!form)
        form = new TObjectSearchForm(owner);
    return form;
}

bool ExecuteObjectSearch(QWidget* owner, QString& Text, std::uint8_t& Options)
{
    TObjectSearchForm* form = ObjectSearchForm(owner);
    // Text and Options are only written, never read: the form keeps its own text and choices from
    // the last run.
    if (form->exec() != QDialog::Accepted)
        return false;
    Text = form->SearchText();
    Options = form->SearchOptions();
    return true;
}

// ---------------------------------------------------------------- matching

bool ObjectMatchesSearch(const TModelObject* object, const QString& text, std::uint8_t options,
                         const TVRNKDictionary* dictionary)
{
    // Anything other than soWholeText means a contains test; anything other than soSectionName
    // means the translated name.
    const bool whole = (options & soWholeText) != 0;
    const bool byId = (options & soSectionName) != 0;
    auto translated = [dictionary](const std::string& id) {
        // Without a dictionary, or for an empty id, the translated name is empty and matches no
        // non-empty text.
        return id.empty() || !dictionary ? QString() : Cp1251ToUnicode(dictionary->GetText(id));
    };
    auto matchId = [&](const std::string& id) {
        // A typed character without a Windows-1251 byte occurs in no name.
        const std::optional<std::string> bytes = UnicodeToCp1251(text);
        return bytes && MatchId(id, *bytes, whole);
    };

    // Sections match on their name or on the translation of "inv_name". Characters match on ID or
    // on the translation of Name. Dialogs match only on ID, whichever field was chosen, and any
    // other object never matches.
    if (const auto* section = dynamic_cast<const TVRNKItemBase*>(object))
        return byId ? matchId(section->Name()) : MatchText(translated(section->GetValue("inv_name")), text, whole);
    if (const auto* character = dynamic_cast<const TCharacter*>(object))
        return byId ? matchId(character->ID) : MatchText(translated(character->Name), text, whole);
    if (const auto* dialog = dynamic_cast<const TDialog*>(object))
        return matchId(dialog->ID);
    return false;  // a community subgroup
}

bool MatchSearch(TTreeNode* node, TObjectSearchRecord& search, const TVRNKDictionary* dictionary)
{
    // Nodes without data or without an object are neither tested nor taken as the start node.
    const TItemData* data = TObjectTreeModel::GetNodeData(node);
    if (!data || !data->Object)
        return false;
    // Reaching the start node clears it and skips it, so testing begins with the next node.
    if (search.StartNode == node) {
        search.StartNode = nullptr;
        return false;
    }
    if (search.StartNode)
        return false;
    if (!ObjectMatchesSearch(data->Object, search.Text, search.Options, dictionary))
        return false;
    // The hit becomes the start node, which FindNextObject passes on through LastFoundNode.
    search.StartNode = node;
    return true;
}

TTreeNode* SearchTree(const TObjectTreeModel& tree, TObjectSearchRecord& search, const TVRNKDictionary* dictionary)
{
    TTreeNode* found = nullptr;
    // The callback returns true to go on and false to stop at the first hit.
    tree.ForEachNode([&](TTreeNode* node) {
        if (!MatchSearch(node, search, dictionary))
            return true;
        found = node;
        return false;
    });
    // A start node the walk never met (no longer in the tree) is no hit.
    if (!found)
        search.StartNode = nullptr;
    return found;
}

// ---------------------------------------------------------------- the commands

namespace {

TTreeNode* RunSearch(const TObjectSearchContext& context, TObjectSearchRecord& search)
{
    // Shows the hourglass for the walk; with no tree the search finds nothing.
    THourGlass hourGlass;
    return context.Tree ? SearchTree(*context.Tree, search, context.Dictionary) : nullptr;
}

}  // namespace

bool SearchObject(QWidget* owner, const TObjectSearchContext& context, QString& SearchText,
                  std::uint8_t& SearchOptions, TTreeNode*& LastFoundNode)
{
    // Works on copies, so the window's SearchText and SearchOptions change only after OK. The new
    // search starts from the top (StartNode null).
    QString text = SearchText;
    std::uint8_t options = SearchOptions;
    if (!ExecuteObjectSearch(owner, text, options))
        return false;
    SearchText = text;
    SearchOptions = options;
    TObjectSearchRecord search{text, options, nullptr};
    TTreeNode* found = RunSearch(context, search);
    // Overwritten even on a miss, which clears it so the next FindNextObject starts over.
    LastFoundNode = found;
    if (!found)
        MessageDlg(U("Объект \"%1\" не найден.").arg(text), mtWarning, mbOKOnly);
    else if (context.FocusNode)
        context.FocusNode(found);
    return true;
}

void FindNextObject(const TObjectSearchContext& context, const QString& SearchText, std::uint8_t SearchOptions,
                    TTreeNode*& LastFoundNode)
{
    // Starts after LastFoundNode, or from the top when it is null. A miss stores null back into
    // LastFoundNode.
    TObjectSearchRecord search{SearchText, SearchOptions, LastFoundNode};
    TTreeNode* found = RunSearch(context, search);
    LastFoundNode = found;
    if (!found)
        MessageDlg(U("Объект \"%1\" больше не найден.").arg(SearchText), mtWarning, mbOKOnly);
    else if (context.FocusNode)
        context.FocusNode(found);
}
