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

namespace {

// What the saver knows of one section of the file being written. The model
// itself is changed only after the file was written.
struct ValuePlan {
    TValueData* data;
    const std::string* key;
    int line;
    bool saved = false;
    bool hasEquals = false;
};
struct SectionPlan {
    TVRNKItemBase* section;
    bool changed;
    int header;
    std::vector<ValuePlan> values;
    std::vector<int> deletedLines;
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

bool EndsTradeSection(std::string_view raw, TLtxGrammar grammar)
{
    return grammar == TLtxGrammar::Trade && LtxLineKind(TrimBlanks(raw), grammar) == TLtxLine::Include;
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

    // The line after a section's last line: the next header, or past the end;
    // in a trader file also an include, where its reader ends the section.
    int SectionEnd(int header, TLtxGrammar grammar) const
    {
        int i = header + 1;
        while (i <= Count() && !IsLtxHeaderLine(Line(i)) && !EndsTradeSection(Line(i), grammar))
            ++i;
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
            for (auto& v : p.values)
                if (v.line >= added)
                    ++v.line;
            for (int& d : p.deletedLines)
                if (d >= added)
                    ++d;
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

    int header = 0;
    if (plan.header > 0)
        header = file.HeaderHolds(plan.header, s.Name()) ? plan.header : file.FindHeader(s.Name());
    // A section whose header is gone from the file is written anew, whole.
    const bool writeAll = header == 0 && plan.header > 0;

    if (header > 0) {
        // Every line of a removed key goes: an earlier line of the same key
        // would bring it back at the next load.
        const int end = file.SectionEnd(header, grammar);
        for (int i = 0; i < s.DeletedCount(); ++i)
            for (int line = header + 1; line < end; ++line)
                if (LtxLineKey(file.Line(line), grammar) == s.GetDeletedKeyAt(i))
                    file.Replace(line, std::string());
    }

    int insertAt;
    if (header == 0) {
        file.Append(std::string());
        std::string text = "[" + s.Name() + "]";
        if (!s.ParentsText.empty())
            text += ":" + s.ParentsText;
        header = file.Append(text);
        insertAt = header;
        std::string cls = s.GetSectionClass();
        bool ownDiffers = !s.SectionClass.empty() && s.SectionClass != InheritedClass(s);
        if (!cls.empty() && (s.ParentCount() == 0 || ownDiffers))
            insertAt = file.Append("class = " + (ownDiffers ? s.SectionClass : cls));
    } else {
        insertAt = header;
    }
    plan.header = header;

    for (auto& v : plan.values) {
        if (!v.data->Modified && !writeAll)
            continue;
        const std::string& key = *v.key;
        const std::string_view value = v.data->Value();
        int end = file.SectionEnd(header, grammar);
        int line = file.LocateKey(key, v.line, header, end, grammar);
        if (line > 0) {
            const std::string& old = file.Line(line);
            // An empty value keeps the form its line has; trader lists hold bare names.
            const bool bare = value.empty() && (isTradeList || !TLtxKeyLine(old).HasEquals);
            file.Replace(line, RewriteKeyLine(old, value, v.data->Comment(), bare));
            v.hasEquals = !bare;
        } else {
            // After the section's last parameter as the file holds it now.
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

}  // namespace

void TVrnkContainer::Save()
{
    // The changed sections in the container's order (names ignoring case),
    // each changed file once, in the order its first changed section comes.
    std::vector<std::pair<std::string, TVRNKItemBase*>> changed;
    for (TVRNKItemBase* s : m_changed)
        if (s->IsModified())
            changed.emplace_back(NameKey(s->Name()), s);
    std::stable_sort(changed.begin(), changed.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<std::string> order;
    std::unordered_map<std::string, std::vector<TVRNKItemBase*>> byFile;
    for (const auto& [key, s] : changed) {
        auto [it, added] = byFile.try_emplace(s->FileName);
        if (added)
            order.push_back(s->FileName);
        it->second.push_back(s);
    }
    // A file that fails keeps its sections unsaved; every other file is
    // written all the same, and the failures are told together at the end.
    TSaveErrors errors;
    for (const auto& name : order)
        errors.Try(name, [&] { SaveFile(name, byFile[name], SectionsOfFile(name)); });
    for (auto it = m_changed.begin(); it != m_changed.end();)
        it = (*it)->IsModified() ? std::next(it) : m_changed.erase(it);
    errors.Try(GamePath + "textures/ui/" + IconSheetName, [&] { SaveIconSheet(); });
    errors.RaiseAny();
}

void TVrnkContainer::SaveFile(const std::string& fileName, const std::vector<TVRNKItemBase*>& changed,
                              const std::vector<TVRNKItemBase*>& inFile)
{
    std::vector<SectionPlan> plans;
    plans.reserve(inFile.size());
    for (TVRNKItemBase* s : inFile) {
        SectionPlan p{s, std::find(changed.begin(), changed.end(), s) != changed.end(), s->HeaderLine(), {}, {}};
        for (int i = 0; i < s->ValueCount(); ++i) {
            TValueData& d = s->MutableValueDataAt(i);
            p.values.push_back({&d, &s->GetValueName(i), d.LineNo, false, d.HasEquals});
        }
        for (int i = 0; i < s->DeletedCount(); ++i)
            p.deletedLines.push_back(s->GetDeletedLineAt(i));
        plans.push_back(std::move(p));
    }

    TRawLines lines;
    const bool existed = IsRegularFile(fileName);
    bool allNew =
        std::all_of(changed.begin(), changed.end(), [](const TVRNKItemBase* s) { return s->HeaderLine() <= 0; });
    if (existed) {
        std::string old, error;
        if (!ReadWholeFile(fileName, old, error))
            throw EFileError("Не удалось сохранить " + QuotedPath(fileName) + ": " + error);
        lines = TRawLines(old);
    } else if (!allNew)
        throw EFileError("Не удалось сохранить " + QuotedPath(fileName) + ": файл не найден.");

    FileEditor editor(lines, plans);
    // In the order given: new sections are appended in the container's order.
    for (TVRNKItemBase* s : changed)
        for (auto& p : plans)
            if (p.section == s) {
                ApplyChanges(editor, p);
                break;
            }

    const std::string bytes = lines.Bytes();
    std::string error;
    if (!SafeWriteFile(fileName, bytes, true, error))
        throw EFileError("Не удалось сохранить " + QuotedPath(fileName) + ": " + error);

    // The file holds the new state: the model follows it.
    for (auto& p : plans) {
        TVRNKItemBase& s = *p.section;
        s.m_headerLine = p.header;  // Save() then drops the sections left unmodified from m_changed
        for (auto& v : p.values) {
            v.data->LineNo = v.line;
            if (p.changed && (v.saved || v.data->Modified)) {
                v.data->Modified = false;
                v.data->IsUser = false;
                v.data->SetOriginalValue(v.data->Value());
                v.data->HasEquals = v.hasEquals;
            }
        }
        if (p.changed)
            s.ClearDeleted();
        else
            for (int i = 0; i < s.DeletedCount(); ++i)
                s.SetDeletedLineAt(i, p.deletedLines[i]);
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
        if (s.FileName != file && s.FileName != fileName)
            continue;
        if (s.m_headerLine >= fromLine)
            ++s.m_headerLine;
        for (int i = 0; i < s.ValueCount(); ++i)
            if (s.GetValueLineAt(i) >= fromLine)
                s.SetValueLineAt(i, s.GetValueLineAt(i) + 1);
        for (int i = 0; i < s.DeletedCount(); ++i)
            if (s.GetDeletedLineAt(i) >= fromLine)
                s.SetDeletedLineAt(i, s.GetDeletedLineAt(i) + 1);
    }
}
