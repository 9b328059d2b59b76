// The configuration of one open game folder: every section read from the
// ".ltx" files, linked to its parents. The container owns its sections.
#pragma once

#include "model/typ_vrnkItemBase.h"
#include "platform/winPath.h"

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

class TStringFile;

class TVrnkContainer {
public:
    // Fired before each file is read, and with "Связывание объектов" when linking starts.
    using TLoadFileEvent = std::function<void(TVrnkContainer* sender, const std::string& fileName)>;

    TVrnkContainer();
    ~TVrnkContainer();
    TVrnkContainer(const TVrnkContainer&) = delete;
    TVrnkContainer& operator=(const TVrnkContainer&) = delete;

    TLoadFileEvent OnLoadFile;

    // --- loading ---
    // One top-level file with its includes: unlink, read, link.
    void LoadFile(const std::string& fileName);
    // Reads one file with its includes; a missing file is skipped.
    void ParseFile(const std::string& fileName);
    void UnlinkAll();
    void LinkParents();
    // Re-reads the file of one section and merges only into it.
    void ReloadItem(TVRNKItemBase* item);
    TVRNKItemBase* ReloadTarget() const { return m_reloadTarget; }

    // --- sections ---
    TVRNKItemBase* AddItem(std::unique_ptr<TVRNKItemBase> item);
    // The section of that name (ignoring case), the one added last; nullptr when none.
    TVRNKItemBase* FindItem(std::string_view name) const;
    int ItemCount() const { return static_cast<int>(m_items.size()); }
    // In name order; of several with one name, the one added last first.
    TVRNKItemBase* GetItem(int index) const;
    // Removes and frees a section (nothing for one that is not in the container).
    void RemoveItem(TVRNKItemBase* item);
    bool IsModified() const;

    // Resolves game paths ("\" and any letter case) for this container's loads.
    TWinPathResolver& PathResolver() { return m_resolver; }

private:
    struct Entry {
        std::unique_ptr<TVRNKItemBase> item;
        unsigned long long serial;  // order of adding
    };
    void ParseLines(TStringFile& file);
    void SortIfNeeded() const;
    static std::string NameKey(std::string_view name);

    mutable std::vector<Entry> m_items;
    mutable bool m_sorted = true;
    unsigned long long m_serial = 0;
    // Lower-case name -> sections of that name in the order they were added.
    std::unordered_map<std::string, std::vector<TVRNKItemBase*>> m_byName;
    TVRNKItemBase* m_reloadTarget = nullptr;
    std::vector<std::string> m_openFiles;  // the chain of files being read, for include cycles
    TWinPathResolver m_resolver;
};
