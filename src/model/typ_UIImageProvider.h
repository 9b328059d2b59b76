// Pictures of characters and monsters by icon id: rectangles on the game's UI
// textures, read from the NPC atlas description, cut out of DDS textures on demand.
#pragma once

#include "platform/bitmap.h"
#include "platform/winPath.h"

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>

// One atlas entry: a rectangle on a texture.
struct TRefUIImage {
    int X = 0;       // left pixel
    int Y = 0;       // top pixel, counted from the top of the texture
    int Width = 0;   // always within IsBitmapSizeValid
    int Height = 0;
    std::string TextureFile;  // the real path of the DDS texture
};

class TUIImageProvider {
public:
    using TLoadFileEvent = std::function<void(TUIImageProvider* sender, const std::string& fileName)>;
    // Id to entry, ids compared with case; the first entry of an id is kept.
    using TEntries = std::map<std::string, std::unique_ptr<TRefUIImage>, std::less<>>;
    // Texture path to the whole texture (pf24bit).
    using TTextureCache = std::map<std::string, std::unique_ptr<TBitmap>, std::less<>>;

    TUIImageProvider();
    ~TUIImageProvider();
    TUIImageProvider(const TUIImageProvider&) = delete;
    TUIImageProvider& operator=(const TUIImageProvider&) = delete;

    // Fired before an atlas description is read.
    TLoadFileEvent OnLoadFile;

    // Drops every entry; the texture cache stays.
    void Clear();

    // The game data folder; a trailing "/" is added when it ends in no separator.
    void SetRoot(const std::string& path);
    const std::string& Root() const { return m_root; }

    // Rebuilds the entries from the game's "system.ltx": the atlases named on the
    // "files" line of "[texture_desc]", or, when the file has no such line, the
    // NPC atlas of "ui\" and then of "ui\textures_descr\". A section that
    // ends before its "files" line loads nothing. A file or folder that is
    // there but cannot be read raises EFileError naming it; only a missing
    // one is passed over.
    void LoadFromConfig(const std::string& configFile);
    // Each atlas named after the first "=" of a "files" line (comma list),
    // read from configFolder's "ui\".
    void LoadFileList(const std::string& configFolder, std::string_view line);
    // Adds the entries of one atlas description. Only "ui_npc_monster.xml" is
    // read; an atlas whose texture is missing adds nothing. Rectangles that are
    // not whole numbers or whose size is not positive or too large are skipped.
    void ParseAtlasXml(const std::string& fileName);

    // The whole texture from the cache or, on first use, from the file (then
    // cached); nullptr when it is missing or the picture library cannot take
    // it, and nothing is cached then. A file that is there but cannot be
    // read raises EFileError.
    TBitmap* LoadDds(const std::string& fileName);

    // A new pf24bit picture of the id's rectangle; nullptr for an unknown id
    // (case counts) or a texture LoadDds gives none of. The part of the
    // rectangle that lies outside the texture stays black.
    std::unique_ptr<TBitmap> GetBitmap(std::string_view id);

    const TEntries& Entries() const { return m_entries; }
    const TTextureCache& TextureCache() const { return m_textureCache; }

private:
    TEntries m_entries;
    std::string m_root;
    TTextureCache m_textureCache;
    TWinPathResolver m_resolver;
};
