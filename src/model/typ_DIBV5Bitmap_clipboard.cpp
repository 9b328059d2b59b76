// The clipboard side of TDIBV5Bitmap; needs a running QGuiApplication.
#include "model/typ_DIBV5Bitmap.h"

#include <QByteArray>
#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

// The mime data stays owned here until setMimeData takes it. The record is added only for a
// non-empty pf32bit bitmap, while the image is added whenever it converts.
void TDIBV5Bitmap::SaveToClipboard() const
{
    auto data = std::make_unique<QMimeData>();
    std::string record = SaveToClipboardFormat();
    if (!record.empty())
        data->setData(DIBV5MimeType, QByteArray(record.data(), static_cast<qsizetype>(record.size())));
    QImage image = ToQImage();
    if (!image.isNull())
        data->setImageData(image);
    QGuiApplication::clipboard()->setMimeData(data.release());
}

bool TDIBV5Bitmap::LoadFromClipboard()
{
    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    if (!data)
        return false;
    // A record that the loader refuses does not end the paste; the code falls through to the
    // clipboard's plain image.
    if (data->hasFormat(DIBV5MimeType)) {
        QByteArray record = data->data(DIBV5MimeType);
        if (LoadFromClipboardFormat(std::string_view(record.constData(), static_cast<std::size_t>(record.size()))))
            return true;
    }
    if (!data->hasImage())
        return false;
    TBitmap picture = TBitmap::FromQImage(qvariant_cast<QImage>(data->imageData()));
    if (picture.Empty())
        return false;
    // Only the base bitmap part is replaced, so the image's own pixel format is kept. The bitmap
    // is then marked modified.
    TBitmap::operator=(picture);
    SetModified(true);
    return true;
}

bool ClipboardHasPicture()
{
    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    return data && (data->hasFormat(DIBV5MimeType) || data->hasImage());
}
