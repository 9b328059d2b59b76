// Reading ".ltx" files: sections of "key = value ; comment" lines with parent
// lists in their headers and "#include" lines naming further files.
#include "model/typ_vrnkContainer.h"

#include "model/const_vrnkEditor.h"
#include "platform/cp1251.h"
#include "support/FileNames.h"

#include <algorithm>

void TVrnkContainer::ParseFile(const std::string& fileName)
{
    std::string path = m_resolver.Resolve(fileName);
    // A folder, device or pipe named by an include is skipped like a missing file.
    if (!IsRegularFile(path))
        return;
    // A file that includes itself, directly or further down, is read once per chain.
    if (std::find(m_openFiles.begin(), m_openFiles.end(), path) != m_openFiles.end())
        return;
    // Includes that fan out would read the same files over and over.
    TReadBudget::TScope load(m_readBudget);
    m_readBudget.Charge(path);
    if (OnLoadFile)
        OnLoadFile(this, path);
    // On the heap: its read buffer would otherwise sit on the stack once per
    // level of a deep include chain.
    auto file = std::make_unique<TStringFile>(path, TStringFile::fmOpenRead);
    m_openFiles.push_back(path);
    struct PopChain {
        std::vector<std::string>& chain;
        ~PopChain() { chain.pop_back(); }
    } pop{m_openFiles};
    ParseLines(*file);
}

void TVrnkContainer::ParseLines(TStringFile& file)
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
            if ((weathers && Cp1251SameText(section->Name, "weathers")) ||
                Cp1251SameText(section->Name, "weather_effects"))
                section->Kind = kindWeather;
        }
        section->FileName = file.FileName();
        if (m_reloadTarget) {
            MergeIntoReloadTarget(*section);
            return;
        }
        AddReadSection(std::move(section));
    };

    std::string comment, code;
    while (!file.Eof()) {
        const std::string_view line = file.ReadTrimmedLineView();
        if (line.empty() || line[0] == '-' || line[0] == ';')
            continue;

        if (line.compare(0, 8, "#include") == 0) {
            // A comment after the name is not part of it.
            SplitComment(std::string_view(line).substr(8), comment, code);
            std::string name = TrimQuotes(code);
            ParseFile(std::string(FolderOfPath(file.FileName())) + name);
            continue;
        }

        if (line[0] == '[') {
            finishSection();
            size_t close = line.find(']');
            if (close == std::string::npos)
                continue;
            open = std::make_unique<TVRNKItemBase>(this);
            open->HeaderLine = file.LineNo();
            open->Name = Trim(std::string_view(line).substr(1, close - 1));
            // The character right after "]" is a separator, whatever it is.
            std::string_view rest = close + 2 <= line.size() ? std::string_view(line).substr(close + 2) : "";
            SplitComment(TrimBlanks(rest), comment, code);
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

bool TVrnkContainer::MergeIntoReloadTarget(const TVRNKItemBase& read)
{
    // Matched by name and file, not by kind: a section that inherits its class
    // has no kind of its own while it is read.
    if (!Cp1251SameText(m_reloadTarget->Name, read.Name) || m_reloadTarget->FileName != read.FileName)
        return false;
    m_reloadTarget->CopyValues(read);
    m_reloadTarget->ClearDeleted();
    m_reloadTarget->HeaderLine = read.HeaderLine;
    return true;
}

void TVrnkContainer::AddReadSection(std::unique_ptr<TVRNKItemBase> section)
{
    // One look-up of the name: a section defined twice in one file keeps its
    // second definition only.
    NameSlot& slot = FindOrAddName(section->Name);
    if (slot.last && slot.last->FileName == section->FileName)
        RemoveItem(slot.last);
    AddToName(slot, std::move(section));
}
