/*
 * Colours unselected grid cells by whether their display row is even or odd.
 */
#include "support/ui/bandedRows.h"

#include <QPalette>

void BandRow(TCustomDrawCell& cell, const QPalette& palette)
{
    if (!cell.Selected)
        cell.Color = palette.color(cell.DisplayRow % 2 == 0 ? QPalette::Base : QPalette::Button);
}
