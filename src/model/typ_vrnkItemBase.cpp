/*
 * Holds a section's keys and values, finds values inherited through parent sections, and keeps
 * what is needed to write changes back to the lines they came from. Each section keeps its own
 * values in a vector sorted by key bytes. Keys point into one shared pool, and each value is a
 * compact 24-byte TValueData. A value stores short text inline; otherwise a heap block holds an
 * optional pointer to the loaded text, then the value, then the comment. Inherited lookups walk
 * the parents depth-first with reused per-thread scratch storage. Loading sets the baseline
 * without marking anything modified, and edits compare against it to set Modified. A deleted key
 * keeps its line and part, so adding it again rewrites that line. Every change reaches the owning
 * container through NoteChanged, but only while the section is inside it.
 */
#include "model/typ_vrnkItemBase.h"

#include "model/typ_vrnkContainer.h"

#include "platform/hashes.h"
#include "platform/messageText.h"
#include "platform/numText.h"
#include "platform/threadLease.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <deque>
#include <mutex>
#include <stdexcept>
#include <unordered_set>
#include <utility>

namespace {

// Sections already entered by one search through the parents, and the walk's
// stack. Searches run all the time (every inherited value, every kind), so the
// storage is kept per thread and reused; a search started from inside another
// (a nested lookup) takes the next free one.
struct SearchScratch {
    std::vector<const TVRNKItemBase*> list;
    std::unordered_set<const TVRNKItemBase*> set;
    std::vector<std::pair<const TVRNKItemBase*, size_t>> stack;

    // Returns false for a section already entered. Up to 32 sections are checked by a linear scan
    // of the list. When the 33rd arrives, the list grows to 33 (more than 32), all 33 move into
    // the set, and the list is emptied; from then on only the set is used.
    bool Enter(const TVRNKItemBase* s)
    {
        // A non-empty set means the list has already been moved into it, so the set alone holds
        // every entered section.
        if (!set.empty())
            return set.insert(s).second;
        if (std::find(list.begin(), list.end(), s) != list.end())
            return false;
        list.push_back(s);
        if (list.size() > 32) {
            set.insert(list.begin(), list.end());
            list.clear();
        }
        return true;
    }
    // Called at the start of every search, because the scratch may still hold a previous search's
    // sections and stack.
    void Clear()
    {
        list.clear();
        set.clear();
        stack.clear();
    }
};

// Keys shared by every section; they live as long as the program. Sections
// are read on several threads at once, and almost every look-up finds a key
// already there: a look-up reads the table without a lock, and only a key new
// to the program takes the lock to be added.
class TKeyPool {
public:
    // Equal keys always get the same stored string, whose address stays valid for the life of the
    // program.
    const std::string* Intern(std::string_view key)
    {
        const uint64_t hash = Fnv1a(key);
        if (const std::string* found = Find(*m_table.load(std::memory_order_acquire), hash, key))
            return found;
        // The unlocked probe can miss a key that another thread adds at this moment. So the probe
        // is repeated under the lock before adding, and a key is never stored twice.
        std::lock_guard lock(m_mutex);
        const TTable* table = m_table.load(std::memory_order_relaxed);
        if (const std::string* found = Find(*table, hash, key))
            return found;
        // Room first: a failed allocation leaves the pool as it was.
        if (2 * (m_count + 1) > table->mask + 1)
            table = Grow(*table);
        // A deque does not move its elements when it grows, so the pointers already handed out and
        // the pointers stored in the cells stay valid.
        const TKey& made = m_keys.emplace_back(TKey{hash, std::string(key)});
        ++m_count;
        // The key is placed only after it is fully built, and Place's release store publishes it
        // to lock-free readers.
        Place(*table, made);
        return &made.text;
    }

private:
    struct TKey {
        uint64_t hash;
        std::string text;  // a short key's bytes inside: a hit reads no further
    };
    // Open addressing, at most half full. A slot, once set, never changes:
    // readers see it empty or pointing at a finished key.
    // (Not "slots": the message header brings in Qt, which takes that word.)
    struct TTable {
        size_t mask;
        std::unique_ptr<std::atomic<const TKey*>[]> cells;
    };

    // Linear probing from hash & mask. An empty cell ends the search because keys are never
    // removed, and the table always has empty cells. Comparing the stored hash first avoids most
    // string comparisons.
    static const std::string* Find(const TTable& table, uint64_t hash, std::string_view key)
    {
        for (size_t i = hash & table.mask;; i = (i + 1) & table.mask) {
            const TKey* k = table.cells[i].load(std::memory_order_acquire);
            if (!k)
                return nullptr;
            if (k->hash == hash && k->text == key)
                return &k->text;
        }
    }
    // Only called with the lock held, so the relaxed loads see every earlier placement. The
    // release store pairs with Find's acquire load, so a reader that sees the pointer also sees
    // the key's text.
    static void Place(const TTable& table, const TKey& key)
    {
        size_t i = key.hash & table.mask;
        while (table.cells[i].load(std::memory_order_relaxed))
            i = (i + 1) & table.mask;
        table.cells[i].store(&key, std::memory_order_release);
    }
    // Under the lock. The old table stays: a reader may still be probing it,
    // and finds there every key it held (the tables together take at most
    // twice the newest one).
    const TTable* Grow(const TTable& old)
    {
        const size_t size = 2 * (old.mask + 1);
        // Reserves the slot first, so a failed allocation throws before anything changes. The
        // emplace_back below then cannot reallocate.
        m_tables.reserve(m_tables.size() + 1);
        auto table = std::make_unique<TTable>(TTable{size - 1, std::make_unique<std::atomic<const TKey*>[]>(size)});
        for (size_t i = 0; i <= old.mask; ++i)
            if (const TKey* k = old.cells[i].load(std::memory_order_relaxed))
                Place(*table, *k);
        const TTable* made = m_tables.emplace_back(std::move(table)).get();
        // The new table is published only after every old key is placed in it, so a reader
        // switching to it finds every key it could find before.
        m_table.store(made, std::memory_order_release);
        return made;
    }

