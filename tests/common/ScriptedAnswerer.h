// Answers the editor's questions without a modal loop: keeps every question
// and answers from the queues set beforehand.
#pragma once

#include "support/ui/dlg_message.h"

#include <deque>
#include <optional>
#include <vector>

class TScriptedAnswerer : public IDialogAnswerer {
public:
    struct Request {
        QString Msg;  // the message, or the prompt of an input box
        QString Caption;
        TMsgDlgType DlgType = mtCustom;
        TMsgDlgButtons Buttons;
    };

    int MessageDlg(const QString& Msg, TMsgDlgType DlgType, TMsgDlgButtons Buttons, int) override
    {
        Requests.push_back({Msg, QString(), DlgType, Buttons});
        if (Results.empty())
            return DefaultResult;
        const int r = Results.front();
        Results.pop_front();
        return r;
    }

    int CaptionedMessageDlg(const QString& Msg, const QString& Caption, TMsgDlgType DlgType,
                            TMsgDlgButtons Buttons) override
    {
        const int result = MessageDlg(Msg, DlgType, Buttons, 0);
        Requests.back().Caption = Caption;
        return result;
    }

    bool InputQuery(const QString& ACaption, const QString& APrompt, QString& Value) override
    {
        Requests.push_back({APrompt, ACaption, mtCustom, {}});
        if (Inputs.empty())
            return false;
        const std::optional<QString> answer = Inputs.front();
        Inputs.pop_front();
        if (!answer)
            return false;
        Value = *answer;
        return true;
    }

    std::vector<Request> Requests;
    std::deque<int> Results;  // for MessageDlg; DefaultResult when empty
    int DefaultResult = mrCancel;
    std::deque<std::optional<QString>> Inputs;  // nullopt cancels; cancelled when empty
};
