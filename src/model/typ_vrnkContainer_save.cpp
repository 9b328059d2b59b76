// Saving changed sections back into their ".ltx" files in place: only the
// lines of changed parameters are rewritten, new parameters are inserted after
// their section's last parameter, removed ones leave an empty line, and new
// sections go to the end of the file. Everything else stays byte for byte.
#include "model/typ_vrnkContainer.h"

#include "model/const_vrnkEditor.h"
#include "model/typ_vrnkItemSpecial.h"
#include "platform/cp1251.h"
#include "support/FileNames.h"
#include "support/filehelper.h"

#include <algorithm>
#include <optional>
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

bool IsHeaderLine(std::string_view raw)
{
    std::string_view t = TrimBlanks(raw);
    return !t.empty() && t[0] == '[';
}

// The section name of a header line, when the line is one.
std::optional<std::string_view> HeaderName(std::string_view raw)
{
    std::string_view t = TrimBlanks(raw);
    if (t.empty() || t[0] != '[')
        return std::nullopt;
    size_t close = t.find(']');
    if (close == std::string_view::npos)
        return std::nullopt;
    return TrimBlanks(t.substr(1, close - 1));
}

// The key the reader takes from a line; empty for lines it does not read as keys.
std::string LineKey(std::string_view raw)
{
    std::string_view t = TrimBlanks(raw);
    if (t.empty() || t[0] == '-' || t[0] == ';' || t[0] == '[' || t.substr(0, 8) == "#include")
        return std::string();
    std::string key, comment, value;
    ParseKeyValue(t, key, comment, value);
    return key;
}

std::string_view LeadingBlanks(std::string_view raw)
{
    size_t n = 0;
    while (n < raw.size() && static_cast<unsigned char>(raw[n]) <= 32)
        ++n;
    return raw.substr(0, n);
}

std::string WithComment(std::string line, const std::string& comment)
{
    if (!comment.empty())
        line += "  ; " + comment;
    return line;
}

class FileEditor {
public:
    FileEditor(std::vector<std::string>& lines, std::vector<SectionPlan>& plans) : m_lines(lines), m_plans(plans) {}

    int Count() const { return static_cast<int>(m_lines.size()); }

    // The last header of that name, as the reader lets the last one win; 0 when none.
    int FindHeader(const std::string& name) const
    {
        for (int i = Count(); i >= 1; --i) {
            auto n = HeaderName(m_lines[i - 1]);
            if (n && Cp1251SameText(*n, name))
                return i;
        }
        return 0;
    }

    bool HeaderHolds(int line, const std::string& name) const
    {
        if (line < 1 || line > Count())
            return false;
        auto n = HeaderName(m_lines[line - 1]);
        return n && Cp1251SameText(*n, name);
    }

    // The line after a section's last line: the next header, or past the end.
    int SectionEnd(int header) const
    {
        int i = header + 1;
        while (i <= Count() && !IsHeaderLine(m_lines[i - 1]))
            ++i;
        return i;
    }

    // A key's line inside (header, end): the recorded one when it still holds
    // the key, else the last line holding it; 0 when the key is gone.
    int LocateKey(const std::string& key, int recorded, int header, int end) const
    {
        if (recorded > header && recorded < end && LineKey(m_lines[recorded - 1]) == key)
            return recorded;
        for (int i = end - 1; i > header; --i)
            if (LineKey(m_lines[i - 1]) == key)
                return i;
        return 0;
    }

    void Replace(int line, std::string text) { m_lines[line - 1] = std::move(text); }
    const std::string& Line(int line) const { return m_lines[line - 1]; }

    // Inserts after `after`; every recorded line from the new one on moves down.
    int InsertAfter(int after, std::string text)
    {
        m_lines.insert(m_lines.begin() + after, std::move(text));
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
        m_lines.push_back(std::move(text));
        return Count();
    }

private:
    std::vector<std::string>& m_lines;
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

    int header = 0;
    if (plan.header > 0)
        header = file.HeaderHolds(plan.header, s.Name) ? plan.header : file.FindHeader(s.Name);
    // A section whose header is gone from the file is written anew, whole.
    const bool writeAll = header == 0 && plan.header > 0;

    if (header > 0) {
        int end = file.SectionEnd(header);
        for (int i = 0; i < s.DeletedCount(); ++i) {
            int line = file.LocateKey(s.GetDeletedKeyAt(i), plan.deletedLines[i], header, end);
            if (line > 0)
                file.Replace(line, std::string());
        }
    }

