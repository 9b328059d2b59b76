// The game's conversations: character profiles and dialogs read from the XML
// files that "system.ltx" lists, linked together, and played against the two
// sets that stand for the game state (conditions that hold, info portions present).
#pragma once

#include "model/typ_vrnkItemBase.h"
#include "platform/winPath.h"
#include "support/IntegerList.h"
#include "support/ReadBudget.h"

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

class TVRNKDictionary;
class TXmlNode;
class TDialog;

// Less-than of two texts ignoring the letter case of Latin and Cyrillic letters.
struct TTextLessNoCase {
    using is_transparent = void;
    bool operator()(std::string_view a, std::string_view b) const;
};

class TDialogBase : public TModelObject {
public:
    std::string ID;        // the element's "id" attribute as read
    std::string FileName;  // the real path of the file the element was read from
};

// One entry of a character's dialog list: an id, and after linking its dialog.
struct TDialogEntry {
    std::string ID;
    TDialog* Dialog = nullptr;  // not owned
};

// One character profile ("specific_character").
class TCharacter : public TDialogBase {
public:
    std::string Name;       // string-table id of the character's name
    std::string Icon;
    std::string Bio;
    std::string Class;
    std::string Community;
    // Start dialogs first (the last read first), then the others in file order.
    // Duplicates allowed; lookups ignore case.
    std::vector<TDialogEntry> Dialogs;
    // The dialogs the character opens itself; duplicates (ignoring case) dropped.
    std::set<std::string, TTextLessNoCase> StartDialogs;

    void ClearDialogs();
    int DialogCount() const { return static_cast<int>(Dialogs.size()); }
    // The dialog bound to entry `index`; nullptr before linking or outside the list.
    TDialog* GetDialog(int index) const;
    // Whether Dialogs holds the id, ignoring case.
    bool HasDialogID(std::string_view id) const;
    bool IsStartDialog(std::string_view id) const { return StartDialogs.count(id) > 0; }
};

// One phrase of a dialog. Lists keep file order and duplicates.
class TPhrase {
public:
    int ID = 0;                 // 0 is the opening phrase
    std::string Text;           // string-table id of the phrase's text
    std::vector<std::string> Preconditions;
    std::vector<std::string> HasInfos;
    std::vector<std::string> DontHasInfos;
    std::vector<std::string> GiveInfos;
    std::vector<std::string> DisableInfos;
    std::vector<std::string> Actions;
    TIntegerList NextIDs;       // phrases that may follow, in file order
};

// One dialog.
class TDialog : public TDialogBase {
public:
    std::vector<std::string> Preconditions;  // at most one is read
    std::vector<std::string> HasInfos;
    std::vector<std::string> DontHasInfos;
    bool Linked = false;  // scratch flag of linking

    // Empties the lists and frees the phrases; ID and FileName stay.
    void Clear();
    // A phrase of id 0 goes first, every other one last.
    void AddPhrase(std::unique_ptr<TPhrase> phrase);
    // The first phrase of that id in phrase order; nullptr when none.
    TPhrase* FindPhrase(int id) const;
    int PhraseCount() const { return static_cast<int>(m_phrases.size()); }
    TPhrase* GetPhrase(int index) const;

private:
    std::deque<std::unique_ptr<TPhrase>> m_phrases;
    // Id to its first phrase; built on the first lookup after a change, since
    // a long dialog is walked phrase by phrase.
    mutable std::unordered_map<int, TPhrase*> m_byId;
    mutable bool m_indexed = false;
};

// A reference to one phrase: a player's choice, or the phrase to play next.
struct TCurrentPhrase {
    TCurrentPhrase(std::string dialogID, int phraseID) : DialogID(std::move(dialogID)), PhraseID(phraseID) {}
    std::string DialogID;
    int PhraseID;  // -1 = the start of the dialog
};

// One choice offered to the player: the phrase's display text and the phrase.
struct TChoice {
    std::string Text;
    std::unique_ptr<TCurrentPhrase> Phrase;
};
using TChoiceList = std::vector<TChoice>;

// --- the conversation log --------------------------------------------------

// Colour of one log insertion: red, green, blue, or one of the two special colours.
struct TLogColor {
    enum TKind : std::uint8_t { Rgb, WindowText, Unchanged };
    TKind Kind = Rgb;
    std::uint8_t R = 0, G = 0, B = 0;

    static TLogColor FromRgb(std::uint8_t r, std::uint8_t g, std::uint8_t b) { return {Rgb, r, g, b}; }
    // The platform's default text colour.
    static TLogColor WindowTextColor() { return {WindowText, 0, 0, 0}; }
    // Whatever colour the previous insertion left.
    static TLogColor UnchangedColor() { return {Unchanged, 0, 0, 0}; }
    bool operator==(const TLogColor&) const = default;
};

struct TLogFont {
    std::string Name;
    int Size = 10;
    bool Bold = false;
    TLogColor Color;
    bool operator==(const TLogFont&) const = default;
};

// Where a conversation is written: a rich-text log appended at its end.
class TDialogLog {
public:
    virtual ~TDialogLog() = default;
    // Appends `text` (Windows-1251 bytes, line breaks as CR LF) at the end in `font`.
    virtual void Append(std::string_view text, const TLogFont& font) = 0;
};

// --- the model ---------------------------------------------------------------

class TDialogContainer {
public:
    // Fired before a listed or reloaded file is read (not for included files).
    using TLoadFileEvent = std::function<void(TDialogContainer* sender, const std::string& fileName)>;

    TDialogContainer();
    ~TDialogContainer();
    TDialogContainer(const TDialogContainer&) = delete;
    TDialogContainer& operator=(const TDialogContainer&) = delete;

