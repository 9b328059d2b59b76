// Who the program is and where its files go: TAppName, the regional formats
// read once at start-up, and the few environment queries the program makes.
#pragma once

#include <string>
#include <string_view>

class TAppName {
public:
    // Identity of the program file ExeName (the running program for AppName()).
    explicit TAppName(std::string ExeName);

    // The program file and its folder (with a trailing "/"), in their real case.
    const std::string& ExeName() const { return m_exeName; }
    const std::string& AppFolder() const { return m_appFolder; }

    // A file beside the program: the program's folder when the file is there
    // (a portable copy), else the user's configuration folder.
    std::string AppFile(std::string_view FileName) const;
    // The program's own INI file beside the program: its file name with ".INI"
    // in place of its extension.
    std::string IniFileName() const;

    // The name registered under ProductNameID when there is one, else the
    // program file's name without folder and extension, in lower case.
    std::string ProductName() const;
    // "Software\Brenk\<product name>\": the program's key in the stores that
    // name their section by it.
    std::string RegistryKey() const;

    // Per-user data folder "<data home>/Brenk/<product name>/", created when
    // missing; "" when it cannot be made.
    std::string LocalAppDataFolder() const;
    // The user's documents folder with a trailing "/"; "" when unknown.
    std::string MyDocumentsFolder() const;
    // The folder above the documents folder, with a trailing "/".
    std::string UserProfileFolder() const;

private:
    std::string m_exeName;
    std::string m_appFolder;
};

// The process's identity, made on first use from the running program's path.
TAppName& AppName();

// The form-state store's default section: RegistryKey() + "Form_Placement".
std::string DefaultFormPlacementKey();

// The user's regional formats, read once from the environment's locale.
struct TFormatSettings {
    std::string CurrencyString;
    int CurrencyFormat = 0;
    int NegCurrFormat = 0;
    char ThousandSeparator = ',';
    char DecimalSeparator = '.';
    int CurrencyDecimals = 0;
    char DateSeparator = '/';
    char TimeSeparator = ':';
    std::string TimeAMString = "am";
    std::string TimePMString = "pm";
    char ListSeparator = ',';
    std::string ShortTimeFormat = "h:mm";
    std::string LongTimeFormat = "h:mm:ss";
};
const TFormatSettings& LocaleFormatSettings();

// Short and long time formats from the clock's conventions: leading zero on
// the hour, 12-hour clock, and whether the AM/PM marker precedes the time.
void MakeTimeFormats(bool LeadingZero, bool TwelveHour, bool MarkerFirst, std::string& ShortFormat,
                     std::string& LongFormat);

// Days since 1899-12-30, the fraction being the time of day.
using TDateTime = double;

// Minutes to add to local time to get UTC at this moment.
int TimeZoneBiasMinutes();
TDateTime LocalToUTC(TDateTime DateTime);

// Kinds for SetFileInfo.
enum TFileInfoKind {
    fiNone0 = 0,
    fiNone1 = 1,
    fiCreationUTC = 2,
    fiAccessUTC = 3,
    fiWriteUTC = 4,
    fiCreationLocal = 5,
    fiAccessLocal = 6,
    fiWriteLocal = 7,
    fiAttributes = 8,
};
// Windows-style attribute bits understood by fiAttributes.
constexpr int faReadOnly = 1;
constexpr int faNormal = 128;

// Sets one property of a file; false when the file cannot be changed. Times
// are TDateTime values; attributes a mask where only the read-only bit has a
// meaning here. A creation time cannot be set on Linux: those kinds give false.
bool SetFileInfo(const std::string& FileName, int Kind, double Value);
