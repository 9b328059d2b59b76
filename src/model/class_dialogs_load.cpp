// Reading the dialog and character-profile files: the lists in "system.ltx",
// one file with its "#include" lines, and the two element readers.
#include "model/class_dialogs.h"

#include "model/proc_LoadXMLRef.h"
#include "model/proc_ltxLine.h"
#include "model/typ_vrnkDictionary.h"
#include "platform/xmlDocument.h"
#include "support/FileNames.h"

#include <charconv>
#include <map>

namespace {

// The word is matched case-sensitively and anywhere in the text, not only at the start of a line.
constexpr std::string_view kInclude = "#include";

// A decimal 32-bit integer with an optional sign and nothing else.
bool ReadInteger(std::string_view text, int& value)
{
    // One leading '+' is dropped and a second one refused. from_chars handles '-', must consume
    // every character, and fails on overflow. So "+12" gives 12 and "-3" gives -3, while "++1",
    // "12a" and "" give false.
    if (!text.empty() && text.front() == '+')
        text.remove_prefix(1);
    if (text.empty() || text.front() == '+')
        return false;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    return ec == std::errc() && end == text.data() + text.size();
}

// The file names of the "#include" directives of a file's include text, in
// the order they are taken out of it. Each directive is found as the first
// "#include" of what is left, so the text is kept as what stands before the
// directives taken out (`kept`, holding none) followed by the rest of the
// original text; a directive can then straddle the join.
std::vector<std::string> IncludeNames(std::string_view text)
{
    std::vector<std::string> names;
    std::string kept;
    size_t rest = 0;
    // Maps a position in the joined text (kept, then text from rest) to its character.
    auto at = [&](size_t i) { return i < kept.size() ? kept[i] : text[rest + i - kept.size()]; };
    for (;;) {
        const size_t size = kept.size() + (text.size() - rest);
        size_t p = std::string_view::npos;
        // Because kept holds no whole directive, only starts in its last seven characters, running
        // past the join, can match. For example, "#inc" kept before "lude b" forms a new
        // directive.
        for (size_t i = kept.size() >= kInclude.size() ? kept.size() - kInclude.size() + 1 : 0;
             i < kept.size() && i + kInclude.size() <= size && p == std::string_view::npos; ++i) {
            size_t k = 0;
            while (k < kInclude.size() && at(i + k) == kInclude[k])
                ++k;
            if (k == kInclude.size())
                p = i;
        }
        if (p == std::string_view::npos) {
            // With no directive across the join, the first one in the untouched rest of the
            // original is used.
            const size_t found = text.find(kInclude, rest);
            if (found == std::string_view::npos)
                break;
            p = kept.size() + (found - rest);
        }

        // The name scan starts right after the word, so a name written
        // against it loses no letter.
        size_t start = std::string_view::npos;
        size_t end = size;  // the character that ended the scan, or the end of the text
        for (size_t i = p + kInclude.size(); i < size; ++i) {
            const char c = at(i);
            // A quote ends the name only after the name has begun, so an opening quote is skipped
            // like a blank. Blanks after the name are kept until the final Trim.
            if (c == '\n' || c == '\r' || (start != std::string_view::npos && c == '"')) {
                end = i;
                break;
            }
            if (start == std::string_view::npos && c != '\t' && c != ' ' && c != '"')
                start = i;
        }
        // A name shorter than two characters is not listed, yet its directive is still cut out
        // below. For example, `#include "a"` yields nothing.
        if (start != std::string_view::npos && end - start >= 2) {
            std::string name;
            for (size_t i = start; i < end; ++i)
                name += at(i);
            names.push_back(Trim(name));
        }

        // The cut takes the newline or quote that ended the scan, so each loop removes at least
        // the eight letters of the word and the loop ends.
        const size_t cut = end < size ? end + 1 : size;
        const size_t keptSize = kept.size();
        if (p >= keptSize)
            kept.append(text.substr(rest, p - keptSize));
        else
            kept.resize(p);
        // Moves rest to the original index matching the cut position. For example, text
        // `#inc#include a.xml` then newline then `lude "b.xml"` gives "a.xml" with rest after the
        // newline, and the joined "#inc"+"lude" then gives "b.xml".
        rest += cut - keptSize;
    }
    return names;
}

}  // namespace

