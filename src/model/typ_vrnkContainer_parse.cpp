// Reading ".ltx" files: sections of "key = value ; comment" lines with parent
// lists in their headers and "#include" lines naming further files.
//
// A load reads ahead: while the loading thread adds the sections of one file
// to the container, helper threads read and split the files its includes
// name, and the files those include. The loading thread still walks the
// includes in their order and adds every section itself, so the container
// ends up exactly as a load on one thread leaves it; a file read ahead only
// saves the loading thread the reading and splitting.
#include "model/typ_vrnkContainer.h"

#include "model/const_vrnkEditor.h"
#include "model/proc_ltxLine.h"
#include "platform/cp1251.h"
#include "platform/threadLease.h"
#include "support/FileNames.h"

#include "model/typ_loadHelpers.h"

#include <algorithm>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <set>

namespace {

// Splits one file into sections: `onSection` gets each finished section and
// `onInclude` each "#include" (the folder of the file and the name as
// written), in the order a reader meets them. A section is finished by the
// next header or the end of the file, so an include inside a section's lines
// comes before that section.
template <class OnSection, class OnInclude>
void SplitSections(TStringFile& file, TVrnkContainer* owner, OnSection&& onSection, OnInclude&& onInclude)
{
    std::string lowerName = Cp1251LowerCase(file.FileName());
    std::replace(lowerName.begin(), lowerName.end(), '/', '\\');
    const bool damages = lowerName.find("\\creatures\\damages.ltx") != std::string::npos;
    const bool weathers = lowerName.find("\\weathers\\environment.ltx") != std::string::npos;

    std::unique_ptr<TVRNKItemBase> open;
    // The open section's key lines, handed over when it is finished; the
    // entries keep their room from section to section and from file to file
    // of this thread (one list per level of includes being split).
    TThreadLease<std::vector<TLoadedValue>> lease;
    std::vector<TLoadedValue>& pending = *lease;
    size_t pendingCount = 0;

    auto finishSection = [&] {
        if (!open)
            return;
        std::unique_ptr<TVRNKItemBase> section = std::move(open);
        section->SetLoadedValues(pending, pendingCount);
        pendingCount = 0;
        if (damages) {
            section->Kind = kindDamages;
        } else if (section->Kind == 0) {
            if ((weathers && Cp1251SameText(section->Name(), "weathers")) ||
                Cp1251SameText(section->Name(), "weather_effects"))
                section->Kind = kindWeather;
        }
        section->FileName = file.FileName();
        onSection(std::move(section));
    };

    std::string comment, code;
    while (!file.Eof()) {
        const std::string_view line = file.ReadTrimmedLineView();
        const TLtxLine kind = LtxLineKind(line);
        if (kind == TLtxLine::Skipped)
            continue;

        if (kind == TLtxLine::Include) {
            // A comment after the name is not part of it.
            SplitComment(line.substr(8), comment, code);
            onInclude(std::string(FolderOfPath(file.FileName())) + TrimQuotes(code));
            continue;
        }

        if (kind == TLtxLine::Header) {
            finishSection();
            const std::optional<TLtxHeader> header = LtxHeader(line);
            if (!header)
                continue;
            open = std::make_unique<TVRNKItemBase>(owner);
            open->SetHeaderLine(file.LineNo());
            open->SetName(std::string(header->Name));
            SplitComment(TrimBlanks(header->Rest), comment, code);
            open->ParentsText = Trim(code);
            continue;
        }

        if (!open)
            continue;
        if (pendingCount == pending.size())
            pending.emplace_back();
        TLoadedValue& entry = pending[pendingCount];
        entry.HasEquals = ParseKeyValue(line, entry.Key, entry.Comment, entry.Value);
        if (entry.Key == "class") {
            open->SectionClass = UpperCaseLatin(entry.Value);
            open->Kind = ClassToKind(entry.Value);
            continue;
        }
        if (entry.Key.empty())
            continue;
        entry.Line = file.LineNo();
        ++pendingCount;
    }
    finishSection();
}

// One file as it was read: its sections and includes in file order.
struct TReadFile {
    struct Step {
        std::unique_ptr<TVRNKItemBase> section;  // null for an include
        uint64_t nameHash = 0;                   // the section's NameHash
        std::string include;                     // the real path the include names
    };
    std::vector<Step> steps;
    TReadBudget::TFileFacts facts;  // what the file was when it was read
    bool read = false;  // false: the loading thread reads the file itself
};

}  // namespace

