/*
 * Builds a table from icon id to a rectangle on a texture, using the NPC atlas descriptions
 * reached through a game config file, then cuts requested rectangles out of DDS textures.
 * LoadFromConfig picks the atlas files and hands each one to ParseAtlasXml, which fills m_entries.
 * GetBitmap later looks up an entry, gets the whole texture through LoadDds, and copies the
 * rectangle into a new picture. Texture paths are built from m_root, so SetRoot should come before
 * atlases are parsed. Textures stay in m_textureCache across reloads, while Clear drops only the
 * entries.
 */
#include "model/typ_UIImageProvider.h"

#include "model/proc_LoadXMLRef.h"
#include "model/proc_ltxLine.h"
#include "model/proc_pictureFile.h"
#include "platform/cp1251.h"
#include "platform/numText.h"
#include "platform/xmlDocument.h"
#include "support/FileNames.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace {

// This is the only atlas file name ParseAtlasXml accepts; the comparison ignores case.
constexpr std::string_view NpcAtlasName = "ui_npc_monster.xml";

// "ui\name" -> "ui\name.dds"; an extension after the last folder is replaced.
std::string WithDdsExtension(std::string_view name)
{
    // Whichever of a dot or a separator comes last decides. "ui\a.b\pic" ends in a folder part and
    // just gains ".dds", while "ui\pic.tga" becomes "ui\pic.dds".
    size_t dot = name.find_last_of(".\\/:");
    if (dot != std::string_view::npos && name[dot] == '.')
        name = name.substr(0, dot);
    return std::string(name) + ".dds";
}

}  // namespace

TUIImageProvider::TUIImageProvider() = default;
TUIImageProvider::~TUIImageProvider() = default;

void TUIImageProvider::Clear()
{
    m_entries.clear();
}

void TUIImageProvider::SetRoot(const std::string& path)
{
    m_root = path;
    // An empty root becomes "/".
    if (m_root.empty() || (m_root.back() != '/' && m_root.back() != '\\'))
        m_root += '/';
}

void TUIImageProvider::LoadFromConfig(const std::string& configFile)
{
    Clear();
    m_resolver.ClearCache();
    const std::string fileName = m_resolver.Resolve(configFile);
    if (!IsRegularFile(fileName))
        return;
    const std::string folder(FolderOfPath(fileName));
    // Lines are taken untrimmed here, and a second "[texture_desc]" ends the section.
    const TListSection section =
        ReadListSection(fileName, "[texture_desc]", {.TrimLines = false, .HeaderAgainStaysOpen = false});
    // The first untrimmed line beginning with "files" and holding an '=' is used, and the fallback
    // atlases are then not read.
    for (const std::string& line : section.Lines)
        if (line.starts_with("files") && line.find('=') != std::string::npos) {
            LoadFileList(folder, line);
            return;
        }
    // A section that closed without a files line loads nothing; only an unclosed one falls back to
    // the two fixed atlas paths.
    if (section.Closed)
        return;
    // Both are read, and since an id keeps its first entry, the "ui\" atlas wins over
    // "textures_descr" for shared ids.
    ParseAtlasXml(folder + "ui\\ui_npc_monster.xml");
    ParseAtlasXml(folder + "ui\\textures_descr\\ui_npc_monster.xml");
}

void TUIImageProvider::LoadFileList(const std::string& configFolder, std::string_view line)
{
    size_t equals = line.find('=');
    if (equals == std::string_view::npos)
        return;
    for (const std::string& name : SplitCommaList(line.substr(equals + 1)))
        ParseAtlasXml(configFolder + "ui\\" + name + ".xml");
}

