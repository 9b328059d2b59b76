/*
 * Edits the container's icon sheet, a 32-bit picture divided into square cells of IconCellSize
 * pixels, shown inside a scroll area with a grid drawn over it. Two left-button releases place the
 * corners of a selection. The corners are kept in pixels and snapped to whole cells, 2 pixels
 * inside the cell lines, before each use, and SelectedCells and SelectionBlock turn them into a
 * cell rectangle and a pixel block. Apply, a double click or a drop on the tree writes that cell
 * block into a section's inv_grid_* values. The menu commands copy, paste, import, save or clear
 * the block's pixels, then SheetChanged drops the cached pictures and emits OnModified.
 */
#include "editor/frm_IconEditor.h"

#include "editor/frm_GridToolFileDialog.h"
#include "model/proc_openIL.h"
#include "model/typ_DIBV5Bitmap.h"
#include "model/typ_vrnkContainer.h"
#include "model/typ_vrnkItemBase.h"
#include "platform/bmpFile.h"
#include "platform/numText.h"
#include "support/Cursrmn.h"
#include "support/ui/dlg_message.h"

#include <QAction>
#include <QCheckBox>
#include <QDrag>
#include <QFile>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>
#include <QWheelEvent>

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <stdexcept>
#include <string>

// The format CreateDragData gives its data: "x y w h" in cells, as Latin-1 text. CanDropOnItem and
// DropOnItem accept only data that carries it.
const char* const IconCellsMimeType = "application/x-varnock-icon-cells";

namespace {

// How far the mouse must move from the press, in pixels on either axis, before a press inside the
// selection turns into a drag.
constexpr int DragThreshold = 5;

// The dialog that picks a picture file to import or to save the cells in.
TFileDialogOptions PictureDialog(bool save)
{
    TFileDialogOptions options;
    options.Save = save;
    options.Filters = {QStringLiteral("Bitmaps (*.bmp)")};
    options.DefaultSuffix = QStringLiteral("bmp");
    return options;
}

// A picture drawn as the screen shows a bitmap: colour channels only.
QImage OpaqueImage(const TBitmap& bitmap)
{
    // Each source pixel is four bytes, read as blue, green and red, with the fourth ignored.
    // Output alpha is forced to 0xFF, so a fully transparent pixel still shows its stored colour.
    QImage image(bitmap.Width(), bitmap.Height(), QImage::Format_RGB32);
    for (int y = 0; y < bitmap.Height(); ++y) {
        const uint8_t* src = bitmap.ScanLine(y);
        auto* dst = reinterpret_cast<uint32_t*>(image.scanLine(y));
        for (int x = 0; x < bitmap.Width(); ++x, src += 4)
            dst[x] = 0xFF000000u | (uint32_t(src[2]) << 16) | (uint32_t(src[1]) << 8) | src[0];
    }
    return image;
}

// Scales a 32-bit picture to the size by plain stretching, all four channels.
TBitmap StretchBitmap(const TBitmap& bitmap, int width, int height)
{
    // Rows are copied raw into the image and back out after scaling, so each pixel's four bytes
    // keep their order. FastTransformation picks the nearest pixel without blending colours or
    // alpha.
    QImage image(bitmap.Width(), bitmap.Height(), QImage::Format_ARGB32);
    for (int y = 0; y < bitmap.Height(); ++y)
        std::memcpy(image.scanLine(y), bitmap.ScanLine(y), size_t(bitmap.Width()) * 4);
    const QImage scaled = image.scaled(width, height, Qt::IgnoreAspectRatio, Qt::FastTransformation);
    TBitmap result;
    result.SetPixelFormat(TPixelFormat::pf32bit);
    // SetSize reports failure, for example for a size it cannot allocate, and the caller gets this
    // message.
    if (!result.SetSize(width, height))
        throw std::runtime_error("Картинка слишком велика.");
    for (int y = 0; y < height; ++y)
        std::memcpy(result.ScanLine(y), scaled.constScanLine(y), size_t(width) * 4);
    return result;
}

// Reads a whole-number grid value of a section (through its parents).
std::optional<int> GridValue(const TVRNKItemBase* item, const char* key)
{
    // nullopt when the text is not a whole number. Every caller then skips that section or refuses
    // the command.
    return TextToInt(item->GetValue(key));
}

}  // namespace

