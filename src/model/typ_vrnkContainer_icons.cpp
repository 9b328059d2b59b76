// The inventory icon sheet of the open game folder.
#include "model/typ_vrnkContainer.h"

#include "model/typ_DIBV5Bitmap.h"

void TVrnkContainer::SetGamePath(const std::string& path)
{
    GamePath = path;
    if (!GamePath.empty() && GamePath.back() != '/' && GamePath.back() != '\\')
        GamePath += '/';
    LoadIconSheet();
}

void TVrnkContainer::LoadIconSheet()
{
    IconSheet.reset();
}

std::unique_ptr<TBitmap> TVrnkContainer::GetItemIcon(const TVRNKItemBase*) const
{
    return nullptr;
}

void TVrnkContainer::SaveIconSheet() {}
