/*
 * Builds the Russian messages for files that cannot be opened or read, adding std::strerror's text
 * for an open failure. It raises them as EFileError and sorts errno values for NamesNothing.
 */
#include "platform/fileError.h"

#include "platform/messageText.h"

#include <cerrno>
#include <cstring>

bool NamesNothing(int errorNumber)
{
    return errorNumber == ENOENT || errorNumber == ENOTDIR || errorNumber == ELOOP || errorNumber == ENAMETOOLONG;
}

std::string OpenFailureText(std::string_view path, int errorNumber)
{
    return "Не удалось открыть файл " + QuotedPath(path) + ". " + std::strerror(errorNumber);
}

void RaiseOpenFailure(std::string_view path, int errorNumber)
{
    throw EFileError(OpenFailureText(path, errorNumber));
}

void RaiseReadFailure(std::string_view path)
{
    throw EFileError("Не удалось прочитать файл " + QuotedPath(path) + ".");
}