void TUIImageProvider::ParseAtlasXml(const std::string& fileName)
{
    m_resolver.ClearCache();
    const std::string path = m_resolver.Resolve(fileName);
    // The name is checked on the resolved path, so any listed atlas other than the NPC one is
    // silently skipped.
    if (!IsRegularFile(path) || !Cp1251SameText(NameOfPath(path), NpcAtlasName))
        return;
    if (OnLoadFile)
        OnLoadFile(this, path);

    TXmlDocument xml;
    LoadXML(path, xml);
    const TXmlNode* root = xml.Root();
    if (!root || root->ElementCount() == 0)
        return;

    // Either <file name="..."> holding the textures, or <file_name>...</file_name>
    // followed by the textures.
    const TXmlNode* first = root->Element(0);
    std::string textureName;
    const TXmlNode* holder = nullptr;
    size_t firstCandidate = 0;
    if (root->ElementCount() == 1) {
        if (!Cp1251SameText(first->Name(), "file"))
            return;
        textureName = first->Attribute("name", TXmlCase::Ignore);
        holder = first;
    } else {
        if (!Cp1251SameText(first->Name(), "file_name"))
            return;
        textureName = first->Value();
        holder = root;
        firstCandidate = 1;
    }
    const std::string textureFile =
        m_resolver.Resolve(m_root + "textures\\" + WithDdsExtension(TrimBlanks(textureName)));
    if (!IsRegularFile(textureFile))
        return;

    for (size_t i = firstCandidate; i < holder->ElementCount(); ++i) {
        const TXmlNode* e = holder->Element(i);
        if (!Cp1251SameText(e->Name(), "texture"))
            continue;
        std::string id = Trim(e->Attribute("id", TXmlCase::Ignore));
        // An empty id is skipped, and a repeated id is skipped whether it repeats within this
        // atlas or across atlases.
        if (id.empty() || m_entries.contains(id))
            continue;
        // Attribute names ignore case, so "X" and "x" match. Negative positions are accepted and
        // clipped later by GetBitmap.
        auto x = TextToInt(e->Attribute("X", TXmlCase::Ignore));
        auto y = TextToInt(e->Attribute("y", TXmlCase::Ignore));
        auto width = TextToInt(e->Attribute("width", TXmlCase::Ignore));
        auto height = TextToInt(e->Attribute("height", TXmlCase::Ignore));
        if (!x || !y || !width || !height || !IsBitmapSizeValid(*width, *height))
            continue;
        auto entry = std::make_unique<TRefUIImage>();
        entry->X = *x;
        entry->Y = *y;
        entry->Width = *width;
        entry->Height = *height;
        entry->TextureFile = textureFile;
        m_entries.emplace(std::move(id), std::move(entry));
    }
}

TBitmap* TUIImageProvider::LoadDds(const std::string& fileName)
{
    // The cache key is the name as given, not the resolved path. A failed load is not cached, so
    // it is tried again on the next request.
    if (auto it = m_textureCache.find(fileName); it != m_textureCache.end())
        return it->second.get();
    const std::string path = m_resolver.Resolve(fileName);
    if (!IsRegularFile(path))
        return nullptr;

    auto bitmap = std::make_unique<TBitmap>();
    bitmap->SetPixelFormat(TPixelFormat::pf24bit);
    if (!ReadDdsPicture(path, *bitmap))
        return nullptr;  // a header that lies is no texture: the library never sees it
    bitmap->SetModified(false);
    TBitmap* result = bitmap.get();
    m_textureCache.emplace(fileName, std::move(bitmap));
    return result;
}

std::unique_ptr<TBitmap> TUIImageProvider::GetBitmap(std::string_view id)
{
    auto it = m_entries.find(id);
    if (it == m_entries.end())
        return nullptr;
    const TRefUIImage& entry = *it->second;
    const TBitmap* texture = LoadDds(entry.TextureFile);
    if (!texture)
        return nullptr;

    auto picture = std::make_unique<TBitmap>();
    picture->SetPixelFormat(TPixelFormat::pf24bit);
    picture->SetSize(entry.Width, entry.Height);  // checked when the atlas was read
    // Byte 3 of every four is set to 255 before copying, so any area not covered by the texture
    // keeps it.
    for (size_t i = 3; i < picture->ByteCount(); i += 4)
        picture->Bits()[i] = 255;

    // Only the part of the rectangle that lies on the texture is copied.
    const long long left = std::max<long long>(entry.X, 0);
    const long long right = std::min<long long>(static_cast<long long>(entry.X) + entry.Width, texture->Width());
    const long long top = std::max<long long>(entry.Y, 0);
    const long long bottom = std::min<long long>(static_cast<long long>(entry.Y) + entry.Height, texture->Height());
    // A rectangle entirely off the texture gives left ≥ right or top ≥ bottom and copies nothing.
    if (left < right)
        for (long long y = top; y < bottom; ++y)
            std::memcpy(picture->ScanLine(static_cast<int>(y - entry.Y)) + (left - entry.X) * 4,
                        texture->ScanLine(static_cast<int>(y)) + left * 4, static_cast<size_t>(right - left) * 4);
    picture->SetModified(false);
    return picture;
}
