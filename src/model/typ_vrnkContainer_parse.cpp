// Reading ".ltx" files: sections of "key = value ; comment" lines with parent
// lists in their headers and "#include" lines naming further files; trader
// files by the same reader, in their own grammar.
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
#include "model/typ_vrnkItemSpecial.h"
#include "platform/cp1251.h"
#include "platform/threadLease.h"
#include "support/FileNames.h"

#include "model/typ_loadHelpers.h"

#include <algorithm>
#include <condition_variable>
#include <exception>
#include <mutex>
#include <optional>

namespace {

// The section a trader file's header opens: "trader" names the traders'
// section, any other name a list.
std::unique_ptr<TVRNKItemBase> NewTradeSection(TVrnkContainer* owner, std::string_view name)
{
    if (name != "trader")
        return std::make_unique<TVRNKItemTrade>(owner);
    auto section = std::make_unique<TVRNKItemBase>(owner);
    section->Kind = kindTrade;
    return section;
}

}  // namespace

// One file as it was read: its sections, key lines and includes in the order
// a reader meets them.
struct TVrnkContainer::TReadFile {
    enum class TKind : uint8_t {
        // A section of the general grammar, whole: it is handed over once its
        // lines end, so an include among its lines comes before it.
        Section,
        // A trader file's header with the key lines up to the next include or
        // header; `section` is null for a header that opens none.
        Header,
        // A trader file's key lines before its first header or after an
        // include, as the values of a section of no name: they go on into the
        // open section, which may come from the file that included this one.
        Lines,
        Include,
    };
    struct Step {
        TKind kind = TKind::Section;
        int line = 0;  // an include's line
        std::unique_ptr<TVRNKItemBase> section;
        uint64_t nameHash = 0;  // the section's NameHash
        std::string include;    // the real path an include names
    };
    std::vector<Step> steps;
    TReadBudget::TFileFacts facts;  // what the file was when a helper read it
    bool read = false;              // false: the loading thread reads the file itself
};

void TVrnkContainer::ParseLines(TStringFile& file, TLtxGrammar grammar, const std::string& includeFolder,
                                TReadFile& out)
{
    const bool trade = grammar == TLtxGrammar::Trade;
    std::string lowerName = Cp1251LowerCase(file.FileName());
    std::replace(lowerName.begin(), lowerName.end(), '/', '\\');
    const bool damages = !trade && lowerName.find("\\creatures\\damages.ltx") != std::string::npos;
    const bool weathers = !trade && lowerName.find("\\weathers\\environment.ltx") != std::string::npos;
    // A section to merge into a reload target stays as it was read.
    const bool ownClass = !trade && !m_reloadTarget;
    const std::string folder = includeFolder.empty() ? std::string(FolderOfPath(file.FileName())) : includeFolder;

    // The lines being gathered: a section's, or a trader file's lines that
    // go on into the open section. They are handed over together once they
    // end; the entries keep their room from section to section and from
    // file to file of this thread.
    std::unique_ptr<TVRNKItemBase> open;
    TReadFile::TKind openKind = TReadFile::TKind::Section;
    TThreadLease<std::vector<TLoadedValue>> lease;
    std::vector<TLoadedValue>& pending = *lease;
    size_t pendingCount = 0;

    auto finish = [&] {
        if (!open)
            return;
        std::unique_ptr<TVRNKItemBase> section = std::move(open);
        section->SetLoadedValues(pending, pendingCount);
        pendingCount = 0;
        if (damages) {
            section->Kind = kindDamages;
        } else if (!trade && section->Kind == 0) {
            if ((weathers && Cp1251SameText(section->Name(), "weathers")) ||
                Cp1251SameText(section->Name(), "weather_effects"))
                section->Kind = kindWeather;
        }
        LoadHelperFaultPoint();
        const uint64_t hash = openKind == TReadFile::TKind::Lines ? 0 : NameHash(section->Name());
        std::unique_ptr<TVRNKItemBase> made = ownClass ? InOwnItemClass(std::move(section)) : std::move(section);
        TReadFile::Step& step = out.steps.emplace_back();
        step.kind = openKind;
        step.section = std::move(made);
        step.nameHash = hash;
    };

    std::string comment, code;
    while (!file.Eof()) {
        const std::string_view line = file.ReadTrimmedLineView();
        const TLtxLine kind = LtxLineKind(line, grammar);
        if (kind == TLtxLine::Skipped)
            continue;

        if (kind == TLtxLine::Include) {
            // A trader file's lines after an include are another piece.
            if (trade)
                finish();
            LoadHelperFaultPoint();
            std::string included = m_resolver.Resolve(AbsolutePath(folder + LtxIncludeName(line)));
            TReadFile::Step& step = out.steps.emplace_back();
            step.kind = TReadFile::TKind::Include;
            step.include = std::move(included);
            step.line = file.LineNo();
            continue;
        }

        if (kind == TLtxLine::Header) {
            finish();
            const std::optional<TLtxHeader> header = LtxHeader(line);
            if (!header) {
                // A header closes the open section even when it opens none.
                if (trade)
                    out.steps.emplace_back().kind = TReadFile::TKind::Header;
                continue;
            }
            open = trade ? NewTradeSection(this, header->Name) : std::make_unique<TVRNKItemBase>(this);
            openKind = trade ? TReadFile::TKind::Header : TReadFile::TKind::Section;
            open->SetHeaderLine(file.LineNo());
            open->SetName(std::string(header->Name));
            open->FileName = file.FileName();
            open->Grammar = grammar;
            // A trader file's header names no parents.
            if (!trade) {
                SplitComment(TrimBlanks(header->Rest), comment, code);
                open->ParentsText = Trim(code);
            }
            continue;
        }

        if (!open) {
            if (!trade)
                continue;
            open = std::make_unique<TVRNKItemBase>(this);
            openKind = TReadFile::TKind::Lines;
        }
        if (pendingCount == pending.size())
            pending.emplace_back();
        TLoadedValue& entry = pending[pendingCount];
        entry.HasEquals = ParseKeyValue(line, entry.Key, entry.Comment, entry.Value);
        if (!trade && entry.Key == "class") {
            open->SectionClass = UpperCaseLatin(entry.Value);
            open->Kind = ClassToKind(entry.Value);
            continue;
        }
        if (entry.Key.empty())
            continue;
        entry.Line = file.LineNo();
        ++pendingCount;
    }
    finish();
}

