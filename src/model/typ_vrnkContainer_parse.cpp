// Reading ".ltx" files: sections of "key = value ; comment" lines with parent
// lists in their headers and "#include" lines naming further files.
//
// A load reads ahead: while the loading thread adds the sections of one file
// to the container, worker threads read and split the files its includes
// name, and the files those include. The loading thread still walks the
// includes in their order and adds every section itself, so the container
// ends up exactly as a load on one thread leaves it; a file read ahead only
// saves the loading thread the reading and splitting.
#include "model/typ_vrnkContainer.h"

#include "model/const_vrnkEditor.h"
#include "model/proc_ltxLine.h"
#include "platform/cp1251.h"
#include "support/FileNames.h"

#include <QThreadPool>

#include <algorithm>
#include <atomic>
#include <future>
#include <mutex>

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
    // entries keep their room from section to section.
    std::vector<TLoadedValue> pending;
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

// One file as a worker read it: its sections and includes in file order.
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

// Files read and split by worker threads ahead of the loading thread. Each
// file (by its real path) is read ahead once; the loading thread takes it
// once, and reads a file itself when it comes again or was not read ahead.
class TVrnkContainer::TLoadAhead {
public:
    explicit TLoadAhead(TVrnkContainer& owner) : m_owner(owner), m_pool(owner.Workers()) {}
    ~TLoadAhead()
    {
        m_stop = true;
        m_pool.clear();
        m_pool.waitForDone();
    }
    TLoadAhead(const TLoadAhead&) = delete;
    TLoadAhead& operator=(const TLoadAhead&) = delete;

    // `depth`: how many includes lead to the file. Deeper files go first, so
    // the files are read in about the order the loading thread takes them
    // (each file's includes before the files after it).
    void Schedule(const std::string& path, int depth)
    {
        if (m_stop)
            return;
        auto promise = std::make_shared<std::promise<TReadFile>>();
        {
            std::lock_guard lock(m_mutex);
            auto [it, added] = m_files.try_emplace(path);
            if (!added)
                return;
            it->second = promise->get_future();
        }
        m_pool.start([this, path, depth, promise] { promise->set_value(Read(path, depth)); }, depth);
    }

    // The file as read ahead; false when the loading thread must read it.
    bool Take(const std::string& path, TReadFile& out)
    {
        std::future<TReadFile> future;
        {
            std::lock_guard lock(m_mutex);
            auto it = m_files.find(path);
            if (it == m_files.end() || !it->second.valid())
                return false;
            future = std::move(it->second);  // the entry stays, so the file is not read ahead again
        }
        out = future.get();
        return out.read;
    }

private:
    TReadFile Read(const std::string& path, int depth)
    {
        TReadFile out;
        if (m_stop)
            return out;
        // A pipe or a device is left to the loading thread, which skips it.
        std::optional<TReadBudget::TFileFacts> facts = TReadBudget::RegularFile(path);
        if (!facts)
            return out;
        out.facts = std::move(*facts);
        try {
            TStringFile file(path, TStringFile::fmOpenRead);
            SplitSections(
                file, &m_owner,
                [&](std::unique_ptr<TVRNKItemBase> section) {
                    const uint64_t hash = NameHash(section->Name());
                    out.steps.push_back({InOwnItemClass(std::move(section)), hash, {}});
                },
                [&](const std::string& include) {
                    std::string path = m_owner.m_resolver.Resolve(AbsolutePath(include));
                    Schedule(path, depth + 1);
                    out.steps.push_back({nullptr, 0, std::move(path)});
                });
            out.read = true;
        } catch (...) {
            // Read again on the loading thread, which reports the fault.
            out = TReadFile();
        }
        return out;
    }

    TVrnkContainer& m_owner;
    std::atomic<bool> m_stop{false};
    std::mutex m_mutex;
    std::unordered_map<std::string, std::future<TReadFile>> m_files;
    QThreadPool& m_pool;
};

void TVrnkContainer::ParseFile(const std::string& fileName)
{
    // The outermost read of a load starts the reading ahead; a reload reads
    // the one file on this thread.
    std::unique_ptr<TLoadAhead> ahead;
    if (!m_ahead && !m_reloadTarget && LoadThreads != 1)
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
    TReadBudget::TScope load(m_readBudget);
    TReadFile read;
    if (m_ahead) {
        m_ahead->Schedule(path, 0);
        if (m_ahead->Take(path, read)) {
            // Charged as the reading thread found the file.
            m_readBudget.Charge(path, std::move(read.facts));
            if (OnLoadFile)
                OnLoadFile(this, path, TLoadStep::ReadFile);
            for (auto& step : read.steps) {
                if (step.section)
                    AddReadSection(std::move(step.section), step.nameHash);
                else
                    ReadFileAt(step.include);
            }
            return;
        }
    }
    if (!m_readBudget.ChargeRegularFile(path))
        return;
    if (OnLoadFile)
        OnLoadFile(this, path, TLoadStep::ReadFile);
    // On the heap: its read buffer would otherwise sit on the stack once per
    // level of a deep include chain.
    auto file = std::make_unique<TStringFile>(path, TStringFile::fmOpenRead);
    ParseLines(*file);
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
