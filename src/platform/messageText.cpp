/*
 * Prepares bytes for UTF-8 messages. A validator walks the text one well-formed UTF-8 sequence at
 * a time. PathText keeps each such sequence and turns every byte that starts none into its
 * Windows-1251 letter. Game text is always converted from Windows-1251, while a message is shown
 * as UTF-8 when it validates. The path helpers save errno on entry and restore it on exit.
 */
#include "platform/messageText.h"

#include "platform/cp1251.h"

#include <cerrno>

namespace {

// The length of the well-formed UTF-8 sequence at `at`; 0 when none starts there.
size_t Utf8SequenceAt(std::string_view s, size_t at)
{
    const auto byte = [&](size_t k) { return static_cast<unsigned char>(s[at + k]); };
    const unsigned char lead = byte(0);
    if (lead < 0x80)
        return 1;
    size_t length = 0;
    // Leads 0xE0, 0xED, 0xF0 and 0xF4 narrow the second byte's range: overlong forms and
    // surrogates are excluded, and code points stay at or below U+10FFFF.
    unsigned char low = 0x80, high = 0xBF;  // the second byte's range: no overlong form, no surrogate
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        low = lead == 0xE0 ? 0xA0 : 0x80;
        high = lead == 0xED ? 0x9F : 0xBF;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        low = lead == 0xF0 ? 0x90 : 0x80;
        high = lead == 0xF4 ? 0x8F : 0xBF;
    } else {
        return 0;
    }
    // The length check comes first, so byte(1) and the later bytes are read only inside the
    // string.
    if (at + length > s.size() || byte(1) < low || byte(1) > high)
        return 0;
    for (size_t k = 2; k < length; ++k)
        if ((byte(k) & 0xC0) != 0x80)
            return 0;
    return length;
}

// Messages read errno after naming the path, in whatever order the operands
// of "+" are evaluated.
struct ErrnoKept {
    // errno is captured on construction and written back on destruction.
    int saved = errno;
    ~ErrnoKept() { errno = saved; }
};

}  // namespace

bool IsUtf8(std::string_view bytes)
{
    for (size_t at = 0, n; at < bytes.size(); at += n)
        if ((n = Utf8SequenceAt(bytes, at)) == 0)
            return false;
    return true;
}

std::string PathText(std::string_view path)
{
    const ErrnoKept kept;
    std::string text;
    text.reserve(path.size());
    for (size_t at = 0; at < path.size();) {
        if (const size_t n = Utf8SequenceAt(path, at)) {
            text.append(path.substr(at, n));
            at += n;
        } else {
            // Only the one byte is converted, and the bytes after it are examined again, so a
            // stray byte costs one letter and any valid UTF-8 that follows is kept.
            text += Cp1251ToUnicode(path.substr(at, 1)).toStdString();
            ++at;
        }
    }
    return text;
}

std::string QuotedPath(std::string_view path)
{
    const ErrnoKept kept;
    return "\"" + PathText(path) + "\"";
}

QString MessageToUnicode(std::string_view message)
{
    return IsUtf8(message) ? QString::fromUtf8(message.data(), static_cast<qsizetype>(message.size()))
                           : Cp1251ToUnicode(message);
}

std::string GameText(std::string_view bytes)
{
    return Cp1251ToUnicode(bytes).toStdString();
}
