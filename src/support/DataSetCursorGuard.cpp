/*
 * Saves a TMemTable's current row when a guard is built and puts it back when the guard is
 * destroyed. The base guard only pushes and pops the hourglass cursor. TDataSetCursorGuard's
 * constructors call Save, which switches the controls off and records either the key field's value
 * or a bookmark; its destructor restores the row and switches the controls back on. The buffer
 * guard also records the grid's buffer row after Save and sets it back after the row is restored.
 * Destructors run from the derived class up, so both rows come back while the controls are still
 * off, and the hourglass pops last.
 */
#include "support/DataSetCursorGuard.h"

#include "support/Cursrmn.h"
#include "support/dbsupport.h"

TBaseDataSetCursorGuard::TBaseDataSetCursorGuard(TMemTable* dataSet, QString keyFieldName, bool noDisableControls,
                                                 bool hourGlass)
    : DataSet(dataSet), HourGlass(hourGlass), KeyFieldName(std::move(keyFieldName)),
      NoDisableControls(noDisableControls)
{
    // Pushed in the base constructor so the hourglass shows before Save switches the controls off.
    if (HourGlass)
        CursorManager().PushCursor(crHourGlass);
}

TBaseDataSetCursorGuard::~TBaseDataSetCursorGuard()
{
    if (HourGlass)
        CursorManager().PopCursor();
}

TDataSetCursorGuard::TDataSetCursorGuard(TMemTable* dataSet, const QString& keyFieldName, bool noDisableControls)
    : TBaseDataSetCursorGuard(dataSet, keyFieldName, noDisableControls, false)
{
    Save();
}

TDataSetCursorGuard::TDataSetCursorGuard(HourGlassTag, TMemTable* dataSet, const QString& keyFieldName,
                                         bool noDisableControls)
    : TBaseDataSetCursorGuard(dataSet, keyFieldName, noDisableControls, true)
{
    Save();
}

TDataSetCursorGuard TDataSetCursorGuard::CreateHourGlass(TMemTable* dataSet, const QString& keyFieldName,
                                                         bool noDisableControls)
{
    // The tag selects the protected constructor that passes hourGlass true. Returning the prvalue
    // builds the guard in place, which the deleted copy constructor requires.
    return TDataSetCursorGuard(HourGlassTag{}, dataSet, keyFieldName, noDisableControls);
}

void TDataSetCursorGuard::Save()
{
    if (!DataSet)
        return;
    // A wrong key name raises before the controls go off, so nothing stays off.
    const TField* key = KeyFieldName.isEmpty() ? nullptr : &DataSet->FieldByName(KeyFieldName);
    if (!NoDisableControls)
        DataSet->DisableControls();
    // With a key field name the value is recorded, otherwise a bookmark; on a null DataSet neither
    // is, and Bookmark stays NoBookmark.
    if (key)
        KeyValue = key->Value();
    else
        Bookmark = DataSet->GetBookmark();
}

void TDataSetCursorGuard::RestorePosition()
{
    if (m_positionRestored)
        return;
    // Set before any check, because both the buffer guard's destructor and the cursor guard's
    // destructor call this; the row is restored at most once.
    m_positionRestored = true;
    if (SkipRestore || !DataSet)
        return;
    try {
        if (!KeyFieldName.isEmpty()) {
            if (DataSet->Active())
                DataSet->Locate(KeyFieldName, KeyValue);
        } else if (Bookmark != NoBookmark && DataSet->BookmarkValid(Bookmark)) {
            DataSet->GotoBookmark(Bookmark);
        }
    } catch (...) {
        // The row stays where the operation left it; a release never raises.
    }
}

TDataSetCursorGuard::~TDataSetCursorGuard()
{
    RestorePosition();
    if (DataSet && !NoDisableControls)
        DataSet->EnableControls();
}

TDataSetCursorAndBufferGuard::TDataSetCursorAndBufferGuard(TMemTable* dataSet, const QString& keyFieldName,
                                                           bool noDisableControls)
    : TDataSetCursorGuard(dataSet, keyFieldName, noDisableControls)
{
    // Taken after the base constructor's Save, so the controls are already off.
    BufferRow = GetBufferRow(DataSet);
}

TDataSetCursorAndBufferGuard::TDataSetCursorAndBufferGuard(HourGlassTag, TMemTable* dataSet,
                                                           const QString& keyFieldName, bool noDisableControls)
    : TDataSetCursorGuard(HourGlassTag{}, dataSet, keyFieldName, noDisableControls)
{
    BufferRow = GetBufferRow(DataSet);
}

TDataSetCursorAndBufferGuard TDataSetCursorAndBufferGuard::CreateHourGlass(TMemTable* dataSet,
                                                                           const QString& keyFieldName,
                                                                           bool noDisableControls)
{
    return TDataSetCursorAndBufferGuard(HourGlassTag{}, dataSet, keyFieldName, noDisableControls);
}

TDataSetCursorAndBufferGuard::~TDataSetCursorAndBufferGuard()
{
    RestorePosition();
    // Runs before ~TDataSetCursorGuard, so the screen row is set after the current row is restored
    // and before EnableControls.
    SetBufferRow(DataSet, BufferRow);
}
