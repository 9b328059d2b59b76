/*
 * Walks a frame's named controls and replaces their captions, hints, list entries and tab titles
 * with what the installed TFrameTranslator answers. TranslateFrameComponents gathers every
 * descendant widget and keeps those whose nearest enclosing TChildFrame is the frame itself. It
 * hands each of them to TranslateOne once per section. TranslateOne asks the translator about each
 * property and keeps the old text whenever the answer is empty. The translator pointer is the only
 * shared state: SetFrameTranslator sets it and each pass reads it.
 */
#include "support/ui/InherTrans.h"

#include "support/ui/ChldFrame.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QTabBar>
#include <QTabWidget>

namespace {
TFrameTranslator* g_translator = nullptr;

// The frame a control belongs to: its nearest enclosing child frame.
QWidget* OwningFrame(QWidget* w)
{
    // The search starts at the parent, so a TChildFrame is never its own owner. It returns nullptr
    // when no ancestor is a child frame.
    for (QWidget* p = w->parentWidget(); p; p = p->parentWidget())
        if (qobject_cast<TChildFrame*>(p))
            return p;
    return nullptr;
}

void TranslateOne(TFrameTranslator& t, const QString& section, QWidget* w)
{
    const QString name = w->objectName();
    auto ask = [&](const QString& property, const QString& text) {
        QString answer = t.Translate(section, name, property, text);
        return answer.isEmpty() ? text : answer;
    };
    if (auto* label = qobject_cast<QLabel*>(w))
        label->setText(ask(QStringLiteral("Caption"), label->text()));
    else if (auto* button = qobject_cast<QAbstractButton*>(w))
        button->setText(ask(QStringLiteral("Caption"), button->text()));
    else if (auto* box = qobject_cast<QGroupBox*>(w))
        box->setTitle(ask(QStringLiteral("Caption"), box->title()));
    if (!w->toolTip().isEmpty())
        w->setToolTip(ask(QStringLiteral("Hint"), w->toolTip()));
    if (auto* combo = qobject_cast<QComboBox*>(w)) {
        const int index = combo->currentIndex();
        for (int i = 0; i < combo->count(); ++i)
            combo->setItemText(i, ask(QStringLiteral("Items.%1").arg(i), combo->itemText(i)));
        combo->setCurrentIndex(index);
    } else if (auto* list = qobject_cast<QListWidget*>(w)) {
        const int row = list->currentRow();
        for (int i = 0; i < list->count(); ++i)
            list->item(i)->setText(ask(QStringLiteral("Items.%1").arg(i), list->item(i)->text()));
        list->setCurrentRow(row);
    }
    QTabBar* bar = qobject_cast<QTabBar*>(w);
    auto* tabs = qobject_cast<QTabWidget*>(w);
    if (tabs)
        bar = tabs->tabBar();
    // A bare tab bar inside a QTabWidget is skipped, because the tab widget reaches the same bar
    // through tabBar() and asks under its own name, so each tab is asked about once. The key joins
    // name and index: a control named "tabs" asks about its third tab as "tabs_tp_2".
    if (bar && (tabs || !qobject_cast<QTabWidget*>(w->parentWidget()))) {
        const int index = bar->currentIndex();
        for (int i = 0; i < bar->count(); ++i) {
            QString answer = t.Translate(section, QStringLiteral("%1_tp_%2").arg(name).arg(i),
                                         QStringLiteral("Caption"), bar->tabText(i));
            if (!answer.isEmpty())
                bar->setTabText(i, answer);
        }
        bar->setCurrentIndex(index);
    }
}
}  // namespace

TFrameTranslator* FrameTranslator()
{
    return g_translator;
}

void SetFrameTranslator(TFrameTranslator* translator)
{
    g_translator = translator;
}

void TranslateFrameComponents(QWidget* frame, const QStringList& sections)
{
    if (!g_translator || !frame)
        return;
    const QList<QWidget*> controls = frame->findChildren<QWidget*>();
    // Sections form the outer loop, so each later section is asked with the text an earlier
    // section already put in.
    for (const QString& section : sections)
        for (QWidget* w : controls)
            if (!w->objectName().isEmpty() && OwningFrame(w) == frame)
                TranslateOne(*g_translator, section, w);
}
