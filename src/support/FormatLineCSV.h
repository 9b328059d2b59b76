// The list separator of delimited text, chosen so that it never collides with
// the decimal separator in force.
#pragma once

class TFormatLineCSV {
public:
    // ";" while the process decimal separator is ",", else ",". Read at each call.
    static char ListSeparator();
};
