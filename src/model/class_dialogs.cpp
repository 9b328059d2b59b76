// Characters, dialogs and phrases; the container's lookups, its two sets and
// the linking of characters to their dialogs.
#include "model/class_dialogs.h"
#include "model/const_vrnkEditor.h"

#include "platform/cp1251.h"
#include "platform/xmlDocument.h"

#include <algorithm>

namespace {

// `list` as the sorted, duplicate-free union of itself and `more`.
void MergeSorted(std::vector<std::string>& list, const std::set<std::string>& more)
{
    // Building a std::set from the list drops any duplicates it already held, and the result comes
    // out in plain byte order. For example, list {"b","a","b"} merged with {"c"} becomes
    // {"a","b","c"}.
    std::set<std::string> all(list.begin(), list.end());
    all.insert(more.begin(), more.end());
    list.assign(all.begin(), all.end());
}

}  // namespace

bool TTextLessNoCase::operator()(std::string_view a, std::string_view b) const
{
    return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
        // Each byte is lowered by Cp1251Lower and then compared as unsigned char. Otherwise, where
        // char is signed, bytes above 0x7F would sort before ASCII. The is_transparent tag lets
        // StartDialogs be searched with a string_view.
        return static_cast<unsigned char>(Cp1251Lower(x)) < static_cast<unsigned char>(Cp1251Lower(y));
    });
}

// ---------------------------------------------------------------- TCharacter

void TCharacter::ClearDialogs()
{
    Dialogs.clear();
    // StartDialogs only ever gains ids while a profile is read, so a reload must empty it here or
    // the old start dialogs would remain.
    StartDialogs.clear();
}

TDialog* TCharacter::GetDialog(int index) const
{
    // Entries stay nullptr until LinkDialogs binds them.
    return index >= 0 && index < DialogCount() ? Dialogs[static_cast<size_t>(index)].Dialog : nullptr;
}

bool TCharacter::HasDialogID(std::string_view id) const
{
    // The id is compared ignoring case, while linking binds entries by exact id, so two entries
    // can differ only in case.
    return std::any_of(Dialogs.begin(), Dialogs.end(), [&](const TDialogEntry& e) { return Cp1251SameText(e.ID, id); });
}

// ---------------------------------------------------------------- TDialog

void TDialog::Clear()
{
    Preconditions.clear();
    HasInfos.clear();
    DontHasInfos.clear();
    m_phrases.clear();
    m_byId.clear();
    // Resetting the flag makes the next FindPhrase rebuild the index. ID, FileName and Linked are
    // kept.
    m_indexed = false;
}

void TDialog::AddPhrase(std::unique_ptr<TPhrase> phrase)
{
    // With several phrases of id 0, each new one goes in front, so the last one added is at index
    // 0. FindPhrase(0) then returns that one.
    if (phrase->ID == 0)
        m_phrases.push_front(std::move(phrase));
    else
        m_phrases.push_back(std::move(phrase));
    // Any added phrase invalidates the id index.
    m_indexed = false;
}

TPhrase* TDialog::FindPhrase(int id) const
{
    // The index is built lazily inside a const method, which is why m_byId and m_indexed are
    // mutable.
    if (!m_indexed) {
        m_byId.clear();
        for (const auto& p : m_phrases)
            m_byId.emplace(p->ID, p.get());  // keeps the first of an id
        m_indexed = true;
    }
    auto it = m_byId.find(id);
    return it == m_byId.end() ? nullptr : it->second;
}

TPhrase* TDialog::GetPhrase(int index) const
{
    return index >= 0 && index < PhraseCount() ? m_phrases[static_cast<size_t>(index)].get() : nullptr;
}

// ---------------------------------------------------------------- TDialogContainer

TDialogContainer::TDialogContainer() = default;

TDialogContainer::~TDialogContainer()
{
    Clear();
}

void TDialogContainer::SetBasePath(const std::string& path)
{
    m_basePath = path;
    // A missing separator is added, so "C:\game" becomes "C:\game\". An empty path becomes "\".
    if (m_basePath.empty() || (m_basePath.back() != '\\' && m_basePath.back() != '/'))
        m_basePath += '\\';
}

void TDialogContainer::Clear()
{
    ClearState();
    // Available holds non-owning dialog pointers, so it is emptied before the dialogs it points to
    // are freed.
    m_available.clear();
    m_characters.clear();
    m_dialogs.clear();
}

TCharacter* TDialogContainer::FindCharacter(std::string_view id) const
{
    // Only an exact match counts, and with duplicate ids the first one wins, unlike FindDialog.
    for (const auto& c : m_characters)
        if (c->ID == id)
            return c.get();
    return nullptr;
}

TDialog* TDialogContainer::FindDialog(std::string_view id) const
{
    // The last of an id, as LinkDialogs binds it, so that playing a dialog,
    // reloading it and the characters' lists all mean the same one.
    for (auto it = m_dialogs.rbegin(); it != m_dialogs.rend(); ++it)
        if ((*it)->ID == id)
            return it->get();
    return nullptr;
}

TCharacter* TDialogContainer::GetCharacter(int index) const
{
    return index >= 0 && index < CharacterCount() ? m_characters[static_cast<size_t>(index)].get() : nullptr;
}

TDialog* TDialogContainer::GetDialog(int index) const
{
    return index >= 0 && index < DialogCount() ? m_dialogs[static_cast<size_t>(index)].get() : nullptr;
}

// ---------------------------------------------------------------- the two sets