// Files read and split ahead of the loading thread by helper threads. The
// loading thread alone charges the read bound, in its own order, so a load
// ends the same way whatever the helpers did. A helper only reads a file
// nobody claimed yet; it stops while the files it read and nobody took
// hold HeldCap bytes, and for good once its own reading would pass the
// bound's rule. The loading thread takes a file a helper finished, reads
// any file nobody claimed itself, and while a helper still reads the file it
// needs, reads the next unclaimed files in its order: no file waits for a
// helper that has not started, and the loading thread sleeps only when every
// file is claimed. Helpers sleep while there is nothing to read and are
// woken one for each file offered.
class TVrnkContainer::TLoadAhead {
public:
    explicit TLoadAhead(TVrnkContainer& owner) : m_owner(owner) {}
    ~TLoadAhead()
    {
        {
            std::lock_guard lock(m_mutex);
            m_stop = true;
        }
        m_wake.notify_all();
        m_helpers.Join();
    }
    TLoadAhead(const TLoadAhead&) = delete;
    TLoadAhead& operator=(const TLoadAhead&) = delete;

    // The file as a helper read it; false when the loading thread must read
    // it itself (nobody read it, it comes again, or the helper failed).
    bool Take(const std::string& path, TReadFile& out)
    {
        std::unique_lock lock(m_mutex);
        auto it = m_files.find(path);
        if (it == m_files.end())
            return false;
        TEntry& e = it->second;
        if (e.state == TState::Queued || e.state == TState::Taken) {
            if (e.state == TState::Queued)
                m_queue.erase(&*it);
            e.state = TState::Taken;
            return false;
        }
        // While a helper reads it, the loading thread reads the files that
        // come after it rather than sleep.
        while (e.state != TState::Done) {
            if (ReadNext(lock))
                continue;
            m_loaderWaits = true;
            m_done.wait(lock, [&] { return e.state == TState::Done; });
            m_loaderWaits = false;
        }
        out = std::move(e.file);
        e.file = TReadFile();
        e.state = TState::Taken;
        m_held -= e.held;
        // The room the file took lets one sleeping helper read one more.
        const bool wake = m_held < HeldCap && m_idle > 0 && !m_queue.empty();
        lock.unlock();
        if (wake)
            m_wake.notify_one();
        StartHelpers();
        return out.read;
    }

    // Reads the file on the loading thread, its includes handed to the helpers.
    void ReadHere(const std::string& path, const TReadBudget::TFileFacts& facts, TReadFile& out)
    {
        std::vector<uint32_t> order;
        {
            std::lock_guard lock(m_mutex);
            if (m_spec.Fits(facts))
                m_spec.Charge(path, facts);
            if (auto it = m_files.find(path); it != m_files.end())
                order = it->second.order;
        }
        Split(path, order, out);
        StartHelpers();
    }

private:
    enum class TState { Queued, Reading, Done, Taken };
    struct TEntry {
        TState state = TState::Queued;
        uint64_t held = 0;  // bytes charged to m_held while the file waits to be taken
        TReadFile file;
        // Where the loading thread meets the file: the include's place in
        // each file on the way to it. Files in this order are files in the
        // order the loading thread takes them.
        std::vector<uint32_t> order;
    };
    using TNode = std::pair<const std::string, TEntry>;
    struct TFirstTaken {
        bool operator()(const TNode* a, const TNode* b) const
        {
            if (a->second.order != b->second.order)
                return a->second.order < b->second.order;
            return a < b;
        }
    };
    // A few MiB: enough to keep the helpers busy, little beside a folder's sections.
    static constexpr uint64_t HeldCap = 4u << 20;
    // Files waiting to be read that make starting the helpers worth it: a
    // folder of a few files is read sooner without them.
    static constexpr size_t StartAt = 16;