// ---------------------------------------------------------------- system.ltx

void TDialogContainer::LoadFromConfig(const std::string& systemLtxPath)
{
    // This scope is opened around the whole load as well as inside each LoadFile, so every file
    // read here falls under one outer scope.
    TReadBudget::TScope load(m_readBudget);
    Clear();
    // Resolved paths are looked up afresh for this load.
    m_resolver.ClearCache();
    const std::string path = m_resolver.Resolve(systemLtxPath);
    // If system.ltx is not a regular file, the cleared model is left empty and unlinked, with no
    // error.
    if (!IsRegularFile(path))
        return;
    // Dialogs are read before profiles, and linking waits for both, since characters bind to
    // dialogs by id.
    LoadConfigSection(path, "[dialogs]", TFileKind::Dialogs);
    LoadConfigSection(path, "[profiles]", TFileKind::Profiles);
    LinkDialogs();
}

void TDialogContainer::LoadConfigSection(const std::string& systemLtxPath, const char* header, TFileKind kind)
{
    const std::string folder = std::string(FolderOfPath(systemLtxPath)) + "gameplay\\";
    std::vector<std::string> files;
    for (std::string_view line : ReadListSection(systemLtxPath, header, {}).Lines) {
        // "files = a, b" lists after its "="; a line of names lists itself.
        const size_t equals = line.find('=');
        // The text after '=' is kept only when '=' is at index 2 or later. So "files = a, b" lists
        // a and b, while "x=a" is split whole as a name.
        if (equals != std::string_view::npos && equals >= 2)
            line.remove_prefix(equals + 1);
        for (const std::string& name : SplitCommaList(line))
            files.push_back(folder + name + ".xml");
    }
    for (const std::string& f : files)
        LoadFile(kind, f, std::string(), false);
}

// ---------------------------------------------------------------- one file

void TDialogContainer::LoadDialogFile(const std::string& fileName, const std::string& dialogID)
{
    // A non-empty id switches to reload mode, so nothing is added.
    LoadFile(TFileKind::Dialogs, fileName, dialogID, !dialogID.empty());
}

void TDialogContainer::LoadProfileFile(const std::string& fileName, const std::string& characterID)
{
    LoadFile(TFileKind::Profiles, fileName, characterID, !characterID.empty());
}

bool TDialogContainer::ReadElement(TFileKind kind, const TXmlNode& node, const std::string& fileName,
                                   const std::string& id, bool reload)
{
    return kind == TFileKind::Dialogs ? ReadDialogElement(node, fileName, id, reload)
                                      : ReadCharacterElement(node, fileName, id, reload);
}

bool TDialogContainer::ReadDialog(const TXmlNode& node, const std::string& fileName, const std::string& dialogID)
{
    return ReadDialogElement(node, fileName, dialogID, !dialogID.empty());
}

bool TDialogContainer::ReadCharacter(const TXmlNode& node, const std::string& fileName, const std::string& characterID)
{
    return ReadCharacterElement(node, fileName, characterID, !characterID.empty());
}

void TDialogContainer::LoadFile(TFileKind kind, const std::string& fileName, const std::string& id, bool reload)
{
    const std::string path = m_resolver.Resolve(fileName);
    // A file listed or included over and over would be read over and over.
    TReadBudget::TScope load(m_readBudget);
    // If the budget refuses the path, nothing is read and OnLoadFile is not fired.
    if (!m_readBudget.ChargeRegularFile(path))
        return;
    if (OnLoadFile)
        OnLoadFile(this, path);

    // A reloaded dialog takes the last element of its id, as loading bound the
    // last one; a reloaded character the first.
    const bool stopAtFirst = reload && kind == TFileKind::Profiles;
    auto read = [&](const TXmlNode& node, const std::string& from) {
        // A dialog reload never stops early. Each later element of the id finds the same dialog,
        // clears it and refills it, so the last element read, includes included, is what remains.
        return ReadElement(kind, node, from, id, reload) && stopAtFirst;
    };

    std::string includeText;
    {
        TXmlDocument xml;
        LoadXML(path, xml);
        const TXmlNode* root = xml.Root();
        if (!root)
            return;
        // Directives are taken from the root's own text and from any text child that contains
        // "#include".
        includeText = root->Value();
        for (const TXmlNode* node : root->Nodes()) {
            if (node->IsText()) {
                if (node->Value().find(kInclude) != std::string::npos)
                    includeText += node->Value();
            } else if (read(*node, path)) {
                return;
            }
        }
        // Finds the element in a file without a wrapping root, such as an included one.
        if (reload)
            for (const TXmlNode* node : xml.Nodes())
                if (node->IsElement() && read(*node, path))
                    return;
    }

    // Names resolve against m_basePath, not the including file's folder. Directives inside
    // included files are not followed.
    for (const std::string& name : IncludeNames(includeText)) {
        const std::string included = m_resolver.Resolve(m_basePath + name);
        if (!m_readBudget.ChargeRegularFile(included))
            continue;
        TXmlDocument xml;
        LoadXML(included, xml);
        for (const TXmlNode* node : xml.Nodes())
            if (node->IsElement() && read(*node, included))
                return;
    }
}

