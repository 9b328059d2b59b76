#include "model/typ_vrnkDictionary.h"
#include "model/proc_LoadXMLRef.h"

#include "model/proc_ltxLine.h"
#include "platform/asciiText.h"
#include "platform/cp1251.h"
#include "platform/messageText.h"
#include "platform/winPath.h"
#include "platform/xmlDocument.h"
#include "support/FileNames.h"
#include "support/filehelper.h"
#include "support/saveErrors.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>
#include <unordered_map>
#include <vector>

namespace {

// "*" and "?" wildcards, letter case ignored, as file-name masks match.
bool MatchesMask(std::string_view mask, std::string_view text)
{
    return Cp1251MatchesMask(text, mask, true);
}

bool HasXmlExtension(std::string_view name)
{
    return name.size() > 4 && Cp1251SameText(name.substr(name.size() - 4), ".xml");
}

std::string ReplaceAll(std::string_view text, std::string_view from, std::string_view to)
{
    std::string out;
    out.reserve(text.size());
    size_t pos = 0;
    for (size_t hit; (hit = text.find(from, pos)) != std::string_view::npos; pos = hit + from.size()) {
        out.append(text, pos, hit - pos);
        out.append(to);
    }
    out.append(text, pos);
    return out;
}

void ForEachEntry(const TXmlDocument& doc, const std::function<void(TXmlNode&)>& onEntry)
{
    auto visit = [&](TXmlNode* n) {
        if (n->IsElement() && n->HasAttribute("id") && n->ElementCount() > 0)
            onEntry(*n);
    };
    for (TXmlNode* n : doc.Nodes())
        visit(n);
    if (TXmlNode* root = doc.Root())
        for (TXmlNode* n : root->Nodes())
            visit(n);
}

}  // namespace

// ---------------------------------------------------------------- TVRNKDictionary

TVRNKDictionary::TVRNKDictionary() = default;
TVRNKDictionary::~TVRNKDictionary() = default;

void TVRNKDictionary::LoadStringTables(const std::string& path)
{
    TWinPathResolver resolver;
    const std::string folder = resolver.Resolve(std::string(FolderOfPath(path)) + "text\\rus");
    // A folder that is not there holds no string tables; one that cannot be
    // listed, or a file in it that cannot be looked at, stops the load.
    std::vector<std::string> names = FolderNames(folder);
    std::erase_if(names, [&](const std::string& name) {
        return name.starts_with('.') || !HasXmlExtension(name) || !IsRegularFile(folder + "/" + name);
    });
    // Windows lists names in upper-case order ("AB" before "A_B"); later files win.
    std::sort(names.begin(), names.end(), [](const std::string& a, const std::string& b) {
        const std::string ua = AsciiUpperCase(a), ub = AsciiUpperCase(b);
        return ua != ub ? ua < ub : a < b;
    });
    for (const std::string& name : names)
        LoadFile(folder + "/" + name);
}

void TVRNKDictionary::LoadFile(const std::string& fileName)
{
    if (!IsRegularFile(fileName))
        return;
    if (OnLoadFile)
        OnLoadFile(this, fileName);
    TXmlDocument xml;
    LoadXML(fileName, xml);
    ForEachEntry(xml, [&](TXmlNode& e) { SetEntry(e.Attribute("id"), e.Element(0)->Value(), fileName); });
}

void TVRNKDictionary::SetEntry(const std::string& id, std::string_view text, const std::string& fileName)
{
    auto& item = m_items[id];
    if (!item)
        item = std::make_unique<TVRNKDicItem>();
    item->Text = ReplaceAll(text, "\\n", "\r\n");
    item->OriginalText = item->Text;
    item->FileName = fileName;
    item->Added = false;
}

TVRNKDicItem* TVRNKDictionary::Find(std::string_view id) const
{
    auto it = m_items.find(id);
    return it == m_items.end() ? nullptr : it->second.get();
}

std::string TVRNKDictionary::GetText(std::string_view id) const
{
    const TVRNKDicItem* item = Find(id);
    return item ? item->Text : std::string(id);
}