TIconEditorFrame::TIconEditorFrame(QWidget* parent) : TChildFrame(parent)
{
    setObjectName("IconEditorFrame");
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    ScrollBox = new QScrollArea(this);
    ScrollBox->setObjectName("ScrollBox");
    ScrollBox->setFocusPolicy(Qt::StrongFocus);
    // With resizing off, pnlIcons keeps the sheet's size set by SizeToSheet, and the scroll bars
    // span the whole sheet. A single step of one cell makes each wheel notch move exactly one
    // cell.
    ScrollBox->setWidgetResizable(false);
    ScrollBox->horizontalScrollBar()->setSingleStep(IconCellSize);
    ScrollBox->verticalScrollBar()->setSingleStep(IconCellSize);
    ScrollBox->viewport()->installEventFilter(this);
    layout->addWidget(ScrollBox, 1);

    pnlIcons = new QWidget;
    pnlIcons->setObjectName("pnlIcons");
    auto* pnlLayout = new QVBoxLayout(pnlIcons);
    pnlLayout->setContentsMargins(0, 0, 0, 0);
    pbIcons = new QWidget(pnlIcons);
    pbIcons->setObjectName("pbIcons");
    pbIcons->setMouseTracking(true);
    // pbIcons has no paint handler of its own: eventFilter routes its Paint event to pbIconsPaint,
    // which fills the whole rectangle, as WA_OpaquePaintEvent expects. Mouse tracking lets moves
    // without a button keep the status text current.
    pbIcons->setAttribute(Qt::WA_OpaquePaintEvent);
    pbIcons->installEventFilter(this);
    pnlLayout->addWidget(pbIcons);
    pnlIcons->resize(0, 0);
    ScrollBox->setWidget(pnlIcons);

    pnlIconCaption = new QFrame(this);
    pnlIconCaption->setObjectName("pnlIconCaption");
    pnlIconCaption->setFrameStyle(QFrame::Panel | QFrame::Raised);
    // The bar asks for no width of its own: the page keeps the width its sheet asks for.
    pnlIconCaption->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    auto* captionLayout = new QHBoxLayout(pnlIconCaption);
    captionLayout->setContentsMargins(4, 2, 4, 2);
    cbxShowAlpha = new QCheckBox(QString::fromUtf8("Показать прозрачность (альфа-канал)"), pnlIconCaption);
    cbxShowAlpha->setObjectName("cbxShowAlpha");
    captionLayout->addWidget(cbxShowAlpha);
    // The status takes what the check box leaves and wraps between words on a
    // narrow page: it never runs under the check box, nor widens the window.
    lblIconStatus = new QLabel(pnlIconCaption);
    lblIconStatus->setObjectName("lblIconStatus");
    lblIconStatus->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    lblIconStatus->setWordWrap(true);
    QSizePolicy statusPolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    statusPolicy.setHeightForWidth(true);
    lblIconStatus->setSizePolicy(statusPolicy);
    captionLayout->addWidget(lblIconStatus, 1);
    pnlIconCaption->setMinimumHeight(cbxShowAlpha->sizeHint().height() + 6);
    layout->addWidget(pnlIconCaption);
    connect(cbxShowAlpha, &QCheckBox::clicked, this, [this] {
        pbIcons->update();
        UpdateMenus();
    });

    popIcon = new QMenu(this);
    popIcon->setObjectName("popIcon");
    auto item = [this](const char* name, const char* caption, void (TIconEditorFrame::*handler)()) {
        QAction* action = popIcon->addAction(QString::fromUtf8(caption));
        action->setObjectName(name);
        // Every menu handler runs inside Guarded, the same wrapper DropOnItem uses, because the
        // picture commands report failures by throwing runtime_error.
        connect(action, &QAction::triggered, this, [this, handler] { Guarded([&] { (this->*handler)(); }); });
        return action;
    };
    mnuApply = item("mnuApply", "Применить", &TIconEditorFrame::mnuApplyClick);
    mnuClean = item("mnuClean", "Скрыть рамку", &TIconEditorFrame::mnuCleanClick);
    mnuIconObj = item("mnuIconObj", "Найти объект", &TIconEditorFrame::mnuIconObjClick);
    popIcon->addSeparator();
    mnuIconCopy = item("mnuIconCopy", "Копировать", &TIconEditorFrame::mnuIconCopyClick);
    mnuIconPaste = item("mnuIconPaste", "Вставить", &TIconEditorFrame::mnuIconPasteClick);
    popIcon->addSeparator();
    mnuIconSave = item("mnuIconSave", "Сохранить в файл", &TIconEditorFrame::mnuIconSaveClick);
    mnuIconImport = item("mnuIconImport", "Импорт из файла", &TIconEditorFrame::mnuIconImportClick);
    popIcon->addSeparator();
    mnuIconDelete = item("mnuIconDelete", "Очистить", &TIconEditorFrame::mnuIconDeleteClick);
    connect(popIcon, &QMenu::aboutToShow, this, [this] { UpdateMenus(); });

    ClearIconSelection();
}

TIconEditorFrame::~TIconEditorFrame()
{
    BeginDestroy();
}

void TIconEditorFrame::SetContainer(TVrnkContainer* Container)
{
    m_container = Container;
    // A status point from the previous container would name a cell of another sheet. It is dropped
    // before ClearIconSelection redraws the status for the new container.
    m_statusPoint.reset();
    ClearIconSelection();
    SizeToSheet();
}