    std::mutex m_mutex;
    // Never shrinks; a key's address is what sections store.
    std::deque<TKey> m_keys;  // in place for good
    size_t m_count = 0;
    // Starts with one table of 1024 cells (mask 1023); later tables are added by Grow and never
    // removed.
    std::vector<std::unique_ptr<TTable>> m_tables{[] {
        std::vector<std::unique_ptr<TTable>> first;
        first.push_back(std::make_unique<TTable>(TTable{1023, std::make_unique<std::atomic<const TKey*>[]>(1024)}));
        return first;
    }()};
    // Must stay declared after m_tables, because its initializer reads m_tables.front() and
    // members are initialized in declaration order.
    std::atomic<const TTable*> m_table{m_tables.front().get()};
};

const std::string* InternKey(std::string_view key)
{
    // A function-local static is initialized once, even with several threads.
    static auto* pool = new TKeyPool;  // never freed: sections hold its keys to the end
    return pool->Intern(key);
}

}  // namespace

namespace {
// The top bit of commentHead marks a block that starts with an owned std::string* holding the
// loaded text. The lower 31 bits are the comment length, so Store refuses comments of that length
// or more.
constexpr uint32_t kHasOriginal = 0x80000000u;
}  // namespace

static_assert(sizeof(TValueData) == 24, "a value costs every key line of a folder");

TValueData& TValueData::operator=(TValueData&& other) noexcept
{
    if (this != &other) {
        // Releases this value's own block first. Then the bytes, and with them ownership of any
        // block, come from other.
        Free();
        std::memcpy(m_bytes, other.m_bytes, sizeof m_bytes);
        m_size = other.m_size;
        // Size 0 leaves other as an empty inline value, so its Free no longer frees the block this
        // one now holds.
        other.m_size = 0;
        LineNo = other.LineNo;
        Modified = other.Modified;
        CommentChanged = other.CommentChanged;
        IsUser = other.IsUser;
        HasEquals = other.HasEquals;
        Part = other.Part;
    }
    return *this;
}

TValueData::TBlockHead TValueData::Head() const
{
    static_assert(sizeof(TBlockHead) == sizeof m_bytes);
    TBlockHead head;
    // Copied out with memcpy, not read in place, because m_bytes is a char array with no alignment
    // for the pointer inside.
    std::memcpy(&head, m_bytes, sizeof head);
    return head;
}

void TValueData::Free() noexcept
{
    if (m_size != InBlock)
        return;
    const TBlockHead head = Head();
    // The loaded text is owned by the block and is deleted before it. A null pointer stored by
    // Store makes this delete do nothing.
    if (head.commentHead & kHasOriginal) {
        std::string* original;
        std::memcpy(&original, head.block, sizeof original);
        delete original;
    }
    delete[] head.block;
    m_size = 0;
}

std::string* TValueData::Original() const
{
    if (m_size != InBlock)
        return nullptr;
    const TBlockHead head = Head();
    if (!(head.commentHead & kHasOriginal))
        return nullptr;
    std::string* original;
    std::memcpy(&original, head.block, sizeof original);
    return original;
}

std::string_view TValueData::Value() const
{
    // Inline case: m_size is the length of the text in m_bytes, and there is never a comment.
    if (m_size != InBlock)
        return {m_bytes, m_size};
    const TBlockHead head = Head();
    // The value comes after the loaded-text pointer when there is one. The block is laid out as
    // [pointer?][value][comment].
    return {head.block + (head.commentHead & kHasOriginal ? sizeof(std::string*) : 0), head.valueSize};
}

std::string_view TValueData::Comment() const
{
    if (m_size != InBlock)
        return {};
    const TBlockHead head = Head();
    const size_t at = (head.commentHead & kHasOriginal ? sizeof(std::string*) : 0) + head.valueSize;
    return {head.block + at, head.commentHead & ~kHasOriginal};
}

