// The game's localized texts: every XML string table of the open folder in one
// map from text id to text, changed in memory and written back in place.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// One text. Texts are Windows-1251 bytes with line breaks as CR LF.
struct TVRNKDicItem {
    std::string OriginalText;  // as loaded or last saved
    std::string Text;          // current
    std::string FileName;      // the file it was read from, or the file chosen for a new id
    bool Modified = false;     // to be written at the next save
    // Made by AddNew and not yet in its file: a save appends it, as it does a
    // loaded id that has since vanished from its file.
    bool Added = false;
};

class TVRNKDictionary {
public:
    using TLoadFileEvent = std::function<void(TVRNKDictionary* sender, const std::string& fileName)>;
    // Identifier to entry, in byte order of the identifiers (case-sensitive).
    using TItems = std::map<std::string, std::unique_ptr<TVRNKDicItem>, std::less<>>;

    TVRNKDictionary();
    ~TVRNKDictionary();
    TVRNKDictionary(const TVRNKDictionary&) = delete;
    TVRNKDictionary& operator=(const TVRNKDictionary&) = delete;

    // Fired before each file is read.
    TLoadFileEvent OnLoadFile;

    // Loads every "*.xml" of "text\rus\" beside `path` (the configuration
    // root's "localization.ltx"), file names sorted ignoring case as Windows
    // lists them, since a later file wins. Hidden files and folders are
    // skipped; a missing folder holds none, one that cannot be listed raises
    // EFileError naming it.
    void LoadStringTables(const std::string& path);
    // Nothing when the file does not exist. What cannot be parsed is skipped;
    // an existing file that cannot be read raises EFileError.
    void LoadFile(const std::string& fileName);
    // "\n" in `text` becomes CR LF; Modified is left as it is.
    void SetEntry(const std::string& id, std::string_view text, const std::string& fileName);

    // Id itself when absent.
    std::string GetText(std::string_view id) const;
    std::string GetOriginalText(std::string_view id) const;
    // "text (id)", or the text alone when it is the id in another letter case.
    std::string GetDisplayText(std::string_view id) const;
    // The text of `key`, else of the first id in id order that, as a file-name
    // mask ("*", "?", case ignored), matches `key`; quotes trimmed; "" when none.
    std::string GetTextByMask(std::string_view key) const;
    bool Exists(std::string_view id) const;
    std::string GetFileName(std::string_view id) const;

    // Nothing for an absent id.
    void SetText(std::string_view id, std::string_view text);
    // False, changing nothing, when the id exists.
    bool AddNew(const std::string& id, const std::string& fileName);
    bool IsModified() const;

    // Writes every modified text into its file: each file read once, every
    // change applied, written once through a temporary file, the old file
    // kept as ".bak". Only the element each text was read from is replaced; a
    // new id, or one gone from its file, is appended after the file's last
    // element with an id. A file that breaks off is refused only for texts
    // whose element does not lie complete before the break. Texts that
    // could not be written stay modified; after trying every file, EFileError
    // names each file that was not written and why.
    void Save();

    const TItems& Items() const { return m_items; }

private:
    TVRNKDicItem* Find(std::string_view id) const;

    TItems m_items;
};
