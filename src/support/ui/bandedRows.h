// Grids whose rows alternate in colour, so that the eye follows a long row.
#pragma once

#include "support/ui/bk_dxDBGrid.h"

class QPalette;

// An unselected cell takes the palette's base colour on an even display row
// and its button colour on an odd one; a selected cell keeps the grid's own.
void BandRow(TCustomDrawCell& cell, const QPalette& palette);