// ---------------------------------------------------------------- element readers

bool TDialogContainer::ReadCharacterElement(const TXmlNode& node, const std::string& fileName,
                                            const std::string& characterID, bool reload)
{
    if (!node.IsElement() || node.Name() != "specific_character" || !node.HasAttribute("id"))
        return false;
    TCharacter* character = nullptr;
    if (reload) {
        if (node.Attribute("id") != characterID)
            return false;
        // A reload needs an exact id match with an existing character. FileName and the id are not
        // updated.
        character = FindCharacter(characterID);
        if (!character)
            return false;
        character->ClearDialogs();
    } else {
        // An id already present is still appended. FindCharacter then keeps returning the first
        // one.
        auto made = std::make_unique<TCharacter>();
        made->ID = node.Attribute("id");
        made->FileName = fileName;
        character = made.get();
        m_characters.push_back(std::move(made));
    }

    // Missing children leave these fields empty.
    character->Name = ReadChildValue(&node, "name");
    character->Icon = ReadChildValue(&node, "icon");
    character->Bio = ReadChildValue(&node, "bio");
    character->Class = ReadChildValue(&node, "class");
    character->Community = ReadChildValue(&node, "community");
    // Start dialogs go to the front, the last read first.
    std::vector<TDialogEntry> starts, others;
    for (const TXmlNode* child : node.Nodes()) {
        if (!child->IsElement())
            continue;
        if (child->Name() == "start_dialog") {
            starts.push_back(TDialogEntry{child->Value(), nullptr});
            // Values are stored as read, untrimmed. "A" and "a" make one StartDialogs entry but
            // two Dialogs entries.
            character->StartDialogs.insert(child->Value());
        } else if (child->Name() == "actor_dialog") {
            others.push_back(TDialogEntry{child->Value(), nullptr});
        }
    }
    // Start dialogs come reversed, then the others in order. For example, start A, actor X, start
    // B gives B, A, X.
    character->Dialogs.assign(starts.rbegin(), starts.rend());
    character->Dialogs.insert(character->Dialogs.end(), others.begin(), others.end());
    return true;
}

