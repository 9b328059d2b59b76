// Reading one of the game's XML files (string tables, dialogs, atlas
// descriptions) into a document.
#pragma once

#include <string>

class TXmlDocument;

// Loads an XML file into `xml`. A missing or empty file leaves the document
// untouched; parse errors are ignored, leaving what was read before them.
// An existing file that cannot be read raises EFileError.
void LoadXML(const std::string& fileName, TXmlDocument& xml);
