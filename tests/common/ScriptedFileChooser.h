// File and folder dialogs without a modal loop: keeps every request and
// answers from the queue (cancelled when it is empty).
#pragma once

#include "editor/frm_GridToolFileDialog.h"

#include <deque>
#include <vector>

class TScriptedFileChooser : public IFileDialogChooser {
public:
    std::optional<QStringList> Choose(QWidget*, const TFileDialogOptions& options) override
    {
        Requests.push_back(options);
        if (Answers.empty())
            return std::nullopt;
        QStringList answer = Answers.front();
        Answers.pop_front();
        return answer;
    }

    std::vector<TFileDialogOptions> Requests;
    std::deque<QStringList> Answers;
};
