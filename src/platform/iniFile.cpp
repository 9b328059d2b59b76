/*
 * Keeps an INI file in memory as a preamble of raw lines plus ordered sections of key pairs and
 * kept lines. Load reads the file through ReadSettingsFile and SetText parses it. Text renders it
 * back and UpdateFile writes it with WriteSettingsFile. A size, time and inode stamp taken at each
 * read and write lets Refresh tell another writer's change from its own. Shared hands out one live
 * instance per path, keyed on the absolute path with the extension's case folded.
 */
#include "platform/iniFile.h"

#include "platform/asciiText.h"
#include "platform/cp1251.h"
#include "platform/lineSplit.h"
#include "platform/numText.h"
#include "platform/settingsFile.h"


#include <filesystem>
#include <map>
#include <mutex>
#include <sstream>
#include <sys/stat.h>

namespace {

bool HasIniExtension(const std::string& name)
{
    return name.size() >= 4 && Cp1251SameText(std::string_view(name).substr(name.size() - 4), ".ini");
}

// "x.ini" and "x.INI" are one file: the spelling on disk when one exists.
std::string RealIniName(const std::string& fileName)
{
    namespace fs = std::filesystem;
    std::error_code ec;
    // An existing name, or one without an INI extension, is used as given.
    if (!HasIniExtension(fileName) || fs::exists(fileName, ec))
        return fileName;
    fs::path p(fileName);
    std::string stem = p.filename().string();
    stem.resize(stem.size() - 4);
    fs::path dir = p.has_parent_path() ? p.parent_path() : fs::path(".");
    for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
        std::string n = it->path().filename().string();
        // The stem must match exactly; only the extension's case may differ. For example, with
        // "cfg.ini" missing and "cfg.INI" present, the result is "cfg.INI" in the same folder.
        if (n.size() == stem.size() + 4 && n.compare(0, stem.size(), stem) == 0 && HasIniExtension(n))
            return (p.parent_path() / n).string();
    }
    return fileName;
}

std::string SharedKey(const std::string& fileName)
{
    namespace fs = std::filesystem;
    // Folding the extension to ".ini" makes "a/x.INI" and "a/./x.ini" give the same key.
    std::string key = fs::absolute(fs::path(fileName)).lexically_normal().string();
    if (HasIniExtension(key))
        key.replace(key.size() - 4, 4, ".ini");
    return key;
}

}  // namespace

TMemIniFile::TMemIniFile(std::string fileName) : m_fileName(std::move(fileName))
{
    Load();
}

std::shared_ptr<TMemIniFile> TMemIniFile::Shared(const std::string& fileName)
{
    static std::mutex mutex;
    static std::map<std::string, std::weak_ptr<TMemIniFile>> instances;
    std::lock_guard lock(mutex);
    std::string key = SharedKey(fileName);
    // A weak reference lets the instance end with its last holder; a later call then reads the
    // file anew.
    if (auto existing = instances[key].lock())
        return existing;
    auto ini = std::make_shared<TMemIniFile>(RealIniName(fileName));
    instances[key] = ini;
    return ini;
}

std::string TMemIniFile::FileStamp() const
{
    struct stat st {};
    if (::stat(m_fileName.c_str(), &st) != 0)
        return {};
    // Size, modification time to the nanosecond and inode; an empty stamp means stat failed.
    return std::to_string(st.st_size) + ':' + std::to_string(st.st_mtim.tv_sec) + '.' +
           std::to_string(st.st_mtim.tv_nsec) + ':' + std::to_string(st.st_ino);
}

void TMemIniFile::Load()
{
    // A missing file reads as an empty one. One that is there but cannot be
    // read reads as empty too, but is never written over with what was not
    // read from it.
    std::string text;
    ReadSettingsFile(m_fileName, text);
    // The stamp is taken after the read, so Refresh compares against the file as it was loaded.
    m_stamp = FileStamp();
    SetText(text);
    // SetText marks the text modified, so this must come after it to leave a freshly loaded file
    // clean.
    m_modified = false;
}

void TMemIniFile::SetText(std::string_view text)
{
    m_preamble.clear();
    m_sections.clear();
    for (const TTextLine& split : SplitLines(text)) {
        const std::string_view raw = split.Text;
        std::string_view line = TrimBlanks(raw);
        // Blank lines are dropped, so they do not survive a rewrite.
        if (line.empty())
            continue;
        if (line.front() == '[' && line.back() == ']') {
            m_sections.push_back({std::string(TrimBlanks(line.substr(1, line.size() - 2))), {}});
            continue;
        }
        if (m_sections.empty()) {
            // Lines before the first section are kept raw, untrimmed.
            m_preamble.emplace_back(raw);
            continue;
        }
        Line l;
        size_t eq = line.find('=');
        // A comment line, a line without "=" or one with nothing before "=" becomes a kept line.
        // For example, "  Name = x " gives key "Name" and value " x ".
        if (line.front() != ';' && eq != std::string_view::npos && !TrimBlanks(line.substr(0, eq)).empty()) {
            // The value is every byte after the first "=" as it stands in the line.
            size_t rawEq = raw.find('=');
            l.key = std::string(TrimBlanks(line.substr(0, eq)));
            l.value = std::string(raw.substr(rawEq + 1));
            l.pair = true;
        } else {
            l.value = std::string(raw);
        }
        m_sections.back().lines.push_back(std::move(l));
    }
    m_modified = true;
}

