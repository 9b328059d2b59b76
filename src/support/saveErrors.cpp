/*
 * Turns failed platform writes into EFileError messages that name the file. Each Save* function
 * raises on failure. TSaveErrors::Try catches such an error, or memory running out, and keeps its
 * message so the save can go on. RaiseAny then throws all the kept messages together once the rest
 * has been written.
 */
#include "support/saveErrors.h"

#include <new>

#include "platform/messageText.h"
#include "platform/safeFile.h"
#include "platform/settingsFile.h"
#include "support/FileNames.h"

namespace {

// An empty fileName gives a message that names no file.
std::string OutOfMemoryOnSave(const std::string& fileName)
{
    if (fileName.empty())
        return "Недостаточно памяти, чтобы сохранить изменения.";
    return "Недостаточно памяти, чтобы сохранить " + QuotedPath(fileName) + ".";
}

}  // namespace

namespace {

// The file name is quoted by QuotedPath, and the platform's own error text follows after a colon.
void RaiseSaveFailure(const std::string& fileName, const std::string& error)
{
    throw EFileError("Не удалось сохранить " + QuotedPath(fileName) + ": " + error);
}

}  // namespace

void SaveWholeFile(const std::string& fileName, std::string_view bytes, bool keepBackup)
{
    std::string error;
    if (!SafeWriteFile(fileName, bytes, keepBackup, error))
        RaiseSaveFailure(fileName, error);
}

void SaveSettingsFile(const std::string& fileName, std::string_view bytes)
{
    std::string error;
    if (!WriteSettingsFile(fileName, bytes, error))
        RaiseSaveFailure(fileName, error);
}

void SaveChangedFile(const std::string& fileName, std::string_view bytes, const std::string* onDisk)
{
    std::string error;
    if (!SafeWriteChangedFile(fileName, bytes, onDisk, error))
        RaiseSaveFailure(fileName, error);
}

bool TSaveErrors::Try(const std::string& fileName, const std::function<void()>& save)
{
    try {
        save();
        return true;
    } catch (const EFileError& e) {
        Add(e.what());
    } catch (const std::bad_alloc&) {
        Add(OutOfMemoryOnSave(fileName));
    }
    // This is reached only after one of the two caught errors. Any other exception leaves Try
    // uncaught.
    return false;
}

void TSaveErrors::RaiseAny() const
{
    if (m_messages.empty())
        return;
    std::string message;
    // The messages are joined by line breaks with none before the first, so the kept messages A
    // and B give "A\nB".
    for (const std::string& m : m_messages)
        message += (message.empty() ? "" : "\n") + m;
    throw EFileError(message);
}
