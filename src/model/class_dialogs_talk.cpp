// The conversation simulator: plays dialogs against the condition and info
// sets, writes the conversation into a log and offers the player's replies.
#include "model/class_dialogs.h"

#include "model/typ_vrnkDictionary.h"
#include "platform/cp1251.h"

#include <initializer_list>
#include <unordered_set>

namespace {

// Every log write uses this font; only size, weight and colour vary between the writers of TPlay.
const char* const kFont = "Arial";
const char* const kCrLf = "\r\n";
// Put before each error text that WriteLogError writes, in bold red, followed by a separator line.
const char* const kErrorPrefix = "\xCE\xD8\xC8\xC1\xCA\xC0: ";  // ОШИБКА: 
const char* const kNoNpcName = "\xCD\xE5\xEF\xE8\xF1\xFC";  // Непись
const char* const kActorName = "\xC3\xEB\xE0\xE2\xED\xFB\xE9 \xC3\xE5\xF0\xEE\xE9";  // Главный Герой
const char* const kNoDialog = "\xCD\xE5\xF2 \xE4\xE8\xE0\xEB\xEE\xE3\xE0 \xF1 id = %s";  // Нет диалога с id = %s
const char* const kNoStartPhrase =
    "\xCD\xE5\xF2 \xED\xE0\xF7\xE0\xEB\xFC\xED\xEE\xE9 \xF4\xF0\xE0\xE7\xFB (0)";  // Нет начальной фразы (0)
const char* const kNoPhrase = "\xCD\xE5\xF2 \xF4\xF0\xE0\xE7\xFB \xF1 id = %d";  // Нет фразы с id = %d
// Нет условия (precondition) %s для фразы %d
const char* const kNoCondition =
    "\xCD\xE5\xF2 \xF3\xF1\xEB\xEE\xE2\xE8\xFF (precondition) %s \xE4\xEB\xFF \xF4\xF0\xE0\xE7\xFB %d";
// Нет инфы (infoportion) %s для фразы %d
const char* const kNoInfo = "\xCD\xE5\xF2 \xE8\xED\xF4\xFB (infoportion) %s \xE4\xEB\xFF \xF4\xF0\xE0\xE7\xFB %d";
// Есть инфа (infoportion) %s для фразы %d
const char* const kHasInfo = "\xC5\xF1\xF2\xFC \xE8\xED\xF4\xE0 (infoportion) %s \xE4\xEB\xFF \xF4\xF0\xE0\xE7\xFB %d";
// Самозацикливание во фразе %d (проверте условия)
const char* const kSelfLoop = "\xD1\xE0\xEC\xEE\xE7\xE0\xF6\xE8\xEA\xEB\xE8\xE2\xE0\xED\xE8\xE5 \xE2\xEE "
                              "\xF4\xF0\xE0\xE7\xE5 %d (\xEF\xF0\xEE\xE2\xE5\xF0\xF2\xE5 \xF3\xF1\xEB\xEE\xE2\xE8\xFF)";
// An action equal to this text, ignoring Latin case, sets the caller's break flag in
// ApplyPhraseEffects. It is still written to the log like any other action.
const char* const kBreakAction = "dialogs.break_dialog";

// Error lines are red, the character's name blue and the player's name green. Given infos,
// disabled infos and actions are maroon.
const TLogColor kRed = TLogColor::FromRgb(255, 0, 0);
const TLogColor kBlue = TLogColor::FromRgb(0, 0, 255);
const TLogColor kGreen = TLogColor::FromRgb(0, 128, 0);
const TLogColor kMaroon = TLogColor::FromRgb(128, 0, 0);

// Each "%s" or "%d" of `pattern` takes the next argument, in order.
std::string FormatMessage(std::string_view pattern, std::initializer_list<std::string> args)
{
    // Arguments are already text, so "%d" takes a string just as "%s" does. Example: "%s for %d"
    // with {"a", "7"} gives "a for 7". A "%" before any other letter, and a placeholder left after
    // the arguments run out, are copied as they stand.
    std::string out;
    auto arg = args.begin();
    for (size_t i = 0; i < pattern.size(); ++i) {
        if (pattern[i] == '%' && i + 1 < pattern.size() && (pattern[i + 1] == 's' || pattern[i + 1] == 'd') &&
            arg != args.end()) {
            out += *arg++;
            ++i;
        } else {
            out += pattern[i];
        }
    }
    return out;
}

// Equal ignoring the case of Latin letters.
bool SameLatinText(std::string_view a, std::string_view b)
{
    // Only A to Z are folded; every other byte, Cyrillic included, must match exactly.
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i) {
        char x = a[i], y = b[i];
        if (x >= 'A' && x <= 'Z')
            x = static_cast<char>(x - 'A' + 'a');
        if (y >= 'A' && y <= 'Z')
            y = static_cast<char>(y - 'A' + 'a');
        if (x != y)
            return false;
    }
    return true;
}

