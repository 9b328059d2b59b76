// The inventory icon sheet of the open game folder, and the folder load that
// reads it before the configuration.
#include "model/typ_vrnkContainer.h"

#include "model/const_vrnkEditor.h"
#include "model/proc_openIL.h"
#include "model/typ_DIBV5Bitmap.h"
#include "platform/besideProgram.h"
#include "platform/numText.h"
#include "support/FileNames.h"
#include "support/filehelper.h"

#include <IL/il.h>
#include <IL/ilu.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>

namespace {

constexpr int CellSize = 50;
constexpr const char* SheetName = "ui_icon_equipment.dds";
constexpr const char* SheetInGame = "textures\\ui\\ui_icon_equipment.dds";

// One picture-library image, deleted on every way out.
class ILImage {
public:
    ILImage()
    {
        ilGenImages(1, &m_name);
        ilBindImage(m_name);
    }
    ~ILImage() { ilDeleteImages(1, &m_name); }
    ILImage(const ILImage&) = delete;
    ILImage& operator=(const ILImage&) = delete;

private:
    ILuint m_name = 0;
};

// An uncompressed DDS file (32 bits a pixel, A8R8G8B8, top row first): the
// picture library writes DDS files only compressed.
std::string UncompressedDds(const TBitmap& sheet)
{
    const uint32_t width = static_cast<uint32_t>(sheet.Width());
    const uint32_t height = static_cast<uint32_t>(sheet.Height());
    std::string bytes = "DDS ";
    auto put = [&bytes](uint32_t v) {
        for (int i = 0; i < 4; ++i)
            bytes += static_cast<char>(v >> (8 * i) & 0xff);
    };
    put(124);                                  // header size
    put(0x1 | 0x2 | 0x4 | 0x8 | 0x1000);       // caps, height, width, pitch, pixel format
    put(height);
    put(width);
    put(width * 4);                            // pitch
    for (int i = 0; i < 13; ++i)               // depth, mipmap count, reserved
        put(0);
    put(32);                                   // pixel format size
    put(0x40 | 0x1);                           // RGB with alpha
    put(0);                                    // no FourCC
    put(32);
    put(0x00ff0000), put(0x0000ff00), put(0x000000ff), put(0xff000000);
    put(0x1000);                               // a texture
    for (int i = 0; i < 4; ++i)
        put(0);
    bytes.reserve(bytes.size() + sheet.ByteCount());
    for (int y = 0; y < sheet.Height(); ++y)
        bytes.append(reinterpret_cast<const char*>(sheet.ScanLine(y)), width * 4);
    return bytes;
}

std::string WithSlash(std::string path)
{
    if (!path.empty() && path.back() != '/' && path.back() != '\\')
        path += '/';
    return path;
}

std::string LastILError()
{
    ILenum last = IL_NO_ERROR;
    for (ILenum e; (e = ilGetError()) != IL_NO_ERROR;)
        last = e;
    const char* text = last != IL_NO_ERROR ? iluErrorString(last) : nullptr;
    return text ? text : "";
}

}  // namespace

void TVrnkContainer::SetGamePath(const std::string& path)
{
    GamePath = WithSlash(AbsolutePath(path));
    LoadIconSheet();
}

void TVrnkContainer::LoadIconSheet()
{
    IconSheet.reset();
    if (GamePath.empty())
        return;  // no game folder yet
    try {
        TWinPathResolver resolver;
        std::string name = resolver.Resolve(GamePath + SheetInGame);
        if (!IsRegularFile(name))
            name = BesideProgramFile(SheetName);
        if (!IsRegularFile(name))
            return;
        InitOpenIL();
        ILImage image;
        TDdsHeader header;
        if (!LoadDdsImage(name, &header))
            return;  // a header that lies is no sheet: the library never sees it
        const int width = header.Width;
        const int height = header.Height;
        auto sheet = std::make_unique<TDIBV5Bitmap>();
        if (!sheet->SetSize(width, height))
            return;
        if (!ilCopyPixels(0, 0, 0, static_cast<ILuint>(width), static_cast<ILuint>(height), 1, IL_BGRA,
                          IL_UNSIGNED_BYTE, sheet->Bits()))
            return;
        sheet->SetModified(false);
        IconDxtFormat = header.DxtFormat;
        IconSheet = std::move(sheet);
    } catch (const std::exception&) {
        IconSheet.reset();  // an unreadable sheet is simply no sheet
    }
}

