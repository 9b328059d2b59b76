// The configuration of one open game folder: every section read from the
// ".ltx" files, linked to its parents. The container owns its sections.
#pragma once

#include "model/typ_ParamSetStorage.h"
#include "model/typ_vrnkItemBase.h"
#include "platform/winPath.h"
#include "support/ReadBudget.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

class TBitmap;
class TDIBV5Bitmap;
class TStringFile;
struct TDdsFileAsRead;

// A load that ran out of memory; the text (UTF-8, as every error's) names
// the file being read when there was one.
class ELoadOutOfMemory : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class TVrnkContainer {
public:
    // What a load reports it is doing, with a text the window shows as it
    // shows a path: UTF-8 (a path as the file system gives it).
    enum class TLoadStep {
        ReadFile,     // reading a ".ltx" file: the text is its path
        TraderEntry,  // looking at an entry of a trader folder (a file, read only when it is
                      // a trader file, or a folder): the text is its path
        Linking,      // linking the sections: the text is "Связывание объектов"
    };
    // Fired before each file is read, before each entry of a trader folder is
    // looked at, and when linking starts.
    using TLoadFileEvent = std::function<void(TVrnkContainer* sender, const std::string& text, TLoadStep step)>;

    // Reads nothing: its owner loads the parameter sets (ParamSets.Load()) and
    // says where a spare icon sheet lies (IconSheetFallback).
    TVrnkContainer();
    ~TVrnkContainer();
    TVrnkContainer(const TVrnkContainer&) = delete;
    TVrnkContainer& operator=(const TVrnkContainer&) = delete;

    TLoadFileEvent OnLoadFile;
    // Fired when loading turns a section into its kind's item class: `oldItem`
    // has handed everything to `newItem` and is freed right after, so anything
    // pointing at it must move to `newItem`.
    std::function<void(TVRNKItemBase* oldItem, TVRNKItemBase* newItem)> OnItemReplaced;

    std::string GamePath;                    // the game folder with a trailing "/"
    std::unique_ptr<TDIBV5Bitmap> IconSheet; // the inventory icon sheet; null when none was loaded
    int IconDxtFormat = 0;                   // its compression as loaded, used again when saved
    std::vector<std::string> SelectedParams; // parameter names chosen for comparison
    TParamSetStorage ParamSets;
    // Threads that share a load's work: 0 as many as the machine has, 1 the
    // loading thread alone (always so under an address-space limit). The
    // result is the same, errors included.
    int LoadThreads = 0;
    // Files nested deeper than this in includes stop the load (ELoadTooLarge,
    // naming the file): each level holds a few calls on the loading thread's
    // stack. Real folders nest three or four deep.
    static constexpr size_t MaxIncludeDepth = 128;

    // --- loading ---
    // One top-level file with its includes: unlink, read, link. This and
    // LoadConfigFolder raise ELoadTooLarge past the read bound or past
    // MaxIncludeDepth nested includes, ELoadOutOfMemory when the memory
    // runs out, and EFileError naming the file or folder when one is there
    // but cannot be opened, listed or read: only a missing one is skipped.
    void LoadFile(const std::string& fileName);
    // Reads one file with its includes; a missing file is skipped.
    void ParseFile(const std::string& fileName);

    void UnlinkAll();
    void LinkParents();
    // Turns every section of a kind with an item class into that class.
    void SpecializeItems();
    // "system.ltx" with its includes, "creatures\m_army.ltx",
    // "creatures\m_bandit.ltx" and the trader files of "misc", from the
    // configuration root (a folder path).
    void LoadConfigFolder(const std::string& configRoot);
    // The configuration root of a game folder, with a trailing "/": its
    // "config" folder (any letter case), else its "configs" folder, which
    // also sets this container's ConfigsLayout.
    std::string ConfigRoot(const std::string& gamePath);
    // The configuration root, the icon sheet, then LoadConfigFolder; false
    // (nothing loaded) when the root has no "system.ltx".
    bool LoadGameFolder(const std::string& gamePath);
    // Re-reads the file of one section and merges only into it.
    void ReloadItem(TVRNKItemBase* item);
    TVRNKItemBase* ReloadTarget() const { return m_reloadTarget; }

