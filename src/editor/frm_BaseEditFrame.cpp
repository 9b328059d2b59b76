/*
 * Edits one section. The header shows its translated name and description, which can be edited
 * through the string tables, together with its section name, parents, class and icon. Below it a
 * tab control holds the section's own parameter grid (frm_P) on the first page, and on further
 * pages the grids of other sections opened from parameter values. A typed name or description is
 * applied to the dictionary one second after the last change, on Enter, when the focus leaves the
 * field, or before any save. The TPendingEdit records m_name and m_desc compare what is typed with
 * what was last shown. SaveData applies the header, then each grid, and stops at the first
 * refusal. Page changes save first and go back to the old page when the save is refused;
 * m_pageGuard marks page changes made by this code, so that PageChanged does not save for them.
 */
#include "editor/frm_BaseEditFrame.h"

#include "editor/editorText.h"

#include "editor/frm_BaseGridFrame.h"
#include "editor/sectionText.h"
#include "editor/typedText.h"
#include "model/const_vrnkEditor.h"
#include "model/proc_ltxLine.h"
#include "model/typ_UIImageProvider.h"
#include "model/typ_vrnkContainer.h"
#include "model/typ_vrnkDictionary.h"
#include "model/typ_vrnkItemBase.h"
#include "platform/bitmap.h"
#include "platform/cp1251.h"
#include "support/ui/dlg_message.h"

#include <QAction>
#include <QEvent>
#include <QFocusEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QStyleOptionFrame>
#include <QTabBar>
#include <QTabWidget>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include <filesystem>

namespace {

// String tables keep CR LF; the widgets keep "\n".
QString FromTableText(const std::string& bytes)
{
    // For example the bytes "a\r\nb" become "a\nb" in the widget.
    return Text(bytes).replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
}

// A field as wide as its text, up to forty characters: a longer text scrolls
// in its field rather than push the page past the window's edge.
void KeepTextWhole(QLineEdit* field)
{
    const QFontMetrics metrics = field->fontMetrics();
    // Width of the text, capped at forty average characters. For example, a text 120 px wide with
    // 6 px characters keeps 120, while a 400 px text is capped at 240.
    const int text = std::min(metrics.horizontalAdvance(field->text()), metrics.averageCharWidth() * 40);
    QStyleOptionFrame option;
    option.initFrom(field);
    option.lineWidth = field->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, field);
    const QMargins margins = field->textMargins();
    // The field keeps two pixels of its own at either side of the text.
    const QSize content(text + 4 + margins.left() + margins.right(), field->minimumSizeHint().height());
    // Adds two pixels each side and the text margins, lets the style add the frame, and sets the
    // result as the minimum width so the layout cannot squeeze the field below its text.
    field->setMinimumWidth(field->style()->sizeFromContents(QStyle::CT_LineEdit, &option, content, field).width());
}

}  // namespace

