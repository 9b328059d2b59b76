/*
 * Splits a delimited text into a list of items, where quoted items may hold the delimiter and
 * doubled quotes. The first overload replaces a caller's list, and the second builds and returns a
 * new one. An empty text, or one of blanks only, gives an empty list.
 */
#include "support/tokenizer.h"

namespace {
// Bytes 1 to 32, which are the control characters and the space, are skipped between items. A NUL
// is cut off before this is used.
bool IsSkippable(char c)
{
    auto b = static_cast<unsigned char>(c);
    return b >= 1 && b <= 32;
}
}  // namespace

void DelimitedTextStrict(std::vector<std::string>& strings, std::string_view text, char delimiter,
                         char quote)
{
    strings.clear();
    // A NUL byte ends the text, as it ends a C string.
    text = text.substr(0, text.find('\0'));
    size_t p = 0;
    const size_t n = text.size();
    auto skip = [&] {
        while (p < n && IsSkippable(text[p]))
            ++p;
    };
    skip();
    while (p < n) {
        std::string item;
        if (text[p] == quote) {
            size_t q = p + 1;
            bool closed = false;
            while (q < n) {
                if (text[q] == quote) {
                    // Inside quotes, a doubled quote stands for one, so "a""b" gives a"b.
                    if (q + 1 < n && text[q + 1] == quote) {
                        item.push_back(quote);
                        q += 2;
                        continue;
                    }
                    closed = true;
                    break;
                }
                item.push_back(text[q]);
                ++q;
            }
            if (closed) {
                // Text after the closing quote that is not the delimiter starts a new item:
                // "ab"cd,e gives ab, cd and e.
                p = q + 1;
            } else {
                // No closing quote: the rest after the opening quote less its last character.
                std::string_view rest = text.substr(p + 1);
                // For example, "abcd with no closing quote gives abc.
                item = rest.size() <= 1 ? std::string() : std::string(rest.substr(0, rest.size() - 1));
                p = n;
            }
        } else {
            size_t start = p;
            // A space does not end an unquoted item, but any byte below 32 does. The skip that
            // follows then drops that byte, so a"\t"b gives the two items a and b.
            while (p < n && static_cast<unsigned char>(text[p]) >= 32 && text[p] != delimiter)
                ++p;
            item.assign(text.substr(start, p - start));
        }
        strings.push_back(std::move(item));
        skip();
        if (p < n && text[p] == delimiter) {
            // A delimiter as the very last character adds an empty final item, so "a," gives a and
            // an empty item. With "a, " the blank follows the delimiter, and no empty item is
            // added.
            if (p == n - 1)
                strings.emplace_back();
            ++p;
            skip();
        }
    }
}

std::vector<std::string> DelimitedTextStrict(std::string_view text, char delimiter, char quote)
{
    std::vector<std::string> out;
    DelimitedTextStrict(out, text, delimiter, quote);
    return out;
}