    // On the loading thread: the helpers, once enough files wait for them.
    void StartHelpers()
    {
        if (m_helpersTried)
            return;
        {
            std::lock_guard lock(m_mutex);
            if (m_queue.size() < StartAt)
                return;
        }
        m_helpersTried = true;
        m_helpers.Start(m_owner.WorkerCount() - 1, [this] { Help(); });
    }

    // Splits the file into steps and offers its includes to the helpers.
    // `order`: where the loading thread meets the file.
    void Split(const std::string& path, const std::vector<uint32_t>& order, TReadFile& out)
    {
        TStringFile file(path, TStringFile::fmOpenRead);
        size_t includes = 0;
        SplitSections(
            file, &m_owner,
            [&](std::unique_ptr<TVRNKItemBase> section) {
                LoadHelperFaultPoint();
                const uint64_t hash = NameHash(section->Name());
                out.steps.push_back({InOwnItemClass(std::move(section)), hash, {}});
            },
            [&](const std::string& include) {
                LoadHelperFaultPoint();
                out.steps.push_back({nullptr, 0, m_owner.m_resolver.Resolve(AbsolutePath(include))});
                ++includes;
            });
        if (includes == 0)
            return;
        size_t wake = 0;
        {
            std::lock_guard lock(m_mutex);
            uint32_t place = 0;
            size_t queued = 0;
            for (const auto& step : out.steps) {
                if (step.section)
                    continue;
                auto [it, added] = m_files.try_emplace(step.include);
                if (added) {
                    it->second.order.reserve(order.size() + 1);
                    it->second.order = order;
                    it->second.order.push_back(place);
                    m_queue.insert(&*it);
                    ++queued;
                }
                ++place;
            }
            // Only helpers that sleep need a call, one for each new file.
            if (m_held < HeldCap)
                wake = std::min(queued, m_idle);
        }
        for (; wake > 0; --wake)
            m_wake.notify_one();
    }

    // Reads and splits the first file nobody claimed, the lock released
    // meanwhile; false when there is none to read now. A fault (out of memory)
    // stops the reading ahead and leaves the file to the loading thread,
    // which reads it again in its turn and meets the fault itself.
    bool ReadNext(std::unique_lock<std::mutex>& lock)
    {
        if (m_stop || m_queue.empty() || m_held >= HeldCap)
            return false;
        TNode* node = *m_queue.begin();
        m_queue.erase(m_queue.begin());
        TEntry& e = node->second;
        e.state = TState::Reading;
        try {
            lock.unlock();
            LoadHelperFaultPoint();
            // A pipe or a device is left to the loading thread, which skips it.
            std::optional<TReadBudget::TFileFacts> facts = TReadBudget::RegularFile(node->first);
            lock.lock();
            if (facts && !m_spec.Fits(*facts)) {
                m_stop = true;  // reading on would pass what the load may read
            } else if (facts) {
                m_spec.Charge(node->first, *facts);
                e.held = facts->Size + TReadBudget::OpenCost;
                m_held += e.held;
                lock.unlock();
                Split(node->first, e.order, e.file);
                e.file.facts = std::move(*facts);
                e.file.read = true;
                lock.lock();
            }
        } catch (...) {
            if (!lock.owns_lock())
                lock.lock();
            m_stop = true;
            e.file = TReadFile();
        }
        e.state = TState::Done;
        if (m_loaderWaits)
            m_done.notify_all();
        return true;
    }

    // A helper's loop, until the load ends or a fault stops the reading ahead.
    void Help()
    {
        {
            std::unique_lock lock(m_mutex);
            for (;;) {
                if (!(m_stop || (!m_queue.empty() && m_held < HeldCap))) {
                    ++m_idle;
                    m_wake.wait(lock, [&] { return m_stop || (!m_queue.empty() && m_held < HeldCap); });
                    --m_idle;
                }
                if (m_stop)
                    break;
                ReadNext(lock);
            }
        }
        m_done.notify_all();
        m_wake.notify_all();
    }

