#include "model/typ_vrnkContainer.h"

#include "model/const_vrnkEditor.h"
#include "model/typ_DIBV5Bitmap.h"
#include "model/typ_vrnkItemSpecial.h"
#include "platform/cp1251.h"
#include "platform/hashes.h"
#include "platform/messageText.h"
#include "support/tokenizer.h"

#include "model/typ_loadHelpers.h"

#include <QThread>

#include <algorithm>
#include <atomic>
#include <exception>
#include <filesystem>
#include <mutex>
#include <new>
#include <typeinfo>
#include <unordered_map>

TVrnkContainer::TVrnkContainer() = default;

TVrnkContainer::~TVrnkContainer()
{
    // Sections point at each other as parents; drop those links before freeing.
    m_changed.clear();
    for (auto& e : m_items) {
        e.item->ClearParents();
        e.item->m_inContainer = false;
    }
}

void TVrnkContainer::Retire(TVRNKItemBase* item)
{
    m_changed.erase(item);
    item->m_inContainer = false;
}

TVrnkContainer::TChainEntry::TChainEntry(std::vector<std::string>& chain, const std::string& path)
{
    if (std::find(chain.begin(), chain.end(), path) != chain.end())
        return;
    chain.push_back(path);
    m_chain = &chain;
}

void TVrnkContainer::CheckIncludeDepth(const std::string& path) const
{
    if (m_openFiles.size() > MaxIncludeDepth)
        throw ELoadTooLarge("Загрузка остановлена: включения (#include) вложены глубже " +
                            std::to_string(MaxIncludeDepth) + " уровней; включаемый файл " + QuotedPath(path) + ".");
}

TVrnkContainer::TChainEntry::~TChainEntry()
{
    if (m_chain)
        m_chain->pop_back();
}

void TVrnkContainer::IndexByFile(TVRNKItemBase* item)
{
    // Sections come file by file: the file of the last one is tried first.
    if (!m_lastFile || m_lastFile->first != item->FileName)
        m_lastFile = &*m_byFile.try_emplace(item->FileName).first;
    m_lastFile->second.push_back(item);
    item->m_fileKey = &m_lastFile->first;
}

void TVrnkContainer::UnindexByFile(TVRNKItemBase* item)
{
    if (!item->m_fileKey)
        return;
    auto it = m_byFile.find(*item->m_fileKey);
    if (it != m_byFile.end())
        it->second.erase(std::remove(it->second.begin(), it->second.end(), item), it->second.end());
    item->m_fileKey = nullptr;
}

const std::vector<TVRNKItemBase*>& TVrnkContainer::SectionsOfFile(const std::string& fileName)
{
    // A changed section that was given another file after it was added moves
    // to that file's list.
    for (TVRNKItemBase* s : m_changed)
        if (s->m_fileKey && *s->m_fileKey != s->FileName) {
            UnindexByFile(s);
            IndexByFile(s);
        }
    static const std::vector<TVRNKItemBase*> none;
    auto it = m_byFile.find(fileName);
    return it == m_byFile.end() ? none : it->second;
}

std::string TVrnkContainer::AbsolutePath(const std::string& path)
{
    if (path.empty() || path.front() == '/')
        return path;
    std::error_code ec;
    std::filesystem::path full = std::filesystem::absolute(path, ec);
    return ec ? path : full.string();
}

std::string TVrnkContainer::NameKey(std::string_view name)
{
    return Cp1251LowerCase(name);
}

uint64_t TVrnkContainer::NameHash(std::string_view name)
{
    const uint64_t h = Fnv1a(name, Cp1251Lower);
    return (h ^ (h >> 29)) | (uint64_t{1} << 63);
}

TVrnkContainer::NameSlot* TVrnkContainer::FindName(std::string_view name) const
{
    if (m_names.empty())
        return nullptr;
    const uint64_t hash = NameHash(name);
    const size_t mask = m_names.size() - 1;
    for (size_t i = hash & mask;; i = (i + 1) & mask) {
        const NameSlot& slot = m_names[i];
        if (!slot.Taken())
            return nullptr;
        if (slot.hash == hash && slot.last && Cp1251SameText(slot.last->Name(), name))
            return const_cast<NameSlot*>(&slot);
    }
}