void TIconEditorFrame::SizeToSheet()
{
    // The alpha picture and the displayed image were built from the previous sheet, so they are
    // released before the panel takes the new size.
    FreeAlphaPicture();
    if (m_container && m_container->IconSheet)
        pnlIcons->resize(m_container->IconSheet->Width(), m_container->IconSheet->Height());
    else
        pnlIcons->resize(0, 0);
}

// --- the selection ----------------------------------------------------------

bool TIconEditorFrame::HasIconSelection() const
{
    // A negative coordinate means that corner is unset. ClearIconSelection sets both corners to
    // (-1, -1), and after the first release only IconSelStart holds a point.
    return IconSelStart.x() >= 0 && IconSelStart.y() >= 0 && IconSelEnd.x() >= 0 && IconSelEnd.y() >= 0;
}

void TIconEditorFrame::ClearIconSelection()
{
    IconSelStart = QPoint(-1, -1);
    IconSelEnd = QPoint(-1, -1);
    IconSecondCorner = false;
    IconDragging = false;
    pbIcons->update();
    UpdateIconStatus();
}

bool TIconEditorFrame::IsInIconSelection(int X, int Y) const
{
    return HasIconSelection() && IconSelStart.x() <= X && X <= IconSelEnd.x() && IconSelStart.y() <= Y &&
           Y <= IconSelEnd.y();
}

QRect TIconEditorFrame::SelectedCells()
{
    SnapSelectionToGrid();
    if (!HasIconSelection())
        return {};
    // After snapping, Start sits 2 pixels inside its cell and End 2 pixels short of the far cell
    // line, so the divisions give exact cells. With 10-pixel cells, Start (12,2) and End (28,38)
    // give column 1, row 0, width 3-1=2 and height 4-0=4.
    const int c1 = (IconSelStart.x() - 2) / IconCellSize;
    const int r1 = (IconSelStart.y() - 2) / IconCellSize;
    return QRect(c1, r1, (IconSelEnd.x() + 2) / IconCellSize - c1, (IconSelEnd.y() + 2) / IconCellSize - r1);
}

void TIconEditorFrame::SnapSelectionToGrid()
{
    if (!HasIconSelection())
        return;
    // The corners may have been placed in any order, so the bounds are taken first. With 10-pixel
    // cells, corners (25,7) and (12,31) give columns 1..2 and rows 0..3, so w=2 and h=4, and the
    // snap yields Start (12,2) and End (28,38).
    const int left = std::min(IconSelStart.x(), IconSelEnd.x());
    const int right = std::max(IconSelStart.x(), IconSelEnd.x());
    const int top = std::min(IconSelStart.y(), IconSelEnd.y());
    const int bottom = std::max(IconSelStart.y(), IconSelEnd.y());
    const int c1 = left / IconCellSize;
    const int r1 = top / IconCellSize;
    const int w = right / IconCellSize - c1 + 1;
    const int h = bottom / IconCellSize - r1 + 1;
    IconSelStart = QPoint(IconCellSize * c1 + 2, IconCellSize * r1 + 2);
    IconSelEnd = QPoint(IconCellSize * (c1 + w) - 2, IconCellSize * (r1 + h) - 2);
}

std::optional<QRect> TIconEditorFrame::SelectionBlock()
{
    const QRect cells = SelectedCells();
    if (cells.isEmpty() || !m_container || !m_container->IconSheet)
        return std::nullopt;
    const TDIBV5Bitmap& sheet = *m_container->IconSheet;
    // The QRect here is built from an inclusive bottom-right corner, so the block is exactly
    // w·IconCellSize by h·IconCellSize pixels from the cell corner. Only its size is checked
    // against the sheet; a block partly off the sheet is clipped later by the copy, draw and clear
    // code.
    const QRect block(IconSelStart - QPoint(2, 2), IconSelEnd + QPoint(1, 1));
    if (block.width() > sheet.Width() || block.height() > sheet.Height())
        return std::nullopt;
    return block;
}

void TIconEditorFrame::UpdateIconStatus()
{
    UpdateIconStatusAt(pbIcons->mapFromGlobal(QCursor::pos()));
}

void TIconEditorFrame::UpdateIconStatusAt(QPoint pos)
{
    // The point shown is the mouse's while it is over the sheet, else the last
    // one it had there: a point off the sheet names no cell.
    const TDIBV5Bitmap* sheet = m_container ? m_container->IconSheet.get() : nullptr;
    if (sheet && pos.x() >= 0 && pos.y() >= 0 && pos.x() < sheet->Width() && pos.y() < sheet->Height())
        m_statusPoint = pos;
    else if (!sheet)
        m_statusPoint.reset();
    QString text;
    if (m_statusPoint)
        text = QString::asprintf("X: %d,  Y: %d  |  inv_X: %d,  inv_Y: %d", m_statusPoint->x(), m_statusPoint->y(),
                                 m_statusPoint->x() / IconCellSize, m_statusPoint->y() / IconCellSize);
    if (HasIconSelection()) {
        const QRect cells = SelectedCells();
        if (!text.isEmpty())
            text += QStringLiteral("  ");
        text += QString::fromUtf8("(Выбран:  inv_X: %1,  inv_Y: %2,  inv_W: %3,  inv_H: %4)")
                    .arg(cells.x())
                    .arg(cells.y())
                    .arg(cells.width())
                    .arg(cells.height());
    }
    lblIconStatus->setText(text + "  ");
}