    int insertAt;
    if (header == 0) {
        file.Append(std::string());
        std::string text = "[" + s.Name + "]";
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
        const std::string& value = v.data->Value();
        int end = file.SectionEnd(header);
        int line = file.LocateKey(key, v.line, header, end);
        if (line > 0) {
            const std::string& old = file.Line(line);
            std::string before, after;
            GetEqualsSpacing(TrimBlanks(old), before, after);
            std::string text(LeadingBlanks(old));
            // An empty value keeps the form its line had; trader lists hold bare names.
            bool bare = value.empty() && (isTradeList || !v.data->HasEquals);
            text += bare ? key : key + before + "=" + after + value;
            file.Replace(line, WithComment(std::move(text), v.data->Comment()));
            v.hasEquals = !bare;
        } else {
            for (const auto& other : plan.values)
                if (other.line > insertAt && other.line < end)
                    insertAt = other.line;
            std::string text = value.empty() ? key : key + " = " + value;
            line = file.InsertAfter(insertAt, WithComment(std::move(text), v.data->Comment()));
            insertAt = line;
            v.hasEquals = !value.empty();
        }
        v.line = line;
        v.saved = true;
    }
}

void ReadLines(const std::string& fileName, std::vector<std::string>& lines)
{
    TStringFile file(fileName, TStringFile::fmOpenRead);
    std::string line;
    while (!file.Eof()) {
        file.ReadLine(line);
        lines.push_back(line);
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
            changed.emplace_back(NameKey(s->Name), s);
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
    for (const auto& name : order) {
        SaveFile(name, byFile[name], SectionsOfFile(name));
        for (TVRNKItemBase* s : byFile[name])
            if (!s->IsModified())
                m_changed.erase(s);
    }
    for (auto it = m_changed.begin(); it != m_changed.end();)
        it = (*it)->IsModified() ? std::next(it) : m_changed.erase(it);
    SaveIconSheet();
}

void TVrnkContainer::SaveFile(const std::string& fileName, const std::vector<TVRNKItemBase*>& changed,
                              const std::vector<TVRNKItemBase*>& inFile)
{
    std::vector<SectionPlan> plans;
    plans.reserve(inFile.size());
    for (TVRNKItemBase* s : inFile) {
        SectionPlan p{s, std::find(changed.begin(), changed.end(), s) != changed.end(), s->HeaderLine, {}, {}};
        for (int i = 0; i < s->ValueCount(); ++i) {
            TValueData& d = s->ValueDataAt(i);
            p.values.push_back({&d, &s->GetValueName(i), d.LineNo, false, d.HasEquals});
        }
        for (int i = 0; i < s->DeletedCount(); ++i)
            p.deletedLines.push_back(s->GetDeletedLineAt(i));
        plans.push_back(std::move(p));
    }

    std::vector<std::string> lines;
    const bool existed = IsRegularFile(fileName);
    bool allNew = std::all_of(changed.begin(), changed.end(), [](const TVRNKItemBase* s) { return s->HeaderLine <= 0; });
    if (existed)
        ReadLines(fileName, lines);
    else if (!allNew)
        throw EFileError("Не удалось сохранить \"" + fileName + "\": файл не найден.");

    FileEditor editor(lines, plans);
    // In the order given: new sections are appended in the container's order.
    for (TVRNKItemBase* s : changed)
        for (auto& p : plans)
            if (p.section == s) {
                ApplyChanges(editor, p);
                break;
            }

    std::string bytes;
    for (const auto& line : lines) {
        bytes += line;
        bytes += "\r\n";
    }
    std::string error;
    if (!SafeWriteFile(fileName, bytes, true, error))
        throw EFileError("Не удалось сохранить \"" + fileName + "\": " + error);

    // The file holds the new state: the model follows it.
    for (auto& p : plans) {
        TVRNKItemBase& s = *p.section;
        s.HeaderLine = p.header;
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
    for (auto& e : m_items) {
        TVRNKItemBase& s = *e.item;
        if (s.FileName != fileName)
            continue;
        if (s.HeaderLine >= fromLine)
            ++s.HeaderLine;
        for (int i = 0; i < s.ValueCount(); ++i)
            if (s.GetValueLineAt(i) >= fromLine)
                s.SetValueLineAt(i, s.GetValueLineAt(i) + 1);
        for (int i = 0; i < s.DeletedCount(); ++i)
            if (s.GetDeletedLineAt(i) >= fromLine)
                s.SetDeletedLineAt(i, s.GetDeletedLineAt(i) + 1);
    }
}