void TValueData::Store(std::string_view value, std::string_view comment, std::unique_ptr<std::string> fresh,
                       bool keepOriginal)
{
    std::string* const held = Original();
    // With keepOriginal set, the loaded text already held moves to the new block and fresh goes
    // unused. Otherwise fresh becomes the loaded text, and a null fresh means none is kept.
    std::string* const original = keepOriginal ? held : fresh.get();
    char bytes[sizeof m_bytes] = {};
    uint8_t size;
    // Inline only when there is no loaded text, no comment, and the value fits in m_bytes; any of
    // these otherwise forces a heap block.
    if (!original && comment.empty() && value.size() <= sizeof m_bytes) {
        if (!value.empty())
            std::memcpy(bytes, value.data(), value.size());
        size = static_cast<uint8_t>(value.size());
    } else {
        if (value.size() > UINT32_MAX || comment.size() >= kHasOriginal)
            throw std::length_error("value too long");
        const size_t at = original ? sizeof original : 0;
        TBlockHead head{new char[at + value.size() + comment.size()], static_cast<uint32_t>(value.size()),
                        static_cast<uint32_t>(comment.size()) | (original ? kHasOriginal : 0)};
        if (original)
            std::memcpy(head.block, &original, sizeof original);
        if (!value.empty())
            std::memcpy(head.block + at, value.data(), value.size());
        if (!comment.empty())
            std::memcpy(head.block + at + value.size(), comment.data(), comment.size());
        // The new representation is built in local bytes before the old one is freed. Views into
        // the current block, such as SetComment's Value(), stay readable while copying, and a
        // throw here leaves the value unchanged.
        std::memcpy(bytes, &head, sizeof head);
        size = InBlock;
    }
    // The old block gives up the loaded text the new one took over.
    if (keepOriginal && held) {
        std::string* const none = nullptr;
        std::memcpy(Head().block, &none, sizeof none);
    }
    // Fresh's string is now owned by the block, or there was none.
    fresh.release();
    Free();
    std::memcpy(m_bytes, bytes, sizeof m_bytes);
    m_size = size;
}

void TValueData::SetValue(std::string_view value)
{
    // The first change keeps the current text as the loaded text. A value set back to the loaded
    // text drops it. Example: loaded "5", SetValue("7") gives value "7" with "5" kept;
    // SetValue("5") stores "5" without a kept copy.
    const std::string* original = Original();
    if (!original) {
        if (value != Value())
            Store(value, Comment(), std::make_unique<std::string>(Value()), false);
    } else {
        // A value equal to the loaded text is stored with keepOriginal false and a null fresh, so
        // the old block's loaded text is freed with it.
        Store(value, Comment(), nullptr, *original != value);
    }
}

void TValueData::SetOriginalValue(std::string_view value)
{
    // A loaded text equal to the current value is not stored separately; any copy held is dropped.
    if (value == Value()) {
        if (Original())
            Store(Value(), Comment(), nullptr, false);
    } else if (std::string* original = Original()) {
        original->assign(value);
    } else {
        Store(Value(), Comment(), std::make_unique<std::string>(value), false);
    }
}

void TValueData::SetComment(std::string_view comment)
{
    // Keeps the loaded text; only the comment changes.
    Store(Value(), comment, nullptr, true);
}

void TValueData::SetLoaded(std::string_view value)
{
    // A loaded value is the new baseline, so any loaded text kept earlier is dropped.
    Store(value, Comment(), nullptr, false);
}

void TValueData::SetLoaded(std::string_view value, std::string_view comment)
{
    Store(value, comment, nullptr, false);
}

void TValueData::Assign(const TValueData* source)
{
    if (!source || source == this)
        return;
    const std::string* original = source->Original();
    // The loaded text is copied deeply, so the two values never share a string. IsUser and
    // HasEquals of this value are left unchanged.
    Store(source->Value(), source->Comment(), original ? std::make_unique<std::string>(*original) : nullptr, false);
    LineNo = source->LineNo;
    Part = source->Part;
    Modified = source->Modified;
    CommentChanged = source->CommentChanged;
}

TVRNKItemBase::TVRNKItemBase(TVrnkContainer* owner) : Owner(owner) {}

TVRNKItemBase::~TVRNKItemBase() = default;

// Depth-first through the parents, first parent first. `step` answers for one
// ancestor: 1 the search ends there, 0 go on into its parents, -1 skip its
// parents. Every section is entered once per search: the files may make a
// parent cycle, and diamond-shaped inheritance stays linear. The search is
// iterative so that a long chain of parents cannot exhaust the stack.
template <class Step>
const TVRNKItemBase* TVRNKItemBase::SearchParents(Step&& step) const
{
    // Nothing is leased when there are no parents.
    if (m_parents.empty())
        return nullptr;
    TThreadLease<SearchScratch> lease;
    SearchScratch& scratch = *lease;
    scratch.Clear();
    // The start section counts as entered, so a cycle back to it is not visited. Example: with A's
    // parents [B, C], where B and C both have parent D, the visit order is B, D, C; D is not
    // entered a second time.
    scratch.Enter(this);
    auto& stack = scratch.stack;
    stack.emplace_back(this, 0);
    while (!stack.empty()) {
        auto& [section, next] = stack.back();
        if (next >= section->m_parents.size()) {
            stack.pop_back();
            continue;
        }
        // next is advanced before any push below, because emplace_back may reallocate the stack
        // and invalidate the bindings to its back.
        const TVRNKItemBase* p = section->m_parents[next++];
        if (!scratch.Enter(p))
            continue;
        int r = step(*p);
        if (r > 0)
            return p;
        if (r == 0 && !p->m_parents.empty())
            stack.emplace_back(p, 0);
    }
    return nullptr;
}

// --- where the section's lines lie -------------------------------------------