bool TDialogContainer::ReadDialogElement(const TXmlNode& node, const std::string& fileName,
                                         const std::string& dialogID, bool reload)
{
    if (!node.IsElement() || node.Name() != "dialog" || !node.HasAttribute("id"))
        return false;
    const TXmlNode* phraseList = FindChildNode(&node, "phrase_list");
    if (!phraseList)
        return false;
    TDialog* dialog = nullptr;
    if (reload) {
        if (node.Attribute("id") != dialogID)
            return false;
        dialog = FindDialog(dialogID);
        if (!dialog)
            return false;
        // Clearing keeps ID and FileName, while the dialog's pointer stays valid for characters
        // bound to it.
        dialog->Clear();
    } else {
        auto made = std::make_unique<TDialog>();
        made->ID = node.Attribute("id");
        made->FileName = fileName;
        dialog = made.get();
        m_dialogs.push_back(std::move(made));
    }

    // Only the first precondition child is read, and only when it is non-empty. has_info and
    // dont_has_info are kept untrimmed, even when empty.
    const std::string precondition = ReadChildValue(&node, "precondition");
    if (!precondition.empty())
        dialog->Preconditions.push_back(precondition);
    for (const TXmlNode* child : node.Nodes()) {
        if (!child->IsElement())
            continue;
        if (child->Name() == "has_info")
            dialog->HasInfos.push_back(child->Value());
        else if (child->Name() == "dont_has_info")
            dialog->DontHasInfos.push_back(child->Value());
    }

    for (const TXmlNode* p : phraseList->Nodes()) {
        if (!p->IsElement() || p->Name() != "phrase" || !p->HasAttribute("id"))
            continue;
        int id = 0;
        // The id is trimmed and must be a whole non-negative integer, or the phrase is dropped. So
        // " 3 " gives 3, while "3a" and "-1" are skipped.
        if (!ReadInteger(TrimBlanks(p->Attribute("id")), id) || id < 0)
            continue;
        auto phrase = std::make_unique<TPhrase>();
        phrase->ID = id;
        phrase->Text = Trim(ReadChildValue(p, "text"));
        for (const TXmlNode* child : p->Nodes()) {
            if (!child->IsElement())
                continue;
            const std::string& name = child->Name();
            const std::string& value = child->Value();
            if (name == "next") {
                int next = 0;
                // A next value that is not a whole non-negative integer is skipped. The phrase
                // itself stays.
                if (ReadInteger(TrimBlanks(value), next) && next >= 0)
                    phrase->NextIDs.Add(next);
            } else if (name == "precondition") {
                // Empty preconditions are skipped, but the other lists keep empty values.
                if (!value.empty())
                    phrase->Preconditions.push_back(value);
            } else if (name == "give_info") {
                phrase->GiveInfos.push_back(value);
            } else if (name == "disable_info") {
                phrase->DisableInfos.push_back(value);
            } else if (name == "has_info") {
                phrase->HasInfos.push_back(value);
            } else if (name == "dont_has_info") {
                phrase->DontHasInfos.push_back(value);
            } else if (name == "action") {
                phrase->Actions.push_back(value);
            }
        }
        // AddPhrase puts id 0 first.
        dialog->AddPhrase(std::move(phrase));
    }
    return true;
}

// ---------------------------------------------------------------- reloads

bool TDialogContainer::ReloadDialog(const std::string& dialogID)
{
    TDialog* dialog = FindDialog(dialogID);
    if (!dialog)
        return false;
    m_resolver.ClearCache();
    // Reload mode even for an empty id, so a reload never adds dialogs.
    LoadFile(TFileKind::Dialogs, dialog->FileName, dialogID, true);
    // Without a dictionary, the dialog is reloaded but its string tables are not.
    if (!m_dictionary)
        return true;
    // The string tables behind the phrases, each file once, in name order.
    std::map<std::string, std::string, TTextLessNoCase> files;
    for (int i = 0; i < dialog->PhraseCount(); ++i) {
        const std::string& text = dialog->GetPhrase(i)->Text;
        if (text.empty())
            continue;
        std::string file = m_dictionary->GetFileName(text);
        // A text with no file name from the dictionary is skipped.
        if (!file.empty())
            files.emplace(file, file);
    }
    for (const auto& [key, file] : files)
        m_dictionary->LoadFile(file);
    return true;
}

void TDialogContainer::ReloadDialogAndLink(const std::string& dialogID)
{
    // Linking runs only when the dialog existed and was reloaded.
    if (ReloadDialog(dialogID))
        LinkDialogs();
}

void TDialogContainer::ReloadCharacter(const std::string& characterID)
{
    TCharacter* character = FindCharacter(characterID);
    if (!character)
        return;
    m_resolver.ClearCache();
    LoadFile(TFileKind::Profiles, character->FileName, characterID, true);
    // Linking first binds the re-read entries, so the loop below reloads the dialogs the character
    // now lists.
    LinkDialogs();
    std::vector<std::string> ids;
    for (const TDialogEntry& e : character->Dialogs)
        if (e.Dialog)
            ids.push_back(e.Dialog->ID);
    for (const std::string& id : ids)
        ReloadDialog(id);
    // Relinking after the reloads drops entries whose dialogs no longer have phrases.
    LinkDialogs();
}