std::string TVRNKDictionary::GetOriginalText(std::string_view id) const
{
    const TVRNKDicItem* item = Find(id);
    return item ? item->OriginalText : std::string(id);
}

std::string TVRNKDictionary::GetDisplayText(std::string_view id) const
{
    const TVRNKDicItem* item = Find(id);
    if (!item)
        return std::string(id);
    if (Cp1251SameText(item->Text, id))
        return item->Text;
    return item->Text + " (" + std::string(id) + ")";
}

std::string TVRNKDictionary::GetTextByMask(std::string_view key) const
{
    if (const TVRNKDicItem* item = Find(key))
        return TrimQuotes(item->Text);
    for (const auto& [id, item] : m_items)
        if (MatchesMask(id, key))
            return TrimQuotes(item->Text);
    return std::string();
}

bool TVRNKDictionary::Exists(std::string_view id) const
{
    return Find(id) != nullptr;
}

std::string TVRNKDictionary::GetFileName(std::string_view id) const
{
    const TVRNKDicItem* item = Find(id);
    return item ? item->FileName : std::string();
}

void TVRNKDictionary::SetText(std::string_view id, std::string_view text)
{
    TVRNKDicItem* item = Find(id);
    if (!item || item->Text == text)
        return;
    item->Text = text;
    // A text added since the last save is written whatever it comes back to.
    item->Modified = item->Added || item->Text != item->OriginalText;
}

bool TVRNKDictionary::AddNew(const std::string& id, const std::string& fileName)
{
    if (Exists(id))
        return false;
    auto item = std::make_unique<TVRNKDicItem>();
    item->FileName = fileName;
    item->Modified = true;
    item->Added = true;
    m_items.emplace(id, std::move(item));
    return true;
}

bool TVRNKDictionary::IsModified() const
{
    return std::any_of(m_items.begin(), m_items.end(), [](const auto& e) { return e.second->Modified; });
}

// ---------------------------------------------------------------- Save