TBaseEditFrame::TBaseEditFrame(QWidget* parent) : TChildFrame(parent), FormStorage(this)
{
    // The main window keeps one "EditFrame"; its stored page is shared by every object.
    setObjectName(QStringLiteral("EditFrame"));

    Label1 = new QLabel(U("Название:"), this);
    edtName = new QLineEdit(this);
    edtName->setObjectName(QStringLiteral("edtName"));
    edtName->setReadOnly(true);
    btnUndoName = new QToolButton(this);
    btnUndoName->setObjectName(QStringLiteral("btnUndoName"));
    btnUndoName->setToolTip(U("Восстановить название"));
    btnUndoName->setText(QStringLiteral("<"));
    pnlSection = new QLabel(this);
    pnlSection->setObjectName(QStringLiteral("pnlSection"));
    pnlSection->setFrameShape(QFrame::Panel);
    pnlSection->setFrameShadow(QFrame::Sunken);
    Label3 = new QLabel(U("Родитель:"), this);
    edtParent = new QLineEdit(this);
    edtParent->setObjectName(QStringLiteral("edtParent"));
    edtParent->setReadOnly(true);
    Label4 = new QLabel(U("Класс:"), this);
    pnlClass = new QLabel(this);
    pnlClass->setObjectName(QStringLiteral("pnlClass"));
    pnlClass->setFrameShape(QFrame::Panel);
    pnlClass->setFrameShadow(QFrame::Sunken);
    Label2 = new QLabel(U("Описание:"), this);
    btnUndoDesc = new QToolButton(this);
    btnUndoDesc->setObjectName(QStringLiteral("btnUndoDesc"));
    btnUndoDesc->setToolTip(U("Восстановить описание"));
    btnUndoDesc->setText(QStringLiteral("<"));
    memDesc = new QPlainTextEdit(this);
    memDesc->setObjectName(QStringLiteral("memDesc"));
    memDesc->setReadOnly(true);
    memDesc->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    memDesc->setFont(QFont(QStringLiteral("Arial")));
    // At most five text lines high.
    memDesc->setMaximumHeight(memDesc->fontMetrics().height() * 5);
    // Room for whole words: on a narrow page the icon beside gives way instead.
    memDesc->setMinimumWidth(memDesc->fontMetrics().averageCharWidth() * 16 +
                             memDesc->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, memDesc));
    imgItem = new TFitPicture(this);
    imgItem->setObjectName(QStringLiteral("imgItem"));
    // Hidden until FillHeader finds a picture. The event filter turns clicks on it into
    // OnImageClick and OnImageDblClick.
    imgItem->setVisible(false);
    imgItem->installEventFilter(this);

    PageControl = new QTabWidget(this);
    PageControl->setObjectName(QStringLiteral("PageControl"));
    tab_P = new QWidget;
    tab_P->setObjectName(QStringLiteral("tab_P"));
    auto* pLayout = new QVBoxLayout(tab_P);
    pLayout->setContentsMargins(0, 0, 0, 0);
    PageControl->addTab(tab_P, U("Параметры"));

    popPage = new QMenu(this);
    popPage->setObjectName(QStringLiteral("popPage"));
    mnuCloseSect = popPage->addAction(U("Закрыть секцию"));
    connect(mnuCloseSect, &QAction::triggered, this, [this] { mnuCloseSectClick(); });
    PageControl->tabBar()->setContextMenuPolicy(Qt::CustomContextMenu);
    // The menu acts on the current page, not on the tab that was right-clicked; its enablement is
    // refreshed just before it pops up.
    connect(PageControl->tabBar(), &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
        UpdateCloseSect();
        popPage->popup(PageControl->tabBar()->mapToGlobal(at));
    });

    // The header: name, section; parents, class; description with the icon at its right.
    auto* header = new QGridLayout;
    header->addWidget(Label1, 0, 0);
    header->addWidget(edtName, 0, 1);
    header->addWidget(btnUndoName, 0, 2);
    // The section label spans columns 3 and 4, and the parents field spans columns 1 and 2.
    // Columns 1 and 4 share the extra width in a 3:1 ratio.
    header->addWidget(pnlSection, 0, 3, 1, 2);
    header->addWidget(Label3, 1, 0);
    header->addWidget(edtParent, 1, 1, 1, 2);
    header->addWidget(Label4, 1, 3);
    header->addWidget(pnlClass, 1, 4);
    header->addWidget(Label2, 2, 0, Qt::AlignTop);
    header->addWidget(btnUndoDesc, 2, 2, Qt::AlignTop);
    header->addWidget(memDesc, 2, 1);
    header->setColumnStretch(1, 3);
    header->setColumnStretch(4, 1);
    // The icon stands beside the fields, never over them: each field keeps at
    // least the width of its text.
    for (QLabel* field : {pnlSection, pnlClass})
        field->setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Fixed);
    auto* top = new QHBoxLayout;
    top->addLayout(header, 1);
    top->addWidget(imgItem, 0, Qt::AlignTop | Qt::AlignRight);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addLayout(top);
    layout->addWidget(PageControl, 1);

    tmName = new QTimer(this);
    tmName->setObjectName(QStringLiteral("tmName"));
    // Single-shot timers restarted on every change, so the text is applied one second after the
    // last keystroke.
    tmName->setInterval(1000);
    tmName->setSingleShot(true);
    tmDesc = new QTimer(this);
    tmDesc->setObjectName(QStringLiteral("tmDesc"));
    tmDesc->setInterval(1000);
    tmDesc->setSingleShot(true);
    connect(tmName, &QTimer::timeout, this, [this] { (void)ApplyName(); });
    connect(tmDesc, &QTimer::timeout, this, [this] { (void)ApplyDescription(); });
    connect(edtName, &QLineEdit::textChanged, this, [this] {
        // Only typing by the user in the focused field starts the timer. Text set while m_filling
        // is true, or while another control is active, does not.
        if (!m_filling && GetFormActiveControl() == edtName)
            tmName->start();
        PendingMayHaveChanged();
    });
    connect(memDesc, &QPlainTextEdit::textChanged, this, [this] {
        if (!m_filling && GetFormActiveControl() == memDesc)
            tmDesc->start();
        PendingMayHaveChanged();
    });
    // Enter or the focus leaving applies a typed name as the timer would.
    connect(edtName, &QLineEdit::returnPressed, this, [this] { (void)ApplyName(); });
    edtName->installEventFilter(this);
    memDesc->installEventFilter(this);
    connect(btnUndoName, &QToolButton::clicked, this, [this] {
        if (!m_item || !m_dictionary)
            return;
        // Puts back the dictionary's original text for the name's id and applies it at once,
        // without waiting for the timer.
        edtName->setText(Text(m_dictionary->GetOriginalText(m_item->GetValue("inv_name"))));
        (void)ApplyName();
    });
    connect(btnUndoDesc, &QToolButton::clicked, this, [this] {
        if (!m_item || !m_dictionary)
            return;
        memDesc->setPlainText(FromTableText(m_dictionary->GetOriginalText(m_item->GetValue("description"))));
        (void)ApplyDescription();
    });

    // Only the active page is stored, under the section that StoreSection names.
    FormStorage.StoredProps = {QStringLiteral("PageControl.ActivePage")};

    frm_P = new TBaseGridFrame(tab_P);
    frm_P->setObjectName(QStringLiteral("frm_P"));
    pLayout->addWidget(frm_P);
    // Values in the main grid that name sections open them as tabs here. A modification of the
    // main grid refreshes the header and marks the sub-tabs stale.
    frm_P->OnOpenSection = [this](TBaseGridFrame* sender, const QString& value) {
        return OpenSectionsFromValue(sender, value);
    };
    connect(frm_P, &TBaseGridFrame::OnModified, this, [this] { MainGridModified(); });
    connect(frm_P, &TChildFrame::OnPendingChanged, this, [this] { PendingMayHaveChanged(); });

    // The page that PageChanged returns to when a save is refused.
    m_lastPage = tab_P;
    connect(PageControl, &QTabWidget::currentChanged, this, [this] { PageChanged(); });
    UpdateCloseSect();
}