// --- painting -----------------------------------------------------------------

void TIconEditorFrame::pbIconsPaint()
{
    QPainter painter(pbIcons);
    painter.fillRect(pbIcons->rect(), pbIcons->palette().window());
    const TDIBV5Bitmap* sheet = m_container ? m_container->IconSheet.get() : nullptr;
    if (sheet) {
        const bool alpha = cbxShowAlpha->isChecked();
        // The alpha view is built only when first painted with the box ticked, and then kept.
        // m_shownImage is converted again only after FreeAlphaPicture empties it or when the view
        // switches between sheet and alpha.
        if (alpha)
            BuildAlphaPicture();
        const TBitmap* shown = alpha ? m_alphaPicture.get() : sheet;
        if (shown && (m_shownImage.isNull() || m_shownAlpha != alpha)) {
            m_shownImage = OpaqueImage(*shown);
            m_shownAlpha = alpha;
        }
        if (shown)
            painter.drawImage(0, 0, m_shownImage);
        painter.setPen(QPen(QColor(0x80, 0x80, 0x80), 1));
        // Grid lines fall every IconCellSize pixels, including lines on the sheet's right and
        // bottom edges when its size is a whole number of cells.
        for (int x = 0; x <= sheet->Width(); x += IconCellSize)
            painter.drawLine(x, 0, x, sheet->Height());
        for (int y = 0; y <= sheet->Height(); y += IconCellSize)
            painter.drawLine(0, y, sheet->Width(), y);
    }
    painter.setPen(QPen(QColor(0x00, 0xFF, 0x00), 1));
    if (HasIconSelection()) {
        // Snapping before drawing keeps the green outline 2 pixels inside the cell lines of the
        // selected block, whatever order the corners were clicked in.
        SnapSelectionToGrid();
        const QPoint outline[] = {IconSelStart, QPoint(IconSelStart.x(), IconSelEnd.y()), IconSelEnd,
                                  QPoint(IconSelEnd.x(), IconSelStart.y()), IconSelStart};
        painter.drawPolyline(outline, 5);
    } else {
        // With only the first corner placed, a small green cross marks it. An unset corner is
        // skipped.
        for (const QPoint& corner : {IconSelStart, IconSelEnd}) {
            if (corner.x() < 0 || corner.y() < 0)
                continue;
            painter.drawLine(corner.x() - 4, corner.y(), corner.x() + 4, corner.y());
            painter.drawLine(corner.x(), corner.y() - 4, corner.x(), corner.y() + 4);
        }
    }
}

void TIconEditorFrame::BuildAlphaPicture()
{
    if (m_alphaPicture || !m_container || !m_container->IconSheet)
        return;
    THourGlass hourGlass;
    const TDIBV5Bitmap& sheet = *m_container->IconSheet;
    auto picture = std::make_unique<TDIBV5Bitmap>();
    // When sizing fails, nothing is kept. The next paint tries again, and meanwhile only the grid
    // is drawn.
    if (!picture->SetSize(sheet.Width(), sheet.Height()))
        return;
    const uint8_t* src = sheet.Bits();
    uint8_t* dst = picture->Bits();
    // Each pixel's alpha byte becomes its grey level, so opaque shows white and transparent shows
    // black. The picture's own alpha byte is 0, which OpaqueImage ignores.
    for (std::size_t i = 0; i < sheet.ByteCount(); i += 4) {
        dst[i] = dst[i + 1] = dst[i + 2] = src[i + 3];
        dst[i + 3] = 0;
    }
    m_alphaPicture = std::move(picture);
}

void TIconEditorFrame::FreeAlphaPicture()
{
    m_alphaPicture.reset();
    m_shownImage = QImage();
}

// --- the mouse ----------------------------------------------------------------

bool TIconEditorFrame::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == pbIcons) {
        switch (event->type()) {
        case QEvent::Paint:
            pbIconsPaint();
            return true;
        case QEvent::MouseButtonPress: {
            auto* e = static_cast<QMouseEvent*>(event);
            pbIconsMouseDown(e->button(), e->position().toPoint(), e->globalPosition().toPoint());
            return true;
        }
        case QEvent::MouseButtonDblClick: {
            // A double click is the second press: the click event first, then the press.
            auto* e = static_cast<QMouseEvent*>(event);
            if (e->button() == Qt::LeftButton)
                pbIconsDblClick();
            pbIconsMouseDown(e->button(), e->position().toPoint(), e->globalPosition().toPoint());
            return true;
        }
        case QEvent::MouseButtonRelease: {
            auto* e = static_cast<QMouseEvent*>(event);
            pbIconsMouseUp(e->button(), e->position().toPoint());
            return true;
        }
        case QEvent::MouseMove: {
            auto* e = static_cast<QMouseEvent*>(event);
            pbIconsMouseMove(e->position().toPoint(), e->buttons());
            return true;
        }
        default:
            break;
        }
    } else if (watched == ScrollBox->viewport() && event->type() == QEvent::Wheel) {
        auto* e = static_cast<QWheelEvent*>(event);
        const int delta = e->angleDelta().y();
        // A wheel turned only sideways is left to the scroll area. Ctrl turns the vertical wheel
        // into horizontal scrolling.
        if (delta == 0)
            return false;
        return ScrollBoxMouseWheel(delta < 0, e->modifiers().testFlag(Qt::ControlModifier));
    }
    return TChildFrame::eventFilter(watched, event);
}

