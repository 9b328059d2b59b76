// The tester of a whole conversation with one character: its start dialog,
// then the menu of its other dialogs open under the current sets.
#pragma once

#include "editor/frm_DialogsBase.h"

class TDialogAllFrame : public TDialogTesterFrame {
    Q_OBJECT
public:
    explicit TDialogAllFrame(QWidget* parent = nullptr);
    ~TDialogAllFrame() override;

    // The character is not owned; the lists show the union of its dialogs' names.
    void SetCharacter(TCharacter* Character);
    TCharacter* Character() const { return m_character; }

    void btnStartClick() override;

protected:
    void Refill() override;
    void ReloadFromFile() override;
    void PlayChoice(const TCurrentPhrase& Choice) override;

private:
    // None starts the conversation.
    void Step(const TCurrentPhrase* Choice);

    TCharacter* m_character = nullptr;
};