void TVrnkContainer::SplitFile(const std::string& path, TLtxGrammar grammar, const std::string& includeFolder,
                               TReadFile& out)
{
    TStringFile file(path, TStringFile::fmOpenRead);
    ParseLines(file, grammar, includeFolder, out);
}

// Files read and split ahead of the loading thread by helper threads.
//
// The loading thread walks the includes in their order, as on one thread,
// and is the only one to charge the load's read bound, to add sections and
// to fire OnLoadFile. Each file it meets it takes from here: read by a
// helper (Done), or else it reads the file itself (ReadHere); a file a
// helper is still reading it waits for, reading the next unclaimed files
// meanwhile, so it sleeps only while every file is claimed.
//
// A file is offered once, when the first split of a file that includes it
// ends (within MaxIncludeDepth). Offered files wait in m_order, in the order
// the loading thread will meet them: the includes of a file split here go
// where that file stands, or at the front when the loading thread split it.
// A helper claims the first waiting file (Queued -> Reading), reads it
// outside the lock and marks it Done; the loading thread moves a file to
// Taken when it takes it or meets it first. A file read again later, or that
// fails, the loading thread reads itself. A file the loading thread meets
// that nobody offered (the top file) is Taken from then on, so every file
// on its chain is: an include cycle that leads back to one offers nothing,
// and every file a helper reads is one the loading thread will take.
//
// Only as many helpers start as the files the process may still open allow
// beside the loading thread's own, so a helper never takes a descriptor the
// loading thread then lacks; a helper's failure is never the load's.
//
// Helpers start no file while HeldCap bytes wait that nobody took yet (so
// at most HeldCap and one file per helper wait), and stop for good once
// their reading would pass the bound's rule (m_aheadBudget) or a read
// fails. They sleep on m_helperWake while nothing can be read and are woken
// one for each file offered or taken, all at the end; the loading thread
// sleeps on m_loaderWake and is woken by each file Done.
class TVrnkContainer::TLoadAhead {
public:
    explicit TLoadAhead(TVrnkContainer& owner) : m_owner(owner)
    {
        m_order.state = TState::Taken;
        m_order.prev = m_order.next = &m_order;
    }
    ~TLoadAhead()
    {
        {
            std::lock_guard lock(m_mutex);
            m_stop = true;
        }
        m_helperWake.notify_all();
        m_helpers.Join();
    }
    TLoadAhead(const TLoadAhead&) = delete;
    TLoadAhead& operator=(const TLoadAhead&) = delete;