void TIconEditorFrame::pbIconsMouseDown(Qt::MouseButton Button, QPoint pos, QPoint globalPos)
{
    ScrollBox->setFocus();
    // A right press outside the selection drops the selection first, so the menu's commands act on
    // the selection only when the click was inside it. IconPopupPoint keeps where the menu opened,
    // and paste without a selection draws there.
    if (Button == Qt::RightButton) {
        if (!IsInIconSelection(pos.x(), pos.y()))
            ClearIconSelection();
        IconPopupPoint = globalPos;
        popIcon->popup(globalPos);
        return;
    }
    // A left press inside the snapped selection arms a drag from that point. A press that arrives
    // while a drag is still armed clears the selection, and ClearIconSelection also disarms the
    // drag.
    if (!IconDragging) {
        SnapSelectionToGrid();
        if (IsInIconSelection(pos.x(), pos.y())) {
            IconDragging = true;
            m_pressPos = pos;
        }
    } else {
        ClearIconSelection();
    }
}

void TIconEditorFrame::pbIconsMouseUp(Qt::MouseButton Button, QPoint pos)
{
    if (Button != Qt::LeftButton)
        return;
    if (IconDragging) {
        // The pending drag ends with the release; the release is not a click on the sheet.
        if (!m_dragRunning)
            pbIconsEndDrag();
        return;
    }
    // Left releases alternate between corners. The first clears any selection and sets Start; the
    // second sets End and completes a selection. A third release starts a new one.
    if (IconSecondCorner) {
        IconSelEnd = pos;
    } else {
        ClearIconSelection();
        IconSelStart = pos;
    }
    IconSecondCorner = !IconSecondCorner;
    pbIcons->update();
    UpdateIconStatusAt(pos);
}

void TIconEditorFrame::pbIconsMouseMove(QPoint pos, Qt::MouseButtons buttons)
{
    UpdateIconStatusAt(pos);
    // A drag starts only when one is armed, none is already running, and the left button is still
    // held.
    if (!IconDragging || m_dragRunning || !buttons.testFlag(Qt::LeftButton))
        return;
    // The drag begins once either axis reaches the threshold. Moving 4 pixels right and 3 down
    // does not start it; 5 pixels right does.
    if (std::abs(pos.x() - m_pressPos.x()) < DragThreshold && std::abs(pos.y() - m_pressPos.y()) < DragThreshold)
        return;
    m_dragRunning = true;
    auto* drag = new QDrag(pbIcons);
    drag->setMimeData(CreateDragData().release());
    // exec runs its own event loop until the drop or a cancel. m_dragRunning stops the move and
    // release handlers from starting or ending a second drag during it, and the drag is ended here
    // afterwards.
    drag->exec(Qt::CopyAction);
    m_dragRunning = false;
    pbIconsEndDrag();
}

void TIconEditorFrame::pbIconsEndDrag()
{
    IconDragging = false;
}

void TIconEditorFrame::pbIconsDblClick()
{
    AssignIconToItem(GetFocusedItem ? GetFocusedItem() : nullptr);
}

bool TIconEditorFrame::ScrollBoxMouseWheel(bool down, bool ctrl)
{
    QScrollBar* bar = ctrl ? ScrollBox->horizontalScrollBar() : ScrollBox->verticalScrollBar();
    // One single step is one cell, set in the constructor.
    bar->setValue(bar->value() + (down ? bar->singleStep() : -bar->singleStep()));
    return true;
}

// --- assigning and finding ------------------------------------------------------

void TIconEditorFrame::AssignIconToItem(TVRNKItemBase* Item)
{
    // A section is left unchanged when HasIconPosition is false for it, when there is no
    // selection, or when the block is larger than the sheet.
    if (!Item || !HasIconSelection() || !Item->HasIconPosition())
        return;
    const std::optional<QRect> block = SelectionBlock();
    if (!block)
        return;
    const QRect cells = SelectedCells();
    // The four cell numbers are written as decimal text. OnIconAssigned is emitted before the
    // selection is cleared, and OnModified after.
    Item->SetValue("inv_grid_width", std::to_string(cells.width()));
    Item->SetValue("inv_grid_height", std::to_string(cells.height()));
    Item->SetValue("inv_grid_x", std::to_string(cells.x()));
    Item->SetValue("inv_grid_y", std::to_string(cells.y()));
    emit OnIconAssigned(Item);
    ClearIconSelection();
    NotifyModified();
}

