// Error messages are UTF-8 throughout. A path goes into one as the file
// system's bytes: UTF-8 on Linux, unless the folder came from elsewhere.
#pragma once

#include <QString>

#include <string>
#include <string_view>

// Whether the bytes are well-formed UTF-8.
bool IsUtf8(std::string_view bytes);

// A file's path for a message, in UTF-8: the name's UTF-8 letters as they
// are, any other byte as its Windows-1251 letter, so that the message stays
// UTF-8 whatever the name holds. errno stays as it was.
std::string PathText(std::string_view path);
// The same in double quotes, as messages name files.
std::string QuotedPath(std::string_view path);

// Text of the game's files (Windows-1251: a value, a string id) for a message, in UTF-8.
std::string GameText(std::string_view bytes);

// A message as the window shows it: UTF-8, else the model's own Windows-1251.
QString MessageToUnicode(std::string_view message);