const std::string& TVRNKItemBase::PartFile(int part) const
{
    // Part 0 is the section's own file. Other parts come from m_parts, and at() throws
    // std::out_of_range for an index it does not hold.
    return part == 0 ? FileName : m_parts->at(static_cast<size_t>(part)).File;
}

int TVRNKItemBase::PartEnd(int part) const
{
    // Without a parts list, every end is 0.
    return m_parts ? m_parts->at(static_cast<size_t>(part)).End : 0;
}

void TVRNKItemBase::SetPartEnd(int part, int line)
{
    // A zero end is not worth allocating the list for. The list is created with one entry standing
    // for part 0.
    if (!m_parts) {
        if (line == 0)
            return;
        m_parts = std::make_unique<std::vector<TPart>>(1);
    }
    m_parts->at(static_cast<size_t>(part)).End = line;
}

// Entry 0 of the list stands for FileName and is never matched here. A new file is appended and
// gets the next index.
std::uint8_t TVRNKItemBase::PartOfFile(const std::string& file)
{
    if (file == FileName)
        return 0;
    if (!m_parts)
        m_parts = std::make_unique<std::vector<TPart>>(1);
    for (size_t i = 1; i < m_parts->size(); ++i)
        if ((*m_parts)[i].File == file)
            return static_cast<std::uint8_t>(i);
    // A part is a file further down one chain of includes, and chains are
    // cut far below this.
    if (m_parts->size() > UINT8_MAX)
        throw std::length_error("too many files in one section");
    m_parts->push_back({file, 0});
    return static_cast<std::uint8_t>(m_parts->size() - 1);
}

// --- life and copies --------------------------------------------------------

void TVRNKItemBase::NoteChanged()
{
    // Sections outside a container report nothing.
    if (m_inContainer && Owner)
        Owner->NoteChanged(this);
}

void TVRNKItemBase::SetName(std::string name)
{
    // Setting the same name is allowed even in a container; only a real rename is refused with
    // std::logic_error.
    if (name == m_name)
        return;
    if (m_inContainer)
        throw std::logic_error("секция \"" + GameText(m_name) + "\" уже в контейнере, её имя не меняется");
    m_name = std::move(name);
}

void TVRNKItemBase::SetHeaderLine(int line)
{
    if (line == m_headerLine)
        return;
    m_headerLine = line;
    NoteChanged();
}

void TVRNKItemBase::Assign(const TVRNKItemBase& source)
{
    if (&source == this)
        return;
    // The name is set first, so a section in a container with another name throws before anything
    // is copied.
    SetName(source.m_name);
    CopyValues(source);
    FileName = source.FileName;
    m_parents = source.m_parents;
    Kind = source.Kind;
    ParentsText = source.ParentsText;
    HasHeirs = source.HasHeirs;
    Checked = source.Checked;
    Grammar = source.Grammar;
    SectionClass = source.SectionClass;
    SetHeaderLine(source.m_headerLine);
    m_deleted = source.m_deleted;
}

void TVRNKItemBase::TakeOver(TVRNKItemBase& source)
{
    m_values = std::move(source.m_values);
    SetName(std::move(source.m_name));
    FileName = std::move(source.FileName);
    m_parents = std::move(source.m_parents);
    Kind = source.Kind;
    ParentsText = std::move(source.ParentsText);
    HasHeirs = source.HasHeirs;
    Checked = source.Checked;
    Grammar = source.Grammar;
    SectionClass = std::move(source.SectionClass);
    SetHeaderLine(source.m_headerLine);
    m_deleted = std::move(source.m_deleted);
    m_parts = std::move(source.m_parts);
}

// Merges the values read for this section from another file. Each value of later replaces or joins
// the own value with its key and is tagged with part. Afterwards later holds no values, and no
// change is reported.
void TVRNKItemBase::TakeLoadedValues(TVRNKItemBase& later, std::uint8_t part)
{
    for (ValueEntry& e : later.m_values) {
        e.data.Part = part;
        if (TValueData* own = OwnValueData(*e.key))
            *own = std::move(e.data);
        else
            AddOwnValue(*e.key, std::move(e.data));
    }
    later.m_values.clear();
}

void TVRNKItemBase::CopyValues(const TVRNKItemBase& source)
{
    if (&source == this)
        return;
    // The copy is built in locals and only then swapped in, so a throw while copying leaves this
    // section unchanged.
    std::vector<ValueEntry> copy;
    copy.reserve(source.m_values.size());
    for (const auto& e : source.m_values) {
        copy.push_back({e.key, TValueData()});
        copy.back().data.Assign(&e.data);
    }
    // The values' parts name the source's files.
    std::unique_ptr<std::vector<TPart>> parts;
    if (source.m_parts)
        parts = std::make_unique<std::vector<TPart>>(*source.m_parts);
    m_values = std::move(copy);
    m_parts = std::move(parts);
    NoteChanged();
}

void TVRNKItemBase::MarkAsNew()
{
    SetName({});
    Checked = false;
    // A header line of 0 alone makes IsModified true.
    SetHeaderLine(0);
    m_deleted.clear();
    m_parts.reset();
    // Values lose their line and part and are all marked modified, so a save writes each one as a
    // new line.
    for (auto& entry : m_values) {
        entry.data.LineNo = 0;
        entry.data.Part = 0;
        entry.data.Modified = true;
    }
    NoteChanged();
}

