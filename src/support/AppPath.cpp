/*
 * Works out the program's identity and per-user folders from the program's path, the environment
 * and Qt's standard locations, reads regional formats from the C locale, and sets file times or
 * the read-only bit through POSIX calls. AppName() builds one TAppName on first use, and its
 * ProductName() feeds RegistryKey() and LocalAppDataFolder(). LocaleFormatSettings() runs
 * ReadFormatSettings once, which hands the clock conventions it finds to MakeTimeFormats.
 * SetFileInfo turns local TDateTime values into UTC through LocalToUTC, which takes the current
 * offset from TimeZoneBiasMinutes.
 */
#include "support/AppPath.h"

#include "platform/asciiText.h"
#include "platform/besideProgram.h"
#include "platform/winPath.h"
#include "support/RegNameG.h"
#include "support/appNameConst.h"

#include <QFile>
#include <QStandardPaths>

#include <cctype>
#include <cmath>
#include <cstdlib>
#include <ctime>
#include <fcntl.h>
#include <algorithm>
#include <filesystem>
#include <langinfo.h>
#include <locale.h>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// The file name without its extension (the part from the last "." on).
std::string StemOf(const std::string& path)
{
    std::string name = fs::path(path).filename().string();
    size_t dot = name.rfind('.');
    // The dot > 0 check keeps a name that starts with its only dot whole (".profile" stays
    // ".profile"), and "Game.tar.gz" gives "Game.tar".
    if (dot != std::string::npos && dot > 0)
        name.resize(dot);
    return name;
}

std::string EnvFolder(const char* name)
{
    const char* v = std::getenv(name);
    // Only an absolute value counts: an unset, empty or relative variable gives "", so callers
    // fall back to their next choice.
    return v && *v == '/' ? std::string(v) : std::string();
}

std::string HomeFolder()
{
    return EnvFolder("HOME");
}

// XDG_DOCUMENTS_DIR from the environment, else the documents folder of the
// user's user-dirs.dirs as Qt reads it, else "~/Documents"; "" without a home.
std::string DocumentsFolder()
{
    std::string dir = EnvFolder("XDG_DOCUMENTS_DIR");
    if (!dir.empty())
        return dir;
    const std::string home = HomeFolder();
    if (home.empty())
        return {};
    dir = QFile::encodeName(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation)).toStdString();
    // A relative or empty answer from Qt falls back to home + "/Documents".
    return !dir.empty() && dir.front() == '/' ? dir : home + "/Documents";
}

TFormatSettings ReadFormatSettings()
{
    TFormatSettings fs;
    locale_t loc = newlocale(LC_ALL_MASK, "", nullptr);
    // newlocale with "" takes the locale named by the LC_* and LANG variables; when that fails,
    // the struct's defaults are returned.
    if (!loc)
        return fs;
    auto item = [&](nl_item i) { return std::string(nl_langinfo_l(i, loc)); };
    // Only one-byte items are used: a separator that is empty or several bytes long (such as a
    // multibyte space) leaves the default.
    auto firstChar = [](const std::string& s, char def) { return s.size() == 1 ? s[0] : def; };

    fs.DecimalSeparator = firstChar(item(RADIXCHAR), '.');
    fs.ThousandSeparator = firstChar(item(THOUSEP), ',');
    std::string currency = item(CRNCYSTR);  // "-" before, "+" after, "." in place of the separator
    if (!currency.empty()) {
        if (currency[0] == '+')
            fs.CurrencyFormat = 1;
        fs.CurrencyString = currency.substr(1);
    }
    fs.TimeAMString = item(AM_STR);
    fs.TimePMString = item(PM_STR);
    // Locales with no AM/PM strings (24-hour ones) still get "am" and "pm".
    if (fs.TimeAMString.empty() && fs.TimePMString.empty()) {
        fs.TimeAMString = "am";
        fs.TimePMString = "pm";
    }
    // The first byte that is neither "%" nor a letter: "%d.%m.%Y" gives "."; "%D" has none and
    // keeps "/".
    for (char c : item(D_FMT))
        if (c != '%' && !std::isalpha(static_cast<unsigned char>(c))) {
            fs.DateSeparator = c;
            break;
        }
    std::string t = item(T_FMT);
    // Takes the byte after the first conversion that is not "%%": "%H:%M:%S" gives ":"; "%r" is
    // too short and keeps ":".
    for (size_t i = 0; i + 1 < t.size(); ++i)
        if (t[i] == '%' && t[i + 1] != '%' && i + 2 < t.size() && t[i + 2] != '%') {
            fs.TimeSeparator = t[i + 2];
            break;
        }
    // The list separator has no locale item; Windows pairs ";" with a decimal comma.
    fs.ListSeparator = fs.DecimalSeparator == ',' ? ';' : ',';

    // Example: "%p %I:%M:%S" is 12-hour, keeps the leading zero ("%I"), and the marker at 0 comes
    // before the hour at 3, so MarkerFirst is true.
    bool twelve = t.find("%I") != std::string::npos || t.find("%l") != std::string::npos ||
                  t.find("%r") != std::string::npos;
    size_t hour = std::string::npos;
    for (const char* h : {"%I", "%l", "%H", "%k"})
        hour = std::min(hour, t.find(h));
    bool leadingZero = t.find("%l") == std::string::npos && t.find("%k") == std::string::npos;
    size_t marker = t.find("%p");
    bool markerFirst = marker != std::string::npos && hour != std::string::npos && marker < hour;
    MakeTimeFormats(leadingZero, twelve, markerFirst, fs.ShortTimeFormat, fs.LongTimeFormat);
    // The locale is freed only after every nl_langinfo_l string has been copied, because those
    // strings belong to it.
    freelocale(loc);
    return fs;
}

}  // namespace

