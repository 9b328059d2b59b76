// One configuration section with its parameters and its parents, and the two
// small objects the object tree hangs on its nodes. Values are looked up in the
// section first, then through its parents, depth-first, first parent first.
#pragma once

#include "model/proc_ltxLine.h"

#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

class TVrnkContainer;

// Anything a tree node can point at (sections, group nodes, dialogs).
class TModelObject {
public:
    virtual ~TModelObject() = default;
};

// One parameter of a section. A loaded value is kept once: the loaded text is
// stored apart only after the value changed. A short value with no comment
// lives in the entry itself; any other in one block with its comment.
struct TLoadedValue;

class TValueData {
public:
    TValueData() = default;
    // The line and "=" of a key line as read, in the section's own file;
    // unmodified, no value yet.
    explicit TValueData(const TLoadedValue& read);
    ~TValueData() { Free(); }
    TValueData(TValueData&& other) noexcept
        : LineNo(other.LineNo), Modified(other.Modified), CommentChanged(other.CommentChanged), IsUser(other.IsUser),
          HasEquals(other.HasEquals),
          Part(other.Part), m_size(other.m_size)
    {
        std::memcpy(m_bytes, other.m_bytes, sizeof m_bytes);
        other.m_size = 0;
    }
    TValueData& operator=(TValueData&& other) noexcept;
    TValueData(const TValueData&) = delete;
    TValueData& operator=(const TValueData&) = delete;

    std::string_view Value() const;
    // As loaded, or as last saved.
    std::string_view OriginalValue() const
    {
        const std::string* original = Original();
        return original ? std::string_view(*original) : Value();
    }
    std::string_view Comment() const;
    void SetValue(std::string_view value);
    void SetOriginalValue(std::string_view value);
    void SetComment(std::string_view comment);
    // The state a load or a save leaves: value and loaded value alike.
    void SetLoaded(std::string_view value);
    void SetLoaded(std::string_view value, std::string_view comment);

    int LineNo = 0;             // 1-based line of the key in its part's file; 0 = none yet
    bool Modified : 1 = true;   // to be written at the next save
    // The comment was set since the last load or save: the entry stays
    // modified whatever its value comes back to.
    bool CommentChanged : 1 = false;
    bool IsUser : 1 = false;    // shown by the parameter grid; cleared by a save
    bool HasEquals : 1 = false; // the key line had "="
    // The part of its section (TVRNKItemBase::PartFile) whose file holds LineNo.
    std::uint8_t Part = 0;

    // Copies values, line (with its part), modified flags and comment (not
    // IsUser, HasEquals).
    void Assign(const TValueData* source);
    // To be written at the next save, or not: as a load or a save leaves it,
    // the comment changed no more either.
    void SetModified(bool flag)
    {
        Modified = flag;
        if (!flag)
            CommentChanged = false;
    }

private:
    // Up to 16 bytes of a value with neither comment nor loaded text are kept
    // in m_bytes (m_size their count). Any other value is a block: the loaded
    // text's pointer when there is one, the value, the comment; m_bytes then
    // holds a TBlockHead and m_size is InBlock.
    struct TBlockHead {
        char* block;
        uint32_t valueSize;
        uint32_t commentHead;  // the comment's length, the top bit set when the block opens with the loaded text
    };
    static constexpr uint8_t InBlock = 0xFF;
    TBlockHead Head() const;
    std::string* Original() const;
    // Gives the data this value, comment and loaded text (null for none, or
    // the one it holds, which is kept). `value` and `comment` may view the
    // data's own bytes; a failed allocation changes nothing.
    void Store(std::string_view value, std::string_view comment, std::unique_ptr<std::string> fresh,
               bool keepOriginal);
    void Free() noexcept;

    char m_bytes[16] = {};
    uint8_t m_size = 0;
};

// One key line as a reader found it.
struct TLoadedValue {
    std::string Key;
    std::string Value;
    std::string Comment;
    int Line = 0;
    bool HasEquals = false;
};

inline TValueData::TValueData(const TLoadedValue& read)
    : LineNo(read.Line), Modified(false), IsUser(false), HasEquals(read.HasEquals)
{
}

class TVRNKItemBase : public TModelObject {
public:
    explicit TVRNKItemBase(TVrnkContainer* owner);
    ~TVRNKItemBase() override;
    TVRNKItemBase(const TVRNKItemBase&) = delete;
    TVRNKItemBase& operator=(const TVRNKItemBase&) = delete;

