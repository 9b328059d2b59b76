// Splitting a delimited text with quoted items into a list: the parent lists
// of section headers and the section lists of trader files and links go
// through it. Lists the game cuts at every comma ("ammo_class") go through
// SplitCommaList instead.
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
