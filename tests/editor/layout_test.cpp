// Every page of the main window, and the two dialogs it opens, at the
// window's first size (1024 x 800) and at its smallest (800 x 600): each
// caption, check box, radio button, push button, field and group-box title shown lies
// inside its window, uncut by what holds it, and its text fits its width.
// A wrapped caption may break only between words. The widgets' own font
// metrics are used, so the check holds whatever fonts the platform has.
#include "common/TempFolder.h"
#include "editor/form_BalanceToolMainVT.h"
#include "editor/form_ParamSet.h"
#include "editor/form_SearchObj.h"
#include "editor/frm_BaseEditFrame.h"
#include "editor/frm_Dialogs.h"
#include "editor/frm_DialogsAll.h"
#include "editor/frm_IconEditor.h"
#include "editor/mainWindowSteps.h"
#include "editor/typ_ObjectTreeModel.h"
#include "model/class_dialogs.h"
#include "model/const_vrnkEditor.h"
#include "model/typ_vrnkContainer.h"
#include "model/typ_vrnkItemBase.h"
#include "support/ui/BKGroupBox.h"

#include <gtest/gtest.h>

#include <QAbstractScrollArea>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QScrollArea>
#include <QStyleOptionButton>
#include <QStyleOptionComboBox>
#include <QStyleOptionFrame>
#include <QStyleOptionGroupBox>
#include <QTabWidget>
#include <QTest>
#include <QTextDocument>
#include <QTimer>

#include <filesystem>
#include <functional>

namespace {

// What a button or a label with a buddy shows of its text: "&" marks the
// shortcut letter and is not drawn.
QString Shown(const QString& text)
{
    QString shown;
    for (int i = 0; i < text.size(); ++i) {
        if (text[i] == QLatin1Char('&') && i + 1 < text.size())
            ++i;
        shown += text[i];
    }
    return shown;
}

int Widest(const QFontMetrics& metrics, const QStringList& pieces)
{
    int widest = 0;
    for (const QString& piece : pieces)
        widest = std::max(widest, metrics.horizontalAdvance(piece));
    return widest;
}

// The problem of a text that needs more pixels than it has, or an empty string.
QString Cut(const QString& text, int needed, int room)
{
    return needed > room ? QStringLiteral("\"%1\" needs %2 px, has %3").arg(text).arg(needed).arg(room) : QString();
}

QString Name(const QWidget* w)
{
    return QStringLiteral("%1 \"%2\"").arg(QString::fromLatin1(w->metaObject()->className()), w->objectName());
}

// Where the widget's text is cut, or an empty string.
QString LabelProblem(const QLabel* label)
{
    QString text = label->text();
    if (text.isEmpty())
        return {};
    if (label->textFormat() == Qt::RichText || (label->textFormat() == Qt::AutoText && Qt::mightBeRichText(text))) {
        QTextDocument document;
        document.setHtml(text);
        text = document.toPlainText();
    } else if (label->buddy()) {
        text = Shown(text);
    }
    const QFontMetrics metrics = label->fontMetrics();
    int indent = label->indent();
    if (indent < 0)
        indent = label->frameWidth() > 0 ? metrics.horizontalAdvance(QLatin1Char('x')) / 2 : 0;
    const int room = label->contentsRect().width() - 2 * label->margin() - std::max(indent, 0);
    // A label may hold widgets of its own (a bar with a check box on it): its
    // text must not run under them.
    const QRect area = label->contentsRect().adjusted(label->margin(), label->margin(), -label->margin(),
                                                      -label->margin());
    const QRect drawn =
        metrics.boundingRect(area, int(label->alignment()) | (label->wordWrap() ? Qt::TextWordWrap : 0), text);
    for (const QObject* child : label->children()) {
        const auto* other = qobject_cast<const QWidget*>(child);
        if (other && !other->isWindow() && other->isVisible() && other->geometry().intersects(drawn))
            return QStringLiteral("\"%1\" runs under %2").arg(text, Name(other));
    }
    if (label->wordWrap()) {
        const int word = Widest(metrics, text.split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts));
        if (word > room)
            return QStringLiteral("a word of \"%1\" needs %2 px, has %3").arg(text).arg(word).arg(room);
        if (label->heightForWidth(label->width()) > label->height())
            return QStringLiteral("\"%1\" needs %2 px of height, has %3")
                .arg(text)
                .arg(label->heightForWidth(label->width()))
                .arg(label->height());
        return {};
    }
    return Cut(text, Widest(metrics, text.split(QLatin1Char('\n'))), room);
}