    // The section's name. A section is named before it goes into a container,
    // which files it under that name: renaming a section a container holds is
    // refused with std::logic_error (giving it the name it has is no change).
    const std::string& Name() const { return m_name; }
    void SetName(std::string name);
    std::string FileName;       // the real path of the file that defines the section
    std::uint8_t Kind = 0;      // own kind
    std::string ParentsText;    // the header's parent list as text
    bool HasHeirs = false;
    bool Checked = false;
    // The reader that read the section: its file's lines are found again by it.
    TLtxGrammar Grammar = TLtxGrammar::Config;
    std::string SectionClass;   // own class, upper case
    // The 1-based line of the section's header in its file; 0 for a section
    // never written, which counts as modified: the container hears of a change.
    int HeaderLine() const { return m_headerLine; }
    void SetHeaderLine(int line);

    // --- where the section's lines lie ---
    // Part 0 is the section's own file from its header on. A trader section
    // that reads on into the files its includes name has one more part for
    // each, from that file's first line. A part ends at the next header, or
    // at the include line that ended the section (its End; 0 when none did).
    // Each own value and deleted key records its part.
    int PartCount() const { return m_parts ? static_cast<int>(m_parts->size()) : 1; }
    const std::string& PartFile(int part) const;
    int PartEnd(int part) const;
    void SetPartEnd(int part, int line);
    // The part of that file, added after the others when there is none yet.
    std::uint8_t PartOfFile(const std::string& file);
    TVrnkContainer* Owner = nullptr;
    int DerivedCount = 0;

    // --- life and copies ---
    // Assign takes the source's name and MarkAsNew clears it: where that would
    // rename a section a container holds, they are refused before anything changed.
    void Assign(const TVRNKItemBase& source);
    void CopyValues(const TVRNKItemBase& source);
    void MarkAsNew();
    // A new section of this section's class, assigned from it and marked new.
    virtual std::unique_ptr<TVRNKItemBase> Clone() const;
    void ClearValues();

    // --- values (keys compared case-sensitively) ---
    std::string GetValue(std::string_view key) const;
    std::string GetOriginalValue(std::string_view key) const;
    std::string GetComment(std::string_view key) const;
    std::string GetInheritedValue(std::string_view key) const;
    bool HasOwnValue(std::string_view key) const;
    bool HasValue(std::string_view key) const;
    // Read-only: every change goes through the operations below, which tell
    // the container. Pointers to value data hold until keys are added to or
    // removed from the section.
    const TValueData* FindOwnValueData(std::string_view key) const;
    const TValueData* FindValueData(std::string_view key) const;
    void SetValue(std::string_view key, std::string_view value);
    void SetOriginalValue(std::string_view key, std::string_view value);
    // A key line as a reader finds it in a section being read (no parents and
    // no deleted keys yet), in the section's own file: loaded and unmodified;
    // a repeated key keeps its last line.
    void SetLoadedValue(std::string_view key, std::string_view value, int line, std::string_view comment,
                        bool hasEquals);
    // The first `count` key lines of a section being read, all at once, in
    // file order (a repeated key keeps its last line).
    void SetLoadedValues(const std::vector<TLoadedValue>& lines, size_t count);
    void RevertValue(std::string_view key);
    void SetComment(std::string_view key, std::string_view comment);
    void DeleteValue(std::string_view key);
    void SetValueLine(std::string_view key, int line);
    int GetValueLine(std::string_view key) const;
    void SetValueModified(std::string_view key, bool flag);
    bool IsValueModified(std::string_view key) const;
    void SetHasEquals(std::string_view key, bool flag);
    bool HasEquals(std::string_view key) const;
    int ValueCount() const { return static_cast<int>(m_values.size()); }
    const std::string& GetValueName(int index) const;
    const TValueData& ValueDataAt(int index) const;
    bool IsValueModifiedAt(int index) const;
    void SetValueModifiedAt(int index, bool flag);
    int GetValueLineAt(int index) const;
    void SetValueLineAt(int index, int line);
    bool IsUserValueAt(int index) const;
    void SetUserValueAt(int index, bool flag);
    // Own keys, then each parent's, recursively (duplicates kept).
    void GetAllValueNames(std::vector<std::string>& names) const;
    bool HasIconPosition() const;

    // --- keys deleted since the last save, with the lines they had ---
    int DeletedCount() const { return static_cast<int>(m_deleted.size()); }
    const std::string& GetDeletedKeyAt(int index) const;
    int GetDeletedLineAt(int index) const;
    void SetDeletedLineAt(int index, int line);
    int GetDeletedPartAt(int index) const;
    void ClearDeleted();