    // --- the folder's reading settings ---
    // The difficulty level (0 master .. 3 novice) at which per-level values
    // of this folder's sections are read.
    std::uint8_t DifficultyLevel() const { return m_difficultyLevel; }
    void SetDifficultyLevel(std::uint8_t level) { m_difficultyLevel = level; }
    // The folder keeps its configuration under "configs\" rather than
    // "config\". A section takes it when it comes into the container.
    bool ConfigsLayout() const { return m_configsLayout; }
    void SetConfigsLayout(bool configs) { m_configsLayout = configs; }

    // --- sections ---
    TVRNKItemBase* AddItem(std::unique_ptr<TVRNKItemBase> item);
    // Adds a section that no file holds yet, to be appended to `like`'s file
    // at the next save: in `like`'s item class with its own kind and class,
    // named `name`, its parents the sections `parentsText` lists (linked at
    // once) and, with `ownValues`, copies of `like`'s own values and comments.
    // Every own value is written at the next save, even one equal to an
    // inherited value. Null, and nothing added, when the name is empty or taken.
    TVRNKItemBase* AddNewSection(const TVRNKItemBase& like, const std::string& name, const std::string& parentsText,
                                 bool ownValues);
    // The section of that name (ignoring case), the one added last; nullptr when none.
    TVRNKItemBase* FindItem(std::string_view name) const;
    int ItemCount() const { return static_cast<int>(m_items.size()); }
    // In name order; of several with one name, the one added last first.
    // An index taken before an AddItem (or AddNewSection or a load) may name
    // another section after it: a loop over the indexes adds nothing, or
    // collects what it adds and adds it after the loop. While a load runs
    // (its OnLoadFile), the sections it read so far follow the others unsorted.
    TVRNKItemBase* GetItem(int index) const;
    // Removes and frees a section (nothing for one that is not in the container).
    void RemoveItem(TVRNKItemBase* item);
    // Removes a section that no other section inherits from, and its name
    // from the traders' lists. Nothing is removed from the game's files.
    void DeleteItem(TVRNKItemBase* item);
    bool IsModified() const;
    void UncheckAll();

    void ClearSelectedParams() { SelectedParams.clear(); }
    void SelectParam(const std::string& name);

    // --- the inventory icon sheet (50-pixel cells) ---
    // Sets the game folder and loads its icon sheet.
    void SetGamePath(const std::string& path);
    // "textures\ui\ui_icon_equipment.dds" of the game folder, else
    // IconSheetFallback; no sheet when neither is there or the picture
    // library cannot take it. One that is there but cannot be read raises
    // EFileError.
    void LoadIconSheet();
    // The sheet used when the game folder has none (the program keeps a copy
    // of that name beside itself); empty for none.
    std::string IconSheetFallback;
    static constexpr const char* IconSheetName = "ui_icon_equipment.dds";
    // A new 24-bit picture of the item's cells; null without a sheet or when
    // the item's grid values are not whole numbers inside the sheet.
    std::unique_ptr<TBitmap> GetItemIcon(const TVRNKItemBase* item) const;
    // Writes the sheet into the game folder when it changed, in the compression
    // it was read with; raises EFileError when it cannot be written.
    void SaveIconSheet();

    // --- saving ---
    // Writes every changed section back into its file in place, then the icon
    // sheet when it changed. Each changed file is read once and written once,
    // through a temporary file, after its old content was kept as the ".bak"
    // copy. A file that cannot be written keeps its sections unsaved and the
    // others are written all the same; then one EFileError names every file
    // that failed.
    void Save();
    // After a line was inserted at FromLine of FileName (named in any letter
    // case), every recorded line of that file at or after it moves down by one.
    void ShiftLines(const std::string& fileName, int fromLine);

    // --- trader files ---
    // Every "trade*.ltx" under the folder and its subfolders, in name order.
    void LoadTradeFolder(const std::string& folder);
    void LoadTradeFile(const std::string& fileName);
    // Adds an inventory item's name to every price list of the traders.
    void AddToTraders(const TVRNKItemBase* item);
    // Removes an inventory item's name from every list of the traders.
    void RemoveFromTraders(const TVRNKItemBase* item);

    // A section of this container may have changed (its own operations say so).
    void NoteChanged(TVRNKItemBase* item) { m_changed.insert(item); }