QString ButtonProblem(const QAbstractButton* button, bool radio)
{
    const QString text = Shown(button->text());
    if (text.isEmpty())
        return {};
    const QStyle* style = button->style();
    const int indicator = style->pixelMetric(radio ? QStyle::PM_ExclusiveIndicatorWidth : QStyle::PM_IndicatorWidth,
                                             nullptr, button) +
                          style->pixelMetric(radio ? QStyle::PM_RadioButtonLabelSpacing : QStyle::PM_CheckBoxLabelSpacing,
                                             nullptr, button);
    return Cut(text, indicator + button->fontMetrics().horizontalAdvance(text), button->width());
}

QString PushButtonProblem(const QPushButton* button)
{
    const QString text = Shown(button->text());
    if (text.isEmpty())
        return {};
    QStyleOptionButton option;
    option.initFrom(button);
    option.text = button->text();
    option.icon = button->icon();
    option.iconSize = button->iconSize();
    const int room = button->style()->subElementRect(QStyle::SE_PushButtonContents, &option, button).width() -
                     (button->icon().isNull() ? 0 : button->iconSize().width() + 4);
    return Cut(text, button->fontMetrics().horizontalAdvance(text), room);
}

QString LineEditProblem(const QLineEdit* edit)
{
    if (edit->text().isEmpty() || edit->echoMode() != QLineEdit::Normal)
        return {};
    QStyleOptionFrame option;
    option.initFrom(edit);
    option.lineWidth = edit->hasFrame() ? edit->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, edit) : 0;
    option.state |= QStyle::State_Sunken;
    // The line edit keeps two pixels of its own at either side of the text.
    const int room =
        edit->style()->subElementRect(QStyle::SE_LineEditContents, &option, edit).marginsRemoved(edit->textMargins()).width() - 4;
    return Cut(edit->text(), edit->fontMetrics().horizontalAdvance(edit->text()), room);
}

QString ComboBoxProblem(const QComboBox* combo)
{
    if (combo->currentText().isEmpty())
        return {};
    QStyleOptionComboBox option;
    option.initFrom(combo);
    option.editable = combo->isEditable();
    option.frame = combo->hasFrame();
    option.currentText = combo->currentText();
    const int room =
        combo->style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, combo).width();
    return Cut(combo->currentText(), combo->fontMetrics().horizontalAdvance(combo->currentText()), room);
}

QString GroupBoxProblem(const QGroupBox* box)
{
    if (box->title().isEmpty())
        return {};
    // A box of the kit draws its caption in a font of its own.
    const auto* kitBox = qobject_cast<const TBKGroupBox*>(box);
    const QFontMetrics metrics = kitBox ? QFontMetrics(kitBox->CaptionFont()) : box->fontMetrics();
    QStyleOptionGroupBox option;
    option.initFrom(box);
    option.fontMetrics = metrics;
    option.text = box->title();
    option.textAlignment = box->alignment();
    option.lineWidth = 1;
    option.subControls = QStyle::SC_GroupBoxFrame | QStyle::SC_GroupBoxLabel;
    if (box->isCheckable())
        option.subControls |= QStyle::SC_GroupBoxCheckBox;
    // The style sizes the title's rectangle by its text: a title too long
    // for its box reaches past the box's edge.
    const QRect label = box->style()->subControlRect(QStyle::CC_GroupBox, &option, QStyle::SC_GroupBoxLabel, box);
    if (!box->rect().contains(label))
        return QStringLiteral("the title \"%1\" needs %2 px, the box is %3 px wide")
            .arg(Shown(box->title()))
            .arg(label.width())
            .arg(box->width());
    return {};
}

// Where a widget stands outside its window, or outside a widget that holds
// it and cuts what lies beyond its edge (a scrolled view's contents scroll
// into sight and are not cut).
QString PlaceProblem(const QWidget* w)
{
    const QRect own = w->rect();
    for (const QWidget* holder = w->parentWidget(); holder; holder = holder->parentWidget()) {
        const QRect there(w->mapTo(holder, QPoint(0, 0)), own.size());
        if (!holder->rect().contains(there))
            return QStringLiteral("lies at (%1, %2, %3 x %4) of %5, which is %6 x %7")
                .arg(there.x())
                .arg(there.y())
                .arg(there.width())
                .arg(there.height())
                .arg(Name(holder))
                .arg(holder->width())
                .arg(holder->height());
        if (holder->isWindow())
            break;
        if (const auto* area = qobject_cast<const QAbstractScrollArea*>(holder->parentWidget()))
            if (area->viewport() == holder)
                break;
    }
    // A widget beside it in the same holder must not cover it.
    if (const QWidget* holder = w->parentWidget())
        for (const QObject* child : holder->children()) {
            const auto* other = qobject_cast<const QWidget*>(child);
            if (other && other != w && !other->isWindow() && other->isVisible() &&
                other->geometry().intersects(w->geometry()))
                return QStringLiteral("is covered by %1").arg(Name(other));
        }
    return {};
}