// The pointer aims into `names`, so it is valid only while that container lives unchanged. It is
// nullptr when no element passes.
template <class Names, class Pred>
const std::string* FirstWhere(const Names& names, Pred pred)
{
    for (const std::string& n : names)
        if (pred(n))
            return &n;
    return nullptr;
}

}  // namespace

// Everything one PlayPhrase call shares: the log, the character's name, the
// dialog played, the phrases walked since the list was last emptied, the
// choices and the break flag.
struct TDialogContainer::TPlay {
    // The container whose InfoSet the phrase effects change, and whose condition and info checks
    // the walk uses.
    TDialogContainer& model;
    // May be null; Write then writes nothing, while the walk and the choices go on unchanged.
    TDialogLog* log;
    const std::string& npcName;
    // The caller's list. Player phrases met in the walk are appended to it and never removed.
    TChoiceList& choices;
    bool& breakDialog;
    // Set by PlayPhrase before any walk. WalkPhrase looks successors up in it and names it in each
    // choice.
    const TDialog* dialog = nullptr;
    // Phrase IDs entered since PlayPhrase last cleared it. A successor found here is reported as a
    // self-loop instead of being walked.
    std::unordered_set<int> visited;

    void Write(std::string_view text, int size, bool bold, TLogColor color)
    {
        if (log)
            log->Append(text, TLogFont{kFont, size, bold, color});
    }
    std::string DisplayText(const std::string& id) const
    {
        // Without a dictionary the id itself is shown.
        return model.m_dictionary ? model.m_dictionary->GetDisplayText(id) : id;
    }

    void WriteLogSeparator() { Write(kCrLf, 8, false, TLogColor::UnchangedColor()); }
    void WriteLogError(const std::string& message)
    {
        Write(kErrorPrefix + message + kCrLf, 10, true, kRed);
        WriteLogSeparator();
    }
    void WritePhraseText(const std::string& text)
    {
        Write("    " + text + kCrLf, 10, false, TLogColor::WindowTextColor());
        WriteLogSeparator();
    }
    void WriteNpcPhrase(const std::string& text)
    {
        // An empty name gives the fixed placeholder; any other name is looked up like phrase
        // texts.
        Write((npcName.empty() ? std::string(kNoNpcName) : DisplayText(npcName)) + kCrLf, 10, true, kBlue);
        WritePhraseText(text);
    }
    void WriteActorPhrase(const std::string& text)
    {
        Write(std::string(kActorName) + kCrLf, 10, true, kGreen);
        WritePhraseText(text);
    }
    void WriteGiveInfo(const std::string& name) { Write("(Give Info: " + name + ")" + kCrLf, 8, false, kMaroon); }
    void WriteDisableInfo(const std::string& name)
    {
        Write("(Disable Info: " + name + ")" + kCrLf, 8, false, kMaroon);
    }
    void WriteAction(const std::string& name) { Write("(Action: " + name + ")" + kCrLf, 8, false, kMaroon); }

    // Gives are applied before disables, so a name in both lists ends up absent from InfoSet. The
    // separator is written only when at least one effect line was.
    void ApplyPhraseEffects(const TPhrase& phrase)
    {
        for (const std::string& name : phrase.GiveInfos) {
            model.InfoSet.insert(name);
            WriteGiveInfo(name);
        }
        for (const std::string& name : phrase.DisableInfos) {
            model.InfoSet.erase(name);
            WriteDisableInfo(name);
        }
        for (const std::string& name : phrase.Actions) {
            if (SameLatinText(name, kBreakAction))
                breakDialog = true;
            WriteAction(name);
        }
        if (!phrase.GiveInfos.empty() || !phrase.DisableInfos.empty() || !phrase.Actions.empty())
            WriteLogSeparator();
    }

    // The checks a phrase met in a walk must pass; a failure is silent.
    bool Holds(const TPhrase& phrase) const
    {
        for (const std::string& n : phrase.Preconditions)
            if (!model.HasCondition(n))
                return false;
        for (const std::string& n : phrase.HasInfos)
            if (!model.HasInfo(n))
                return false;
        for (const std::string& n : phrase.DontHasInfos)
            if (model.HasInfo(n))
                return false;
        return true;
    }

