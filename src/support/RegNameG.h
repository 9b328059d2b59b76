// The process-wide name registry and the modules' built-in text tables, which
// a translator installed in the registry could replace.
#pragma once

#include <span>
#include <string>
#include <string_view>

#include "support/Regname.h"

// One entry of a module's built-in text table.
struct TLangTextRecord {
    int ID;
    std::string_view Text;
};

// Made on first use, freed at exit.
NameRegistry& GlobalNameRegistry();

// Offers every record of the table, with the module's name, to the translator;
// does nothing without one. Modules call it as they start.
void RegisterLangTexts(const std::string& unitName, std::span<const TLangTextRecord> table);

// text := the table's text with that ID (unchanged when the table has none);
// then a non-empty answer of the translator, when one is installed, replaces it.
void GetLangText(const std::string& unitName, int id, std::span<const TLangTextRecord> table,
                 std::string& text);