    // Resolves game paths ("\" and any letter case) for this container's loads.
    TWinPathResolver& PathResolver() { return m_resolver; }

private:
    // The icon sheet's file as last read or written, for the next save to
    // keep its untouched blocks; null when there is none to keep.
    std::shared_ptr<const TDdsFileAsRead> m_iconSheetFile;
    struct Entry {
        std::unique_ptr<TVRNKItemBase> item;
        unsigned long long serial;  // order of adding
    };
    class TLoadAhead;
    TLoadAhead* m_ahead = nullptr;  // while a load reads ahead
    // LoadConfigFolder's steps.
    void LoadConfigParts(const std::string& root);

    // The one reader of ".ltx" files, for both grammars. A file is read
    // whole and closed (SplitFile, ParseLines: on any thread), then what it
    // gave is added and its includes read in their order (ReadFileAt, on
    // the loading thread). The grammars differ in which lines are keys,
    // where includes are looked up and where a section ends (TRead).
    struct TRead;
    struct TReadFile;
    // The file at its real path with its includes. True when it was read or
    // is being read further up the chain; false when there is no such file.
    bool ReadFileAt(const std::string& path, TRead& read);
    // ReadFileAt's reading of the one file, with its event and charges;
    // `file` holds what it split when an error leaves it. False when there
    // is no such file.
    bool ReadSteps(const std::string& path, TLtxGrammar grammar, const std::string& includeFolder, TReadFile& file);
    // Reads one file whole into its steps, on any thread.
    void SplitFile(const std::string& path, TLtxGrammar grammar, const std::string& includeFolder, TReadFile& out);
    void ParseLines(TStringFile& file, TLtxGrammar grammar, const std::string& includeFolder, TReadFile& out);
    // An include at `line` of the file at `path`, naming `included`.
    void ReadInclude(const std::string& path, int line, const std::string& included, TRead& read);
    // Adds the read's open section (a trader file's), with the lines it gathered.
    void FinishOpenSection(TRead& read);
    // A read section into the container, or into the reload target.
    void TakeReadSection(std::unique_ptr<TVRNKItemBase> section, uint64_t nameHash);
    // A part of a changed section (TVRNKItemBase::PartFile) that holds a change.
    struct TChangedPart {
        TVRNKItemBase* section;
        int part;
    };
    void SaveFile(const std::string& fileName, const std::vector<TChangedPart>& changed,
                  const std::vector<TVRNKItemBase*>& inFile);
    // Reload mode: the target takes the read section's values when the read
    // section is the same one (name ignoring case, same file). True when it was.
    bool MergeIntoReloadTarget(const TVRNKItemBase& read);
    // Adds a finished section; an older one of the same name from the same file goes.
    // `nameHash` is NameHash of its name, worked out by whoever read it.
    void AddReadSection(std::unique_ptr<TVRNKItemBase> section, uint64_t nameHash);
    // A read section whose own lines give it a kind with an item class, made
    // in that class; any other as it is (its kind may come from a parent).
    static std::unique_ptr<TVRNKItemBase> InOwnItemClass(std::unique_ptr<TVRNKItemBase> section);
    // Name order, as GetItem gives it; raises nothing, so that it can end a
    // load that an exception leaves.
    static bool InNameOrder(const Entry& a, const Entry& b) noexcept;
    // Puts the sections a load added into name order, once the load ended.
    void SortItems() noexcept;
    // One load of the container's: the read bound's scope, and the sections
    // it adds put in name order when the outermost one ends, however it ends.
    class TLoadScope {
    public:
        explicit TLoadScope(TVrnkContainer& c) : m_container(c), m_budget(c.m_readBudget) { ++c.m_loadDepth; }
        ~TLoadScope()
        {
            if (--m_container.m_loadDepth == 0)
                m_container.SortItems();
        }
        TLoadScope(const TLoadScope&) = delete;
        TLoadScope& operator=(const TLoadScope&) = delete;