    // Walks a phrase and, depth first, its successors. Each phrase is spoken,
    // offered or passed silently; a phrase met again since the visited list was
    // last emptied ends the walk of the phrase that named it. The walk keeps
    // its own stack, so a chain of any length cannot overflow the call stack.
    void WalkPhrase(const TPhrase& start, bool playerTurn)
    {
        // One phrase whose successors are being walked. `next` lets a parent resume at its
        // following successor once its child's frame pops.
        struct Frame {
            const TPhrase* phrase;
            bool playerTurn;  // for its successors
            int next;         // index into NextIDs
        };
        std::vector<Frame> stack;
        // Steps 1 to 3 for one phrase; true when its successors are to be walked.
        auto enter = [&](const TPhrase& phrase, bool turn) {
            if (!Holds(phrase))
                return;
            visited.insert(phrase.ID);
            if (!phrase.Text.empty()) {
                if (turn) {
                    choices.push_back(TChoice{DisplayText(phrase.Text),
                                              std::make_unique<TCurrentPhrase>(dialog->ID, phrase.ID)});
                    return;
                }
                WriteNpcPhrase(DisplayText(phrase.Text));
                ApplyPhraseEffects(phrase);
                turn = true;
            }
            stack.push_back(Frame{&phrase, turn, 0});
        };

        // The start phrase is not checked against `visited`, only inserted into it.
        enter(start, playerTurn);
        while (!stack.empty()) {
            // `top` is used only before `enter`, whose push_back may move the stack's storage.
            Frame& top = stack.back();
            if (top.next >= top.phrase->NextIDs.Count()) {
                stack.pop_back();
                continue;
            }
            // The index is advanced before the successor is entered. So after the child's frame
            // pops, the parent continues with its next successor.
            const int id = top.phrase->NextIDs.Get(top.next++);
            const bool turn = top.playerTurn;
            const TPhrase* next = dialog->FindPhrase(id);
            // A missing successor is reported and skipped; the parent's other successors are still
            // walked.
            if (!next) {
                WriteLogError(FormatMessage(kNoPhrase, {std::to_string(id)}));
            } else if (visited.count(id)) {
                WriteLogError(FormatMessage(kSelfLoop, {std::to_string(id)}));
                stack.pop_back();
            } else {
                enter(*next, turn);
            }
        }
    }
};

// ---------------------------------------------------------------- availability

void TDialogContainer::SetInitialConditions(const std::string& dialogID)
{
    // Makes the dialog's own requirements true: its preconditions and needed infos are added, and
    // its forbidden infos removed. An unknown id changes nothing.
    const TDialog* dialog = FindDialog(dialogID);
    if (!dialog)
        return;
    ConditionSet.insert(dialog->Preconditions.begin(), dialog->Preconditions.end());
    InfoSet.insert(dialog->HasInfos.begin(), dialog->HasInfos.end());
    for (const std::string& name : dialog->DontHasInfos)
        InfoSet.erase(name);
}

bool TDialogContainer::IsDialogAvailable(const TDialog* dialog) const
{
    // The same three checks as TPlay::Holds, applied to the dialog. A null dialog is never
    // available.
    if (!dialog)
        return false;
    for (const std::string& n : dialog->Preconditions)
        if (!HasCondition(n))
            return false;
    for (const std::string& n : dialog->HasInfos)
        if (!HasInfo(n))
            return false;
    for (const std::string& n : dialog->DontHasInfos)
        if (HasInfo(n))
            return false;
    return true;
}

void TDialogContainer::CollectAvailableDialogs(const std::string& characterID)
{
    // Cleared first, so an unknown character leaves the list empty.
    m_available.clear();
    const TCharacter* character = FindCharacter(characterID);
    if (!character)
        return;
    // Entries without a dialog are skipped, and the character's order is kept.
    for (const TDialogEntry& e : character->Dialogs)
        if (e.Dialog && IsDialogAvailable(e.Dialog))
            m_available.push_back(e.Dialog);
}

// ---------------------------------------------------------------- playing