    // The file as a helper read it; false when the loading thread must read
    // it itself (nobody read it, it comes again, or the helper failed).
    bool Take(const std::string& path, TReadFile& out)
    {
        std::unique_lock lock(m_mutex);
        auto [it, added] = m_files.try_emplace(path);
        TEntry& e = it->second;
        if (added) {
            e.state = TState::Taken;
            e.path = &it->first;
            return false;
        }
        if (e.state == TState::Queued || e.state == TState::Taken) {
            PassOver(e);
            return false;
        }
        // While a helper reads it, the loading thread reads the files that
        // come after it rather than sleep.
        while (e.state != TState::Done) {
            if (ReadNext(lock))
                continue;
            m_loaderAsleep = true;
            m_loaderWake.wait(lock, [&] { return e.state == TState::Done; });
            m_loaderAsleep = false;
        }
        out = std::move(e.file);
        e.file = TReadFile();
        e.state = TState::Taken;
        m_heldBytes -= e.held;
        // The room the file took lets one sleeping helper read one more.
        const bool wake = m_heldBytes < HeldCap && m_helpersAsleep > 0 && m_queued > 0;
        lock.unlock();
        if (wake)
            m_helperWake.notify_one();
        StartHelpers();
        return out.read;
    }

    // At the end of a load, the bytes of files read ahead that nobody took.
    uint64_t HeldBytes()
    {
        std::lock_guard lock(m_mutex);
        return m_heldBytes;
    }

    // Reads the file on the loading thread, its includes offered to the helpers.
    void ReadHere(const std::string& path, const TReadBudget::TFileFacts& facts, TReadFile& out)
    {
        {
            std::lock_guard lock(m_mutex);
            if (m_aheadBudget.Fits(facts))
                m_aheadBudget.Charge(path, facts);
        }
        Split(path, m_owner.m_openFiles.size(), &m_order, out);
        StartHelpers();
    }

private:
    enum class TState { Queued, Reading, Done, Taken };
    struct TEntry {
        TState state = TState::Queued;
        uint32_t depth = 0;  // the file's place in the chain of includes that offered it
        uint64_t held = 0;   // bytes charged to m_heldBytes while the file waits to be taken
        TReadFile file;
        // Neighbours in m_order while Queued or Reading.
        TEntry* prev = nullptr;
        TEntry* next = nullptr;
        const std::string* path = nullptr;
    };
    // A few MiB: enough to keep the helpers busy, little beside a folder's sections.
    static constexpr uint64_t HeldCap = 4u << 20;
    // Files waiting to be read that make starting the helpers worth it: a
    // folder of a few files is read sooner without them.
    static constexpr size_t StartAt = 16;
    // The descriptors one reader of a file holds at once: the file, and a
    // folder listed to find a file it includes.
    static constexpr int FilesPerReader = 2;

    void Link(TEntry& e, TEntry& after)
    {
        e.prev = &after;
        e.next = after.next;
        after.next->prev = &e;
        after.next = &e;
    }
    void Unlink(TEntry& e)
    {
        e.prev->next = e.next;
        e.next->prev = e.prev;
        e.prev = e.next = nullptr;
    }
    // Under the lock: the loading thread has met the file.
    void PassOver(TEntry& e)
    {
        if (e.state == TState::Queued) {
            Unlink(e);
            --m_queued;
        }
        e.state = TState::Taken;
    }

    // On the loading thread: the helpers, once enough files wait for them.
    void StartHelpers()
    {
        if (m_helpersStarted)
            return;
        {
            std::lock_guard lock(m_mutex);
            if (m_queued < StartAt)
                return;
        }
        m_helpersStarted = true;
        // The loading thread holds none of its own files now; each reader,
        // it included, holds a file and a folder's listing at most.
        const int room = (FreeDescriptors() - FilesPerReader) / FilesPerReader;
        m_helpers.Start(std::min(m_owner.WorkerCount() - 1, room), [this] { Help(); });
    }

