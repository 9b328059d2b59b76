// An INI file read whole into memory: sections and keys match ignoring letter
// case, values stay the exact bytes after the first "=", the file is written
// back whole with CR LF through a temporary file renamed into place.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

class TMemIniFile {
public:
    // Reads the file (ReadSettingsFile); a missing or unreadable file reads
    // as empty, and one that is there but could not be read is never written
    // (UpdateFile) until it is read.
    explicit TMemIniFile(std::string fileName);

    // The one instance of a file in this process, so that the stores sharing
    // the program's INI file never overwrite each other's sections. "x.ini" and
    // "x.INI" name one file; an existing file keeps the spelling it has on disk.
    static std::shared_ptr<TMemIniFile> Shared(const std::string& fileName);

    const std::string& FileName() const { return m_fileName; }

    std::string ReadString(std::string_view section, std::string_view key, std::string_view def) const;
    void WriteString(std::string_view section, std::string_view key, std::string_view value);
    // Decimal or "$"-hex whole numbers; `def` for a missing key or other text.
    int ReadInteger(std::string_view section, std::string_view key, int def) const;
    void WriteInteger(std::string_view section, std::string_view key, int value);
    // A whole number other than 0 is true; written as "1" or "0".
    bool ReadBool(std::string_view section, std::string_view key, bool def) const;
    void WriteBool(std::string_view section, std::string_view key, bool value);

    bool SectionExists(std::string_view section) const;
    bool ValueExists(std::string_view section, std::string_view key) const;
    // Section names in file order; keys of one section in file order.
    std::vector<std::string> ReadSections() const;
    std::vector<std::string> ReadSection(std::string_view section) const;
    // Removes every section of that name with all its lines.
    void EraseSection(std::string_view section);
    void DeleteKey(std::string_view section, std::string_view key);
    void Clear();

    // Unsaved changes since the last read or write.
    bool Modified() const { return m_modified; }
    // Reads the file again when another writer changed it, or when it could
    // not be read, and nothing here is unsaved; returns whether it was read.
    bool Refresh();
    // Writes the whole file; false (and the old file untouched) when that
    // fails or the file is there but could not be read.
    bool UpdateFile();

    // The text as it would be written.
    std::string Text() const;
    void SetText(std::string_view text);

private:
    struct Line {
        std::string key;    // empty for a line kept as it stands
        std::string value;  // the value, or the whole kept line
        bool pair = false;
    };
    struct Section {
        std::string name;
        std::vector<Line> lines;
    };

    void Load();
    const Section* FindSection(std::string_view name) const;
    Section* FindSection(std::string_view name);
    static const Line* FindKey(const Section& s, std::string_view key);
    std::string FileStamp() const;

    std::string m_fileName;
    std::vector<std::string> m_preamble;  // lines before the first section
    std::vector<Section> m_sections;
    bool m_modified = false;
    std::string m_stamp;  // size and time of the file as last read or written
};