void TDialogContainer::PlayPhrase(const TCurrentPhrase* current, const std::string& npcName, TDialogLog* log,
                                  TChoiceList& choices, bool npcFirst, bool& breakDialog)
{
    if (!current)
        return;
    // `dialog` starts null and is set once FindDialog succeeds.
    TPlay play{*this, log, npcName, choices, breakDialog, nullptr, {}};
    play.dialog = FindDialog(current->DialogID);
    if (!play.dialog) {
        play.WriteLogError(FormatMessage(kNoDialog, {current->DialogID}));
        return;
    }
    const int id = current->PhraseID;
    // A negative PhraseID asks for the dialog's start, which is phrase 0. The two cases report a
    // missing phrase with different texts.
    const TPhrase* phrase = play.dialog->FindPhrase(id < 0 ? 0 : id);
    if (!phrase) {
        play.WriteLogError(id < 0 ? std::string(kNoStartPhrase) : FormatMessage(kNoPhrase, {std::to_string(id)}));
        return;
    }

    // The requested id is used, so a start request reports -1 rather than 0.
    const std::string idText = std::to_string(id);
    // Unlike the silent checks of the walk, a failure of the first phrase is logged, naming the
    // first failing name. Preconditions are checked first, then needed infos, then forbidden
    // infos.
    if (const std::string* n = FirstWhere(phrase->Preconditions, [&](const std::string& s) { return !HasCondition(s); })) {
        play.WriteLogError(FormatMessage(kNoCondition, {*n, idText}));
        return;
    }
    if (const std::string* n = FirstWhere(phrase->HasInfos, [&](const std::string& s) { return !HasInfo(s); })) {
        play.WriteLogError(FormatMessage(kNoInfo, {*n, idText}));
        return;
    }
    if (const std::string* n = FirstWhere(phrase->DontHasInfos, [&](const std::string& s) { return HasInfo(s); })) {
        play.WriteLogError(FormatMessage(kHasInfo, {*n, idText}));
        return;
    }

    if (id >= 0) {
        // The player's reply; the character answers with each of its successors.
        play.WriteActorPhrase(play.DisplayText(phrase->Text));
        play.ApplyPhraseEffects(*phrase);
        for (int i = 0; i < phrase->NextIDs.Count(); ++i) {
            const int nextId = phrase->NextIDs.Get(i);
            const TPhrase* next = play.dialog->FindPhrase(nextId);
            if (!next) {
                play.WriteLogError(FormatMessage(kNoPhrase, {std::to_string(nextId)}));
                continue;
            }
            // Cleared for each successor, so two of the character's answers may reach the same
            // phrase without a self-loop error.
            play.visited.clear();
            play.WalkPhrase(*next, false);
        }
    } else {
        // Example: Talk's opening call passes npcFirst true, so phrase 0 is spoken as the
        // character's. The menu pass passes false, so a phrase 0 with text becomes a choice. A
        // start with empty text is walked on the character's turn either way.
        play.WalkPhrase(*phrase, !npcFirst && !phrase->Text.empty());
    }
}

void TDialogContainer::Talk(const std::string& characterID, const TCurrentPhrase* choice, TDialogLog* log,
                            TChoiceList& choices, bool& breakDialog)
{
    const TCharacter* character = FindCharacter(characterID);
    if (!character)
        return;
    // Reset on each call, so only an action met during this call can leave it set.
    breakDialog = false;
    if (choice) {
        // The choice is normally one of `choices`, freed with them.
        const TCurrentPhrase copy = *choice;
        choices.clear();
        PlayPhrase(&copy, character->Name, log, choices, false, breakDialog);
    } else {
        // Only the first start dialog that is still available is played. m_available comes from
        // CollectAvailableDialogs or from an earlier Talk.
        for (const TDialog* d : m_available) {
            if (character->IsStartDialog(d->ID) && IsDialogAvailable(d)) {
                const TCurrentPhrase start(d->ID, -1);
                PlayPhrase(&start, character->Name, log, choices, true, breakDialog);
                break;
            }
        }
    }
    // A break or any offered reply ends the turn; otherwise the dialog has run out.
    if (breakDialog || !choices.empty())
        return;

    // The dialog ended without a break: the menu of the character's other dialogs.
    m_available.clear();
    for (const TDialogEntry& e : character->Dialogs)
        if (e.Dialog && !character->IsStartDialog(e.Dialog->ID) && IsDialogAvailable(e.Dialog))
            m_available.push_back(e.Dialog);
    for (const TDialog* d : m_available) {
        // Checked again because an earlier dialog's start with empty text may have run character
        // phrases whose effects changed InfoSet.
        if (!IsDialogAvailable(d))
            continue;
        const TCurrentPhrase start(d->ID, -1);
        PlayPhrase(&start, character->Name, log, choices, false, breakDialog);
        // A break met in one dialog stops the remaining dialogs from being offered.
        if (breakDialog)
            return;
    }
}