    // Splits the file into steps and offers its includes, in their order,
    // right after `after` in m_order. `depth`: the file's place in the chain.
    void Split(const std::string& path, size_t depth, TEntry* after, TReadFile& out)
    {
        m_owner.SplitFile(path, TLtxGrammar::Config, std::string(), out);
        if (depth >= MaxIncludeDepth)
            return;  // the loading thread stops before it reads them
        size_t wake = 0;
        {
            std::lock_guard lock(m_mutex);
            size_t queued = 0;
            for (const auto& step : out.steps) {
                if (step.section)
                    continue;
                auto [it, added] = m_files.try_emplace(step.include);
                if (!added)
                    continue;
                TEntry& e = it->second;
                e.path = &it->first;
                e.depth = static_cast<uint32_t>(depth + 1);
                Link(e, *after);
                after = &e;
                ++m_queued;
                ++queued;
            }
            // Only helpers that sleep need a call, one for each new file.
            if (m_heldBytes < HeldCap)
                wake = std::min(queued, m_helpersAsleep);
        }
        for (; wake > 0; --wake)
            m_helperWake.notify_one();
    }

    // Reads and splits the first file nobody claimed, the lock released
    // meanwhile; false when there is none to read now. A fault (out of memory)
    // stops the reading ahead and leaves the file to the loading thread,
    // which reads it again in its turn and meets the fault itself.
    bool ReadNext(std::unique_lock<std::mutex>& lock)
    {
        if (m_stop || m_queued == 0 || m_heldBytes >= HeldCap)
            return false;
        // Before the first waiting file stand at most the files being read.
        TEntry* first = m_order.next;
        while (first->state != TState::Queued)
            first = first->next;
        TEntry& e = *first;
        e.state = TState::Reading;
        --m_queued;
        try {
            lock.unlock();
            LoadHelperFaultPoint();
            // A pipe or a device is left to the loading thread, which skips it.
            std::optional<TReadBudget::TFileFacts> facts = TReadBudget::RegularFile(*e.path);
            lock.lock();
            if (facts && !m_aheadBudget.Fits(*facts)) {
                m_stop = true;  // reading on would pass what the load may read
            } else if (facts) {
                m_aheadBudget.Charge(*e.path, *facts);
                e.held = facts->Size + TReadBudget::OpenCost;
                m_heldBytes += e.held;
                lock.unlock();
                Split(*e.path, e.depth, &e, e.file);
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
        Unlink(e);
        e.state = TState::Done;
        if (m_loaderAsleep)
            m_loaderWake.notify_all();
        return true;
    }

    // A helper's loop, until the load ends or a fault stops the reading ahead.
    void Help()
    {
        {
            std::unique_lock lock(m_mutex);
            for (;;) {
                if (!(m_stop || (m_queued > 0 && m_heldBytes < HeldCap))) {
                    ++m_helpersAsleep;
                    m_helperWake.wait(lock, [&] { return m_stop || (m_queued > 0 && m_heldBytes < HeldCap); });
                    --m_helpersAsleep;
                }
                if (m_stop)
                    break;
                ReadNext(lock);
            }
        }
        m_loaderWake.notify_all();
        m_helperWake.notify_all();
    }

    TVrnkContainer& m_owner;
    std::mutex m_mutex;
    std::condition_variable m_helperWake;  // files to read, room, or stop
    std::condition_variable m_loaderWake;  // a file read
    bool m_stop = false;
    // Each file offered, by its real path, once.
    std::unordered_map<std::string, TEntry> m_files;
    // The files Queued or Reading, in the loading thread's order: a ring
    // through this entry, which is no file.
    TEntry m_order;
    size_t m_queued = 0;     // files Queued
    uint64_t m_heldBytes = 0;  // bytes of files Done and not taken, each as the read bound charges it
    // The read bound's rule over every file read here by anyone, each path
    // once: helpers stop before their reading alone would pass the bound.
    TReadBudget m_aheadBudget;
    size_t m_helpersAsleep = 0;   // on m_helperWake
    bool m_loaderAsleep = false;  // on m_loaderWake
    bool m_helpersStarted = false;  // loading thread only
    TLoadHelpers m_helpers;         // loading thread only
};

// One read by one grammar: a top file with its includes.
struct TVrnkContainer::TRead {
    TLtxGrammar Grammar = TLtxGrammar::Config;
    // Where a trader file's includes are looked up, at any depth: the folder
    // of the file the read began with. Empty: the including file's folder.
    std::string IncludeFolder;
    // A trader file's section stays open into the files its includes name.
    std::unique_ptr<TVRNKItemBase> Open;
    uint64_t OpenHash = 0;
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

    TRead read;
    ReadFileAt(m_resolver.Resolve(AbsolutePath(fileName)), read);
    if (ahead)
        LoadAheadEnded(ahead->HeldBytes());
}

void TVrnkContainer::LoadTradeFile(const std::string& fileName)
{
    TLoadScope load(*this);
    TRead read;
    read.Grammar = TLtxGrammar::Trade;
    const std::string path = m_resolver.Resolve(AbsolutePath(fileName));
    read.IncludeFolder = FolderOfPath(path);
    ReadFileAt(path, read);
    FinishOpenSection(read);
}

bool TVrnkContainer::ReadFileAt(const std::string& path, TRead& read)
{
    const TChainEntry chain(m_openFiles, path);
    if (!chain.Entered())
        return true;  // being read further up the chain
    // Includes that fan out would read the same files over and over. A
    // folder, device or pipe named by an include is skipped like a missing file.
    TLoadScope load(*this);
    m_loadingFile = path;
    // The file is split whole and closed before its includes are read, so a
    // chain of includes keeps one file open, however deep, on any thread.
    TReadFile file;
    bool found = true;
    std::exception_ptr failed;
    try {
        found = ReadSteps(path, read.Grammar, read.IncludeFolder, file);
    } catch (...) {
        // What the file gave before the error is added, and what it
        // included read, as a reader going through it line by line would.
        failed = std::current_exception();
    }
    for (auto& step : file.steps) {
        switch (step.kind) {
        case TReadFile::TKind::Section:
            TakeReadSection(std::move(step.section), step.nameHash);
            break;
        case TReadFile::TKind::Header:
            FinishOpenSection(read);
            read.Open = std::move(step.section);
            read.OpenHash = step.nameHash;
            break;
        case TReadFile::TKind::Lines:
            if (read.Open)
                read.Open->TakeLoadedValues(*step.section, read.Open->PartOfFile(path));
            break;
        case TReadFile::TKind::Include:
            ReadInclude(path, step.line, step.include, read);
            break;
        }
    }
    if (failed) {
        m_loadingFile = path;
        std::rethrow_exception(failed);
    }
    return found;
}

bool TVrnkContainer::ReadSteps(const std::string& path, TLtxGrammar grammar, const std::string& includeFolder,
                               TReadFile& read)
{
    // A file a helper read is charged as the helper found it.
    TReadFile taken;
    const bool readAhead = m_ahead && grammar == TLtxGrammar::Config && m_ahead->Take(path, taken);
    const std::optional<TReadBudget::TFileFacts> facts =
        readAhead ? std::optional(std::move(taken.facts)) : TReadBudget::RegularFile(path);
    if (!facts)
        return false;
    CheckIncludeDepth(path);
    m_readBudget.Charge(path, *facts);
    // Trader files are told of by the folder scan that finds them.
    if (OnLoadFile && grammar == TLtxGrammar::Config)
        OnLoadFile(this, path, TLoadStep::ReadFile);
    if (readAhead)
        read = std::move(taken);
    else if (m_ahead && grammar == TLtxGrammar::Config)
        m_ahead->ReadHere(path, *facts, read);
    else
        SplitFile(path, grammar, includeFolder, read);
    return true;
}

void TVrnkContainer::ReadInclude(const std::string& path, int line, const std::string& included, TRead& read)
{
    // A trader file's open section goes on into the file an include names
    // and ends with it, so that the lines after the include are nobody's;
    // an include of no file leaves it open. The include is where its lines
    // in this file end, unless it names no file.
    TVRNKItemBase* open = read.Open.get();
    std::uint8_t part = 0;
    if (open) {
        part = open->PartOfFile(path);
        open->SetPartEnd(part, line);
    }
    if (ReadFileAt(included, read)) {
        FinishOpenSection(read);
    } else if (open) {
        open->SetPartEnd(part, 0);  // nothing was read: it is still the open one
    }
}

void TVrnkContainer::FinishOpenSection(TRead& read)
{
    if (read.Open)
        TakeReadSection(std::move(read.Open), read.OpenHash);
}

void TVrnkContainer::TakeReadSection(std::unique_ptr<TVRNKItemBase> section, uint64_t nameHash)
{
    if (m_reloadTarget)
        MergeIntoReloadTarget(*section);
    else
        AddReadSection(std::move(section), nameHash);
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
