// What the editor shows of a section: its caption and title, and the name of a
// trader's file.
#pragma once

#include <QString>

#include <string>

class TVRNKDictionary;
class TVRNKItemBase;

// A file's name without folder and extension, decoded as the file system
// names files.
QString FileTitle(const std::string& fileName);

// The string table's text of a section's "inv_name" value when it says more
// than the section name: not empty and not the name itself (compared with
// case). Empty otherwise, and without a string table. Windows-1251.
std::string SectionTitle(const TVRNKItemBase& section, const TVRNKDictionary* dictionary);

// "title (name)" with the SectionTitle, or the section name alone when that is
// empty. Windows-1251.
std::string SectionCaption(const TVRNKItemBase& section, const TVRNKDictionary* dictionary);