namespace {

using TSaveEntry = std::pair<const std::string*, TVRNKDicItem*>;

// A string id as a message names it: ids are the tables' Windows-1251 bytes,
// messages are UTF-8.
std::string IdText(const std::string& id)
{
    return "\"" + GameText(id) + "\"";
}

void Refuse(TSaveErrors& errors, const std::string& fileName, const std::vector<TSaveEntry>& entries,
            const std::string& reason)
{
    std::string ids;
    for (const auto& [id, item] : entries)
        ids += (ids.empty() ? "" : ", ") + IdText(*id);
    errors.Add("Не удалось сохранить " + ids + " в " + QuotedPath(fileName) + ": " + reason);
}

// One edit of a file's text: [Start, End) replaced by Bytes.
struct TFileEdit {
    size_t Start = 0;
    size_t End = 0;
    std::string Bytes;
    std::vector<TSaveEntry> Entries;
};

void SaveFile(const std::string& fileName, const std::vector<TSaveEntry>& entries, TSaveErrors& errors)
{
    try {
        if (!IsRegularFile(fileName))
            return Refuse(errors, fileName, entries, "файл не найден.");
    } catch (const EFileError& e) {
        return Refuse(errors, fileName, entries, e.what());
    }
    std::string text, error;
    if (!ReadWholeFile(fileName, text, error))
        return Refuse(errors, fileName, entries, error);
    if (text.empty())
        return Refuse(errors, fileName, entries, "файл пуст.");

    // The file is read again now: it may have changed since it was loaded.
    TXmlDocument xml;
    size_t lastIdEnd = std::string::npos;
    const TXmlParseResult parsed = xml.Parse(text, [&](TXmlNode& e) {
        if (e.HasAttribute("id"))
            lastIdEnd = e.End();
        return TXmlNext::Continue;
    });
    // A file that breaks off is read as far as it goes, as loading reads it:
    // an element completed before the break can be replaced in place, but an
    // id not found may lie past the break, so it is not added.
    std::string broken;
    if (!parsed.Ok())
        broken = "файл нельзя прочитать дальше байта " + std::to_string(parsed.Offset) + " (" + GameText(parsed.Error) + ").";

    // The element each id is loaded from: the last one, in loading order.
    std::unordered_map<std::string_view, TXmlNode*> elements;
    ForEachEntry(xml, [&](TXmlNode& e) { elements[e.Attribute("id")] = &e; });

    std::vector<TFileEdit> edits;
    TFileEdit append{lastIdEnd, lastIdEnd, {}, {}};
    std::vector<TSaveEntry> unreadable, homeless, overlapping;
    for (const TSaveEntry& entry : entries) {
        const auto& [id, item] = entry;
        const std::string fileText = ReplaceAll(item->Text, "\r\n", "\\n");
        if (auto it = elements.find(*id); it != elements.end()) {
            TXmlNode* textNode = it->second->Element(0);
            if (!textNode) {
                // Its text element sat inside another id's text, replaced just before.
                overlapping.push_back(entry);
                continue;
            }
            textNode->SetValue(fileText);
            edits.push_back({textNode->Start(), textNode->End(), textNode->WriteToString(), {entry}});
        } else if (!broken.empty()) {
            unreadable.push_back(entry);
        } else if (lastIdEnd == std::string::npos) {
            homeless.push_back(entry);
        } else {
            // A new id, or one removed from the file since loading: a new element.
            append.Bytes += "\r\n<string id=\"" + XmlEscape(*id) + "\">\r\n\t<text>" + XmlEscape(fileText) +
                            "</text>\r\n</string>";
            append.Entries.push_back(entry);
        }
    }
    if (!append.Entries.empty())
        edits.push_back(std::move(append));
    std::stable_sort(edits.begin(), edits.end(), [](const TFileEdit& a, const TFileEdit& b) {
        return a.Start != b.Start ? a.Start < b.Start : a.End < b.End;
    });

    std::string out;
    out.reserve(text.size() + 256);
    std::vector<TSaveEntry> written;
    size_t pos = 0;
    for (TFileEdit& edit : edits) {
        // Only when one id's element sits inside another's text.
        if (edit.Start < pos) {
            overlapping.insert(overlapping.end(), edit.Entries.begin(), edit.Entries.end());
            continue;
        }
        out.append(text, pos, edit.Start - pos);
        out += edit.Bytes;
        pos = edit.End;
        written.insert(written.end(), edit.Entries.begin(), edit.Entries.end());
    }
    out.append(text, pos);

    if (!written.empty()) {
        // A table the changes leave as it was is not written again: its ".bak"
        // keeps what it held before the save that wrote these texts.
        if (SafeWriteChangedFile(fileName, out, &text, error)) {
            for (const auto& [id, item] : written) {
                item->OriginalText = item->Text;
                item->Modified = false;
                item->Added = false;
            }
        } else {
            Refuse(errors, fileName, written, error);
        }
    }
    if (!unreadable.empty())
        Refuse(errors, fileName, unreadable, broken);
    if (!homeless.empty())
        Refuse(errors, fileName, homeless, "в файле нет элемента с идентификатором, после которого их можно добавить.");
    if (!overlapping.empty())
        Refuse(errors, fileName, overlapping, "их элементы лежат внутри другого изменённого текста.");
}

}  // namespace

void TVRNKDictionary::Save()
{
    std::map<std::string, std::vector<TSaveEntry>> byFile;
    TSaveErrors errors;
    for (const auto& [id, item] : m_items) {
        if (!item->Modified)
            continue;
        if (item->FileName.empty())
            errors.Add("Не удалось сохранить " + IdText(id) + ": для него не выбрана таблица строк.");
        else
            byFile[item->FileName].push_back({&id, item.get()});
    }
    for (const auto& file : byFile)
        errors.Try(file.first, [&] { SaveFile(file.first, file.second, errors); });
    errors.RaiseAny();
}