std::unique_ptr<TVRNKItemBase> TVRNKItemBase::Clone() const
{
    // The copy keeps the same owner and then loses its name, lines, deleted keys and parts through
    // MarkAsNew.
    auto copy = std::make_unique<TVRNKItemBase>(Owner);
    copy->Assign(*this);
    copy->MarkAsNew();
    return copy;
}

void TVRNKItemBase::ClearValues()
{
    m_values.clear();
    NoteChanged();
}

// --- values -----------------------------------------------------------------

std::vector<TVRNKItemBase::ValueEntry>::const_iterator TVRNKItemBase::LowerBound(std::string_view key) const
{
    // Binary search, valid because m_values is kept sorted by key bytes by every insertion.
    return std::lower_bound(m_values.begin(), m_values.end(), key,
                            [](const ValueEntry& e, std::string_view k) { return *e.key < k; });
}

TValueData* TVRNKItemBase::OwnValueData(std::string_view key)
{
    // The const lookup's result belongs to this non-const object, so removing const is valid.
    return const_cast<TValueData*>(std::as_const(*this).FindOwnValueData(key));
}

const TValueData* TVRNKItemBase::FindOwnValueData(std::string_view key) const
{
    auto it = LowerBound(key);
    return it != m_values.end() && *it->key == key ? &it->data : nullptr;
}

TValueData* TVRNKItemBase::AddOwnValue(std::string_view key, TValueData data)
{
    // Turns the const_iterator into an iterator by its distance from the start, so the sorted
    // order is kept. The returned pointer is only good until m_values is next changed.
    auto pos = m_values.begin() + (LowerBound(key) - m_values.cbegin());
    return &m_values.insert(pos, ValueEntry(InternKey(key), std::move(data)))->data;
}

bool TVRNKItemBase::HasOwnValue(std::string_view key) const
{
    return FindOwnValueData(key) != nullptr;
}

// The nearest section in depth-first order holding the key at all, even with an empty value.
const TValueData* TVRNKItemBase::FindValueData(std::string_view key) const
{
    if (const TValueData* own = FindOwnValueData(key))
        return own;
    const TVRNKItemBase* s =
        SearchParents([&](const TVRNKItemBase& p) { return p.FindOwnValueData(key) ? 1 : 0; });
    return s ? s->FindOwnValueData(key) : nullptr;
}

bool TVRNKItemBase::HasValue(std::string_view key) const
{
    return FindValueData(key) != nullptr;
}

std::string TVRNKItemBase::GetValue(std::string_view key) const
{
    if (const TValueData* own = FindOwnValueData(key))
        return std::string(own->Value());
    return GetInheritedValue(key);
}

std::string TVRNKItemBase::GetInheritedValue(std::string_view key) const
{
    // A parent whose value is empty ends that branch without reaching its own parents, and the
    // search goes on with the next branch. Example: A has parents [B, C]; B has "" and its parent
    // D has "x"; C has "y"; the result is "y".
    const TVRNKItemBase* s = SearchParents([&](const TVRNKItemBase& p) {
        const TValueData* d = p.FindOwnValueData(key);
        return !d ? 0 : (d->Value().empty() ? -1 : 1);
    });
    return s ? std::string(s->FindOwnValueData(key)->Value()) : std::string();
}

std::string TVRNKItemBase::GetOriginalValue(std::string_view key) const
{
    if (const TValueData* own = FindOwnValueData(key))
        return std::string(own->OriginalValue());
    const TVRNKItemBase* s = SearchParents([&](const TVRNKItemBase& p) {
        const TValueData* d = p.FindOwnValueData(key);
        return !d ? 0 : (d->OriginalValue().empty() ? -1 : 1);
    });
    return s ? std::string(s->FindOwnValueData(key)->OriginalValue()) : std::string();
}

std::string TVRNKItemBase::GetComment(std::string_view key) const
{
    if (const TValueData* own = FindOwnValueData(key))
        return std::string(own->Comment());
    const TVRNKItemBase* s = SearchParents([&](const TVRNKItemBase& p) {
        const TValueData* d = p.FindOwnValueData(key);
        return !d ? 0 : (d->Comment().empty() ? -1 : 1);
    });
    return s ? std::string(s->FindOwnValueData(key)->Comment()) : std::string();
}

// Creates an own entry when there is none. It copies the first parent, in m_parents order, that
// has the key itself or through its own parents. It resets line and part, so the entry counts as a
// new line.
TValueData* TVRNKItemBase::GetOwnValueData(std::string_view key)
{
    if (TValueData* own = OwnValueData(key))
        return own;
    TValueData data;
    for (const TVRNKItemBase* p : m_parents) {
        if (const TValueData* inherited = p->FindValueData(key)) {
            data.Assign(inherited);
            data.LineNo = 0;
            data.Part = 0;
            break;
        }
    }
    // Deleting a key and adding it again rewrites the line it had.
    int del = DeletedIndexOf(key);
    // A deleted record's line, part and equals sign win over the copied ones, and the record is
    // used up.
    if (del >= 0) {
        data.LineNo = m_deleted[static_cast<size_t>(del)].Line;
        data.Part = m_deleted[static_cast<size_t>(del)].Part;
        data.HasEquals = m_deleted[static_cast<size_t>(del)].HasEquals;
        m_deleted.erase(m_deleted.begin() + del);
    }
    TValueData* added = AddOwnValue(key, std::move(data));
    NoteChanged();
    return added;
}