    TVrnkContainer& m_owner;
    std::mutex m_mutex;
    std::condition_variable m_wake;  // for the helpers: files to read, room, or stop
    std::condition_variable m_done;  // for the loading thread: a file read
    bool m_stop = false;
    // Each file by its real path, once; the queue holds those nobody claimed
    // yet, the one the loading thread takes first at its front, so helpers
    // read in the loading thread's order, at most HeldCap ahead of it.
    std::unordered_map<std::string, TEntry> m_files;
    std::set<TNode*, TFirstTaken> m_queue;
    uint64_t m_held = 0;
    TReadBudget m_spec;  // the bound's rule over every file read by anyone, each path once
    size_t m_idle = 0;           // helpers asleep on m_wake
    bool m_loaderWaits = false;  // the loading thread sleeps on m_done
    bool m_helpersTried = false;  // loading thread only
    TLoadHelpers m_helpers;      // loading thread only
};

void TVrnkContainer::ParseFile(const std::string& fileName)
{
    // The outermost read of a load starts the reading ahead; a reload reads
    // the one file on this thread.
    std::unique_ptr<TLoadAhead> ahead;
    if (!m_ahead && !m_reloadTarget && WorkerCount() != 1)
        ahead = std::make_unique<TLoadAhead>(*this);
    struct EndAhead {
        TVrnkContainer& c;
        std::unique_ptr<TLoadAhead>& ahead;
        ~EndAhead()
        {
            if (ahead) {
                c.m_ahead = nullptr;
                ahead.reset();
            }
        }
    } endAhead{*this, ahead};
    if (ahead)
        m_ahead = ahead.get();

    ReadFileAt(m_resolver.Resolve(AbsolutePath(fileName)));
}

void TVrnkContainer::ReadFileAt(const std::string& path)
{
    const TChainEntry chain(m_openFiles, path);
    if (!chain.Entered())
        return;
    // Includes that fan out would read the same files over and over. A
    // folder, device or pipe named by an include is skipped like a missing file.
    TLoadScope load(*this);
    m_loadingFile = path;
    if (!m_ahead) {
        if (!m_readBudget.ChargeRegularFile(path))
            return;
        if (OnLoadFile)
            OnLoadFile(this, path, TLoadStep::ReadFile);
        // On the heap: its read buffer would otherwise sit on the stack once per
        // level of a deep include chain.
        auto file = std::make_unique<TStringFile>(path, TStringFile::fmOpenRead);
        ParseLines(*file);
        return;
    }
    TReadFile read;
    if (m_ahead->Take(path, read)) {
        // Charged as the helper found the file.
        m_readBudget.Charge(path, std::move(read.facts));
        if (OnLoadFile)
            OnLoadFile(this, path, TLoadStep::ReadFile);
    } else {
        std::optional<TReadBudget::TFileFacts> facts = TReadBudget::RegularFile(path);
        if (!facts)
            return;
        m_readBudget.Charge(path, *facts);
        if (OnLoadFile)
            OnLoadFile(this, path, TLoadStep::ReadFile);
        m_ahead->ReadHere(path, *facts, read);
    }
    for (auto& step : read.steps) {
        if (step.section)
            AddReadSection(std::move(step.section), step.nameHash);
        else
            ReadFileAt(step.include);
    }
}

void TVrnkContainer::ParseLines(TStringFile& file)
{
    SplitSections(
        file, this,
        [this](std::unique_ptr<TVRNKItemBase> section) {
            if (m_reloadTarget)
                MergeIntoReloadTarget(*section);
            else
                AddReadSection(InOwnItemClass(std::move(section)));
        },
        [this](const std::string& include) { ParseFile(include); });
}

bool TVrnkContainer::MergeIntoReloadTarget(const TVRNKItemBase& read)
{
    // Matched by name and file, not by kind: a section that inherits its class
    // has no kind of its own while it is read.
    if (!Cp1251SameText(m_reloadTarget->Name(), read.Name()) || m_reloadTarget->FileName != read.FileName)
        return false;
    m_reloadTarget->CopyValues(read);
    m_reloadTarget->ClearDeleted();
    m_reloadTarget->SetHeaderLine(read.HeaderLine());
    return true;
}

void TVrnkContainer::AddReadSection(std::unique_ptr<TVRNKItemBase> section, uint64_t nameHash)
{
    // One look-up of the name: a section defined twice in one file keeps its
    // second definition only.
    NameSlot& slot = FindOrAddName(section->Name(), nameHash);
    if (slot.last && slot.last->FileName == section->FileName)
        RemoveItem(slot.last);
    AddToName(slot, std::move(section), true);
}