std::string TMemIniFile::Text() const
{
    std::string out;
    for (const auto& l : m_preamble)
        out += l + "\r\n";
    for (size_t i = 0; i < m_sections.size(); ++i) {
        // Sections after the first, and the first one when there is a preamble, are set off by one
        // blank line.
        if (i > 0 || !m_preamble.empty())
            out += "\r\n";
        out += '[' + m_sections[i].name + "]\r\n";
        for (const auto& l : m_sections[i].lines)
            out += (l.pair ? l.key + '=' + l.value : l.value) + "\r\n";
    }
    return out;
}

const TMemIniFile::Section* TMemIniFile::FindSection(std::string_view name) const
{
    // With duplicate section names the first one wins for reads and writes.
    for (const auto& s : m_sections)
        if (Cp1251SameText(s.name, name))
            return &s;
    return nullptr;
}

TMemIniFile::Section* TMemIniFile::FindSection(std::string_view name)
{
    // Shares the lookup with the const version; the cast is sound because this object is not
    // const.
    return const_cast<Section*>(static_cast<const TMemIniFile*>(this)->FindSection(name));
}

const TMemIniFile::Line* TMemIniFile::FindKey(const Section& s, std::string_view key)
{
    for (const auto& l : s.lines)
        if (l.pair && Cp1251SameText(l.key, key))
            return &l;
    return nullptr;
}

std::string TMemIniFile::ReadString(std::string_view section, std::string_view key, std::string_view def) const
{
    if (const Section* s = FindSection(section))
        if (const Line* l = FindKey(*s, key))
            return l->value;
    return std::string(def);
}

void TMemIniFile::WriteString(std::string_view section, std::string_view key, std::string_view value)
{
    Section* s = FindSection(section);
    if (!s) {
        // A new section goes at the end of the file, and a new key at the end of its section.
        m_sections.push_back({std::string(section), {}});
        s = &m_sections.back();
    }
    if (Line* l = const_cast<Line*>(FindKey(*s, key)))
        l->value = std::string(value);
    else
        s->lines.push_back({std::string(key), std::string(value), true});
    m_modified = true;
}

int TMemIniFile::ReadInteger(std::string_view section, std::string_view key, int def) const
{
    std::string v = ReadString(section, key, "");
    // Text that TextToInt refuses, including an empty or missing value, gives def.
    return TextToInt(v).value_or(def);
}

void TMemIniFile::WriteInteger(std::string_view section, std::string_view key, int value)
{
    WriteString(section, key, IntToText(value));
}

bool TMemIniFile::ReadBool(std::string_view section, std::string_view key, bool def) const
{
    // def is passed as 1 or 0, so a missing key gives def back unchanged.
    return ReadInteger(section, key, def ? 1 : 0) != 0;
}

void TMemIniFile::WriteBool(std::string_view section, std::string_view key, bool value)
{
    WriteString(section, key, value ? "1" : "0");
}

bool TMemIniFile::SectionExists(std::string_view section) const
{
    return FindSection(section) != nullptr;
}

bool TMemIniFile::ValueExists(std::string_view section, std::string_view key) const
{
    const Section* s = FindSection(section);
    return s && FindKey(*s, key);
}

std::vector<std::string> TMemIniFile::ReadSections() const
{
    std::vector<std::string> names;
    for (const auto& s : m_sections)
        names.push_back(s.name);
    return names;
}

std::vector<std::string> TMemIniFile::ReadSection(std::string_view section) const
{
    std::vector<std::string> keys;
    if (const Section* s = FindSection(section))
        for (const auto& l : s->lines)
            if (l.pair)
                keys.push_back(l.key);
    return keys;
}

void TMemIniFile::EraseSection(std::string_view section)
{
    // Removes every section of that name, not only the first; modified is set only if something
    // went.
    auto n = std::erase_if(m_sections, [&](const Section& s) { return Cp1251SameText(s.name, section); });
    if (n)
        m_modified = true;
}

void TMemIniFile::DeleteKey(std::string_view section, std::string_view key)
{
    if (Section* s = FindSection(section)) {
        auto n = std::erase_if(s->lines, [&](const Line& l) { return l.pair && Cp1251SameText(l.key, key); });
        if (n)
            m_modified = true;
    }
}

void TMemIniFile::Clear()
{
    m_preamble.clear();
    m_sections.clear();
    m_modified = true;
}

bool TMemIniFile::Refresh()
{
    // Unsaved changes are never discarded. A file that SettingsFileUnread reports as read, and
    // whose stamp is unchanged, is not read again.
    if (m_modified || (!SettingsFileUnread(m_fileName) && FileStamp() == m_stamp))
        return false;
    Load();
    // True only when this load actually read the file.
    return !SettingsFileUnread(m_fileName);
}

bool TMemIniFile::UpdateFile()
{
    std::string error;
    if (!WriteSettingsFile(m_fileName, Text(), error))
        return false;
    // Taking the stamp of our own write keeps Refresh from mistaking it for another writer's
    // change.
    m_stamp = FileStamp();
    m_modified = false;
    return true;
}
