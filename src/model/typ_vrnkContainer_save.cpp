// Saving changed sections back into their ".ltx" files in place: only the
// lines of changed parameters are rewritten, and of those only the bytes that
// changed; new parameters are inserted after their section's last parameter,
// removed ones leave an empty line, and new sections go to the end of the
// file. Everything else stays byte for byte, line ends included.
#include "model/typ_vrnkContainer.h"

#include "model/proc_ltxLine.h"
#include "model/typ_vrnkItemSpecial.h"
#include "platform/asciiText.h"
#include "platform/cp1251.h"
#include "platform/messageText.h"
#include "support/FileNames.h"
#include "support/LineEnds.h"
#include "support/filehelper.h"
#include "support/saveErrors.h"

#include <algorithm>
#include <unordered_map>
#include <unordered_set>

namespace {

// What the saver knows of one part of a section in the file being written:
// the section's own file from its header on (part 0), or the lines a trader
// section reads on into a file its include names, from that file's first
// line. The model itself is changed only after the file was written.
struct ValuePlan {
    TValueData* data;
    const std::string* key;
    int line;
    bool saved = false;
    bool hasEquals = false;
};
struct DeletedPlan {
    int index;  // among the section's deleted keys
    int line;
};
struct SectionPlan {
    TVRNKItemBase* section;
    int part;
    bool changed;
    int header;  // part 0: the header's line; another part begins before the file's first line, at 0
    int end;     // the include line that ends the part; 0 when a header or the file's end does
    std::vector<ValuePlan> values;       // the part's own values
    std::vector<DeletedPlan> deleted;  // the part's deleted keys
};

// The old line of a key with a new value and comment. Only what changed is
// rewritten: an unchanged comment keeps its bytes and the spacing before it;
// a changed one is written as two blanks, ";", a blank and the comment.
std::string RewriteKeyLine(std::string_view raw, std::string_view value, std::string_view comment, bool bare)
{
    const TLtxKeyLine old(raw);
    // A line without "=" gets one blank each side of the new one.
    const bool spaced = old.HasEquals && !old.Key.empty();
    const std::string_view before = spaced ? old.Before : " ";
    const std::string_view after = spaced ? old.After : " ";
    std::string tail;
    if (comment == old.CommentText())
        tail = std::string(old.Gap) + std::string(old.Comment);
    else if (!comment.empty())
        tail = "  ; " + std::string(comment);
    std::string text(old.Lead);
    text += old.Key;
    if (!bare) {
        text += before;
        text += '=';
        text += after;
        text += value;
    }
    return text + tail;
}

std::string WithComment(std::string line, std::string_view comment)
{
    if (!comment.empty())
        (line += "  ; ") += comment;
    return line;
}

bool IsIncludeLine(std::string_view raw)
{
    return LtxLineKind(TrimBlanks(raw), TLtxGrammar::Config) == TLtxLine::Include;
}

class FileEditor {
public:
    FileEditor(TRawLines& lines, std::vector<SectionPlan>& plans) : m_lines(lines), m_plans(plans) {}

    int Count() const { return m_lines.Count(); }

    // The last header of that name, as the reader lets the last one win; 0 when none.
    int FindHeader(const std::string& name) const
    {
        for (int i = Count(); i >= 1; --i) {
            auto n = LtxHeaderName(Line(i));
            if (n && Cp1251SameText(*n, name))
                return i;
        }
        return 0;
    }

    bool HeaderHolds(int line, const std::string& name) const
    {
        if (line < 1 || line > Count())
            return false;
        auto n = LtxHeaderName(Line(line));
        return n && Cp1251SameText(*n, name);
    }

    // The line after a part's last line, from `start` on: the next header,
    // or past the end, or the include the reader ended the section at
    // (`recordedEnd`, 0 for none). A recorded include that is no longer
    // there leaves the first include to end it.
    int SectionEnd(int start, int recordedEnd) const
    {
        const bool stands = recordedEnd > start && recordedEnd <= Count() && IsIncludeLine(Line(recordedEnd));
        int i = start + 1;
        while (i <= Count() && !IsLtxHeaderLine(Line(i))) {
            if (recordedEnd > 0 && (stands ? i == recordedEnd : IsIncludeLine(Line(i))))
                break;
            ++i;
        }
        return i;
    }

