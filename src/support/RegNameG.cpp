/*
 * Gives the process one name registry, and moves built-in text tables through the translator
 * installed in it, if any.
 */
#include "support/RegNameG.h"

NameRegistry& GlobalNameRegistry()
{
    // A function-local static exists on first call, so other units' static initializers can
    // register names or texts whatever the unit order.
    static NameRegistry registry;
    return registry;
}

void RegisterLangTexts(const std::string& unitName, std::span<const TLangTextRecord> table)
{
    TLangTranslator* translator = GlobalNameRegistry().Translator;
    if (!translator)
        return;
    for (const TLangTextRecord& r : table)
        translator->RegisterText(r.ID, unitName, std::string(r.Text));
}

void GetLangText(const std::string& unitName, int id, std::span<const TLangTextRecord> table,
                 std::string& text)
{
    // The first record with the ID wins, and text keeps its prior value when no record matches.
    for (const TLangTextRecord& r : table) {
        if (r.ID == id) {
            text = r.Text;
            break;
        }
    }
    if (TLangTranslator* translator = GlobalNameRegistry().Translator) {
        std::string translated = translator->Translate(unitName, id, text);
        if (!translated.empty())
            text = std::move(translated);
    }
}