TVrnkContainer::NameSlot& TVrnkContainer::FindOrAddName(std::string_view name, uint64_t hash)
{
    if (2 * (m_namesTaken + 1) > m_names.size()) {
        // More room; slots whose sections are all gone are left behind. Twice
        // the live names: at most half full after the move and grown again
        // when half full, so a growth doubles the table (a bigger one costs a
        // large folder's load more in fresh memory than it saves in probes).
        size_t live = 0;
        for (const NameSlot& slot : m_names)
            live += slot.last != nullptr;
        size_t size = 1024;
        while (size < 2 * (live + 1))
            size *= 2;
        std::vector<NameSlot> old = std::move(m_names);
        m_names = std::vector<NameSlot>(size);
        m_namesTaken = 0;
        const size_t mask = m_names.size() - 1;
        for (NameSlot& slot : old) {
            if (!slot.last)
                continue;
            size_t i = slot.hash & mask;
            while (m_names[i].Taken())
                i = (i + 1) & mask;
            m_names[i] = slot;
            ++m_namesTaken;
        }
    }
    const size_t mask = m_names.size() - 1;
    NameSlot* reuse = nullptr;
    for (size_t i = hash & mask;; i = (i + 1) & mask) {
        NameSlot& slot = m_names[i];
        if (!slot.Taken()) {
            NameSlot& made = reuse ? *reuse : slot;
            if (!reuse)
                ++m_namesTaken;
            made.hash = hash;
            return made;
        }
        if (!slot.last) {
            if (!reuse)
                reuse = &slot;
        } else if (slot.hash == hash && Cp1251SameText(slot.last->Name(), name)) {
            return slot;
        }
    }
}

int TVrnkContainer::WorkerCount() const
{
    if (AddressSpaceLimited())
        return 1;
    return LoadThreads > 0 ? LoadThreads : std::max(1, QThread::idealThreadCount());
}

template <class Visit>
void TVrnkContainer::ForEachItem(Visit&& visit)
{
    const size_t count = m_items.size();
    constexpr size_t chunk = 256;
    // Below a few thousand sections starting threads costs more than it saves.
    constexpr size_t perHelper = 2048;
    const int helpers = static_cast<int>(std::min<size_t>(WorkerCount() - 1, count / perHelper));
    if (helpers <= 0) {
        for (size_t i = 0; i < count; ++i)
            visit(i);
        return;
    }
    // Chunks of sections go to whoever is free, this thread included, so a
    // helper that does not start leaves nothing undone; the first fault (out
    // of memory) is raised here once every helper stopped.
    std::atomic<size_t> next{0};
    std::exception_ptr fault;
    std::mutex faultMutex;
    auto work = [&] {
        try {
            for (size_t from; (from = next.fetch_add(chunk)) < count;) {
                LoadHelperFaultPoint();
                for (size_t i = from, end = std::min(count, from + chunk); i < end; ++i)
                    visit(i);
            }
        } catch (...) {
            next = count;
            std::lock_guard lock(faultMutex);
            if (!fault)
                fault = std::current_exception();
        }
    };
    {
        TLoadHelpers threads;
        threads.Start(helpers, work);
        work();
    }
    if (fault)
        std::rethrow_exception(fault);
}

template <class Found>
void TVrnkContainer::ForEachListedParent(std::string_view parentsText, Found&& found) const
{
    if (parentsText.empty())
        return;
    thread_local std::vector<std::string> names;  // reused: linking calls this once per section
    DelimitedTextStrict(names, parentsText, ',');
    for (const auto& name : names)
        if (TVRNKItemBase* parent = FindItem(name))
            found(parent);
}

namespace {
// Runs one load; running out of memory ends it with a message that says so,
// naming the file read last when there was one.
template <class Load>
void WithMemoryMessage(const std::string& loadingFile, Load&& load)
{
    try {
        load();
    } catch (const std::bad_alloc&) {
        throw ELoadOutOfMemory(loadingFile.empty() ? std::string("Недостаточно памяти для загрузки папки.")
                                                   : "Недостаточно памяти для загрузки файла " + QuotedPath(loadingFile) + ".");
    }
}
}  // namespace

void TVrnkContainer::LoadFile(const std::string& fileName)
{
    TLoadScope load(*this);
    WithMemoryMessage(m_loadingFile, [&] {
        m_resolver.ClearCache();
        UnlinkAll();
        ParseFile(fileName);
        LinkParents();
        SpecializeItems();
    });
}

void TVrnkContainer::LoadConfigFolder(const std::string& configRoot)
{
    const std::string root = WithSlash(AbsolutePath(configRoot));
    // Linked and specialised after each of the three files: a section keeps the
    // item class it got while a parent of its name was the one found, even when
    // a later file defines that name again without a class.
    TLoadScope load(*this);
    WithMemoryMessage(m_loadingFile, [&] { LoadConfigParts(root); });
}