TVRNKItemBase* TIconEditorFrame::FindSelectionObject()
{
    if (!m_container || !HasIconSelection())
        return nullptr;
    const QRect cells = SelectedCells();
    const long long c1 = cells.x(), r1 = cells.y(), w = cells.width(), h = cells.height();
    long long best = 0;
    TVRNKItemBase* found = nullptr;
    // The loop runs backwards, and only a strictly larger overlap replaces the best, so among
    // equal overlaps the section with the higher index wins. The overlap is the intersection, in
    // cells with inclusive ends, of the selection and the section's block.
    for (int i = m_container->ItemCount() - 1; i >= 0; --i) {
        TVRNKItemBase* item = m_container->GetItem(i);
        const auto x = GridValue(item, "inv_grid_x");
        const auto y = GridValue(item, "inv_grid_y");
        const auto iw = GridValue(item, "inv_grid_width");
        const auto ih = GridValue(item, "inv_grid_height");
        if (!x || !y || !iw || !ih)
            continue;
        const long long ox1 = std::max<long long>(c1, *x);
        const long long oy1 = std::max<long long>(r1, *y);
        const long long ox2 = std::min<long long>(static_cast<long long>(*x) + *iw - 1, c1 + w - 1);
        const long long oy2 = std::min<long long>(static_cast<long long>(*y) + *ih - 1, r1 + h - 1);
        // When only one axis is apart, the product below is zero or negative and can never beat
        // best, which starts at 0. When both are apart, the two negatives would multiply to a
        // positive, so that case is skipped here.
        if (ox1 > ox2 && oy1 > oy2)
            continue;
        const long long area = (ox2 - ox1 + 1) * (oy2 - oy1 + 1);
        // A section whose block covers the whole selection ends the search. For a 2×2 selection at
        // (1,0) and a 3×3 section at (0,0), the overlap spans columns 1..2 and rows 0..1, giving
        // an area of 4, which equals w·h.
        if (area == w * h)
            return item;
        if (area > best) {
            best = area;
            found = item;
        }
    }
    return found;
}

void TIconEditorFrame::ShowItemIcon()
{
    TVRNKItemBase* item = GetFocusedItem ? GetFocusedItem() : nullptr;
    if (!item || !item->HasIconPosition() || !m_container || !m_container->IconSheet)
        return;
    const auto w = GridValue(item, "inv_grid_width");
    const auto h = GridValue(item, "inv_grid_height");
    const auto x = GridValue(item, "inv_grid_x");
    const auto y = GridValue(item, "inv_grid_y");
    if (!w || !h || !x || !y)
        return;
    // Cells are checked before they become pixels: a block larger than the
    // sheet, or one whose corners would not fit in a pixel coordinate, is refused.
    const TDIBV5Bitmap& sheet = *m_container->IconSheet;
    if (*w < 1 || *h < 1 || static_cast<long long>(*w) * IconCellSize > sheet.Width() ||
        static_cast<long long>(*h) * IconCellSize > sheet.Height())
        return;
    // The far edges are computed in long long so that a large x or w cannot overflow before the
    // INT_MAX test.
    const long long right = (static_cast<long long>(*x) + *w) * IconCellSize;
    const long long bottom = (static_cast<long long>(*y) + *h) * IconCellSize;
    if (right > INT_MAX || bottom > INT_MAX || *x < -INT_MAX / IconCellSize || *y < -INT_MAX / IconCellSize)
        return;
    // The corners are set just as SnapSelectionToGrid would set them, so the snap only normalises.
    IconSelStart = QPoint(IconCellSize * *x + 2, IconCellSize * *y + 2);
    IconSelEnd = QPoint(int(right) - 2, int(bottom) - 2);
    IconSecondCorner = false;
    SnapSelectionToGrid();
    const QSize client = ScrollBox->viewport()->size();
    // This centres the block in the viewport: the scroll value is the block's left edge minus half
    // the space left over. For Start.x 322, End.x 382 and a viewport 400 wide, that is 322 -
    // (400-60)/2 = 152. QScrollBar clamps the value to its range.
    ScrollBox->horizontalScrollBar()->setValue(IconSelStart.x() -
                                               (client.width() - (IconSelEnd.x() - IconSelStart.x())) / 2);
    ScrollBox->verticalScrollBar()->setValue(IconSelStart.y() -
                                             (client.height() - (IconSelEnd.y() - IconSelStart.y())) / 2);
    pbIcons->update();
    UpdateMenus();
}

// --- dragging onto the tree -------------------------------------------------------

