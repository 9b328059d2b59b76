#include "model/proc_LoadXMLRef.h"

#include "platform/winPath.h"
#include "platform/xmlDocument.h"
#include "support/FileNames.h"
#include "support/filehelper.h"

void LoadXML(const std::string& fileName, TXmlDocument& xml)
{
    if (!IsRegularFile(fileName))
        return;
    std::string bytes, error;
    if (!ReadWholeFile(fileName, bytes, error))
        throw EFileError(error);
    if (bytes.empty())
        return;
    // A broken file still gives what was read before the break.
    xml.Parse(bytes);
}

