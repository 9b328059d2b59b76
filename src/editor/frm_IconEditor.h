// The page "Иконки": the inventory icon sheet with its 50-pixel cell grid, a
// block of cells selected with two clicks, and what can be done with it.
#pragma once

#include "support/ui/ChldFrame.h"

#include <QImage>
#include <QPoint>
#include <QRect>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

class QAction;
class QCheckBox;
class QFrame;
class QLabel;
class QMenu;
class QMimeData;
class QScrollArea;
class QWidget;
class TBitmap;
class TDIBV5Bitmap;
class TVRNKItemBase;
class TVrnkContainer;

// The pixel size of one cell of the icon sheet.
constexpr int IconCellSize = 50;

// The data type a drag of the selected cells carries ("c r w h" in cells); the
// tree asks the page whether to accept it and hands it the drop.
extern const char* const IconCellsMimeType;

class TIconEditorFrame : public TChildFrame {
    Q_OBJECT
public:
    explicit TIconEditorFrame(QWidget* parent = nullptr);
    ~TIconEditorFrame() override;

    // The folder's container (none without a folder): the selection is
    // cleared and the page takes the size of its sheet.
    void SetContainer(TVrnkContainer* Container);
    TVrnkContainer* Container() const { return m_container; }
    // `pnlIcons` takes the sheet's size (after a folder load). The sheet may be
    // a new one: the pictures made from the old one go.
    void SizeToSheet();

    // --- what the window provides ---
    // The item focused in the tree, or none.
    std::function<TVRNKItemBase*()> GetFocusedItem;
    // "Найти объект" found `item`: the window focuses its node and shows its
    // properties; false when the tree has no node for it.
    std::function<bool(TVRNKItemBase* item)> OnFocusObject;

    // --- the selection (sheet pixels; (-1, -1) = unset) ---
    QPoint IconSelStart{-1, -1};
    QPoint IconSelEnd{-1, -1};
    bool IconSecondCorner = false;  // the next left click sets the second corner
    bool IconDragging = false;      // a drag of the selection is pending or running
    QPoint IconPopupPoint;          // screen point of the last right press on the sheet

    bool HasIconSelection() const;
    void ClearIconSelection();
    bool IsInIconSelection(int X, int Y) const;
    void SnapSelectionToGrid();
    // The selected cells after snapping: column, row, width, height.
    QRect SelectedCells();
    void UpdateIconStatus();
    void AssignIconToItem(TVRNKItemBase* Item);
    // Selects and scrolls to the focused item's cells.
    void ShowItemIcon();
    void BuildAlphaPicture();
    // The alpha picture and the screen image of the sheet go: the sheet changed.
    void FreeAlphaPicture();
    const TDIBV5Bitmap* AlphaPicture() const { return m_alphaPicture.get(); }
    // Draws a picture into the sheet (into the selection, scaled, or unscaled
    // at the right-clicked cell); Bitmap may be replaced by a converted copy.
    void PasteIconBitmap(std::unique_ptr<TBitmap>& Bitmap);
    // The section whose cells cover the selection, else the one sharing most
    // of its cells; none when no section shares a cell.
    TVRNKItemBase* FindSelectionObject();

    // --- dragging the selection onto the tree ---
    // Whether a drag carrying `data` may drop on `item` (the tree's drag-over).
    bool CanDropOnItem(const QMimeData* data, const TVRNKItemBase* item) const;
    // The tree's drop on `item`.
    void DropOnItem(const QMimeData* data, TVRNKItemBase* item);
    // The payload a drag of the selection carries.
    std::unique_ptr<QMimeData> CreateDragData() const;

    // --- commands ---
    void mnuApplyClick();
    void mnuCleanClick();
    void mnuIconObjClick();
    void mnuIconCopyClick();
    void mnuIconPasteClick();
    void mnuIconSaveClick();
    void mnuIconImportClick();
    void mnuIconDeleteClick();
    // "Перезагрузить иконки" of the window's File menu.
    void mnuIconReloadClick();
    // "Показать Иконку" of the tree's menu; the window then shows this page.
    void mnuShowIconClick() { ShowItemIcon(); }
    // Enabled states of the sheet's menu.
    void UpdateMenus();

    // --- components ---
    QScrollArea* ScrollBox;
    QWidget* pnlIcons;
    QWidget* pbIcons;
    QFrame* pnlIconCaption;  // the bar under the sheet
    QLabel* lblIconStatus;   // the status text on it, beside the check box
    QCheckBox* cbxShowAlpha;
    QMenu* popIcon;
    QAction *mnuApply, *mnuClean, *mnuIconObj, *mnuIconCopy, *mnuIconPaste, *mnuIconSave, *mnuIconImport,
        *mnuIconDelete;

signals:
    // An item's cells were assigned: the window refreshes its edit frame when
    // that item is the one shown.
    void OnIconAssigned(TVRNKItemBase* item);
    // The model changed (an assignment, a drawing on the sheet): the window
    // updates its caption.
    void OnModified();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void pbIconsPaint();
    void pbIconsMouseDown(Qt::MouseButton Button, QPoint pos, QPoint globalPos);
    void pbIconsMouseUp(Qt::MouseButton Button, QPoint pos);
    void pbIconsMouseMove(QPoint pos, Qt::MouseButtons buttons);
    void pbIconsDblClick();
    void pbIconsEndDrag();
    bool ScrollBoxMouseWheel(bool down, bool ctrl);
    void UpdateIconStatusAt(QPoint pos);
    // The selected cell block in sheet pixels; none without a selection or
    // when the block is larger than the sheet.
    std::optional<QRect> SelectionBlock();
    // The block's pixels, those outside the sheet transparent black.
    std::unique_ptr<TDIBV5Bitmap> CopySelectionBlock(const QRect& block) const;
    // Copies a 32-bit picture onto the sheet at `topLeft`, clipped to it.
    void DrawOnSheet(const TBitmap& picture, QPoint topLeft);
    void SheetChanged();
    void NotifyModified();

    TVrnkContainer* m_container = nullptr;
    std::unique_ptr<TDIBV5Bitmap> m_alphaPicture;
    // The picture shown (the sheet, or its alpha picture when m_shownAlpha),
    // made for the screen once and kept until the sheet changes.
    QImage m_shownImage;
    bool m_shownAlpha = false;
    QPoint m_pressPos;            // where a pending drag was pressed
    bool m_dragRunning = false;   // the drag left its threshold and runs
    std::optional<QPoint> m_statusPoint;  // the mouse's last point over the sheet
};