void TDialogContainer::SetCondition(const std::string& name, bool value)
{
    // Inserting a name that is already present, or erasing one that is absent, changes nothing.
    if (value)
        ConditionSet.insert(name);
    else
        ConditionSet.erase(name);
}

void TDialogContainer::SetInfo(const std::string& name, bool value)
{
    if (value)
        InfoSet.insert(name);
    else
        InfoSet.erase(name);
}

void TDialogContainer::ClearState()
{
    // Only the two sets are emptied; characters, dialogs and Available stay.
    ConditionSet.clear();
    InfoSet.clear();
}

void TDialogContainer::GetDialogConditions(const std::string& dialogID, std::vector<std::string>& list) const
{
    const TDialog* dialog = FindDialog(dialogID);
    // Only the last dialog of the id is searched. `list` is merged into, never cleared, so several
    // dialogs can be gathered into one list.
    if (!dialog)
        return;
    std::set<std::string> names(dialog->Preconditions.begin(), dialog->Preconditions.end());
    for (int i = 0; i < dialog->PhraseCount(); ++i) {
        const TPhrase* p = dialog->GetPhrase(i);
        names.insert(p->Preconditions.begin(), p->Preconditions.end());
    }
    MergeSorted(list, names);
}

void TDialogContainer::GetDialogInfos(const std::string& dialogID, std::vector<std::string>& list) const
{
    const TDialog* dialog = FindDialog(dialogID);
    if (!dialog)
        return;
    std::set<std::string> names(dialog->HasInfos.begin(), dialog->HasInfos.end());
    // Tested and given info portions are gathered, but DisableInfos are not.
    names.insert(dialog->DontHasInfos.begin(), dialog->DontHasInfos.end());
    for (int i = 0; i < dialog->PhraseCount(); ++i) {
        const TPhrase* p = dialog->GetPhrase(i);
        names.insert(p->HasInfos.begin(), p->HasInfos.end());
        names.insert(p->DontHasInfos.begin(), p->DontHasInfos.end());
        names.insert(p->GiveInfos.begin(), p->GiveInfos.end());
    }
    MergeSorted(list, names);
}

// ---------------------------------------------------------------- linking

void TDialogContainer::LinkDialogs()
{
    // Every step binds the last dialog of an id, the one FindDialog gives.
    std::unordered_map<std::string, std::vector<TDialog*>> byId;
    // Later dialogs overwrite earlier ones under the same LowerCaseLatin key, so the last one read
    // wins, matching FindDialog.
    std::unordered_map<std::string, TDialog*> lastByLatinLowerId;
    for (const auto& d : m_dialogs) {
        // Linked is scratch state, and LinkDialogs runs again after each reload, so every flag
        // starts false.
        d->Linked = false;
        byId[d->ID].push_back(d.get());
        lastByLatinLowerId[LowerCaseLatin(d->ID)] = d.get();
    }
    // Every dialog sharing the exact id is marked, so the third pass never hands a duplicate of a
    // bound id to another character.
    auto markAll = [&](const std::vector<TDialog*>& sameId) {
        for (TDialog* d : sameId)
            d->Linked = true;
    };

    for (const auto& c : m_characters) {
        for (TDialogEntry& entry : c->Dialogs) {
            // An entry with no exactly matching dialog stays nullptr and is removed by the final
            // pass.
            entry.Dialog = nullptr;
            auto it = byId.find(entry.ID);
            if (it != byId.end()) {
                markAll(it->second);
                entry.Dialog = it->second.back();
            }
        }
        // Only a character with no start_dialog gets an implicit one. For example, character
        // "trader" picks up dialog "trader_start_dialog".
        if (c->StartDialogs.empty()) {
            auto it = lastByLatinLowerId.find(LowerCaseLatin(c->ID + "_start_dialog"));
            if (it != lastByLatinLowerId.end()) {
                TDialog* start = it->second;
                markAll(byId[start->ID]);
                // If the character already lists that id (ignoring case), it is neither inserted
                // nor made a start dialog.
                if (!c->HasDialogID(start->ID)) {
                    c->Dialogs.insert(c->Dialogs.begin(), TDialogEntry{start->ID, start});
                    c->StartDialogs.insert(start->ID);
                }
            }
        }
    }

    for (const auto& c : m_characters) {
        // An empty id would be found inside every dialog id.
        if (c->ID.empty())
            continue;
        for (const auto& d : m_dialogs) {
            // Any dialog still unbound whose id contains the character id is appended. For
            // example, character "wolf" gets "wolf_about_zone". Marking it means a later character
            // whose id also occurs in it does not get it.
            if (d->Linked || d->ID.find(c->ID) == std::string::npos)
                continue;
            const std::vector<TDialog*>& sameId = byId[d->ID];
            markAll(sameId);
            if (!c->HasDialogID(d->ID))
                c->Dialogs.push_back(TDialogEntry{d->ID, sameId.back()});
        }
    }

    // Unbound entries and dialogs without phrases are dropped from Dialogs. StartDialogs keeps its
    // ids.
    for (const auto& c : m_characters)
        std::erase_if(c->Dialogs, [](const TDialogEntry& e) { return !e.Dialog || e.Dialog->PhraseCount() == 0; });
}

// ---------------------------------------------------------------- XML helpers

const TXmlNode* FindChildNode(const TXmlNode* node, std::string_view name)
{
    // A null node gives nullptr, so lookups can be chained.
    return node ? node->FindElement(name) : nullptr;
}

std::string ReadChildValue(const TXmlNode* node, std::string_view name)
{
    const TXmlNode* child = FindChildNode(node, name);
    // A missing child and an empty one both read as an empty string.
    return child ? child->Value() : std::string();
}