// Every shown caption, button and field of the window whose text is cut or
// that lies outside what holds it, one line each.
QStringList LayoutProblems(QWidget* window)
{
    QStringList problems;
    const QList<QWidget*> widgets = window->findChildren<QWidget*>();
    for (QWidget* w : widgets) {
        if (!w->isVisible() || w->window() != window)
            continue;
        QString text;
        if (auto* label = qobject_cast<QLabel*>(w))
            text = LabelProblem(label);
        else if (auto* check = qobject_cast<QCheckBox*>(w))
            text = ButtonProblem(check, false);
        else if (auto* radio = qobject_cast<QRadioButton*>(w))
            text = ButtonProblem(radio, true);
        else if (auto* push = qobject_cast<QPushButton*>(w))
            text = PushButtonProblem(push);
        else if (auto* edit = qobject_cast<QLineEdit*>(w))
            text = qobject_cast<QComboBox*>(edit->parentWidget()) ? QString() : LineEditProblem(edit);
        else if (auto* combo = qobject_cast<QComboBox*>(w))
            text = ComboBoxProblem(combo);
        else if (auto* box = qobject_cast<QGroupBox*>(w))
            text = GroupBoxProblem(box);
        else
            continue;
        // An item view's cell editor is the view's business: it scrolls.
        if (qobject_cast<QAbstractScrollArea*>(w->parentWidget() ? w->parentWidget()->parentWidget() : nullptr) &&
            qobject_cast<QLineEdit*>(w))
            continue;
        const QString place = PlaceProblem(w);
        if (!text.isEmpty())
            problems << Name(w) + ": " + text;
        if (!place.isEmpty())
            problems << Name(w) + ": " + place;
    }
    return problems;
}

struct TWindowSize {
    int Width;
    int Height;
};

void PrintTo(const TWindowSize& size, std::ostream* os)
{
    *os << size.Width << "x" << size.Height;
}

std::string SizeName(const ::testing::TestParamInfo<TWindowSize>& info)
{
    return ::testing::PrintToString(info.param);
}

class PageLayout : public ::testing::TestWithParam<TWindowSize> {
protected:
    void SetUp() override
    {
        SetRussianMessageTexts();
        ForgetSettings();
        std::filesystem::copy(VRNK_SOURCE_DIR "/samples/gamedata", folder.Path() + "gamedata",
                              std::filesystem::copy_options::recursive);
        w = std::make_unique<RAzedezoDivoViriDoviZE>(QStringList{QString::fromStdString(folder.Path() + "gamedata/")});
        w->show();
        QCoreApplication::processEvents();
        ASSERT_FALSE(w->GameFolder().isEmpty());
        w->resize(GetParam().Width, GetParam().Height);
        QCoreApplication::processEvents();
        ASSERT_EQ(w->size(), QSize(GetParam().Width, GetParam().Height));
    }
    void TearDown() override
    {
        w.reset();
        ForgetSettings();
    }

    // Focuses a node and lets its frame come, as a click would.
    void Focus(TTreeNode* node)
    {
        FocusNow(*w, node);
        Settle();
    }
    TTreeNode* Section(const char* name) const
    {
        TVRNKItemBase* item = w->Container()->FindItem(name);
        return item ? w->FindObjectNode(item) : nullptr;
    }
    // The first node, depth first, whose object passes `test`.
    TTreeNode* FirstNode(const std::function<bool(const TModelObject*)>& test) const
    {
        std::function<TTreeNode*(TTreeNode*)> walk = [&](TTreeNode* node) -> TTreeNode* {
            for (const auto& child : node->Children) {
                if (child->Data && child->Data->Object && test(child->Data->Object))
                    return child.get();
                if (TTreeNode* found = walk(child.get()))
                    return found;
            }
            return nullptr;
        };
        return walk(w->TreeModel->Root());
    }
    static void Settle()
    {
        // Layouts settle through posted events; a second pass takes what the first posted.
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
    }
    void ExpectWhole(QWidget* window, const QString& page)
    {
        Settle();
        const QStringList problems = LayoutProblems(window);
        EXPECT_TRUE(problems.isEmpty()) << page.toStdString() << " at " << window->width() << "x"
                                        << window->height() << ":\n  "
                                        << problems.join(QStringLiteral("\n  ")).toStdString();
    }

