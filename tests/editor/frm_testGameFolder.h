// A small game folder written for the frame tests, loaded into a container and
// a string table, with helpers to read what the frames show.
#pragma once

#include "common/TempFolder.h"
#include "model/typ_vrnkContainer.h"
#include "model/typ_vrnkDictionary.h"
#include "platform/cp1251.h"

#include <QString>

#include <sstream>
#include <string>
#include <vector>

inline std::string Cp(const char* utf8)
{
    return UnicodeToCp1251Lossy(QString::fromUtf8(utf8));
}

inline QString Q(const char* utf8)
{
    return QString::fromUtf8(utf8);
}

struct TestGameFolder {
    TempFolder dir;
    TVrnkContainer container;
    TVRNKDictionary dictionary;

    // system.ltx and one string table, both given as UTF-8 and written in Windows-1251.
    void Load(const char* systemLtx, const char* stringTable = nullptr)
    {
        dir.WriteLines("config/system.ltx", Cp(systemLtx));
        if (stringTable)
            dir.WriteLines("config/text/rus/st_test.xml",
                           "<?xml version=\"1.0\" encoding=\"windows-1251\" ?>\n<string_table>\n" + Cp(stringTable) +
                               "</string_table>\n");
        container.LoadGameFolder(dir.Path());
        dictionary.LoadStringTables(dir.Path() + "config/localization.ltx");
    }

    TVRNKItemBase* Item(const char* name) const { return container.FindItem(name); }

    // The lines of a file of the folder, without their line ends.
    std::vector<std::string> Lines(const std::string& relPath) const
    {
        std::vector<std::string> lines;
        std::istringstream in(TempFolder::ReadBytes(dir.Path() + relPath));
        for (std::string line; std::getline(in, line);) {
            if (!line.empty() && line.back() == '\r')
                line.pop_back();
            lines.push_back(line);
        }
        return lines;
    }
};
