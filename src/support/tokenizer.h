// Splitting a delimited text with quoted items into a list; every list of
// section names in the game files is read through it.
#pragma once

#include <string>
#include <string_view>
#include <vector>

// Replaces `strings` with the items of `text`. Blanks inside an unquoted item
// and before its delimiter stay; blanks after a delimiter are dropped; two
// delimiters in a row give an empty item; a control character ends an item.
void DelimitedTextStrict(std::vector<std::string>& strings, std::string_view text,
                         char delimiter = ',', char quote = '"');
std::vector<std::string> DelimitedTextStrict(std::string_view text, char delimiter = ',',
                                             char quote = '"');