    TLoadFileEvent OnLoadFile;
    // The state of a simulated conversation; byte order, case-sensitive.
    std::set<std::string> InfoSet;
    std::set<std::string> ConditionSet;

    void SetDictionary(TVRNKDictionary* dictionary) { m_dictionary = dictionary; }
    TVRNKDictionary* Dictionary() const { return m_dictionary; }
    // The folder "#include" names are resolved against; a separator is appended when missing.
    void SetBasePath(const std::string& path);
    const std::string& BasePath() const { return m_basePath; }

    // --- loading ---
    // Clears the model, reads every file the "[dialogs]" and "[profiles]"
    // sections of "system.ltx" list (under "gameplay\" beside it), then links.
    // A missing file is passed over; one that is there but cannot be looked
    // at or read raises EFileError naming it.
    void LoadFromConfig(const std::string& systemLtxPath);
    // One file with its includes. An empty id adds every dialog or character
    // found; an id re-reads only that existing one in place.
    void LoadDialogFile(const std::string& fileName, const std::string& dialogID);
    void LoadProfileFile(const std::string& fileName, const std::string& characterID);
    // The element readers: true when the node was such an element and was read.
    bool ReadDialog(const TXmlNode& node, const std::string& fileName, const std::string& dialogID);
    bool ReadCharacter(const TXmlNode& node, const std::string& fileName, const std::string& characterID);
    // Binds every character to its dialogs.
    void LinkDialogs();
    // Empties both sets, frees all characters and dialogs, empties Available.
    void Clear();

    bool ReloadDialog(const std::string& dialogID);
    void ReloadDialogAndLink(const std::string& dialogID);
    void ReloadCharacter(const std::string& characterID);

    // --- lookups (ids compared exactly) ---
    // The first character of that id; nullptr when none.
    TCharacter* FindCharacter(std::string_view id) const;
    // The last dialog of that id in reading order, the one characters are
    // bound to; nullptr when none.
    TDialog* FindDialog(std::string_view id) const;
    TDialog* GetDialogByID(std::string_view id) const { return FindDialog(id); }
    TCharacter* GetCharacter(int index) const;
    int CharacterCount() const { return static_cast<int>(m_characters.size()); }
    TDialog* GetDialog(int index) const;
    int DialogCount() const { return static_cast<int>(m_dialogs.size()); }
    // Dialogs found available during a conversation (not owned).
    const std::vector<TDialog*>& Available() const { return m_available; }

    // --- the two sets ---
    void SetCondition(const std::string& name, bool value);
    void SetInfo(const std::string& name, bool value);
    bool HasCondition(const std::string& name) const { return ConditionSet.count(name) > 0; }
    bool HasInfo(const std::string& name) const { return InfoSet.count(name) > 0; }
    void ClearState();
    // `list` becomes the sorted, duplicate-free union of itself and every
    // condition the dialog and its phrases need; nothing when there is no such dialog.
    void GetDialogConditions(const std::string& dialogID, std::vector<std::string>& list) const;
    // The same with the info portions the dialog and its phrases test or give.
    void GetDialogInfos(const std::string& dialogID, std::vector<std::string>& list) const;

    // --- conversation ---
    // Sets what the dialog itself requires.
    void SetInitialConditions(const std::string& dialogID);
    bool IsDialogAvailable(const TDialog* dialog) const;
    // Fills Available with the character's available dialogs, in its order.
    void CollectAvailableDialogs(const std::string& characterID);
    // Plays one phrase and everything the character says after it, up to the
    // player's next choices, which are added to `choices`. Phrase -1 enters
    // the dialog. `log` may be null. `breakDialog` is set, never cleared.
    void PlayPhrase(const TCurrentPhrase* current, const std::string& npcName, TDialogLog* log,
                    TChoiceList& choices, bool npcFirst, bool& breakDialog);
    // One step of a whole conversation: the start dialog (no choice), a
    // chosen reply, then, when that ends without a break, the menu of the
    // character's other dialogs. A given choice is copied before `choices` is emptied.
    void Talk(const std::string& characterID, const TCurrentPhrase* choice, TDialogLog* log,
              TChoiceList& choices, bool& breakDialog);

private:
    struct TPlay;  // one PlayPhrase call: its log writers, effects and walk
    enum class TFileKind { Dialogs, Profiles };

    // Reload mode re-reads the existing element of `id` in place and adds nothing.
    void LoadFile(TFileKind kind, const std::string& fileName, const std::string& id, bool reload);
    bool ReadElement(TFileKind kind, const TXmlNode& node, const std::string& fileName, const std::string& id,
                     bool reload);
    bool ReadDialogElement(const TXmlNode& node, const std::string& fileName, const std::string& id, bool reload);
    bool ReadCharacterElement(const TXmlNode& node, const std::string& fileName, const std::string& id, bool reload);
    void LoadConfigSection(const std::string& systemLtxPath, const char* header, TFileKind kind);

    std::vector<std::unique_ptr<TCharacter>> m_characters;
    std::vector<std::unique_ptr<TDialog>> m_dialogs;
    std::vector<TDialog*> m_available;
    TVRNKDictionary* m_dictionary = nullptr;
    std::string m_basePath;
    TWinPathResolver m_resolver;
    TReadBudget m_readBudget;  // bounds one load's reading by its distinct bytes
};

// The first child of `node` of that name (case-sensitive); nullptr when none.
const TXmlNode* FindChildNode(const TXmlNode* node, std::string_view name);
// Its text; empty when there is none.
std::string ReadChildValue(const TXmlNode* node, std::string_view name);
