// Scoped guards around an operation that moves through, filters or refills an
// in-memory table: they switch the attached grids off, optionally show the
// hourglass, and on release bring back the current row (by a key field's value
// or by bookmark) and, for the buffer guard, the screen row it stood on.
#pragma once

#include "platform/memTable.h"

#include <QString>
#include <QVariant>

class TBaseDataSetCursorGuard {
public:
    TMemTable* const DataSet;
    const bool HourGlass;
    // Not empty: the position is remembered by this field's value.
    const QString KeyFieldName;
    const bool NoDisableControls;

    TBaseDataSetCursorGuard(const TBaseDataSetCursorGuard&) = delete;
    TBaseDataSetCursorGuard& operator=(const TBaseDataSetCursorGuard&) = delete;

protected:
    TBaseDataSetCursorGuard(TMemTable* dataSet, QString keyFieldName, bool noDisableControls, bool hourGlass);
    // Pops the hourglass, after the derived guards have restored everything.
    ~TBaseDataSetCursorGuard();
};

class TDataSetCursorGuard : public TBaseDataSetCursorGuard {
public:
    TDataSetCursorGuard(TMemTable* dataSet, const QString& keyFieldName = QString(),
                        bool noDisableControls = false);
    // The same with the hourglass showing before the controls go off.
    static TDataSetCursorGuard CreateHourGlass(TMemTable* dataSet, const QString& keyFieldName = QString(),
                                               bool noDisableControls = false);
    ~TDataSetCursorGuard();

    QVariant KeyValue;
    TBookmark Bookmark = NoBookmark;
    // While set, the release leaves the current row where the operation left it.
    bool SkipRestore = false;

protected:
    struct HourGlassTag {};
    TDataSetCursorGuard(HourGlassTag, TMemTable* dataSet, const QString& keyFieldName, bool noDisableControls);
    void RestorePosition();

private:
    void Save();
    bool m_positionRestored = false;
};

class TDataSetCursorAndBufferGuard : public TDataSetCursorGuard {
public:
    TDataSetCursorAndBufferGuard(TMemTable* dataSet, const QString& keyFieldName = QString(),
                                 bool noDisableControls = false);
    static TDataSetCursorAndBufferGuard CreateHourGlass(TMemTable* dataSet,
                                                        const QString& keyFieldName = QString(),
                                                        bool noDisableControls = false);
    ~TDataSetCursorAndBufferGuard();

    // The current row's screen row in the attached grid; -1 for a closed table.
    int BufferRow = -1;

private:
    TDataSetCursorAndBufferGuard(HourGlassTag, TMemTable* dataSet, const QString& keyFieldName,
                                 bool noDisableControls);
};