void TVRNKItemBase::SetValue(std::string_view key, std::string_view value)
{
    // Compared with the effective value, own or inherited, so setting what a parent already gives
    // changes nothing.
    bool present = HasValue(key);
    if (present && GetValue(key) == value)
        return;
    // Asked before GetOwnValueData, which creates the entry.
    bool created = !HasOwnValue(key);
    TValueData* own = GetOwnValueData(key);
    own->SetValue(value);
    // An entry that is not in the file yet (taken over from a parent, or new)
    // must be written even when its value equals the loaded one it copied; so
    // must one whose comment was changed, whatever its value comes back to.
    own->Modified = !present || created || own->LineNo == 0 || own->CommentChanged || value != GetOriginalValue(key);
    NoteChanged();
}

void TVRNKItemBase::SetOriginalValue(std::string_view key, std::string_view value)
{
    // Compared with the effective loaded text, so an own entry is created only when it differs.
    if (GetOriginalValue(key) != value) {
        GetOwnValueData(key)->SetOriginalValue(value);
        NoteChanged();
    }
}

void TVRNKItemBase::SetLoadedValue(std::string_view key, std::string_view value, int line,
                                   std::string_view comment, bool hasEquals)
{
    // Any inherited copy or deleted record used while creating the entry is overwritten below,
    // except that a deleted record is still used up.
    TValueData* data = GetOwnValueData(key);
    data->SetLoaded(value, comment);
    data->LineNo = line;
    // Part 0: the value belongs to the section's own file; TakeLoadedValues tags later files'
    // values with their part.
    data->Part = 0;
    data->SetModified(false);
    data->HasEquals = hasEquals;
}

void TVRNKItemBase::SetLoadedValues(const std::vector<TLoadedValue>& lines, size_t count)
{
    // Count is clamped to the lines actually given.
    count = std::min(count, lines.size());
    // A section that already has values takes each line through SetLoadedValue, which keeps the
    // vector sorted one insertion at a time.
    if (!m_values.empty()) {
        for (size_t i = 0; i < count; ++i)
            SetLoadedValue(lines[i].Key, lines[i].Value, lines[i].Line, lines[i].Comment, lines[i].HasEquals);
        return;
    }
    // Sorted by key once, the last line of each key kept: one allocation for
    // the whole list instead of one insertion per line. Keys are ordered as
    // bytes; their first eight bytes, read as one big-endian number, settle
    // almost every comparison without looking further.
    struct Sorted {
        uint64_t prefix;
        // Index into lines, not a file line number.
        uint32_t line;
    };
    // One buffer per thread, resized for each section.
    static thread_local std::vector<Sorted> order;  // reused from section to section
    order.resize(count);
    for (size_t i = 0; i < count; ++i) {
        const std::string& key = lines[i].Key;
        uint64_t prefix = 0;
        for (size_t b = 0; b < 8; ++b)
            prefix = prefix << 8 | (b < key.size() ? static_cast<unsigned char>(key[b]) : 0u);
        order[i] = {prefix, static_cast<uint32_t>(i)};
    }
    auto less = [&](const Sorted& a, const Sorted& b) {
        return a.prefix != b.prefix ? a.prefix < b.prefix : lines[a.line].Key < lines[b.line].Key;
    };
    auto same = [&](const Sorted& a, const Sorted& b) {
        return a.prefix == b.prefix && lines[a.line].Key == lines[b.line].Key;
    };
    // Both sorts keep equal keys in their input order, so the last of each run is the line read
    // last.
    if (count <= 64) {
        // A section's handful of keys: an insertion sort needs no buffer.
        for (size_t i = 1; i < count; ++i)
            for (size_t j = i; j > 0 && less(order[j], order[j - 1]); --j)
                std::swap(order[j], order[j - 1]);
    } else {
        std::stable_sort(order.begin(), order.end(), less);
    }
    size_t unique = 0;
    for (size_t i = 0; i < count; ++i)
        unique += i + 1 == count || !same(order[i], order[i + 1]);
    m_values.reserve(unique);
    for (size_t i = 0; i < count; ++i) {
        // Keeps only the last of equal keys. Lines "a"(0), "b"(1), "a"(2) sort to a0, a2, b1, and
        // a2 and b1 remain.
        if (i + 1 < count && same(order[i], order[i + 1]))
            continue;
        const TLoadedValue& l = lines[order[i].line];
        ValueEntry& e = m_values.emplace_back(InternKey(l.Key), l);
        e.data.SetLoaded(l.Value, l.Comment);
    }
    NoteChanged();
}

void TVRNKItemBase::RevertValue(std::string_view key)
{
    // Goes through SetValue, so Modified is worked out again against the loaded text.
    SetValue(key, GetOriginalValue(key));
}