    private:
        TVrnkContainer& m_container;
        TReadBudget::TScope m_budget;
    };
    int m_loadDepth = 0;
    // What a section learns from its container as it comes in, on the
    // loading thread: no item class reads the container while it is made.
    void TakeIn(TVRNKItemBase& item) const;
    // Calls `visit` with every index of the section list, on as many threads
    // as a load uses; `visit` may only read other sections.
    template <class Visit>
    void ForEachItem(Visit&& visit);
    // Each section a parent list names, in the list's order (names of no
    // section skipped); safe on several threads at once while nothing is added.
    template <class Found>
    void ForEachListedParent(std::string_view parentsText, Found&& found) const;
    // The threads a load may share out its work to, the loading thread included.
    int WorkerCount() const;
    static std::string NameKey(std::string_view name);
    // A path taken from a caller, made absolute against the current folder,
    // so that every section's file stays the same file whatever folder is
    // current later.
    static std::string AbsolutePath(const std::string& path);

    // In name order (InNameOrder) but while a load adds to it.
    std::vector<Entry> m_items;
    bool m_sorted = true;
    unsigned long long m_serial = 0;
    // Section names ignoring case: an open-addressing table (its size a power
    // of two, at most half full) of the section a lookup finds for each name,
    // with the hash of the lower-case name kept beside it. A name's slot is
    // found or made with one probe sequence; a slot whose sections are all
    // gone stays taken so that probes go on past it. Earlier sections of a
    // name defined more than once, which few are, wait in m_older.
    struct NameSlot {
        uint64_t hash = 0;              // NameHash; 0 while the slot is free
        TVRNKItemBase* last = nullptr;  // what a lookup finds; null once no section has the name
        bool Taken() const { return hash != 0; }
    };
    std::vector<NameSlot> m_names;
    size_t m_namesTaken = 0;
    // By NameKey: the earlier sections of a name, oldest first.
    std::unordered_map<std::string, std::vector<TVRNKItemBase*>> m_older;
    // Never 0: its top bit is set.
    static uint64_t NameHash(std::string_view name);
    NameSlot* FindName(std::string_view name) const;
    NameSlot& FindOrAddName(std::string_view name) { return FindOrAddName(name, NameHash(name)); }
    NameSlot& FindOrAddName(std::string_view name, uint64_t hash);
    // `asRead`: a section just read whole from its file, which has nothing
    // to save (and so is not looked through for changes).
    TVRNKItemBase* AddToName(NameSlot& slot, std::unique_ptr<TVRNKItemBase> item, bool asRead = false);
    TVRNKItemBase* m_reloadTarget = nullptr;
    // Sections that changed since they were last saved or loaded: a save and
    // IsModified look at these only, however big the folder is.
    std::unordered_set<TVRNKItemBase*> m_changed;
    // The sections of each file, for moving recorded lines when one is saved,
    // kept from the load on; each section points at its file's key here.
    std::unordered_map<std::string, std::vector<TVRNKItemBase*>> m_byFile;
    std::pair<const std::string, std::vector<TVRNKItemBase*>>* m_lastFile = nullptr;
    void IndexByFile(TVRNKItemBase* item);
    void UnindexByFile(TVRNKItemBase* item);
    const std::vector<TVRNKItemBase*>& SectionsOfFile(const std::string& fileName);
    void Retire(TVRNKItemBase* item);
    std::vector<std::string> m_openFiles;  // the chain of files being read, for include cycles
    std::string m_loadingFile;  // the file a load read last, for its error; empty while linking
    // A file on the chain of files being read, for as long as it is read. A
    // file already on the chain (one that includes itself, directly or further
    // down) is not entered: it is read once per chain; one deeper than
    // MaxIncludeDepth stops the load.
    class TChainEntry {
    public:
        TChainEntry(std::vector<std::string>& chain, const std::string& path);
        ~TChainEntry();
        TChainEntry(const TChainEntry&) = delete;
        TChainEntry& operator=(const TChainEntry&) = delete;
        bool Entered() const { return m_chain != nullptr; }

    private:
        std::vector<std::string>* m_chain = nullptr;  // null when not entered
    };
    // Raises ELoadTooLarge naming the file when the chain holds more than
    // MaxIncludeDepth files: called once the file is known to be there.
    void CheckIncludeDepth(const std::string& path) const;
    TReadBudget m_readBudget;              // bounds one load's reading by its distinct bytes
    TWinPathResolver m_resolver;
    std::uint8_t m_difficultyLevel = 0;
    bool m_configsLayout = false;
};

// The difficulty level of the folder an item belongs to; 0 for an item of none.
inline std::uint8_t DifficultyLevelOf(const TVRNKItemBase& item)
{
    return item.Owner ? item.Owner->DifficultyLevel() : 0;
}