void TVrnkContainer::LoadConfigParts(const std::string& root)
{
    // The folder listings LoadFile made serve the files after it: one load, one look at each folder.
    LoadFile(root + "system.ltx");
    for (const char* file : {"creatures\\m_army.ltx", "creatures\\m_bandit.ltx"}) {
        const unsigned long long added = m_serial;
        ParseFile(root + file);
        if (m_serial == added)
            continue;  // no section read (a missing file): every link and class stands
        UnlinkAll();
        LinkParents();
        SpecializeItems();
    }
    LoadTradeFolder(root + "misc");
}

namespace {
// The item class of a kind: a new, empty object of it and its type; null for
// kinds without one.
struct ItemClass {
    const std::type_info* type;
    std::unique_ptr<TVRNKItemBase> (*make)(TVrnkContainer* owner);
};
template <class T>
ItemClass ClassOf()
{
    return {&typeid(T), [](TVrnkContainer* owner) -> std::unique_ptr<TVRNKItemBase> { return std::make_unique<T>(owner); }};
}
ItemClass ItemClassOfKind(std::uint8_t kind)
{
    switch (kind) {
    case kindWeapon: return ClassOf<TVRNKItemWeapon>();
    case kindAmmo: return ClassOf<TVRNKItemAmmo>();
    case kindOutfit: return ClassOf<TVRNKItemOutfit>();
    case kindDamages: return ClassOf<TVRNKItemDamages>();
    case kindGrenade: return ClassOf<TVRNKItemGrenade>();
    case kindArtefact: return ClassOf<TVRNKItemArtefact>();
    case kindMonster: return ClassOf<TVRNKItemMonster>();
    default: return {nullptr, nullptr};
    }
}
}  // namespace

std::unique_ptr<TVRNKItemBase> TVrnkContainer::InOwnItemClass(std::unique_ptr<TVRNKItemBase> section)
{
    const ItemClass cls = section->Kind ? ItemClassOfKind(section->Kind) : ItemClass{nullptr, nullptr};
    const TVRNKItemBase& read = *section;
    if (!cls.type || *cls.type == typeid(read))
        return section;
    std::unique_ptr<TVRNKItemBase> made = cls.make(section->Owner);
    made->TakeOver(*section);
    return made;
}

void TVrnkContainer::SpecializeItems()
{
    std::unordered_map<TVRNKItemBase*, TVRNKItemBase*> replaced;
    std::vector<std::unique_ptr<TVRNKItemBase>> retired;
    // Every kind is decided before any section hands its content over, since
    // kinds come through parents that are replaced themselves. Working out a
    // kind only reads, so the sections are looked at side by side.
    std::vector<ItemClass> classes(m_items.size(), ItemClass{nullptr, nullptr});
    ForEachItem([&](size_t i) {
        const TVRNKItemBase& item = *m_items[i].item;
        const ItemClass cls = ItemClassOfKind(item.GetKind());
        if (cls.type && *cls.type != typeid(item))
            classes[i] = cls;
    });
    for (size_t i = 0; i < m_items.size(); ++i) {
        const ItemClass& cls = classes[i];
        if (!cls.type)
            continue;
        Entry& e = m_items[i];
        TVRNKItemBase* item = e.item.get();
        std::unique_ptr<TVRNKItemBase> fresh = cls.make(this);
        TakeIn(*fresh);
        Retire(item);
        fresh->TakeOver(*item);
        fresh->m_inContainer = true;
        fresh->m_fileKey = item->m_fileKey;
        item->m_fileKey = nullptr;
        if (fresh->IsModified())
            m_changed.insert(fresh.get());
        replaced.emplace(item, fresh.get());
        retired.push_back(std::move(e.item));
        e.item = std::move(fresh);
    }
    if (replaced.empty())
        return;
    // One pass re-points every reference the container keeps; the caller
    // hears of each replacement before the old object goes.
    auto repoint = [&](TVRNKItemBase* p) {
        auto it = replaced.find(p);
        return it == replaced.end() ? p : it->second;
    };
    ForEachItem([&](size_t i) {
        for (TVRNKItemBase*& p : m_items[i].item->m_parents)
            p = repoint(p);
    });
    for (NameSlot& slot : m_names) {
        if (!slot.last)
            continue;
        slot.last = repoint(slot.last);
    }
    for (auto& [name, older] : m_older)
        for (auto& p : older)
            p = repoint(p);
    for (auto& [file, sections] : m_byFile)
        for (auto& p : sections)
            p = repoint(p);
    if (m_reloadTarget)
        m_reloadTarget = repoint(m_reloadTarget);
    if (OnItemReplaced)
        for (const auto& old : retired)
            OnItemReplaced(old.get(), repoint(old.get()));
    for (auto& old : retired)
        old->ClearParents();
}