    // A key's line inside (header, end): the recorded one when it still holds
    // the key, else the last line holding it; 0 when the key is gone.
    int LocateKey(const std::string& key, int recorded, int header, int end, TLtxGrammar grammar) const
    {
        if (recorded > header && recorded < end && LtxLineKey(Line(recorded), grammar) == key)
            return recorded;
        for (int i = end - 1; i > header; --i)
            if (LtxLineKey(Line(i), grammar) == key)
                return i;
        return 0;
    }

    // The last line inside (header, end) that holds a parameter, as the file
    // is now; `header` when there is none. The general reader's class line is
    // no parameter.
    int LastKeyLine(int header, int end, TLtxGrammar grammar) const
    {
        for (int i = end - 1; i > header; --i) {
            const std::string_view key = LtxLineKey(Line(i), grammar);
            if (!key.empty() && (key != "class" || grammar == TLtxGrammar::Trade))
                return i;
        }
        return header;
    }

    void Replace(int line, std::string text) { m_lines.SetText(line - 1, std::move(text)); }
    const std::string& Line(int line) const { return m_lines.Text(line - 1); }

    // Inserts after `after`; every recorded line from the new one on moves down.
    int InsertAfter(int after, std::string text)
    {
        m_lines.Insert(after, std::move(text));
        int added = after + 1;
        for (auto& p : m_plans) {
            if (p.header >= added)
                ++p.header;
            if (p.end >= added)
                ++p.end;
            for (auto& v : p.values)
                if (v.line >= added)
                    ++v.line;
            for (auto& d : p.deleted)
                if (d.line >= added)
                    ++d.line;
        }
        return added;
    }

    int Append(std::string text)
    {
        m_lines.Insert(Count(), std::move(text));
        return Count();
    }

private:
    TRawLines& m_lines;
    std::vector<SectionPlan>& m_plans;
};

// The class a section would get from its parents alone.
std::string InheritedClass(const TVRNKItemBase& s)
{
    for (int i = 0; i < s.ParentCount(); ++i) {
        std::string c = s.GetParent(i)->GetSectionClass();
        if (!c.empty())
            return c;
    }
    return std::string();
}

void ApplyChanges(FileEditor& file, SectionPlan& plan)
{
    TVRNKItemBase& s = *plan.section;
    const bool isTradeList = dynamic_cast<TVRNKItemTrade*>(&s) != nullptr;
    const TLtxGrammar grammar = s.Grammar;
    const bool own = plan.part == 0;

    int header = 0;
    if (own && plan.header > 0)
        header = file.HeaderHolds(plan.header, s.Name()) ? plan.header : file.FindHeader(s.Name());
    // A section whose header is gone from the file is written anew, whole.
    const bool writeAll = own && header == 0 && plan.header > 0;

    if (!own || header > 0) {
        // Every line of a removed key goes, in the part it was read from and
        // in those before it: an earlier line of the same key would bring it
        // back at the next load.
        const int end = file.SectionEnd(header, plan.end);
        for (int i = 0; i < s.DeletedCount(); ++i)
            if (s.GetDeletedPartAt(i) >= plan.part)
                for (int line = header + 1; line < end; ++line)
                    if (LtxLineKey(file.Line(line), grammar) == s.GetDeletedKeyAt(i))
                        file.Replace(line, std::string());
    }

    int insertAt = header;
    if (own && header == 0) {
        file.Append(std::string());
        std::string text = "[" + s.Name() + "]";
        if (!s.ParentsText.empty())
            text += ":" + s.ParentsText;
        header = file.Append(text);
        insertAt = header;
        plan.end = 0;
        std::string cls = s.GetSectionClass();
        bool ownDiffers = !s.SectionClass.empty() && s.SectionClass != InheritedClass(s);
        if (!cls.empty() && (s.ParentCount() == 0 || ownDiffers))
            insertAt = file.Append("class = " + (ownDiffers ? s.SectionClass : cls));
    }
    plan.header = header;

    for (auto& v : plan.values) {
        if (!v.data->Modified && !writeAll)
            continue;
        const std::string& key = *v.key;
        const std::string_view value = v.data->Value();
        int end = file.SectionEnd(header, plan.end);
        int line = file.LocateKey(key, v.line, header, end, grammar);
        if (line > 0) {
            const std::string& old = file.Line(line);
            // An empty value keeps the form its line has; trader lists hold bare names.
            const bool bare = value.empty() && (isTradeList || !TLtxKeyLine(old).HasEquals);
            file.Replace(line, RewriteKeyLine(old, value, v.data->Comment(), bare));
            v.hasEquals = !bare;
        } else {
            // After the part's last parameter as the file holds it now: a
            // key no longer found where it was read is written again there.
            insertAt = std::max(insertAt, file.LastKeyLine(header, end, grammar));
            std::string text = value.empty() ? key : key + " = " + std::string(value);
            line = file.InsertAfter(insertAt, WithComment(std::move(text), v.data->Comment()));
            insertAt = line;
            v.hasEquals = !value.empty();
        }
        v.line = line;
        v.saved = true;
    }
}

// The parts of a changed section that hold a change: the own part for a
// section never written, a changed value's part, and for a removed key the
// part it was read from and every part before it.
std::vector<int> ChangedParts(const TVRNKItemBase& s)
{
    std::vector<bool> changed(static_cast<size_t>(s.PartCount()), false);
    changed[0] = s.HeaderLine() <= 0;
    for (int i = 0; i < s.ValueCount(); ++i)
        if (s.IsValueModifiedAt(i))
            changed.at(s.ValueDataAt(i).Part) = true;
    for (int i = 0; i < s.DeletedCount(); ++i)
        for (size_t p = 0; p <= static_cast<size_t>(s.GetDeletedPartAt(i)) && p < changed.size(); ++p)
            changed[p] = true;
    std::vector<int> parts;
    for (size_t p = 0; p < changed.size(); ++p)
        if (changed[p])
            parts.push_back(static_cast<int>(p));
    return parts;
}

}  // namespace

