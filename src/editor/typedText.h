// Text the user typed for a game file, checked where it is typed: its
// Windows-1251 bytes, or the message that refuses it.
#pragma once

#include "model/proc_ltxLine.h"

#include <QString>

#include <optional>
#include <string>
#include <string_view>

class TVRNKItemBase;

struct TTypedText {
    std::string Bytes;               // the text in Windows-1251, when it passed
    std::optional<QString> Problem;  // why it cannot be saved as typed
};

// A key, a value or a comment of key `key` for an ".ltx" file: it must read
// back unchanged from the line the saver writes, by the grammar of the section.
// Its bytes are without the blanks at its ends, as the reader gives them.
TTypedText TypedKey(const QString& key, TLtxGrammar grammar);
TTypedText TypedValue(const QString& key, const QString& value);
TTypedText TypedComment(const QString& key, const QString& comment);
// A key added to `section` as a line of its own: it must read back by the
// section's grammar and be no key the section has or inherits (`replaced`,
// the key it takes the place of, aside).
TTypedText TypedNewKey(const TVRNKItemBase& section, const QString& key, std::string_view replaced = {});
// Any other text (a localized name, a description): Windows-1251 only.
TTypedText TypedCp1251(const QString& text);

// What keeps a value from reading back unchanged from an ".ltx" file; nullopt when it is fine.
std::optional<QString> LtxValueProblem(const QString& key, const QString& value);
