// The order of the comparison tables' cells.
#pragma once

#include <QString>

#include <cstdint>

// The part of a cell's text that is read as its number.
using TNumberPart = QString (*)(const QString& text);

// Two cell texts in order: as numbers when the number parts of both read as
// one (a value with a level list reads as its element for difficulty level
// `level`), else the whole texts ignoring case. -1, 0 or 1.
int CompareNumberOrText(const QString& a, const QString& b, std::uint8_t level, TNumberPart numberPart = nullptr);