    // --- parents, kind, class ---
    int ParentCount() const { return static_cast<int>(m_parents.size()); }
    TVRNKItemBase* GetParent(int index) const;
    void AddParent(TVRNKItemBase* parent);
    void ReplaceParent(TVRNKItemBase* oldParent, TVRNKItemBase* newParent);
    void ClearParents();
    void RemoveParent(const TVRNKItemBase* parent);
    bool HasParent(const TVRNKItemBase* section) const;
    // The one walk up through the parents for everyone who needs one. It
    // visits every ancestor (not this section) depth-first, first parent
    // first, each once: a parent cycle in the files, or an ancestor reached
    // along two ways, is visited once and the walk always ends. `visit`
    // answers Stop to end the walk at that ancestor, Enter to go on into its
    // parents, Skip to pass its parents by. The ancestor where it stopped, or null.
    enum class TWalk { Stop, Enter, Skip };
    TVRNKItemBase* WalkParents(const std::function<TWalk(TVRNKItemBase&)>& visit) const;
    std::uint8_t GetKind() const;
    std::string GetSectionClass() const;
    bool IsInventoryItem() const;

    bool IsModified() const;

    // --- derived values: -1 "inv_weight", -2 "cost"; -1.0 means none ---
    virtual double GetDerivedValue(int index) const;
    virtual std::string GetDerivedCaption(int index) const;
    double DerivedValue(int index) const { return GetDerivedValue(index); }

private:
    friend class TVrnkContainer;
    // Tells the owning container that this section may have changed, so that
    // saving looks at the changed sections only.
    void NoteChanged();
    // Takes over everything of a section that is about to be freed (the
    // container turning a section into its item class): Assign without copies.
    void TakeOver(TVRNKItemBase& source);
    // A section being read takes key lines read after its own, from its part
    // `part`: each replaces any value of its key. `later` is emptied.
    void TakeLoadedValues(TVRNKItemBase& later, std::uint8_t part);
    std::string m_name;
    int m_headerLine = 0;
    bool m_inContainer = false;
    // Null for a section that lies wholly in its own file and ends at a
    // header, as nearly every section does.
    struct TPart {
        std::string File;  // empty for part 0: FileName
        int End = 0;
    };
    std::unique_ptr<std::vector<TPart>> m_parts;
    const std::string* m_fileKey = nullptr;  // the container's key of the file this section is listed under

    // Keys are shared by every section (a folder repeats the same few hundred
    // keys hundreds of thousands of times). The data lives in the entry itself:
    // a pointer to it holds until the section's keys change.
    struct ValueEntry {
        ValueEntry(const std::string* k, TValueData&& d) : key(k), data(std::move(d)) {}
        // A key line as read, made in place.
        ValueEntry(const std::string* k, const TLoadedValue& read) : key(k), data(read) {}
        const std::string* key;
        TValueData data;
    };
    std::vector<ValueEntry>::const_iterator LowerBound(std::string_view key) const;
    // The own value of that key to change, the container's saver included; null when none.
    TValueData* OwnValueData(std::string_view key);
    TValueData& MutableValueDataAt(int index) { return m_values.at(static_cast<size_t>(index)).data; }
    // The own value of that key, made from the inherited one (or empty) when
    // the section has none yet.
    TValueData* GetOwnValueData(std::string_view key);
    TValueData* AddOwnValue(std::string_view key, TValueData data);
    int DeletedIndexOf(std::string_view key) const;
    // First ancestor (not this section) for which `step` answers 1; see the .cpp.
    template <class Step>
    const TVRNKItemBase* SearchParents(Step&& step) const;

    std::vector<TVRNKItemBase*> m_parents;           // not owned
    std::vector<ValueEntry> m_values;                // sorted by key
    // A key removed since the last save: its line, and whether that line had "=".
    struct DeletedKey {
        std::string Key;
        int Line = 0;
        bool HasEquals = false;
        std::uint8_t Part = 0;
    };
    std::vector<DeletedKey> m_deleted;  // sorted by key, duplicates kept
};

// A named group node of the object tree.
class TNodeBase : public TModelObject {
public:
    explicit TNodeBase(std::string name) : Name(std::move(name)) {}
    std::string Name;
};

// The data of one node of the object tree. It owns its object only when that
// is a group node.
class TItemData {
public:
    TItemData(TModelObject* object, std::uint8_t kind, std::string name, std::string linkKey);
    ~TItemData();
    TItemData(const TItemData&) = delete;
    TItemData& operator=(const TItemData&) = delete;

    TModelObject* Object = nullptr;
    std::uint8_t Kind = 0;
    std::string Name;     // a group key
    std::string LinkKey;
};