void TVrnkContainer::Save()
{
    // The changed sections in the container's order (names ignoring case),
    // each changed file once, in the order its first changed part comes.
    std::vector<std::pair<std::string, TVRNKItemBase*>> changed;
    for (TVRNKItemBase* s : m_changed)
        if (s->IsModified())
            changed.emplace_back(NameKey(s->Name()), s);
    std::stable_sort(changed.begin(), changed.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<std::string> order;
    std::unordered_map<std::string, std::vector<TChangedPart>> byFile;
    for (const auto& [key, s] : changed)
        for (int part : ChangedParts(*s)) {
            auto [it, added] = byFile.try_emplace(s->PartFile(part));
            if (added)
                order.push_back(it->first);
            it->second.push_back({s, part});
        }
    // A file that fails keeps its parts unsaved; every other file is
    // written all the same, and the failures are told together at the end.
    TSaveErrors errors;
    std::unordered_set<TVRNKItemBase*> failed;
    for (const auto& name : order)
        if (!errors.Try(name, [&] { SaveFile(name, byFile[name], SectionsOfFile(name)); }))
            for (const TChangedPart& c : byFile[name])
                failed.insert(c.section);
    // A removed key is gone once every part it was removed from is written.
    for (const auto& [key, s] : changed)
        if (!failed.count(s))
            s->ClearDeleted();
    for (auto it = m_changed.begin(); it != m_changed.end();)
        it = (*it)->IsModified() ? std::next(it) : m_changed.erase(it);
    errors.Try(GamePath + "textures/ui/" + IconSheetName, [&] { SaveIconSheet(); });
    errors.RaiseAny();
}

void TVrnkContainer::SaveFile(const std::string& fileName, const std::vector<TChangedPart>& changed,
                              const std::vector<TVRNKItemBase*>& inFile)
{
    // Every section of the file, so that a line inserted moves the lines
    // recorded after it, and the parts of other sections' to be written here.
    std::vector<SectionPlan> plans;
    plans.reserve(inFile.size() + changed.size());
    auto plan = [&](TVRNKItemBase* s, int part, bool isChanged) {
        SectionPlan p{s, part, isChanged, part == 0 ? s->HeaderLine() : 0, s->PartEnd(part), {}, {}};
        for (int i = 0; i < s->ValueCount(); ++i) {
            TValueData& d = s->MutableValueDataAt(i);
            if (d.Part == part)
                p.values.push_back({&d, &s->GetValueName(i), d.LineNo, false, d.HasEquals});
        }
        for (int i = 0; i < s->DeletedCount(); ++i)
            if (s->GetDeletedPartAt(i) == part)
                p.deleted.push_back({i, s->GetDeletedLineAt(i)});
        plans.push_back(std::move(p));
    };
    auto isChanged = [&](const TVRNKItemBase* s, int part) {
        return std::any_of(changed.begin(), changed.end(),
                           [&](const TChangedPart& c) { return c.section == s && c.part == part; });
    };
    for (TVRNKItemBase* s : inFile)
        plan(s, 0, isChanged(s, 0));
    for (const TChangedPart& c : changed)
        if (c.part > 0)
            plan(c.section, c.part, true);

    TRawLines lines;
    const bool existed = IsRegularFile(fileName);
    const bool allNew = std::all_of(changed.begin(), changed.end(), [](const TChangedPart& c) {
        return c.part == 0 && c.section->HeaderLine() <= 0;
    });
    std::string old;
    if (existed) {
        std::string error;
        if (!ReadWholeFile(fileName, old, error))
            throw EFileError("Не удалось сохранить " + QuotedPath(fileName) + ": " + error);
        lines = TRawLines(old);
    } else if (!allNew)
        throw EFileError("Не удалось сохранить " + QuotedPath(fileName) + ": файл не найден.");

    FileEditor editor(lines, plans);
    // In the order given: new sections are appended in the container's order.
    for (const TChangedPart& c : changed)
        for (auto& p : plans)
            if (p.section == c.section && p.part == c.part) {
                ApplyChanges(editor, p);
                break;
            }

    SaveChangedFile(fileName, lines.Bytes(), existed ? &old : nullptr);

    // The file holds the new state: the model follows it.
    for (auto& p : plans) {
        TVRNKItemBase& s = *p.section;
        if (p.part == 0)
            s.m_headerLine = p.header;  // Save() then drops the sections left unmodified from m_changed
        s.SetPartEnd(p.part, p.end);
        for (auto& v : p.values) {
            v.data->LineNo = v.line;
            if (p.changed && (v.saved || v.data->Modified)) {
                v.data->SetModified(false);
                v.data->IsUser = false;
                v.data->SetOriginalValue(v.data->Value());
                v.data->HasEquals = v.hasEquals;
            }
        }
        for (const DeletedPlan& d : p.deleted)
            s.SetDeletedLineAt(d.index, d.line);
    }
}

void TVrnkContainer::ShiftLines(const std::string& fileName, int fromLine)
{
    // A file named in any letter case, or with "\", is the real file it
    // resolves to: sections keep the real path of theirs, so two files whose
    // names differ only in case stay apart.
    const std::string file = m_resolver.Resolve(fileName);
    for (auto& e : m_items) {
        TVRNKItemBase& s = *e.item;
        for (int part = 0; part < s.PartCount(); ++part) {
            const std::string& partFile = s.PartFile(part);
            if (partFile != file && partFile != fileName)
                continue;
            if (part == 0 && s.m_headerLine >= fromLine)
                ++s.m_headerLine;
            if (s.PartEnd(part) >= fromLine)
                s.SetPartEnd(part, s.PartEnd(part) + 1);
            for (int i = 0; i < s.ValueCount(); ++i)
                if (s.ValueDataAt(i).Part == part && s.GetValueLineAt(i) >= fromLine)
                    s.SetValueLineAt(i, s.GetValueLineAt(i) + 1);
            for (int i = 0; i < s.DeletedCount(); ++i)
                if (s.GetDeletedPartAt(i) == part && s.GetDeletedLineAt(i) >= fromLine)
                    s.SetDeletedLineAt(i, s.GetDeletedLineAt(i) + 1);
        }
    }
}
