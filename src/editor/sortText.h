// The order of the comparison tables' cells.
#pragma once

#include <QString>

// The part of a cell's text that is read as its number.
using TNumberPart = QString (*)(const QString& text);

// Two cell texts in order: as numbers when the number parts of both read as
// one (a value with a level list reads as the current level's), else the
// whole texts ignoring case. -1, 0 or 1.
int CompareNumberOrText(const QString& a, const QString& b, TNumberPart numberPart = nullptr);
