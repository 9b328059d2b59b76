/*
 * Builds wrapped exception messages and appends them to the error log. The ExceptionLog
 * constructor puts the inner message, the location and, when the inner exception is of another
 * class, its class name into the runtime_error text, then WriteLog appends to the log file. An
 * EAbort becomes a fresh EAbort before anything is written. EStackTrace also copies the innermost
 * class and message, taking them from an inner EStackTrace when there is one.
 */
#include "support/Errlog.h"

#include "support/typ_sysFlags.h"

#include <cxxabi.h>
#include <cstdio>
#include <filesystem>
#include <cstdlib>
#include <ctime>
#include <locale.h>
#include <memory>
#include <typeinfo>

namespace {

std::string BuildMessage(const std::exception& E, std::string_view Location, bool sameClass)
{
    // Thrown from the member initializer, so the ExceptionLog being built is never completed and
    // WriteLog never runs.
    if (dynamic_cast<const EAbort*>(&E))
        throw EAbort(E.what());
    std::string message = std::string(E.what()) + "\r\n" + std::string(Location);
    // Prefixed only when the inner exception is of another class, giving e.g. "std::out_of_range:
    // text\r\nLocation".
    if (!sameClass)
        message = ExceptionClassName(E) + ": " + message;
    return message;
}

std::string NowText()
{
    std::time_t now = std::time(nullptr);
    std::tm local {};
    localtime_r(&now, &local);
    char buf[128] = {};
    // Date and time follow the environment's locale; without it, the C library's current locale is
    // used.
    if (locale_t loc = newlocale(LC_ALL_MASK, "", nullptr)) {
        strftime_l(buf, sizeof buf, "%x %X", &local, loc);
        freelocale(loc);
    } else {
        std::strftime(buf, sizeof buf, "%x %X", &local);
    }
    return buf;
}

// Appends to the error log; a log that cannot be written is no reason to
// lose the exception being reported.
void WriteLog(const std::exception& E, std::string_view Location)
{
    const TSystemFlags& flags = SystemFlags();
    if (!flags.IsLogEnabled())
        return;
    try {
        std::error_code ec;
        std::filesystem::create_directories(flags.GetLogPath(), ec);  // the state folder may not exist yet
        std::FILE* f = std::fopen((flags.GetLogPath() + flags.GetLogFileName()).c_str(), "ab");
        if (!f)
            return;
        std::string text;
        // For a wrapped ExceptionLog only the location line is written; the header with the time
        // and message is written only for other exceptions.
        if (!dynamic_cast<const ExceptionLog*>(&E))
            text = "The Following Exception Occured at " + NowText() + "\r\n" + E.what() + "\r\n<0><0><0>\r\n";
        text += std::string(Location) + "\r\n";
        std::fwrite(text.data(), 1, text.size(), f);
        std::fclose(f);
    } catch (...) {
    }
}

}  // namespace

std::string ExceptionClassName(const std::exception& E)
{
    const char* mangled = typeid(E).name();
    int status = 0;
    // __cxa_demangle allocates with malloc, so the result is freed with std::free; on failure the
    // mangled name is returned.
    std::unique_ptr<char, void (*)(void*)> name(abi::__cxa_demangle(mangled, nullptr, nullptr, &status), std::free);
    return status == 0 && name ? std::string(name.get()) : std::string(mangled);
}

ExceptionLog::ExceptionLog(const std::exception& E, std::string_view Location)
    : ExceptionLog(E, Location, dynamic_cast<const ExceptionLog*>(&E) != nullptr)
{
}

ExceptionLog::ExceptionLog(const std::exception& E, std::string_view Location, bool sameClass)
    : std::runtime_error(BuildMessage(E, Location, sameClass))
{
    WriteLog(E, Location);
}

EStackTrace::EStackTrace(const std::exception& E, std::string_view Location)
    : ExceptionLog(E, Location, dynamic_cast<const EStackTrace*>(&E) != nullptr)
{
    if (auto inner = dynamic_cast<const EStackTrace*>(&E)) {
        InnerClass = inner->InnerClass;
        InnerMessage = inner->InnerMessage;
    } else {
        InnerClass = ExceptionClassName(E);
        InnerMessage = E.what();
    }
}
