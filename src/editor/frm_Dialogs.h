// The tester of one dialog: plays it as a given character would, against the
// dialog model's condition and info sets, and shows what the phrases change.
#pragma once

#include "editor/frm_DialogsBase.h"

#include <string>

class TDialogFrame : public TDialogTesterFrame {
    Q_OBJECT
public:
    explicit TDialogFrame(QWidget* parent = nullptr);
    ~TDialogFrame() override;

    // CharacterName is the character's name id ("" without a character);
    // IsStartDialog: the character opens the dialog itself.
    void SetDialog(const std::string& DialogID, const std::string& CharacterName, bool IsStartDialog);

    const std::string& DialogID() const { return m_dialogID; }
    const std::string& CharacterName() const { return m_characterName; }
    bool IsStartDialog() const { return m_isStartDialog; }
    // The phrase the next step plays; -1 is the dialog's start.
    int PhraseID() const { return m_phraseID; }

    void btnStartClick() override;
    void btnSetClick();

protected:
    void Refill() override;
    void ReloadFromFile() override;
    void PlayChoice(const TCurrentPhrase& Choice) override;

private:
    void Step();

    std::string m_dialogID;
    std::string m_characterName;
    int m_phraseID = -1;
    bool m_isStartDialog = false;
};