TBaseEditFrame::~TBaseEditFrame()
{
    BeginDestroy();
}

void TBaseEditFrame::SetContainer(TVrnkContainer* Container)
{
    m_container = Container;
    frm_P->SetContainer(Container);
}

void TBaseEditFrame::SetDictionary(TVRNKDictionary* Dictionary)
{
    m_dictionary = Dictionary;
}

void TBaseEditFrame::SetImageProvider(TUIImageProvider* Provider)
{
    m_imageProvider = Provider;
}

void TBaseEditFrame::SetOnMoveTo(const TMoveToEvent& Handler)
{
    // Existing sub-grids get the handler here; grids made later copy it from frm_P in
    // OpenSectionTab.
    frm_P->OnMoveTo = Handler;
    for (TBaseGridFrame* f : m_subFrames)
        f->OnMoveTo = Handler;
}

// ---------------------------------------------------------------- load and save

void TBaseEditFrame::LoadData(TModelObject* Data)
{
    // A null Data keeps the section already held, while the grids receive null.
    if (Data)
        m_item = dynamic_cast<TVRNKItemBase*>(Data);
    frm_P->LoadData(Data);
    // With the guard set, neither rebuilding the tabs nor restoring the stored page triggers a
    // save in PageChanged.
    m_pageGuard = true;
    BuildSubTabs();
    FillHeader();
    StoreSection();
    FormStorage.RestoreFormPlacement();
    // If no stored page was restored, the parameters page is shown.
    if (PageControl->currentIndex() < 0)
        PageControl->setCurrentWidget(tab_P);
    m_pageGuard = false;
    m_lastPage = PageControl->currentWidget();
    UpdateCloseSect();
}

