// Per parameter name: whether it is important (shown when grids list the
// important parameters only) and its description. Names the user never touched
// fall back to the built-in captions. Kept in the ".prs" file beside the program.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <string_view>

class TParamSet {
public:
    bool Selected = false;
    std::string Description;
    // Written even when unselected and undescribed: read from the file, or
    // changed here while a built-in caption exists for the name.
    bool HasCaption = false;
};

class TParamSetStorage {
public:
    // The kind argument of the operations is accepted and not used: settings
    // belong to a parameter name, whatever kind of object has it.
    static std::string GetFileName();

    void Clear() { m_sets.clear(); }
    // Replaces the contents with the file's (ReadSettingsFile); a missing
    // file, or one that is there but cannot be read, leaves the store empty.
    void Load();
    // Writes the file through a ".tmp" file moved into place
    // (WriteSettingsFile: never over a file that could not be read); raises
    // EFileError.
    void Save() const;

    bool IsSelected(std::string_view key, std::uint8_t kind) const;
    std::string GetDescription(std::string_view key, std::uint8_t kind) const;
    void SetSelected(std::string_view key, std::uint8_t kind, bool value);
    // False, and nothing changes, for a description with a line break: the
    // file keeps one line per description.
    bool SetDescription(std::string_view key, std::string_view description, std::uint8_t kind);

    int Count() const { return static_cast<int>(m_sets.size()); }

    void LoadFrom(const std::string& fileName);
    void SaveTo(const std::string& fileName) const;

private:
    struct Entry {
        std::string Name;
        TParamSet Set;
    };
    const Entry* Find(std::string_view key) const;
    Entry& Take(std::string_view key);

    std::map<std::string, Entry> m_sets;  // by lower-case name, so in name order ignoring case
};

// The lower-case key of each object kind, in kind order (not read anywhere).
extern const char* const KindKeys[20];