void TVRNKItemBase::SetComment(std::string_view key, std::string_view comment)
{
    // Compared with the effective comment, so copying an inherited comment unchanged creates no
    // own entry.
    if (GetComment(key) != comment) {
        TValueData* own = GetOwnValueData(key);
        own->SetComment(comment);
        own->Modified = true;
        // Stays set, so later SetValue calls keep the entry modified even when its value returns
        // to the loaded one.
        own->CommentChanged = true;
        NoteChanged();
    }
}

void TVRNKItemBase::DeleteValue(std::string_view key)
{
    // Only own values are removed, and an inherited value shows again through GetValue afterwards.
    if (key.empty())
        return;
    auto it = LowerBound(key);
    if (it == m_values.end() || *it->key != key)
        return;
    // Only a value that has a line in the file is remembered. A value that was never written
    // simply disappears.
    if (it->data.LineNo > 0) {
        // The records stay sorted by key, which DeletedIndexOf's binary search needs. Upper_bound
        // puts a repeat after equal keys, so the earliest record is found first.
        auto pos = std::upper_bound(m_deleted.begin(), m_deleted.end(), key,
                                    [](std::string_view k, const auto& e) { return k < e.Key; });
        m_deleted.insert(pos, DeletedKey{std::string(key), it->data.LineNo, it->data.HasEquals, it->data.Part});
    }
    m_values.erase(it);
    NoteChanged();
}

void TVRNKItemBase::SetValueLine(std::string_view key, int line)
{
    // Like the other line, equals and user setters, this does not report a change through
    // NoteChanged.
    if (TValueData* d = OwnValueData(key))
        d->LineNo = line;
}

int TVRNKItemBase::GetValueLine(std::string_view key) const
{
    const TValueData* d = FindOwnValueData(key);
    return d ? d->LineNo : 0;
}

void TVRNKItemBase::SetValueModified(std::string_view key, bool flag)
{
    if (TValueData* d = OwnValueData(key)) {
        d->SetModified(flag);
        NoteChanged();
    }
}

bool TVRNKItemBase::IsValueModified(std::string_view key) const
{
    const TValueData* d = FindOwnValueData(key);
    return d && d->Modified;
}

void TVRNKItemBase::SetHasEquals(std::string_view key, bool flag)
{
    if (TValueData* d = OwnValueData(key))
        d->HasEquals = flag;
}

bool TVRNKItemBase::HasEquals(std::string_view key) const
{
    const TValueData* d = FindOwnValueData(key);
    return d && d->HasEquals;
}

const std::string& TVRNKItemBase::GetValueName(int index) const
{
    // Indices follow key order; at() throws std::out_of_range past the end.
    return *m_values.at(static_cast<size_t>(index)).key;
}

const TValueData& TVRNKItemBase::ValueDataAt(int index) const
{
    return m_values.at(static_cast<size_t>(index)).data;
}

bool TVRNKItemBase::IsValueModifiedAt(int index) const
{
    return ValueDataAt(index).Modified;
}

void TVRNKItemBase::SetValueModifiedAt(int index, bool flag)
{
    MutableValueDataAt(index).SetModified(flag);
    NoteChanged();
}

int TVRNKItemBase::GetValueLineAt(int index) const
{
    return ValueDataAt(index).LineNo;
}

void TVRNKItemBase::SetValueLineAt(int index, int line)
{
    MutableValueDataAt(index).LineNo = line;
}

bool TVRNKItemBase::IsUserValueAt(int index) const
{
    return ValueDataAt(index).IsUser;
}

void TVRNKItemBase::SetUserValueAt(int index, bool flag)
{
    MutableValueDataAt(index).IsUser = flag;
}

// Appends to names without clearing it, own keys first and then each ancestor's in search order. A
// key held by several sections appears once for each.
void TVRNKItemBase::GetAllValueNames(std::vector<std::string>& names) const
{
    for (const auto& entry : m_values)
        names.push_back(*entry.key);
    SearchParents([&](const TVRNKItemBase& p) {
        for (const auto& entry : p.m_values)
            names.push_back(*entry.key);
        // Returning 0 enters every parent, so every ancestor is listed.
        return 0;
    });
}

bool TVRNKItemBase::HasIconPosition() const
{
    // Each of the four keys may be the section's own or inherited.
    return HasValue("inv_grid_x") && HasValue("inv_grid_y") && HasValue("inv_grid_width") &&
           HasValue("inv_grid_height");
}

// --- deleted keys -----------------------------------------------------------

int TVRNKItemBase::DeletedIndexOf(std::string_view key) const
{
    auto it = std::lower_bound(m_deleted.begin(), m_deleted.end(), key,
                               [](const auto& e, std::string_view k) { return e.Key < k; });
    // Returns -1 when the key has no deleted record.
    return it != m_deleted.end() && it->Key == key ? static_cast<int>(it - m_deleted.begin()) : -1;
}

const std::string& TVRNKItemBase::GetDeletedKeyAt(int index) const
{
    return m_deleted.at(static_cast<size_t>(index)).Key;
}

int TVRNKItemBase::GetDeletedLineAt(int index) const
{
    return m_deleted.at(static_cast<size_t>(index)).Line;
}

void TVRNKItemBase::SetDeletedLineAt(int index, int line)
{
    m_deleted.at(static_cast<size_t>(index)).Line = line;
}

int TVRNKItemBase::GetDeletedPartAt(int index) const
{
    return m_deleted.at(static_cast<size_t>(index)).Part;
}