TAppName::TAppName(std::string ExeName) : m_exeName(std::move(ExeName))
{
    m_appFolder = WithSlash(fs::path(m_exeName).parent_path().string());
}

std::string TAppName::AppFile(std::string_view FileName) const
{
    return BesideProgramFileOf(m_exeName, std::string(FileName));
}

std::string TAppName::IniFileName() const
{
    // "/opt/x/Game.exe" asks for "Game.INI" beside the program.
    return BesideProgramFileOf(m_exeName, StemOf(m_exeName) + ".INI");
}

std::string TAppName::ProductName() const
{
    std::string registered = GlobalNameRegistry().GetName(ProductNameID);
    // Without a registered name, "Game.exe" gives "game".
    return registered.empty() ? AsciiLowerCase(StemOf(m_exeName)) : registered;
}

std::string TAppName::RegistryKey() const
{
    return "Software\\Brenk\\" + ProductName() + "\\";
}

std::string TAppName::LocalAppDataFolder() const
{
    std::string base = EnvFolder("XDG_DATA_HOME");
    if (base.empty()) {
        std::string home = HomeFolder();
        if (home.empty())
            return {};
        base = home + "/.local/share";
    }
    std::string folder = WithSlash(base) + "Brenk/" + ProductName() + "/";
    std::error_code ec;
    fs::create_directories(folder, ec);
    // Errors from create_directories are ignored; the result depends only on whether the folder
    // exists afterwards.
    return fs::is_directory(folder, ec) ? folder : std::string();
}

std::string TAppName::MyDocumentsFolder() const
{
    return WithSlash(DocumentsFolder());
}

std::string TAppName::UserProfileFolder() const
{
    std::string docs = DocumentsFolder();
    if (docs.empty())
        return {};
    // lexically_normal resolves "." and ".." first, so "/home/u/x/../Documents" gives "/home/u/".
    return WithSlash(fs::path(docs).lexically_normal().parent_path().string());
}

TAppName& AppName()
{
    static TAppName instance(ProgramFilePath());
    return instance;
}

std::string DefaultFormPlacementKey()
{
    return AppName().RegistryKey() + "Form_Placement";
}

void MakeTimeFormats(bool LeadingZero, bool TwelveHour, bool MarkerFirst, std::string& ShortFormat,
                     std::string& LongFormat)
{
    std::string hour = LeadingZero ? "hh" : "h";
    std::string prefix, suffix;
    if (TwelveHour)
        (MarkerFirst ? prefix : suffix) = MarkerFirst ? "AMPM " : " AMPM";
    ShortFormat = prefix + hour + ":mm" + suffix;
    // Example: leading zero, 12-hour, marker after the time gives "hh:mm AMPM" and "hh:mm:ss
    // AMPM".
    LongFormat = prefix + hour + ":mm:ss" + suffix;
}

const TFormatSettings& LocaleFormatSettings()
{
    static const TFormatSettings settings = ReadFormatSettings();
    return settings;
}

int TimeZoneBiasMinutes()
{
    std::time_t now = std::time(nullptr);
    std::tm local {};
    if (!localtime_r(&now, &local))
        return 0;
    // tm_gmtoff is seconds east of UTC, so UTC+3 (10800) gives -180; a failed localtime_r gives 0.
    return static_cast<int>(-local.tm_gmtoff / 60);
}

TDateTime LocalToUTC(TDateTime DateTime)
{
    // Minutes become days: -180 / 1440.0 = -0.125.
    return DateTime + TimeZoneBiasMinutes() / 1440.0;
}

bool SetFileInfo(const std::string& FileName, int Kind, double Value)
{
    if (Kind == fiAttributes) {
        struct stat st {};
        if (::stat(FileName.c_str(), &st) != 0)
            return false;
        mode_t mode = st.st_mode & 07777;
        int mask = static_cast<int>(Value);
        // Read-only clears every write bit; otherwise only the owner's write bit is added.
        mode = (mask & faReadOnly) ? (mode & ~mode_t(0222)) : (mode | S_IWUSR);
        return ::chmod(FileName.c_str(), mode) == 0;
    }
    // Kinds outside 2..8 only test that the file opens for writing and then give true.
    int fd = ::open(FileName.c_str(), O_WRONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    bool ok = true;
    if (Kind >= fiCreationUTC && Kind <= fiWriteLocal) {
        if (Kind == fiCreationUTC || Kind == fiCreationLocal) {
            ok = false;
        } else {
            double utc = Kind >= fiCreationLocal ? LocalToUTC(Value) : Value;
            // 25570.5 is one and a half days after 1970-01-01: 129600 seconds.
            double seconds = (utc - 25569.0) * 86400.0;  // 25569: 1970-01-01 as a TDateTime
            timespec times[2];
            // UTIME_OMIT leaves the other timestamp as it is, so only the chosen one changes.
            times[0].tv_nsec = UTIME_OMIT;
            times[1].tv_nsec = UTIME_OMIT;
            timespec& t = (Kind == fiAccessUTC || Kind == fiAccessLocal) ? times[0] : times[1];
            // NaN, infinite and huge values give false before the cast to time_t.
            ok = std::isfinite(seconds) && std::fabs(seconds) < 1e15;
            if (ok) {
                // floor rounds toward the earlier second: -0.5 becomes -1.
                t.tv_sec = static_cast<time_t>(std::floor(seconds));
                t.tv_nsec = 0;
                ok = ::futimens(fd, times) == 0;
            }
        }
    }
    ::close(fd);
    return ok;
}
