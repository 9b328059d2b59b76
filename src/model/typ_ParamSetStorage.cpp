/*
 * Keeps, for each parameter name, an importance flag and a description in a map keyed by the
 * lower-cased name, and reads and writes them as text made of "[name]" sections with "sel=" and
 * "desc=" lines. Find and Take are the only ways into the map, so every lookup ignores case, while
 * Take keeps the spelling first used as the saved section name. A name without an entry is
 * answered from GetParamCaption. The setters compare with what the getters already answer and add
 * an entry only when the answer changes.
 */
#include "model/typ_ParamSetStorage.h"

#include "model/const_vrnkEditor.h"
#include "platform/asciiText.h"
#include "platform/besideProgram.h"
#include "platform/cp1251.h"
#include "platform/lineSplit.h"
#include "platform/settingsFile.h"
#include "support/saveErrors.h"

#include <filesystem>

// Has twenty slots to match the extern declaration; only the first seventeen carry a key.
const char* const KindKeys[20] = {
    "general", "weapon",   "addon",   "ammo",   "outfit",   "damage",  "grenade", "artefact", "food", "stuff",
    "zone",    "monster",  "varnock", "actor",  "detector", "weather", "trader",  "",         "",     "",
};

std::string TParamSetStorage::GetFileName()
{
    // The file is named after the program file without its extension, so a program "editor.bin"
    // gives "editor.prs".
    std::string stem = std::filesystem::path(ProgramFilePath()).stem().string();
    if (stem.empty())
        stem = "VrnkEditor";
    return BesideProgramFile(stem + ".prs");
}

const TParamSetStorage::Entry* TParamSetStorage::Find(std::string_view key) const
{
    auto it = m_sets.find(Cp1251LowerCase(key));
    return it == m_sets.end() ? nullptr : &it->second;
}

TParamSetStorage::Entry& TParamSetStorage::Take(std::string_view key)
{
    // try_emplace leaves an existing entry alone, so the display name is set only once:
    // Take("hit") after Take("HIT") still saves as "[HIT]".
    auto [it, added] = m_sets.try_emplace(Cp1251LowerCase(key));
    if (added)
        it->second.Name.assign(key);
    return it->second;
}

void TParamSetStorage::Load()
{
    LoadFrom(GetFileName());
}

void TParamSetStorage::LoadFrom(const std::string& fileName)
{
    // Loading replaces and never merges: a file that cannot be read leaves no entries.
    Clear();
    std::string bytes;
    ReadSettingsFile(fileName, bytes);
    std::string name, sel, desc;
    auto endSection = [&] {
        // A nameless section, or one with neither a sel nor a desc line, adds nothing, so the
        // built-in caption keeps answering for that name.
        if (name.empty() || (sel.empty() && desc.empty()))
            return;
        if (Find(name))
            return;  // the first section of a name wins
        Entry& e = Take(name);
        // Any text other than exactly "0" selects. A section with only a desc line has an empty
        // sel, so it is selected too.
        e.Set.Selected = sel != "0";
        e.Set.Description = desc;
        e.Set.HasCaption = true;
    };
    for (const TTextLine& split : SplitLines(bytes)) {
        const std::string line(split.Text);
        if (line.empty())
            continue;
        // The first ']' is dropped and the rest is trimmed, so "[a] b" gives the name "a b".
        if (line[0] == '[') {
            endSection();
            std::string rest = line.substr(1);
            size_t close = rest.find(']');
            if (close != std::string::npos)
                rest.erase(close, 1);
            name = Trim(rest);
            sel.clear();
            desc.clear();
            continue;
        }
        size_t eq = line.find('=');
        // Keys are not trimmed, so "sel =1" is no sel line.
        if (eq == std::string::npos || eq == 0)
            continue;
        std::string_view key = std::string_view(line).substr(0, eq);
        if (Cp1251SameText(key, "sel"))
            sel = line.substr(eq + 1);
        else if (Cp1251SameText(key, "desc"))
            desc = line.substr(eq + 1);
    }
    // The last section has no following header to close it.
    endSection();
}

void TParamSetStorage::Save() const
{
    SaveTo(GetFileName());
}

void TParamSetStorage::SaveTo(const std::string& fileName) const
{
    std::string bytes;
    for (const auto& [lower, e] : m_sets) {
        // Entries are written in map order, which is name order ignoring case.
        if (!e.Set.Selected && e.Set.Description.empty() && !e.Set.HasCaption)
            continue;  // the defaults give the same answers
        bytes += "[" + e.Name + "]\r\n";
        // sel is always written, so even an unselected section without a description survives
        // LoadFrom, which skips sections with neither line.
        bytes += e.Set.Selected ? "sel=1\r\n" : "sel=0\r\n";
        if (!e.Set.Description.empty())
            bytes += "desc=" + e.Set.Description + "\r\n";
    }
    SaveSettingsFile(fileName, bytes);
}

bool TParamSetStorage::IsSelected(std::string_view key, std::uint8_t kind) const
{
    if (const Entry* e = Find(key))
        return e->Set.Selected;
    return !GetParamCaption(kind, key).empty();
}

std::string TParamSetStorage::GetDescription(std::string_view key, std::uint8_t kind) const
{
    if (const Entry* e = Find(key))
        return e->Set.Description;
    return GetParamCaption(kind, key);
}

void TParamSetStorage::SetSelected(std::string_view key, std::uint8_t kind, bool value)
{
    if (IsSelected(key, kind) == value)
        return;
    Entry& e = Take(key);
    e.Set.Selected = value;
    // A name with a caption is selected by default. SetSelected(false) on it leaves an entry with
    // HasCaption true, which is saved as "sel=0", so it reads back unselected.
    e.Set.HasCaption = !GetParamCaption(kind, key).empty();
}

bool TParamSetStorage::SetDescription(std::string_view key, std::string_view description, std::uint8_t kind)
{
    if (description.find_first_of("\r\n") != std::string_view::npos)
        return false;
    if (GetDescription(key, kind) == description)
        return true;
    // These are read before Take, because once the entry exists the caption no longer answers; a
    // new entry keeps the selection the caption gave.
    bool selected = IsSelected(key, kind);
    bool existed = Find(key) != nullptr;
    Entry& e = Take(key);
    if (!existed)
        e.Set.Selected = selected;
    e.Set.Description.assign(description);
    e.Set.HasCaption = !GetParamCaption(kind, key).empty();
    return true;
}