std::unique_ptr<QMimeData> TIconEditorFrame::CreateDragData() const
{
    auto data = std::make_unique<QMimeData>();
    // SelectedCells snaps the corners and so changes members, which is why const is cast away
    // here.
    const QRect cells = const_cast<TIconEditorFrame*>(this)->SelectedCells();
    data->setData(IconCellsMimeType, QString("%1 %2 %3 %4")
                                         .arg(cells.x())
                                         .arg(cells.y())
                                         .arg(cells.width())
                                         .arg(cells.height())
                                         .toLatin1());
    return data;
}

bool TIconEditorFrame::CanDropOnItem(const QMimeData* data, const TVRNKItemBase* item) const
{
    // A drop is accepted only while a selection exists and the section answers for inv_grid_x and
    // inv_grid_y. DropOnItem checks only the format and the section, and leaves the rest to
    // AssignIconToItem.
    return data && data->hasFormat(IconCellsMimeType) && HasIconSelection() && item &&
           item->HasValue("inv_grid_x") && item->HasValue("inv_grid_y");
}

void TIconEditorFrame::DropOnItem(const QMimeData* data, TVRNKItemBase* item)
{
    if (data && data->hasFormat(IconCellsMimeType) && item)
        Guarded([&] { AssignIconToItem(item); });
}

// --- commands -----------------------------------------------------------------

void TIconEditorFrame::mnuApplyClick()
{
    AssignIconToItem(GetFocusedItem ? GetFocusedItem() : nullptr);
}

void TIconEditorFrame::mnuCleanClick()
{
    ClearIconSelection();
}

void TIconEditorFrame::mnuIconObjClick()
{
    if (!HasIconSelection())
        return;
    bool focused = false;
    {
        // The hour glass is scoped to end before any message box. OnFocusObject decides whether
        // the found section was focused, and with no callback set, the search counts as not found.
        THourGlass hourGlass;
        TVRNKItemBase* found = FindSelectionObject();
        focused = found && OnFocusObject && OnFocusObject(found);
    }
    if (!focused)
        MessageDlg(QString::fromUtf8("Объект для выбранной иконки не найден."), mtWarning, mbOKOnly);
}

std::unique_ptr<TDIBV5Bitmap> TIconEditorFrame::CopySelectionBlock(const QRect& block) const
{
    auto picture = std::make_unique<TDIBV5Bitmap>();
    if (!picture->SetSize(block.width(), block.height()))
        throw std::runtime_error("Картинка слишком велика.");
    const TDIBV5Bitmap& sheet = *m_container->IconSheet;
    // Only the part of the block inside the sheet is copied. The picture's other pixels keep
    // whatever SetSize left. Callers reach here only after SelectionBlock succeeded, so the
    // container and its sheet exist.
    const QRect part = block.intersected(QRect(0, 0, sheet.Width(), sheet.Height()));
    for (int y = part.top(); y <= part.bottom(); ++y)
        std::memcpy(picture->ScanLine(y - block.top()) + size_t(part.left() - block.left()) * 4,
                    sheet.ScanLine(y) + size_t(part.left()) * 4, size_t(part.width()) * 4);
    return picture;
}

void TIconEditorFrame::DrawOnSheet(const TBitmap& picture, QPoint topLeft)
{
    TDIBV5Bitmap& sheet = *m_container->IconSheet;
    // The picture is clipped to the sheet. Source offsets are taken relative to topLeft, so each
    // sheet pixel receives the matching picture pixel.
    const QRect target = QRect(topLeft, QSize(picture.Width(), picture.Height()))
                             .intersected(QRect(0, 0, sheet.Width(), sheet.Height()));
    for (int y = target.top(); y <= target.bottom(); ++y)
        std::memcpy(sheet.ScanLine(y) + size_t(target.left()) * 4,
                    picture.ScanLine(y - topLeft.y()) + size_t(target.left() - topLeft.x()) * 4,
                    size_t(target.width()) * 4);
    sheet.SetModified(true);
}

void TIconEditorFrame::mnuIconCopyClick()
{
    const std::optional<QRect> block = SelectionBlock();
    if (!block)
        return;
    CopySelectionBlock(*block)->SaveToClipboard();
    UpdateMenus();
}

void TIconEditorFrame::mnuIconPasteClick()
{
    if (!ClipboardHasPicture())
        return;
    auto picture = std::make_unique<TDIBV5Bitmap>();
    if (!picture->LoadFromClipboard())
        throw std::runtime_error("В буфере обмена нет картинки.");
    // PasteIconBitmap takes the owning pointer by reference because it may replace the bitmap with
    // a converted one.
    std::unique_ptr<TBitmap> bitmap = std::move(picture);
    PasteIconBitmap(bitmap);
}

