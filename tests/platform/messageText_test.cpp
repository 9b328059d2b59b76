#include "platform/messageText.h"

#include <gtest/gtest.h>

namespace {

// A message as the window shows it names a path as the file system names it:
// UTF-8 letters as they are; a folder named in Windows-1251 bytes by its letters.
TEST(MessageText, APathShowsWithItsOwnLettersInsideARussianMessage)
{
    struct Case {
        const char* path;
        const char* shown;
    };
    const Case cases[] = {
        {"/home/u/Игры/config/system.ltx", "/home/u/Игры/config/system.ltx"},
        {"/home/u/\xC8\xE3\xF0\xFB/system.ltx", "/home/u/Игры/system.ltx"},      // Windows-1251 bytes
        {"/home/u/Spiele \xEF\xBF\xBD \xE2\x82\xAC/a.ltx", "/home/u/Spiele \xEF\xBF\xBD €/a.ltx"},  // U+FFFD is a letter too
        {"/x/\xC3/\xE0\x80\x80/\xED\xA0\x80/y", "/x/Г/аЂЂ/н\u00A0Ђ/y"},  // cut, overlong, surrogate
        {"", ""},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.path);
        const std::string message = "Не удалось открыть файл " + QuotedPath(k.path) + ".";
        EXPECT_TRUE(IsUtf8(message));
        EXPECT_EQ(MessageToUnicode(message), QString::fromUtf8("Не удалось открыть файл \"%1\".").arg(QString::fromUtf8(k.shown)));
    }
}

TEST(MessageText, AMessageInWindows1251ShowsAsSuch)
{
    EXPECT_EQ(MessageToUnicode("\xCE\xF8\xE8\xE1\xEA\xE0"), QString::fromUtf8("Ошибка"));
    EXPECT_EQ(MessageToUnicode("plain"), QStringLiteral("plain"));
}

}  // namespace
