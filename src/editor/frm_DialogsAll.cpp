/*
 * Drives the tester of a whole conversation with one character. The check lists take the names
 * used by each dialog the character has. Each step asks the container to talk as that character:
 * with no choice to open the conversation, and with the picked phrase afterwards. Without a
 * character the frame still captions itself, shows empty lists and ends each step without talking.
 */
#include "editor/frm_DialogsAll.h"

#include "editor/frm_DialogsLog.h"
#include "platform/cp1251.h"

#include <QLabel>
#include <QPushButton>

TDialogAllFrame::TDialogAllFrame(QWidget* parent) : TDialogTesterFrame(false, parent)
{
    setObjectName(QStringLiteral("CharacterDialogAllFrame"));
    resize(888, 828);
    btnReload->setToolTip(QString::fromUtf8("Перезагрузить персонаж из файла"));
}

TDialogAllFrame::~TDialogAllFrame()
{
    BeginDestroy();
}

void TDialogAllFrame::SetCharacter(TCharacter* Character)
{
    // A null character still rebuilds the caption, with an empty name, and clears both lists.
    m_character = Character;
    lblDialog->setText(QString::fromUtf8("Диалог с персонажем \"%1\"")
                           .arg(Cp1251ToUnicode(Character ? Character->Name : std::string())));
    std::vector<std::string> conditions, infos;
    if (Character)
        for (const TDialogEntry& entry : Character->Dialogs)
            if (entry.Dialog) {
                m_container->GetDialogConditions(entry.Dialog->ID, conditions);
                m_container->GetDialogInfos(entry.Dialog->ID, infos);
            }
    FillCheckLists(conditions, infos);
}

void TDialogAllFrame::Refill()
{
    SetCharacter(m_character);
}

void TDialogAllFrame::ReloadFromFile()
{
    // Without a character there is nothing to reload; the base handler's Refill then rebuilds with
    // the same character.
    if (m_character)
        m_container->ReloadCharacter(m_character->ID);
}

void TDialogAllFrame::Step(const TCurrentPhrase* Choice)
{
    const TSets before = BeginStep();
    bool breakDialog = false;
    // With no character no choices are produced, so EndStep sees an empty list and stops the run.
    if (m_character)
        m_container->Talk(m_character->ID, Choice, memTest, m_choices, breakDialog);
    EndStep(breakDialog, before);
}

void TDialogAllFrame::PlayChoice(const TCurrentPhrase& Choice)
{
    Step(&Choice);
}

void TDialogAllFrame::btnStartClick()
{
    ClearChoices();
    SetRunning(true);
    if (m_character)
        m_container->CollectAvailableDialogs(m_character->ID);
    SyncChecks();
    Step(nullptr);
}
