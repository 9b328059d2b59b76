/*
 * Splits formula text into tokens one call at a time, with Pos, counted from 1, carried between
 * calls. NextToken is a small state machine keyed on Kind. A first non-blank character chooses
 * quoted, number, identifier or single-character symbol, and later characters extend the token
 * until one does not fit. IsSignPosition decides whether a "+" or "-" before a digit starts a
 * signed number or is an operator. The decimal separator in numbers is the process's current one.
 */
#include "support/TokenExtractor.h"

#include "platform/asciiText.h"
#include "platform/numText.h"

namespace {

// Between tokens DEL is skipped as a blank is.
bool IsBlankByte(unsigned char c)
{
    return IsBlank(static_cast<char>(c)) || c == 127;
}

bool IsDigit(unsigned char c)
{
    return c >= '0' && c <= '9';
}

bool IsLetter(unsigned char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_';
}

}  // namespace

bool IsSignPosition(std::string_view Text, int Index)
{
    // Index counts characters from 1, so Text[i - 1] is the Index-th one. NextToken passes Pos -
    // 1, the character just before the sign.
    for (int i = Index; i >= 1; --i) {
        unsigned char c = static_cast<unsigned char>(Text[i - 1]);
        if (IsBlankByte(c))
            continue;
        // For "3-4" the "-" follows "3", so it is an operator; for "(-4" it follows "(", so "-4"
        // is one number.
        return c == '(' || c == '*' || c == '+' || c == '-' || c == '/' || c == '^';
    }
    return true;
}

bool NextToken(std::string& Token, std::string_view Text, int& Pos, std::uint8_t& Kind)
{
    const int len = static_cast<int>(Text.size());
    const unsigned char separator = static_cast<unsigned char>(ProcessDecimalSeparator());
    auto at = [&](int p) { return static_cast<unsigned char>(Text[p - 1]); };

    Kind = tkNone;
    // Start stays at the first non-blank, so blanks before a token never enter it.
    int start = Pos;
    bool done = false;
    while (!done && Pos <= len) {
        unsigned char c = at(Pos);
        switch (Kind) {
        case tkNone:
            // A sign becomes part of a number only when a digit follows and IsSignPosition allows
            // it; otherwise it falls through to a one-character symbol.
            if ((c == '+' || c == '-') && Pos < len && IsDigit(at(Pos + 1)) && IsSignPosition(Text, Pos - 1))
                Kind = tkNumber;
            else if (c == '"')
                Kind = tkQuoted;
            else if (IsDigit(c))
                Kind = tkNumber;
            else if (IsLetter(c))
                Kind = tkIdent;
            else if (!IsBlankByte(c))
                Kind = tkSymbol;
            if (Kind != tkNone)
                start = Pos;
            ++Pos;
            // A symbol is complete after one character, so "<=" arrives as two tokens.
            done = Kind == tkSymbol;
            break;
        case tkQuoted:
            ++Pos;
            // The closing quote is taken into the token, and an unclosed quote runs to the line
            // end or the text's end.
            done = c == '\n' || c == '\r' || c == '"';
            break;
        case tkIdent:
            if (IsDigit(c) || IsLetter(c))
                ++Pos;
            else
                done = true;
            break;
        case tkNumber:
            // The check at Pos - 1 stays in the text because a number's first character was read
            // before this branch runs. With "." as separator, "1.5e-3" is read whole.
            if (IsDigit(c) || c == 'E' || c == 'e' || c == separator ||
                ((c == '+' || c == '-') && (at(Pos - 1) == 'E' || at(Pos - 1) == 'e')))
                ++Pos;
            else
                done = true;
            break;
        }
    }
    // When only blanks remain, the slice is all blanks and trimming empties it, so the call
    // returns false.
    Token = Trim(Text.substr(start - 1, Pos - start));
    return !Token.empty();
}
