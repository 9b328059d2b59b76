// The token scanner of the formula engine.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// Token kinds.
enum : std::uint8_t {
    tkNone = 0,      // only blanks up to the end
    tkQuoted = 1,    // "name" with its quotes
    tkIdent = 2,
    tkNumber = 3,
    tkSymbol = 4,    // any other single character
};

// Scans Text from Pos (1-based), stores the next token and its kind and leaves
// Pos just after it. Bytes of code 32 and below count as blanks. False when
// nothing but blanks is left.
bool NextToken(std::string& Token, std::string_view Text, int& Pos, std::uint8_t& Kind);

// True when a "+" or "-" just after Index can only be a sign: nothing but
// blanks up to Index, or the last other character is "(", "*", "+", "-", "/" or "^".
bool IsSignPosition(std::string_view Text, int Index);
