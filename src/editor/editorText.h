// Texts at the editor's edge: its own captions are UTF-8 in the source, the
// model's texts are Windows-1251 bytes.
#pragma once

#include "platform/cp1251.h"

#include <QString>

#include <string>

// One of the editor's own captions or messages.
inline QString U(const char* utf8)
{
    return QString::fromUtf8(utf8);
}

// A text of the model, for a widget.
inline QString Text(const std::string& bytes)
{
    return Cp1251ToUnicode(bytes);
}

// A widget's text for the model. Only for texts checked beforehand (a
// character without a Windows-1251 byte would become "?").
inline std::string Bytes(const QString& text)
{
    return UnicodeToCp1251Lossy(text);
}
