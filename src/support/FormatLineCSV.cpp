/*
 * Picks the list separator so it never equals the process decimal separator.
 */
#include "support/FormatLineCSV.h"

#include "platform/numText.h"

char TFormatLineCSV::ListSeparator()
{
    return ProcessDecimalSeparator() == ',' ? ';' : ',';
}