bool TBaseEditFrame::SaveData(TModelObject* Data)
{
    if (Data)
        m_item = dynamic_cast<TVRNKItemBase*>(Data);
    // The header is applied first, then the main grid, then every sub-grid; the first refusal
    // returns false before the placement is stored.
    if (!ApplyName().Ok() || !ApplyDescription().Ok())
        return false;
    if (!frm_P->SaveData(Data))
        return false;
    // The loop runs over a copy, so a change to m_subFrames during a save does not disturb it.
    for (TBaseGridFrame* f : std::vector<TBaseGridFrame*>(m_subFrames))
        if (!f->SaveData(nullptr))
            return false;
    StoreSection();
    FormStorage.SaveFormPlacement();
    return true;
}

void TBaseEditFrame::StoreSection()
{
    FormStorage.IniSection = std::string(FrameStorageSectionPrefix) + objectName().toStdString();
}

// ---------------------------------------------------------------- header

QString TBaseEditFrame::DictText(const std::string& id) const
{
    // Without a dictionary the raw id is shown in place of a translation.
    return m_dictionary ? Text(m_dictionary->GetText(id)) : Text(id);
}

void TBaseEditFrame::FillHeader(bool keepTyped)
{
    if (!m_item)
        return;
    // Refilled for a change of the parameters, the name and the description
    // keep what is typed there and not applied yet, and a refusal told for it.
    const QString typedName = edtName->text();
    const QString typedDesc = memDesc->toPlainText();
    // True only for a refill caused by the grid, for an editable field whose text differs from
    // what was last shown.
    const bool nameTyped = keepTyped && !edtName->isReadOnly() && m_name.Pending(typedName);
    const bool descTyped = keepTyped && !memDesc->isReadOnly() && m_desc.Pending(typedDesc);
    m_filling = true;

    // The container's icon comes first; otherwise the image provider is asked for the section's
    // "icon" value.
    std::unique_ptr<TBitmap> icon = m_container ? m_container->GetItemIcon(m_item) : nullptr;
    if (!icon && m_imageProvider && m_item->HasValue("icon"))
        icon = m_imageProvider->GetBitmap(m_item->GetValue("icon"));
    if (icon && !icon->Empty()) {
        imgItem->SetPicture(QPixmap::fromImage(icon->ToQImage()));
        imgItem->setVisible(true);
    } else {
        // A reload that finds no picture leaves no stale one.
        imgItem->SetPicture(QPixmap());
        imgItem->setVisible(false);
    }

    const std::string nameId = m_item->GetValue("inv_name");
    const QString name = DictText(nameId);
    // The name is editable only when the section has a non-empty "inv_name". The description below
    // follows the same rule with "description".
    edtName->setReadOnly(!(m_item->HasValue("inv_name") && !nameId.empty()));
    if (!nameTyped || edtName->isReadOnly()) {
        edtName->setText(name);
        m_name.SetShown(edtName->text());
    } else {
        // Keeps the typed text in the field and only moves the shown baseline to the new
        // dictionary text.
        m_name.Rebase(name);
    }
    btnUndoName->setEnabled(!edtName->isReadOnly() && m_dictionary && m_dictionary->Exists(nameId));

    // A trade section shows the title of its file name, any other section its section name.
    pnlSection->setText(m_item->GetKind() == kindTrade ? FileTitle(m_item->FileName) : Text(m_item->Name()));
    pnlClass->setText(Text(m_item->GetSectionClass()));

    if (m_item->ParentCount() > 0) {
        QStringList names;
        QStringList ids;
        for (int p = 0; p < m_item->ParentCount(); ++p) {
            const TVRNKItemBase* parent = m_item->GetParent(p);
            if (!parent)
                continue;
            const std::string id = parent->GetValue("inv_name");
            if (!id.empty()) {
                names << DictText(id);
                ids << Text(parent->Name());
            } else {
                names << Text(parent->Name());
            }
        }
        const QString n = names.join(QStringLiteral(", "));
        const QString i = ids.join(QStringLiteral(", "));
        // Each parent is shown by translated name when it has an "inv_name", otherwise by section
        // name; the ids of translated parents follow in parentheses. For example, parents A
        // (translated as "Knife") and B give names "Knife, B" and ids "A", so the field shows
        // "Knife, B (A)". With only B it shows "B".
        edtParent->setText(!i.isEmpty() && i != n ? QStringLiteral("%1 (%2)").arg(n, i) : n);
    } else {
        edtParent->clear();
    }

    for (QLineEdit* field : {edtName, edtParent})
        KeepTextWhole(field);

    const std::string descId = m_item->GetValue("description");
    const QString desc = m_dictionary ? FromTableText(m_dictionary->GetText(descId)) : Text(descId);
    memDesc->setReadOnly(!(m_item->HasValue("description") && !descId.empty()));
    if (!descTyped || memDesc->isReadOnly()) {
        memDesc->setPlainText(desc);
        m_desc.SetShown(memDesc->toPlainText());
    } else {
        m_desc.Rebase(desc);
    }
    btnUndoDesc->setEnabled(!memDesc->isReadOnly() && m_dictionary && m_dictionary->Exists(descId));
    m_filling = false;
    // Called after m_filling is cleared, so listeners see the header in its final state.
    PendingMayHaveChanged();
}