std::unique_ptr<TBitmap> TVrnkContainer::GetItemIcon(const TVRNKItemBase* item) const
{
    if (!IconSheet || !item)
        return nullptr;
    const std::optional<int> w = TextToInt(item->GetValue("inv_grid_width"));
    const std::optional<int> h = TextToInt(item->GetValue("inv_grid_height"));
    const std::optional<int> x = TextToInt(item->GetValue("inv_grid_x"));
    const std::optional<int> y = TextToInt(item->GetValue("inv_grid_y"));
    if (!w || !h || !x || !y || *w <= 0 || *h <= 0 || *x < 0 || *y < 0)
        return nullptr;
    const long long iconW = static_cast<long long>(*w) * CellSize - 1;
    const long long iconH = static_cast<long long>(*h) * CellSize - 1;
    // The icon starts one pixel inside its first cell and ends at the last pixel of its last cell.
    const long long left = static_cast<long long>(*x) * CellSize + 1;
    const long long top = static_cast<long long>(*y) * CellSize + 1;
    const int sheetW = IconSheet->Width();
    const int sheetH = IconSheet->Height();
    if (!IsBitmapSizeValid(iconW, iconH) || left >= sheetW || top >= sheetH)
        return nullptr;

    auto icon = std::make_unique<TBitmap>();
    icon->SetPixelFormat(TPixelFormat::pf24bit);
    if (!icon->SetSize(static_cast<int>(iconW), static_cast<int>(iconH)))
        return nullptr;
    // Cells that reach beyond the sheet's edge stay black.
    const int cols = static_cast<int>(std::min<long long>(iconW, sheetW - left));
    const int rows = static_cast<int>(std::min<long long>(iconH, sheetH - top));
    for (int j = 0; j < icon->Height(); ++j) {
        uint8_t* dst = icon->ScanLine(j);
        const uint8_t* src = j < rows ? IconSheet->ScanLine(static_cast<int>(top) + j) + left * 4 : nullptr;
        for (int i = 0; i < icon->Width(); ++i, dst += 4) {
            if (src && i < cols)
                std::memcpy(dst, src + i * 4, 3);
            dst[3] = 255;
        }
    }
    icon->SetModified(false);
    return icon;
}

void TVrnkContainer::SaveIconSheet()
{
    if (!IconSheet || !IconSheet->Modified())
        return;
    // Always into the game folder, also for a sheet read from the copy beside the program.
    TWinPathResolver resolver;
    const std::string folder = resolver.Resolve(GamePath + "textures\\ui");
    if (!IsFolder(folder)) {
        std::error_code ec;
        std::filesystem::create_directories(folder, ec);
        if (ec)
            throw EFileError("Не удалось создать папку \"" + folder + "\": " + ec.message());
        resolver.ClearCache();
    }
    const std::string name = resolver.Resolve(GamePath + SheetInGame);

    std::string bytes;
    if (IconDxtFormat != IL_DXT1 && IconDxtFormat != IL_DXT3 && IconDxtFormat != IL_DXT5) {
        bytes = UncompressedDds(*IconSheet);
    } else {
        // The picture library encodes into memory; the bytes reach the disk
        // through our own checked write, so a short write is never a success.
        InitOpenIL();
        ILImage image;
        const auto width = static_cast<ILuint>(IconSheet->Width());
        const auto height = static_cast<ILuint>(IconSheet->Height());
        LastILError();  // forget older errors
        bool encoded = ilTexImage(width, height, 1, 4, IL_BGRA, IL_UNSIGNED_BYTE, nullptr) == IL_TRUE;
        if (encoded) {
            ilSetPixels(0, 0, 0, width, height, 1, IL_BGRA, IL_UNSIGNED_BYTE, IconSheet->Bits());
            ilEnable(IL_SQUISH_COMPRESS);
            ilSetInteger(IL_DXTC_FORMAT, IconDxtFormat);
            // A DXT picture without mipmaps: its header and one block of 8 or
            // 16 bytes per 4 x 4 pixels; the rest is room to spare.
            const size_t blockBytes = IconDxtFormat == IL_DXT1 ? 8 : 16;
            const size_t room = 4096 + blockBytes * ((width + 3) / 4) * ((height + 3) / 4);
            bytes.resize(room);
            const ILuint size = ilSaveL(IL_DDS, bytes.data(), static_cast<ILuint>(room));
            encoded = size > 128 && size < room;
            bytes.resize(encoded ? size : 0);
        }
        if (!encoded) {
            const std::string why = LastILError();
            throw EFileError("Не удалось сохранить \"" + name + "\": библиотека изображений не смогла закодировать лист иконок. " +
                             why);
        }
    }
    std::string error;
    if (!SafeWriteFile(name, bytes, true, error))
        throw EFileError("Не удалось сохранить \"" + name + "\": " + error);
    IconSheet->SetModified(false);
}

std::string TVrnkContainer::ConfigRoot(const std::string& gamePath)
{
    const std::string folder = WithSlash(AbsolutePath(gamePath));
    TWinPathResolver resolver;
    std::string root = resolver.Resolve(folder + "config");
    ConfigsLayout = !IsFolder(root);
    if (ConfigsLayout)
        root = resolver.Resolve(folder + "configs");
    return root + '/';
}

bool TVrnkContainer::LoadGameFolder(const std::string& gamePath)
{
    const std::string root = ConfigRoot(gamePath);
    if (!IsRegularFile(TWinPathResolver().Resolve(root + "system.ltx")))
        return false;
    SetGamePath(gamePath);
    LoadConfigFolder(root);
    return true;
}
