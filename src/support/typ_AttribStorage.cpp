/*
 * Keeps short lists of texts for each key in an INI file. Each key has its own section, named from
 * a digest, holding "count" and the entries "val_0" upward, oldest first. AddValue rebuilds the
 * whole list with the new value at the end, renumbers it from 0 and writes the section back.
 * ReadValues returns the list newest first. Both bring the shared file up to date first and read
 * it through StoredValues, which tolerates hand-edited sections.
 */
#include "support/typ_AttribStorage.h"

#include "platform/asciiText.h"
#include "platform/hashes.h"
#include "platform/iniFile.h"

#include <map>

namespace {

// The values "val_0" to "val_<count - 1>" of a section by index, empty ones
// left out. Walks the section's keys rather than every index, so that a
// hand-edited count of a billion costs nothing.
std::map<int, std::string> StoredValues(const TMemIniFile& ini, const std::string& section)
{
    std::map<int, std::string> values;
    int count = ini.ReadInteger(section, "count", 0);
    for (const std::string& key : ini.ReadSection(section)) {
        // Only keys made of "val_" followed by digits count. The prefix is compared ignoring Latin
        // letter case.
        if (key.size() < 5 || !SameAscii(key.substr(0, 4), "val_"))
            continue;
        std::string digits = key.substr(4);
        // Leading zeros are refused, so "val_01" is not taken as index 1. At most nine digits
        // means stoi cannot overflow an int.
        if (digits.size() > 9 || (digits.size() > 1 && digits[0] == '0'))
            continue;
        bool ok = true;
        for (char c : digits)
            ok = ok && c >= '0' && c <= '9';
        if (!ok)
            continue;
        int index = std::stoi(digits);
        // An index at or above count is left out, and where two keys give one index, the first key
        // seen wins.
        if (index >= count || values.count(index))
            continue;
        std::string v = ini.ReadString(section, key, "");
        // Empty values are left out, and the next AddValue closes the gap they leave.
        if (!v.empty())
            values.emplace(index, std::move(v));
    }
    return values;
}

}  // namespace

TAttribStorage::TAttribStorage(std::string FileName) : m_fileName(std::move(FileName)) {}

std::string TAttribStorage::SectionName(std::string_view Key)
{
    return "frm_" + Sapphire128Hex(AsciiLowerCase(std::string(Key)));
}

bool TAttribStorage::AddValue(std::string_view Key, std::string_view Value)
{
    if (Key.empty() || Value.empty())
        return false;
    auto ini = TMemIniFile::Shared(m_fileName);
    ini->Refresh();
    const std::string section = SectionName(Key);
    std::vector<std::string> list;
    for (auto& [index, v] : StoredValues(*ini, section)) {
        // A value already stored, ignoring Latin letter case, is neither added again nor moved to
        // the newest place.
        if (SameAscii(v, Value))
            return false;
        list.push_back(std::move(v));
    }
    list.emplace_back(Value);
    if (list.size() > MaxValues)
        list.erase(list.begin(), list.end() - MaxValues);
    // The section is emptied first, so stray keys and keys beyond the new count do not survive the
    // rewrite.
    ini->EraseSection(section);
    ini->WriteInteger(section, "count", static_cast<int>(list.size()));
    for (size_t i = 0; i < list.size(); ++i)
        ini->WriteString(section, "val_" + std::to_string(i), list[i]);
    return ini->UpdateFile();
}

void TAttribStorage::ReadValues(std::string_view Key, std::vector<std::string>& Strings) const
{
    auto ini = TMemIniFile::Shared(m_fileName);
    ini->Refresh();
    auto values = StoredValues(*ini, SectionName(Key));
    // The map is ordered by ascending index, oldest first, so walking it backwards gives the
    // newest value first.
    for (auto it = values.rbegin(); it != values.rend(); ++it)
        Strings.push_back(it->second);
}