TApplyResult TBaseEditFrame::ApplyName()
{
    // Stopping the timer keeps a later timeout from applying the same text again.
    tmName->stop();
    if (edtName->isReadOnly())
        return TApplyResult::Nothing();
    const QString text = TrimBlanks(edtName->text());
    // The trimmed text is written back with m_filling set, so the rewrite starts no timer. "
    // Knife " becomes "Knife".
    if (text != edtName->text()) {
        m_filling = true;
        edtName->setText(text);
        m_filling = false;
    }
    return Apply(m_name, "inv_name", text);
}

TApplyResult TBaseEditFrame::ApplyDescription()
{
    tmDesc->stop();
    if (memDesc->isReadOnly())
        return TApplyResult::Nothing();
    // The description is not trimmed, unlike the name.
    return Apply(m_desc, "description", memDesc->toPlainText());
}

bool TBaseEditFrame::EditPending() const
{
    if ((!edtName->isReadOnly() && m_name.Pending(edtName->text())) ||
        (!memDesc->isReadOnly() && m_desc.Pending(memDesc->toPlainText())) || frm_P->EditPending())
        return true;
    // Pending edits in any sub-grid count as well.
    return std::any_of(m_subFrames.begin(), m_subFrames.end(), [](const TBaseGridFrame* f) { return f->EditPending(); });
}

TApplyResult TBaseEditFrame::Apply(TPendingEdit& edit, const char* key, const QString& typed)
{
    TApplyResult result = TApplyResult::Nothing();
    // Nothing is applied unless the text differs from what was last shown. The result, including
    // Nothing, always goes through edit.Tell.
    if (edit.Pending(typed)) {
        // String tables keep CR LF; the widgets keep "\n".
        QString text = typed;
        text.replace(QStringLiteral("\n"), QStringLiteral("\r\n"));
        result = ApplyText(key, text);
        if (result.Kind == TApplyResult::Applied) {
            // After success, the applied text becomes the new shown baseline.
            edit.SetShown(typed);
            PendingMayHaveChanged();
        }
    }
    return edit.Tell(result, typed);
}

TApplyResult TBaseEditFrame::ApplyText(const char* key, const QString& typed)
{
    // Refuses a text that has no Windows-1251 form, and adds the id to a string table when the
    // dictionary does not know it.
    if (!m_item || !m_dictionary)
        return TApplyResult::Nothing();
    const TTypedText text = TypedCp1251(typed);
    if (text.Problem)
        return TApplyResult::Refusal(*text.Problem);
    const std::string id = m_item->GetValue(key);
    if (!m_dictionary->Exists(id)) {
        // A text equal to the id itself counts as no change.
        if (text.Bytes == id)
            return TApplyResult::Nothing();
        const std::string file = FindStringTableFile(key);
        // A text the string tables cannot take is not dropped without a word.
        if (file.empty())
            return TApplyResult::Refusal(
                U("Текст \"%1\" не записан: идентификатора \"%2\" нет в таблицах строк, и не найдена таблица "
                  "строк, в которую его добавить.")
                    .arg(typed, Text(id)));
        m_dictionary->AddNew(id, file);
    }
    m_dictionary->SetText(id, text.Bytes);
    // Reports the change with a null sender: the header changed, not a grid.
    Modified(nullptr);
    return TApplyResult::Done();
}