void TVrnkContainer::UnlinkAll()
{
    for (auto& e : m_items) {
        e.item->ClearParents();
        e.item->HasHeirs = false;
    }
}

void TVrnkContainer::LinkParents()
{
    m_loadingFile.clear();
    if (OnLoadFile)
        OnLoadFile(this, "Связывание объектов", TLoadStep::Linking);
    // Each section's parents follow its own list and nothing else changes
    // while they are looked up, so the sections are linked side by side; the
    // parents learn of their heirs afterwards.
    ForEachItem([this](size_t i) {
        TVRNKItemBase& item = *m_items[i].item;
        ForEachListedParent(item.ParentsText, [&](TVRNKItemBase* parent) {
            if (parent != &item && !item.HasParent(parent))
                item.m_parents.push_back(parent);
        });
    });
    for (auto& e : m_items)
        for (TVRNKItemBase* parent : e.item->m_parents)
            parent->HasHeirs = true;
}

void TVrnkContainer::ReloadItem(TVRNKItemBase* item)
{
    if (!item)
        return;
    struct Reset {
        TVrnkContainer* c;
        ~Reset() { c->m_reloadTarget = nullptr; }
    } reset{this};
    m_reloadTarget = item;
    std::string fileName = item->FileName;
    if (item->Grammar == TLtxGrammar::Trade)
        LoadTradeFile(fileName);
    else
        LoadFile(fileName);
}

TVRNKItemBase* TVrnkContainer::AddItem(std::unique_ptr<TVRNKItemBase> item)
{
    NameSlot& slot = FindOrAddName(item->Name());
    return AddToName(slot, std::move(item));
}

TVRNKItemBase* TVrnkContainer::AddNewSection(const TVRNKItemBase& like, const std::string& name,
                                             const std::string& parentsText, bool ownValues)
{
    if (name.empty() || FindItem(name))
        return nullptr;
    // A clone is marked new: no lines yet, every own value to be written.
    std::unique_ptr<TVRNKItemBase> made = like.Clone();
    made->SetName(name);
    if (!ownValues)
        made->ClearValues();
    made->HasHeirs = false;
    made->ClearParents();
    // A trader file's header cannot name parents: such a section has none,
    // as it will have when its file is read again.
    made->ParentsText = made->Grammar == TLtxGrammar::Trade ? std::string() : parentsText;
    ForEachListedParent(made->ParentsText, [&](TVRNKItemBase* parent) { made->AddParent(parent); });
    TVRNKItemBase* item = AddItem(std::move(made));
    NoteChanged(item);
    return item;
}

TVRNKItemBase* TVrnkContainer::AddToName(NameSlot& slot, std::unique_ptr<TVRNKItemBase> item, bool asRead)
{
    TVRNKItemBase* raw = item.get();
    if (slot.last)
        m_older[NameKey(raw->Name())].push_back(slot.last);
    slot.last = raw;
    TakeIn(*raw);
    Entry entry{std::move(item), ++m_serial};
    if (m_loadDepth > 0) {
        m_items.push_back(std::move(entry));
        m_sorted = false;
    } else {
        m_items.insert(std::upper_bound(m_items.begin(), m_items.end(), entry, InNameOrder), std::move(entry));
    }
    IndexByFile(raw);
    raw->m_inContainer = true;
    if (!asRead && raw->IsModified())
        m_changed.insert(raw);
    return raw;
}

TVRNKItemBase* TVrnkContainer::FindItem(std::string_view name) const
{
    if (name.empty())
        return nullptr;
    const NameSlot* slot = FindName(name);
    return slot ? slot->last : nullptr;
}

void TVrnkContainer::TakeIn(TVRNKItemBase& item) const
{
    if (auto* ammo = dynamic_cast<TVRNKItemAmmo*>(&item))
        ammo->CountArmourPiercing(m_configsLayout);
}

bool TVrnkContainer::InNameOrder(const Entry& a, const Entry& b) noexcept
{
    // The lower-case names compared byte by byte as unsigned, a name before
    // the longer ones it begins; of one name, the later added first.
    const std::string& x = a.item->Name();
    const std::string& y = b.item->Name();
    const size_t common = std::min(x.size(), y.size());
    for (size_t i = 0; i < common; ++i) {
        const auto cx = static_cast<unsigned char>(Cp1251Lower(x[i]));
        const auto cy = static_cast<unsigned char>(Cp1251Lower(y[i]));
        if (cx != cy)
            return cx < cy;
    }
    if (x.size() != y.size())
        return x.size() < y.size();
    return a.serial > b.serial;
}