void TVRNKItemBase::ClearDeleted()
{
    m_deleted.clear();
}

// --- parents, kind, class ---------------------------------------------------

TVRNKItemBase* TVRNKItemBase::GetParent(int index) const
{
    if (index < 0 || index >= ParentCount())
        return nullptr;
    return m_parents[static_cast<size_t>(index)];
}

void TVRNKItemBase::AddParent(TVRNKItemBase* parent)
{
    // Null, self and repeated parents are ignored. Longer cycles are accepted, and SearchParents
    // enters each section once.
    if (!parent || parent == this || HasParent(parent))
        return;
    m_parents.push_back(parent);
    // HasHeirs is never cleared by RemoveParent or ReplaceParent, since the parent may have other
    // heirs.
    parent->HasHeirs = true;
}

void TVRNKItemBase::ReplaceParent(TVRNKItemBase* oldParent, TVRNKItemBase* newParent)
{
    // Only the first occurrence is replaced.
    auto it = std::find(m_parents.begin(), m_parents.end(), oldParent);
    if (it == m_parents.end())
        return;
    *it = newParent;
    if (newParent)
        newParent->HasHeirs = true;
}

void TVRNKItemBase::RemoveParent(const TVRNKItemBase* parent)
{
    m_parents.erase(std::remove(m_parents.begin(), m_parents.end(), parent), m_parents.end());
}

void TVRNKItemBase::ClearParents()
{
    m_parents.clear();
}

bool TVRNKItemBase::HasParent(const TVRNKItemBase* section) const
{
    return std::find(m_parents.begin(), m_parents.end(), section) != m_parents.end();
}

TVRNKItemBase* TVRNKItemBase::WalkParents(const std::function<TWalk(TVRNKItemBase&)>& visit) const
{
    // Sections are never const objects: the container owns them as they are.
    const TVRNKItemBase* found = SearchParents([&](const TVRNKItemBase& p) {
        // Maps the caller's answer onto SearchParents' codes: Stop ends the search, Skip passes
        // over this ancestor's parents, and Enter continues into them.
        switch (visit(const_cast<TVRNKItemBase&>(p))) {
        case TWalk::Stop:
            return 1;
        case TWalk::Skip:
            return -1;
        case TWalk::Enter:
            break;
        }
        return 0;
    });
    return const_cast<TVRNKItemBase*>(found);
}

std::uint8_t TVRNKItemBase::GetKind() const
{
    if (Kind != 0)
        return Kind;
    // The nearest ancestor with a nonzero kind. Unlike inherited values, a zero kind never cuts
    // off a branch.
    const TVRNKItemBase* s = SearchParents([](const TVRNKItemBase& p) { return p.Kind != 0 ? 1 : 0; });
    return s ? s->Kind : 0;
}

std::string TVRNKItemBase::GetSectionClass() const
{
    if (!SectionClass.empty())
        return SectionClass;
    const TVRNKItemBase* s =
        SearchParents([](const TVRNKItemBase& p) { return p.SectionClass.empty() ? 0 : 1; });
    return s ? s->SectionClass : std::string();
}

bool TVRNKItemBase::IsInventoryItem() const
{
    // Uses the effective kind, so a section with kind 0 is judged by its ancestors.
    switch (GetKind()) {
    case 1: case 3: case 4: case 6: case 7: case 8: case 9: case 14:
        return true;
    default:
        return false;
    }
}

bool TVRNKItemBase::IsModified() const
{
    // Pending deleted keys and a missing header line, as in a new or cloned section, both count as
    // changes even with no modified value.
    if (!m_deleted.empty() || m_headerLine <= 0)
        return true;
    return std::any_of(m_values.begin(), m_values.end(), [](const ValueEntry& e) { return e.data.Modified; });
}

// --- derived values ---------------------------------------------------------

double TVRNKItemBase::GetDerivedValue(int index) const
{
    // Only -1 and -2 are known. Any other index, or text that TextToFloat cannot read, gives -1.0.
    const char* key = index == -1 ? "inv_weight" : index == -2 ? "cost" : nullptr;
    if (!key)
        return -1.0;
    auto v = TextToFloat(GetValue(key), '.');
    return v ? *v : -1.0;
}

std::string TVRNKItemBase::GetDerivedCaption(int index) const
{
    // The caption is given only when the key is present, whether own or inherited, and is empty
    // otherwise.
    if (index == -1 && HasValue("inv_weight"))
        return "\xC2\xE5\xF1 \xE2 \xF0\xFE\xEA\xE7\xE0\xEA\xE5";  // Вес в рюкзаке
    if (index == -2 && HasValue("cost"))
        return "\xD1\xF2\xEE\xE8\xEC\xEE\xF1\xF2\xFC";  // Стоимость
    return std::string();
}

// --- tree node data ---------------------------------------------------------

TItemData::TItemData(TModelObject* object, std::uint8_t kind, std::string name, std::string linkKey)
    : Object(object), Kind(kind), Name(std::move(name)), LinkKey(std::move(linkKey))
{
}

TItemData::~TItemData()
{
    // Only an object of type TNodeBase is deleted. For any other object, dynamic_cast yields null
    // and the delete does nothing.
    delete dynamic_cast<TNodeBase*>(Object);
}