std::string TBaseEditFrame::FindStringTableFile(const std::string& Key) const
{
    if (!m_container || !m_dictionary || !m_item)
        return std::string();
    const std::uint8_t kind = m_item->GetKind();
    // First pass: sections of the same kind; second pass: any section. The edited section and
    // sections without the key are skipped, and the first file named by the dictionary that exists
    // on disk is returned. With none, the result is empty.
    for (bool sameKind : {true, false})
        for (int i = 0; i < m_container->ItemCount(); ++i) {
            const TVRNKItemBase* section = m_container->GetItem(i);
            if (!section || section == m_item || (sameKind && section->GetKind() != kind) || !section->HasValue(Key))
                continue;
            const std::string file = m_dictionary->GetFileName(section->GetValue(Key));
            std::error_code ec;
            if (!file.empty() && std::filesystem::exists(file, ec))
                return file;
        }
    return std::string();
}

bool TBaseEditFrame::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == imgItem) {
        if (event->type() == QEvent::MouseButtonPress)
            emit OnImageClick(imgItem);
        else if (event->type() == QEvent::MouseButtonDblClick)
            emit OnImageDblClick(imgItem);
    } else if ((watched == edtName || watched == memDesc) && event->type() == QEvent::FocusOut) {
        // A message box about a refused text takes the focus too: the user has
        // not left the field, and one refusal is told once. Leaving for
        // another control is on the way there, like a page change.
        if (FocusLeavesControl(*static_cast<QFocusEvent*>(event))) {
            TApplyOnTheWay onTheWay;
            (void)(watched == edtName ? ApplyName() : ApplyDescription());
        }
    }
    // Every event still goes on to the base filter.
    return TChildFrame::eventFilter(watched, event);
}

void TBaseEditFrame::Modified(TChildFrame* sender)
{
    emit OnModified(sender);
}

void TBaseEditFrame::MainGridModified()
{
    // The sub-tabs are rebuilt when the user next leaves the parameters page, and the header is
    // refilled keeping what was typed.
    m_subTabsStale = true;
    Modified(frm_P);
    FillHeader(true);
}

void TBaseEditFrame::SubGridModified(TChildFrame* sender)
{
    Modified(sender);
}

// ---------------------------------------------------------------- tabs

void TBaseEditFrame::BuildSubTabs()
{
    m_subTabsStale = false;
    // Iterates a copy because frames are erased from m_subFrames inside the loop. Frames with Tag
    // 1 (opened from values) are reloaded; frames with Tag 0 (opened by key) are deleted.
    const std::vector<TBaseGridFrame*> frames = m_subFrames;
    for (TBaseGridFrame* f : frames) {
        if (f->Tag != 0) {
            f->LoadData(nullptr);
            continue;
        }
        // Its page stays and is found again by name when the tab reopens.
        m_subFrames.erase(std::find(m_subFrames.begin(), m_subFrames.end(), f));
        delete f;
    }
    PendingMayHaveChanged();
}

void TBaseEditFrame::OpenKeyTab(const QString& Caption, const char* Key)
{
    // The section is the one named by the key's value, and the key itself names the tab.
    if (m_item)
        OpenSectionTab(Caption, m_item->GetValue(Key), false, QString::fromLatin1(Key));
}

