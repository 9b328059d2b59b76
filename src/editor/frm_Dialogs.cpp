/*
 * Drives the tester of a single dialog. SetDialog stores the dialog id, the character and the
 * start flag, captions the frame and fills the check lists with the names that dialog's conditions
 * and infos use. A run starts at phrase -1 once the container has set the dialog's initial
 * conditions. Each step then plays one phrase through the container between the base class's
 * BeginStep and EndStep, and a picked choice sets the phrase id and steps again.
 */
#include "editor/frm_Dialogs.h"

#include "editor/frm_DialogsLog.h"
#include "platform/cp1251.h"

#include <QLabel>
#include <QPushButton>

TDialogFrame::TDialogFrame(QWidget* parent) : TDialogTesterFrame(true, parent)
{
    setObjectName(QStringLiteral("CharacterDialogFrame"));
    resize(920, 860);
    // btnSet exists here because the base is built with its set button.
    connect(btnSet, &QPushButton::clicked, this, [this] { btnSetClick(); });
}

TDialogFrame::~TDialogFrame()
{
    BeginDestroy();
}

void TDialogFrame::SetDialog(const std::string& DialogID, const std::string& CharacterName, bool IsStartDialog)
{
    m_dialogID = DialogID;
    m_characterName = CharacterName;
    m_isStartDialog = IsStartDialog;
    lblDialog->setText(QString::fromUtf8("Диалог \"%1\" с персонажем \"%2\"")
                           .arg(Cp1251ToUnicode(DialogID), Cp1251ToUnicode(CharacterName)));
    std::vector<std::string> conditions, infos;
    m_container->GetDialogConditions(DialogID, conditions);
    m_container->GetDialogInfos(DialogID, infos);
    FillCheckLists(conditions, infos);
}

void TDialogFrame::Refill()
{
    // Rebuilds from the stored ids, so the lists again show the container's current sets after a
    // clear or reload.
    SetDialog(m_dialogID, m_characterName, m_isStartDialog);
}

void TDialogFrame::ReloadFromFile()
{
    m_container->ReloadDialogAndLink(m_dialogID);
}

void TDialogFrame::Step()
{
    const TSets before = BeginStep();
    const TCurrentPhrase current(m_dialogID, m_phraseID);
    bool breakDialog = false;
    // The start flag counts only on the opening step, while m_phraseID is still -1; later steps
    // play the chosen phrase as the character's answer.
    m_container->PlayPhrase(&current, m_characterName, memTest, m_choices, m_phraseID < 0 && m_isStartDialog,
                            breakDialog);
    EndStep(breakDialog, before);
}

void TDialogFrame::PlayChoice(const TCurrentPhrase& Choice)
{
    m_phraseID = Choice.PhraseID;
    Step();
}

void TDialogFrame::btnStartClick()
{
    ClearChoices();
    SetRunning(true);
    m_phraseID = -1;
    m_container->SetInitialConditions(m_dialogID);
    SyncChecks();
    Step();
}

void TDialogFrame::btnSetClick()
{
    m_container->SetInitialConditions(m_dialogID);
    SyncChecks();
}
