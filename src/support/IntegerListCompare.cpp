/*
 * Three-way comparison by relational tests, not subtraction, so extremes cannot overflow.
 */
#include "support/IntegerListCompare.h"

int CompareIntegers(int A, int B, bool Descending)
{
    int r = A < B ? -1 : (A > B ? 1 : 0);
    return Descending ? -r : r;
}