QWidget* TBaseEditFrame::OpenSectionTab(const QString& Caption, const std::string& SectionName, bool Auto,
                                        const QString& TabKey)
{
    // No name, no container or an unknown section gives null.
    if (SectionName.empty() || !m_container)
        return nullptr;
    TVRNKItemBase* section = m_container->FindItem(SectionName);
    if (!section)
        return nullptr;
    // A section already open in a sub-grid is reloaded there, and its page is returned.
    for (TBaseGridFrame* f : m_subFrames)
        if (f->Item() == section) {
            f->LoadData(section);
            return f->parentWidget();
        }

    // A page of that name that already holds another section's grid (two
    // names that make one key) leaves the new section a page of its own.
    auto holdsGrid = [this](QWidget* page) {
        return std::any_of(m_subFrames.begin(), m_subFrames.end(),
                           [page](TBaseGridFrame* f) { return f->parentWidget() == page; });
    };
    auto findPage = [this](const QString& name) -> QWidget* {
        for (int i = 0; i < PageControl->count(); ++i)
            if (PageControl->widget(i)->objectName() == name)
                return PageControl->widget(i);
        return nullptr;
    };
    const QString base = QStringLiteral("tab") + TabKey;
    QString pageName = base;
    QWidget* page = findPage(pageName);
    // Tries "tabKEY", then "tabKEY_2", "tabKEY_3" and so on, until it finds a page that is missing
    // or that holds no grid.
    for (int n = 2; page && holdsGrid(page); ++n) {
        pageName = QStringLiteral("%1_%2").arg(base).arg(n);
        page = findPage(pageName);
    }
    const QString sectionText = Text(SectionName);
    // Adds the section name in brackets unless the caption already has a bracket or equals the
    // name. For example, "Knife" for wpn_knife becomes "Knife [wpn_knife]".
    const QString caption = Caption.contains(QLatin1Char('[')) || Caption == sectionText
                                ? Caption
                                : QStringLiteral("%1 [%2]").arg(Caption, sectionText);
    if (!page) {
        page = new QWidget;
        page->setObjectName(pageName);
        auto* l = new QVBoxLayout(page);
        l->setContentsMargins(0, 0, 0, 0);
        // Adding a tab can change the current page. The previous guard value is restored
        // afterwards because callers may already have set it.
        const bool guard = m_pageGuard;
        m_pageGuard = true;
        PageControl->addTab(page, caption);
        m_pageGuard = guard;
    } else {
        PageControl->setTabText(PageControl->indexOf(page), caption);
    }

    int n = 1;
    // The frame takes the first name frmSectionN that is not used by any descendant.
    while (findChild<QObject*>(QStringLiteral("frmSection%1").arg(n)))
        ++n;
    auto* frame = new TBaseGridFrame(page);
    frame->setObjectName(QStringLiteral("frmSection%1").arg(n));
    page->layout()->addWidget(frame);
    connect(frame, &TBaseGridFrame::OnModified, this, [this](TChildFrame* sender) { SubGridModified(sender); });
    connect(frame, &TChildFrame::OnPendingChanged, this, [this] { PendingMayHaveChanged(); });
    frame->Tag = Auto ? 1 : 0;
    m_subFrames.push_back(frame);
    frame->OnOpenSection = [this](TBaseGridFrame* sender, const QString& value) {
        return OpenSectionsFromValue(sender, value);
    };
    frame->OnMoveTo = frm_P->OnMoveTo;
    frame->SetContainer(m_container);
    // Sub-grids take the kind of the section being edited, not the kind of the section they show.
    frame->Kind = m_item ? m_item->GetKind() : 0;
    frame->LoadData(section);
    return page;
}

QString TBaseEditFrame::GetItemTabCaption(const TVRNKItemBase* Section) const
{
    if (Section->GetKind() == kindTrade)
        return FileTitle(Section->FileName);
    const std::string title = SectionTitle(*Section, m_dictionary);
    // The bracketed section name follows a non-empty title; otherwise only the section name is
    // used.
    return title.empty() ? Text(Section->Name()) : QStringLiteral("%1 [%2]").arg(Text(title), Text(Section->Name()));
}

