// The inventory icon sheet of the open game folder, and the folder load that
// reads it before the configuration.
#include "model/typ_vrnkContainer.h"

#include "model/const_vrnkEditor.h"
#include "model/proc_pictureFile.h"
#include "model/typ_DIBV5Bitmap.h"
#include "platform/messageText.h"
#include "platform/numText.h"
#include "support/FileNames.h"
#include "support/filehelper.h"
#include "support/saveErrors.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>

namespace {

constexpr int CellSize = 50;
constexpr const char* SheetInGame = "textures\\ui\\ui_icon_equipment.dds";

std::shared_ptr<const TDdsFileAsRead> AsRead(const std::string& fileName, std::string bytes, const TBitmap& sheet)
{
    auto file = std::make_shared<TDdsFileAsRead>();
    file->FileName = fileName;
    file->Bytes = std::move(bytes);
    file->Pixels.assign(sheet.Bits(), sheet.Bits() + sheet.ByteCount());
    return file;
}

// The file still has the length and the header it had when read; its bytes go to `onDisk`.
bool StillAsRead(const TDdsFileAsRead& file, std::string& onDisk)
{
    std::ifstream in(file.FileName, std::ios::binary | std::ios::ate);
    if (!in || in.tellg() != static_cast<std::streamoff>(file.Bytes.size()))
        return false;
    onDisk.resize(file.Bytes.size());
    in.seekg(0);
    return in.read(onDisk.data(), static_cast<std::streamsize>(onDisk.size())) &&
           onDisk.compare(0, 128, file.Bytes, 0, 128) == 0;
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
    m_iconSheetFile.reset();
    if (GamePath.empty())
        return;  // no game folder yet
    try {
        TWinPathResolver resolver;
        std::string name = resolver.Resolve(GamePath + SheetInGame);
        if (!IsRegularFile(name))
            name = IconSheetFallback;
        if (!IsRegularFile(name))
            return;
        auto sheet = std::make_unique<TDIBV5Bitmap>();
        std::string bytes;
        const std::optional<TDdsHeader> header = ReadDdsPicture(name, *sheet, &bytes);
        if (!header)
            return;  // a header that lies is no sheet: the library never sees it
        sheet->SetModified(false);
        IconDxtFormat = header->DxtFormat;
        m_iconSheetFile = AsRead(name, std::move(bytes), *sheet);
        IconSheet = std::move(sheet);
    } catch (const EFileError&) {
        // A sheet that is there but cannot be read stops the load: taken for
        // a missing one, the icons would be gone with no word why.
        throw;
    } catch (const std::exception&) {
        IconSheet.reset();  // a sheet the picture library cannot take is simply no sheet
        m_iconSheetFile.reset();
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
            throw EFileError("Не удалось создать папку " + QuotedPath(folder) + ": " + ec.message());
        resolver.ClearCache();
    }
    const std::string name = resolver.Resolve(GamePath + SheetInGame);

    std::string bytes, error;
    if (!EncodeDdsPicture(*IconSheet, IconDxtFormat, bytes, error))
        throw EFileError("Не удалось сохранить " + QuotedPath(name) + ": библиотека изображений не смогла закодировать лист иконок. " +
                         error);
    // A lossy encoding shifts every block a little: the blocks nobody changed
    // keep the file's bytes, while the file is still laid out as it was read.
    std::string onDisk;
    const bool asRead = m_iconSheetFile && m_iconSheetFile->FileName == name && StillAsRead(*m_iconSheetFile, onDisk);
    if (asRead)
        if (std::optional<std::string> kept = KeepUntouchedDdsBlocks(*IconSheet, IconDxtFormat, bytes, *m_iconSheetFile))
            bytes = std::move(*kept);
    SaveChangedFile(name, bytes, asRead ? &onDisk : nullptr);
    m_iconSheetFile = AsRead(name, std::move(bytes), *IconSheet);
    IconSheet->SetModified(false);
}

std::string TVrnkContainer::ConfigRoot(const std::string& gamePath)
{
    const std::string folder = WithSlash(AbsolutePath(gamePath));
    TWinPathResolver resolver;
    std::string root = resolver.Resolve(folder + "config");
    m_configsLayout = !IsFolder(root);
    if (m_configsLayout)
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
