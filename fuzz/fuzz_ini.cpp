// The program's INI file: read from a file, every section and key read, some
// written, the text made and read again.
#include "FuzzCommon.h"

#include "platform/iniFile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string folder = fuzz::FreshFolder("ini");
    const std::string file = fuzz::WriteFile(folder, "Varnock.INI", fuzz::AsText(data, size));
    TMemIniFile ini(file);
    for (const std::string& section : ini.ReadSections()) {
        for (const std::string& key : ini.ReadSection(section)) {
            ini.ReadString(section, key, "");
            ini.ReadInteger(section, key, 0);
            ini.ReadBool(section, key, false);
        }
    }
    ini.WriteString("Main", "Key", "value");
    ini.DeleteKey("Main", "Other");
    if (!ini.ReadSections().empty())
        ini.EraseSection(ini.ReadSections().front());
    TMemIniFile copy(folder + "copy.ini");
    copy.SetText(ini.Text());
    copy.Text();
    return 0;
}
