/*
 * Holds the module's message table, registered with the translator while the program starts, and
 * read back by number through SuportText. SplitLine cuts a line at a separator chosen per call,
 * either a forced comma, the current list separator, or tab and blank. ShellOpen and OpenInWordpad
 * hand a file to the launcher's default program. OpenInWordpad turns a refusal, reported later
 * through the callback, into text 24 with the file name put in.
 */
#include "support/Suport.h"

#include <array>
#include <stdexcept>
#include <utility>

#include "platform/launcher.h"
#include "platform/messageText.h"
#include "support/FormatLineCSV.h"
#include "support/RegNameG.h"

namespace {
constexpr std::array<TLangTextRecord, 24> kSuportTexts{{
    {1, "There is not enough memory or system resources to start the program."},
    {2, "The program file was not found."},
    {3, "The folder of the program was not found."},
    {4, "The program file is not a valid program."},
    {5, "Access to the file was denied."},
    {6, "No program is associated with this type of file."},
    {7, "The association of this type of file with a program is incomplete."},
    {8, "The program that should open the file is busy."},
    {9, "The program could not carry out the request."},
    {10, "The program did not answer in time."},
    {11, "A library that the program needs was not found."},
    {12, "There is not enough memory to finish the operation."},
    {13, "The file is in use by another program."},
    {14, "The program could not be started."},
    {15, "The program needs a newer version of the system."},
    {16, "Only one copy of the program can run at a time."},
    {17, "The program was started but closed at once."},
    {18, "The program's files are damaged."},
    {19, "The system is low on memory. Close some programs and try again."},
    {20, "The system is low on disk space."},
    {21, "Too many programs are running. Close some of them and try again."},
    {22, "The system has run out of window resources."},
    {23, "Could not start \"%s\"."},
    // The one text the user sees: in the program's language.
    {24, "Не удалось показать файл \"%s\" в текстовом редакторе.\rТекстовый редактор отсутствует или "
         "установлен неправильно."},
}};

// The comma expression runs RegisterLangTexts while this unit's statics are initialized, before
// main.
[[maybe_unused]] const bool kRegistered = (RegisterLangTexts("suport", kSuportTexts), true);

// A translated text without "%s" still names the file, after the text.
std::string FormatWithName(std::string text, const std::string& name)
{
    // Only the first "%s" is replaced; later ones stay as written.
    const auto at = text.find("%s");
    if (at != std::string::npos)
        text.replace(at, 2, PathText(name));
    else
        (text += ' ') += PathText(name);
    return text;
}
}  // namespace

std::vector<std::string> SplitLine(std::string_view line, bool useSeparator, bool forceComma)
{
    std::vector<std::string> out;
    auto isSep = [&](char c) {
        // The list separator is read again for every character, so it follows the current decimal
        // separator.
        if (useSeparator)
            return c == (forceComma ? ',' : TFormatLineCSV::ListSeparator());
        return c == '\t' || c == ' ';
    };
    size_t start = 0;
    // Running one past the end closes the last piece. Empty pieces are dropped, so "a,,b," gives
    // "a" and "b".
    for (size_t i = 0; i <= line.size(); ++i) {
        if (i == line.size() || isSep(line[i])) {
            if (i > start)
                out.emplace_back(line.substr(start, i - start));
            start = i + 1;
        }
    }
    return out;
}

std::string SuportText(int id)
{
    std::string text;
    // An ID outside the table leaves text empty unless a translator answers for it.
    GetLangText("suport", id, kSuportTexts, text);
    return text;
}

void ShellOpen(const std::string& fileName, std::function<void(bool opened)> whenDone)
{
    Launcher().OpenWithDefaultProgram(fileName, std::move(whenDone));
}

void OpenInWordpad(const std::string& fileName, std::function<void(const std::string& message)> onError)
{
    // The file name is copied into the callback because it runs after this function has returned.
    Launcher().OpenWithDefaultProgram(fileName, [fileName, onError = std::move(onError)](bool opened) {
        if (!opened && onError)
            onError(FormatWithName(SuportText(24), fileName));
    });
}