QString TBaseEditFrame::MakeTabKey(const std::string& SectionName)
{
    // Keeps only ASCII digits, letters and '_', so "wpn-knife.2" gives "wpnknife2" and different
    // names can share one key.
    QString key;
    for (char c : SectionName)
        if ((c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_')
            key += QLatin1Char(c);
    return key;
}

QWidget* TBaseEditFrame::OpenItemTab(TVRNKItemBase* Section, bool Auto)
{
    return OpenSectionTab(GetItemTabCaption(Section), Section->Name(), Auto, MakeTabKey(Section->Name()));
}

// Pending edits are saved first, so a refusal shows its message and nothing opens. Every section
// named in the value that exists opens and is made active in turn, so the last one opened stays in
// front. Returns whether any section opened.
bool TBaseEditFrame::OpenSectionsFromValue(TBaseGridFrame*, const QString& Value)
{
    // A refused pending edit has shown its message; nothing opens.
    if (!SaveData(nullptr))
        return true;
    bool found = false;
    if (m_container)
        for (const std::string& name : SplitSectionList(UnicodeToCp1251Lossy(Value)))
            if (TVRNKItemBase* section = m_container->FindItem(name))
                if (QWidget* page = OpenItemTab(section, true)) {
                    SetActivePage(page);
                    found = true;
                }
    UpdateCloseSect();
    return found;
}

void TBaseEditFrame::SetActivePage(QWidget* page)
{
    // Saves and restores the guard, so this works whether or not the caller has already set it.
    const bool guard = m_pageGuard;
    m_pageGuard = true;
    PageControl->setCurrentWidget(page);
    m_pageGuard = guard;
    m_lastPage = PageControl->currentWidget();
}

void TBaseEditFrame::PageChanged()
{
    QWidget* now = PageControl->currentWidget();
    // Page changes made by this code only refresh the menu.
    if (m_pageGuard) {
        UpdateCloseSect();
        return;
    }
    QWidget* left = m_lastPage;
    // The page changes only when what was typed on the old one is accepted.
    bool ok;
    {
        TApplyOnTheWay onTheWay;
        ok = SaveData(nullptr);
    }
    // Stale sub-tabs are rebuilt only when the user leaves the parameters page.
    if (ok && m_subTabsStale && left == tab_P) {
        m_pageGuard = true;
        BuildSubTabs();
        m_pageGuard = false;
    }
    // On a refusal, the frame goes back to the old page if it still exists; otherwise the new page
    // is recorded.
    if (!ok && left && PageControl->indexOf(left) >= 0) {
        SetActivePage(left);
    } else {
        m_lastPage = now;
    }
    UpdateCloseSect();
}

TBaseGridFrame* TBaseEditFrame::ActiveGrid() const
{
    QWidget* page = PageControl->currentWidget();
    if (!page)
        return nullptr;
    if (page == tab_P)
        return frm_P;
    for (TBaseGridFrame* f : m_subFrames)
        if (f->parentWidget() == page)
            return f;
    // A page whose grid was deleted by BuildSubTabs has no grid here.
    return nullptr;
}

QString TBaseEditFrame::GetActiveParamName() const
{
    TBaseGridFrame* grid = ActiveGrid();
    return grid ? grid->GetCurrentParamName() : QString();
}

void TBaseEditFrame::LocateActiveParam(const QString& Name)
{
    if (Name.isEmpty())
        return;
    if (TBaseGridFrame* grid = ActiveGrid())
        grid->LocateParam(Name);
}

void TBaseEditFrame::UpdateCloseSect()
{
    QWidget* page = PageControl->currentWidget();
    mnuCloseSect->setEnabled(page && page != tab_P);
}

void TBaseEditFrame::mnuCloseSectClick()
{
    QWidget* page = PageControl->currentWidget();
    if (!page || page == tab_P)
        return;
    auto it = std::find_if(m_subFrames.begin(), m_subFrames.end(),
                           [page](TBaseGridFrame* f) { return f->parentWidget() == page; });
    if (it != m_subFrames.end()) {
        // A refused save keeps the tab open. Deleting the page also deletes its grid, since the
        // grid is the page's child.
        if (!(*it)->SaveData(nullptr))
            return;
        m_subFrames.erase(it);
    }
    // The guard keeps the removal from saving through PageChanged; the page now current becomes
    // the last page.
    m_pageGuard = true;
    PageControl->removeTab(PageControl->indexOf(page));
    delete page;
    m_pageGuard = false;
    m_lastPage = PageControl->currentWidget();
    UpdateCloseSect();
    PendingMayHaveChanged();
}
