// A dialog file and a profile file (the input split at "\n%%\n", with an
// included file third), linked, then every character talked to and every
// dialog played along its first choices for a bounded number of steps.
#include "FuzzCommon.h"

#include "model/class_dialogs.h"
#include "model/typ_vrnkDictionary.h"
#include "support/FileNames.h"
#include "support/ReadBudget.h"

namespace {
// Swallows every line the dialog player writes, along with its font, so playing phrases produces
// no output.
struct NullLog : TDialogLog {
    void Append(std::string_view, const TLogFont&) override {}
};
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string folder = fuzz::FreshFolder("dialogs");
    const auto parts = fuzz::Split(fuzz::AsText(data, size), 3);
    const std::string dialogs = fuzz::WriteFile(folder, "gameplay/dialogs.xml", parts[0]);
    const std::string profiles = fuzz::WriteFile(folder, "gameplay/profiles.xml", parts[1]);
    // This file is written but never loaded here; it is only reached if an include in one of the
    // other two files names it.
    fuzz::WriteFile(folder, "gameplay/inc.xml", parts[2]);
    TVRNKDictionary dictionary;
    // The dictionary is declared before the container, so the container is destroyed first and
    // never outlives the dictionary it points at.
    TDialogContainer c;
    c.SetDictionary(&dictionary);
    c.SetBasePath(folder + "gameplay");
    try {
        c.LoadDialogFile(dialogs, "");
        c.LoadProfileFile(profiles, "");
        // The dialog file is also offered to the profile reader, so one text goes through both
        // parsers.
        c.LoadProfileFile(dialogs, "");
    } catch (const EFileError&) {
        return 0;
    } catch (const ELoadTooLarge&) {  // includes read over and over: the load stops
        return 0;
    }
    // Linking runs only once all three loads have returned without a caught error.
    c.LinkDialogs();
    NullLog log;
    for (int i = 0; i < c.DialogCount() && i < 8; ++i) {
        const std::string id = c.GetDialog(i)->ID;
        std::vector<std::string> list;
        c.GetDialogConditions(id, list);
        c.GetDialogInfos(id, list);
        // The state is cleared before the initial conditions are set, so each dialog starts from
        // its own conditions rather than the previous dialog's leftovers.
        c.ClearState();
        c.SetInitialConditions(id);
        TCurrentPhrase start(id, -1);
        TChoiceList choices;
        bool breakDialog = false;
        c.PlayPhrase(&start, "npc", &log, choices, true, breakDialog);
        for (int step = 0; step < 16 && !choices.empty() && !breakDialog; ++step) {
            // The chosen index rotates through the choices: at step 5 with 3 choices, 5 % 3 = 2,
            // so the third choice is taken.
            const auto& phrase = choices[step % choices.size()].Phrase;
            if (!phrase)
                break;
            // The phrase is copied before the clear below, because it refers into the list that
            // the clear destroys.
            TCurrentPhrase next = *phrase;
            choices.clear();
            c.PlayPhrase(&next, "npc", &log, choices, false, breakDialog);
        }
    }
    for (int i = 0; i < c.CharacterCount() && i < 4; ++i) {
        const std::string id = c.GetCharacter(i)->ID;
        c.CollectAvailableDialogs(id);
        TChoiceList choices;
        bool breakDialog = false;
        c.Talk(id, nullptr, &log, choices, breakDialog);
        for (int step = 0; step < 8 && !choices.empty() && !breakDialog; ++step) {
            if (!choices.front().Phrase)
                break;
            // The chosen phrase is copied because Talk gets the choices list by reference and may
            // refill it while still reading the phrase.
            TCurrentPhrase chosen = *choices.front().Phrase;
            c.Talk(id, &chosen, &log, choices, breakDialog);
        }
        try {
            c.ReloadCharacter(id);
        } catch (const ELoadTooLarge&) {  // the reload's reading bound, like the load's
            return 0;
        }
    }
    // A too-large reload of the first dialog is ignored, and the run ends normally.
    try {
        if (c.DialogCount() > 0)
            c.ReloadDialogAndLink(c.GetDialog(0)->ID);
    } catch (const ELoadTooLarge&) {
    }
    return 0;
}