void TVrnkContainer::SortItems() noexcept
{
    if (m_sorted)
        return;
    try {
        // The first sixteen bytes of each lower-case name, read as two
        // big-endian numbers, settle almost every comparison without looking
        // at the sections themselves; a big folder holds tens of thousands.
        // Every allocation comes before the first entry moves.
        struct Key {
            uint64_t high, low;
            size_t index;
        };
        std::vector<Key> keys;
        keys.reserve(m_items.size());
        for (size_t i = 0; i < m_items.size(); ++i) {
            const std::string& name = m_items[i].item->Name();
            auto word = [&name](size_t from) {
                uint64_t w = 0;
                for (size_t b = from; b < from + 8; ++b)
                    w = w << 8 | (b < name.size() ? static_cast<unsigned char>(Cp1251Lower(name[b])) : 0u);
                return w;
            };
            keys.push_back({word(0), word(8), i});
        }
        std::sort(keys.begin(), keys.end(), [this](const Key& a, const Key& b) {
            if (a.high != b.high)
                return a.high < b.high;
            if (a.low != b.low)
                return a.low < b.low;
            return InNameOrder(m_items[a.index], m_items[b.index]);
        });
        // The entry at place i comes from keys[i].index: each cycle of the
        // permutation is followed once, in place.
        constexpr size_t moved = static_cast<size_t>(-1);
        for (size_t i = 0; i < keys.size(); ++i) {
            if (keys[i].index == moved || keys[i].index == i)
                continue;
            Entry held = std::move(m_items[i]);
            for (size_t at = i;;) {
                const size_t from = keys[at].index;
                keys[at].index = moved;
                if (from == i) {
                    m_items[at] = std::move(held);
                    break;
                }
                m_items[at] = std::move(m_items[from]);
                at = from;
            }
        }
    } catch (const std::bad_alloc&) {
        // No memory for the keys: compared in place, more slowly.
        std::sort(m_items.begin(), m_items.end(), InNameOrder);
    }
    m_sorted = true;
}

TVRNKItemBase* TVrnkContainer::GetItem(int index) const
{
    return m_items.at(static_cast<size_t>(index)).item.get();
}

void TVrnkContainer::RemoveItem(TVRNKItemBase* item)
{
    // From the back: a load that reads a file again replaces the sections it added last.
    const auto found = std::find_if(m_items.rbegin(), m_items.rend(), [item](const Entry& e) { return e.item.get() == item; });
    if (found == m_items.rend())
        return;
    const auto it = std::prev(found.base());
    Retire(item);
    UnindexByFile(item);
    if (NameSlot* slot = FindName(item->Name())) {
        const auto older = m_older.empty() ? m_older.end() : m_older.find(NameKey(item->Name()));
        if (slot->last == item) {
            slot->last = nullptr;
            if (older != m_older.end()) {
                slot->last = older->second.back();
                older->second.pop_back();
            }
        } else if (older != m_older.end()) {
            std::erase(older->second, item);
        }
        if (older != m_older.end() && older->second.empty())
            m_older.erase(older);
    }
    // No section may keep pointing at a freed one; only a section that is
    // some section's parent has heirs to look through.
    if (item->HasHeirs)
        for (auto& e : m_items)
            e.item->RemoveParent(item);
    m_items.erase(it);
}

void TVrnkContainer::DeleteItem(TVRNKItemBase* item)
{
    if (!item || item->HasHeirs)
        return;
    auto owned = std::find_if(m_items.begin(), m_items.end(), [item](const Entry& e) { return e.item.get() == item; });
    if (owned == m_items.end())
        return;
    std::vector<TVRNKItemBase*> parents;
    for (int i = 0; i < item->ParentCount(); ++i)
        parents.push_back(item->GetParent(i));
    RemoveFromTraders(item);
    RemoveItem(item);
    for (TVRNKItemBase* parent : parents)
        parent->HasHeirs = std::any_of(m_items.begin(), m_items.end(),
                                       [parent](const Entry& e) { return e.item->HasParent(parent); });
}

void TVrnkContainer::UncheckAll()
{
    for (auto& e : m_items)
        e.item->Checked = false;
}

void TVrnkContainer::SelectParam(const std::string& name)
{
    if (!name.empty() && std::find(SelectedParams.begin(), SelectedParams.end(), name) == SelectedParams.end())
        SelectedParams.push_back(name);
}

bool TVrnkContainer::IsModified() const
{
    if (IconSheet && IconSheet->Modified())
        return true;
    return std::any_of(m_changed.begin(), m_changed.end(), [](const TVRNKItemBase* s) { return s->IsModified(); });
}
