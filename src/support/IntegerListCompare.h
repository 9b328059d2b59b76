// Order of two integers for the integer list's search and for sorting callers.
#pragma once

// -1, 0 or 1 as A is below, equal to or above B; the other way round when Descending.
int CompareIntegers(int A, int B, bool Descending);