    TempFolder folder;
    std::unique_ptr<RAzedezoDivoViriDoviZE> w;
};

TEST_P(PageLayout, PropertiesOfEveryKind)
{
    ExpectWhole(w.get(), QStringLiteral("the prompt"));
    // A weapon (with its ammunition's and HUD's pages), an outfit, an
    // artefact, a monster, a character's sections, the actor, ammunition,
    // a trader and an object of no frame of its own.
    for (const char* name : {"wpn_ak74", "varnock_outfit", "af_medusa", "bloodsucker", "sim_army", "actor",
                             "ammo_5.45x39_fmj", "medkit"}) {
        Focus(Section(name));
        ASSERT_NE(w->EditFrame, nullptr) << name;
        ExpectWhole(w.get(), QString::fromLatin1(name));
    }
    Focus(FirstNode([](const TModelObject* o) {
        const auto* item = dynamic_cast<const TVRNKItemBase*>(o);
        return item && item->GetKind() == kindTrade;
    }));
    ASSERT_NE(w->EditFrame, nullptr);
    ExpectWhole(w.get(), QStringLiteral("a trader"));
}

TEST_P(PageLayout, DialogTester)
{
    Focus(FirstNode([](const TModelObject* o) { return dynamic_cast<const TCharacter*>(o) != nullptr; }));
    ASSERT_NE(w->DialogAllFrame, nullptr);
    ExpectWhole(w.get(), QStringLiteral("a character's dialogs"));
    Focus(FirstNode([](const TModelObject* o) { return dynamic_cast<const TDialog*>(o) != nullptr; }));
    ASSERT_NE(w->DialogFrame, nullptr);
    ExpectWhole(w.get(), QStringLiteral("a dialog"));
}

TEST_P(PageLayout, ComparisonPagesAndIcons)
{
    Focus(Section("wpn_ak74"));
    for (QWidget* page : {w->tabIcons, w->tabGridTool, w->tabWeaponArmor, w->tabWeaponMonster}) {
        ASSERT_TRUE(w->PageControl->isTabVisible(w->PageControl->indexOf(page)));
        w->PageControl->setCurrentWidget(page);
        ExpectWhole(w.get(), page->objectName());
    }
}

// The status under the icon sheet is longest with a selection and the mouse
// over the sheet.
TEST_P(PageLayout, IconStatusWithSelectionAndMouseOverTheSheet)
{
    w->PageControl->setCurrentWidget(w->tabIcons);
    Settle();
    TIconEditorFrame* icons = w->IconFrame;
    const QRect cell(IconCellSize * 2, IconCellSize * 3, IconCellSize, IconCellSize);
    for (int i = 0; i < 2; ++i)
        QTest::mouseClick(icons->pbIcons, Qt::LeftButton, {}, cell.center());
    ASSERT_TRUE(icons->HasIconSelection());
    QWidget* viewport = icons->ScrollBox->viewport();
    QTest::mouseMove(viewport, icons->pbIcons->mapTo(viewport, cell.center() + QPoint(10, 10)));
    ASSERT_TRUE(icons->lblIconStatus->text().startsWith(QStringLiteral("X: ")));
    ExpectWhole(w.get(), QStringLiteral("icons with a selection and the mouse over the sheet"));
}

// The dialogs are windows of their own, whatever the main window's size:
// each at its first size and at the smallest its layout allows.
class DialogLayout : public PageLayout {};

TEST_P(DialogLayout, ParameterSetAndSearch)
{
    TParamSetForm paramSet(w.get());
    paramSet.SetObjectList(w->Container());
    TObjectSearchForm* search = ObjectSearchForm(w.get());
    for (QDialog* dialog : std::initializer_list<QDialog*>{&paramSet, search}) {
        dialog->show();
        ExpectWhole(dialog, dialog->objectName());
        dialog->resize(dialog->minimumSizeHint().expandedTo(dialog->minimumSize()));
        ExpectWhole(dialog, dialog->objectName() + QStringLiteral(" at its smallest"));
        dialog->reject();
    }
}

INSTANTIATE_TEST_SUITE_P(WindowSizes, PageLayout, ::testing::Values(TWindowSize{1024, 800}, TWindowSize{800, 600}),
                         SizeName);
INSTANTIATE_TEST_SUITE_P(FirstWindowSize, DialogLayout, ::testing::Values(TWindowSize{1024, 800}), SizeName);

}  // namespace