void TIconEditorFrame::mnuIconImportClick()
{
    if (!HasIconSelection())
        return;
    // Unlike paste, import needs a selection, because the file's picture is always fitted to the
    // selected block.
    const std::optional<QString> fileName = ChooseOneFromGameFolder(this, PictureDialog(false), GameFolderOf(m_container));
    if (!fileName)
        return;
    auto bitmap = std::make_unique<TBitmap>();
    std::string error;
    // The chosen path is encoded with QFile::encodeName into the 8-bit form the loader takes.
    if (!LoadBmpFile(QFile::encodeName(*fileName).toStdString(), *bitmap, error))
        throw std::runtime_error(error);
    PasteIconBitmap(bitmap);
}

void TIconEditorFrame::PasteIconBitmap(std::unique_ptr<TBitmap>& Bitmap)
{
    if (!Bitmap || Bitmap->Width() <= 0 || Bitmap->Height() <= 0)
        return;
    if (!m_container || !m_container->IconSheet)
        return;
    if (Bitmap->PixelFormat() != TPixelFormat::pf32bit) {
        // A picture that is not already 32-bit is converted through GraphicToDIBV5. The key passed
        // along is the first pixel of Bits, packed with red in the low byte, then green, then
        // blue.
        const uint8_t* bottomLeft = Bitmap->Bits();
        const uint32_t key = uint32_t(bottomLeft[2]) | (uint32_t(bottomLeft[1]) << 8) | (uint32_t(bottomLeft[0]) << 16);
        Bitmap = GraphicToDIBV5(*Bitmap, key);
    }
    if (HasIconSelection()) {
        const std::optional<QRect> block = SelectionBlock();
        if (!block)
            return;
        // With a selection, the picture is fitted to the block: ResizeBitmap32 is tried first, and
        // when it returns false, StretchBitmap's nearest-pixel scaling is used instead.
        if (ResizeBitmap32(Bitmap.get(), block->width(), block->height()))
            DrawOnSheet(*Bitmap, block->topLeft());
        else
            DrawOnSheet(StretchBitmap(*Bitmap, block->width(), block->height()), block->topLeft());
    } else {
        // Without a selection, the picture is drawn at its own size, with its top-left snapped
        // down to the cell where the menu opened. With 10-pixel cells, a menu point of (37,12)
        // gives (30,10).
        const QPoint p = pbIcons->mapFromGlobal(IconPopupPoint);
        DrawOnSheet(*Bitmap, QPoint(IconCellSize * (p.x() / IconCellSize), IconCellSize * (p.y() / IconCellSize)));
    }
    SheetChanged();
}

void TIconEditorFrame::mnuIconSaveClick()
{
    if (!HasIconSelection())
        return;
    // The file is asked for before the block is checked, and a cancelled dialog ends the command.
    const std::optional<QString> fileName = ChooseOneFromGameFolder(this, PictureDialog(true), GameFolderOf(m_container));
    if (!fileName)
        return;
    const std::optional<QRect> block = SelectionBlock();
    if (!block)
        return;
    std::string error;
    if (!SaveBmpFile(QFile::encodeName(*fileName).toStdString(), *CopySelectionBlock(*block), error))
        throw std::runtime_error(error);
}

void TIconEditorFrame::mnuIconDeleteClick()
{
    const std::optional<QRect> block = SelectionBlock();
    if (!block)
        return;
    TDIBV5Bitmap& sheet = *m_container->IconSheet;
    // All four bytes of each cleared pixel become zero, colour and alpha alike.
    const QRect part = block->intersected(QRect(0, 0, sheet.Width(), sheet.Height()));
    for (int y = part.top(); y <= part.bottom(); ++y)
        std::memset(sheet.ScanLine(y) + size_t(part.left()) * 4, 0, size_t(part.width()) * 4);
    sheet.SetModified(true);
    SheetChanged();
}

void TIconEditorFrame::mnuIconReloadClick()
{
    if (!m_container)
        return;
    {
        THourGlass hourGlass;
        // After the reload, the cached alpha picture and displayed image are released, so the next
        // paint rebuilds them from the reloaded sheet.
        m_container->LoadIconSheet();
        FreeAlphaPicture();
        pnlIcons->update();
        pbIcons->update();
    }
    NotifyModified();
}

void TIconEditorFrame::SheetChanged()
{
    // Every pixel change ends here: the cached pictures would otherwise show the old sheet until
    // the next FreeAlphaPicture.
    FreeAlphaPicture();
    pnlIcons->update();
    pbIcons->update();
    NotifyModified();
}

void TIconEditorFrame::NotifyModified()
{
    emit OnModified();
}

void TIconEditorFrame::UpdateMenus()
{
    const bool selection = HasIconSelection();
    // Apply depends only on a focused section, and Paste only on the clipboard, because paste
    // without a selection uses the menu's point. The other commands need a selection.
    mnuApply->setEnabled(GetFocusedItem && GetFocusedItem());
    mnuClean->setEnabled(selection);
    mnuIconObj->setEnabled(selection);
    mnuIconCopy->setEnabled(selection);
    mnuIconPaste->setEnabled(ClipboardHasPicture());
    mnuIconSave->setEnabled(selection);
    mnuIconImport->setEnabled(selection);
    mnuIconDelete->setEnabled(selection);
}
