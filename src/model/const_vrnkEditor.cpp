/*
 * Defines the kind tables the header declares, the bone and damage-group key lists, and the
 * mapping from a section's class value to a kind through its prefixes. ValueToFloat reads a
 * parameter value, picking the element of a comma list by difficulty level and parsing it with "."
 * whatever the user's separator is. The parameter captions become a dictionary on first use, and
 * GetParamCaption looks names up in it by mask.
 */
#include "model/const_vrnkEditor.h"

#include "platform/messageText.h"

#include "model/typ_vrnkDictionary.h"

#include "support/tokenizer.h"

#include "platform/asciiText.h"
#include "platform/numText.h"

#include <array>

// Kinds are tried from 1 upward and the first prefix that fits wins. So "AI_FLE_G" at kind 11
// takes those classes before the broader "AI_" of kind 12. Kind 0 has no prefix and is the
// fallback.
const char* const KindClassPrefixes[KindCount] = {
    "",
    "WP_",
    "WP_SCOPE;W_;WP_SILEN;WP_GLAUN",
    "AMMO",
    "E_VRNK",
    "DAMAGE",
    "G_;A_;II_EXPLO",
    "ARTEFACT",
    "II_FOOD;II_BOTTL;II_MEDKI;II_ANTIR",
    "II_ATTCH;II_BOLT;S_PDA;D_PDA",
    "Z",
    "SM_;AI_FLE_G;AI_CROW;AI_RAT_G",
    "AI_",
    "O_ACTOR",
    "D_;DET_",
    "WEATHER",
    "TRADE",
    "@DIALOGSQ@",
    "@DIALOGSG@",
    "@DIALOG@",
};

const char* const KindCaptions[KindCount] = {
    "\xCF\xF0\xEE\xF7\xE8\xE5",                                                  // Прочие
    "\xCE\xF0\xF3\xE6\xE8\xE5",                                                  // Оружие
    "\xC0\xE4\xE4\xEE\xED\xFB \xE4\xEB\xFF \xEE\xF0\xF3\xE6\xE8\xFF",            // Аддоны для оружия
    "\xCF\xE0\xF2\xF0\xEE\xED\xFB",                                              // Патроны
    "\xCA\xEE\xF1\xF2\xFE\xEC\xFB",                                              // Костюмы
    "\xC1\xF0\xEE\xED\xE5\xE7\xE0\xF9\xE8\xF2\xE0",                              // Бронезащита
    "\xC3\xF0\xE0\xED\xE0\xF2\xFB/\xC2\xE7\xF0\xFB\xE2\xF7\xE0\xF2\xEA\xE0",     // Гранаты/Взрывчатка
    "\xC0\xF0\xF2\xE5\xF4\xE0\xEA\xF2\xFB",                                      // Артефакты
    "\xC8\xF1\xEF\xEE\xEB\xFC\xE7\xF3\xE5\xEC\xFB\xE5 \xE2\xE5\xF9\xE8",         // Используемые вещи
    "\xC2\xE5\xF9\xE8",                                                          // Вещи
    "\xC0\xED\xEE\xEC\xE0\xEB\xE8\xE8",                                          // Аномалии
    "\xCC\xEE\xED\xF1\xF2\xF0\xFB",                                              // Монстры
    "\xC2\xE0\xF0\xED\xEE\xEA\xE8",                                              // Варноки
    "Actor (\xC3\xC3)",                                                          // Actor (ГГ)
    "\xC4\xE5\xF2\xE5\xEA\xF2\xEE\xF0\xFB",                                      // Детекторы
    "\xCF\xEE\xE3\xEE\xE4\xE0",                                                  // Погода
    "\xD2\xEE\xF0\xE3\xEE\xE2\xEB\xFF",                                          // Торговля
    "\xC4\xE8\xE0\xEB\xEE\xE3\xE8 \xCA\xE2\xE5\xF1\xF2\xEE\xE2\xFB\xE5",         // Диалоги Квестовые
    "\xC4\xE8\xE0\xEB\xEE\xE3\xE8 \xCE\xE1\xF9\xE8\xE5",                         // Диалоги Общие
    "\xC4\xE8\xE0\xEB\xEE\xE3",                                                  // Диалог
};

std::string UpperCaseLatin(std::string_view s)
{
    // Copied into a std::string because AsciiUpperCase takes one.
    return AsciiUpperCase(std::string(s));
}

std::string LowerCaseLatin(std::string_view s)
{
    return AsciiLowerCase(std::string(s));
}

namespace {
// The prefix lists split once; a kind's text without ";" after its first
// character is one prefix.
const std::array<std::vector<std::string>, KindCount>& PrefixTable()
{
    // Built once on first call; the language runs a function-local static's initialisation only
    // once, even with concurrent callers. Kind 0 is left with no prefixes.
    static const auto table = [] {
        std::array<std::vector<std::string>, KindCount> t;
        for (int k = 1; k < KindCount; ++k) {
            std::string_view text = KindClassPrefixes[k];
            // Searching from index 1 means a text whose only ";" is its first character stays one
            // prefix.
            if (text.size() > 1 && text.find(';', 1) != std::string_view::npos)
                t[k] = DelimitedTextStrict(text, ';');
            else
                t[k] = {std::string(text)};
        }
        return t;
    }();
    return table;
}
}  // namespace

std::uint8_t ClassToKind(std::string_view sectionClass)
{
    std::string cls = UpperCaseLatin(sectionClass);
    // These are tested first because the weapon kind's "WP_" would otherwise catch them:
    // "WP_SCOPE" would give kind 1 instead of kindAddon.
    if (cls == "WP_SCOPE" || cls == "WP_SILEN" || cls == "WP_GLAUN")
        return kindAddon;
    const auto& table = PrefixTable();
    for (int k = 1; k < KindCount; ++k)
        for (const auto& prefix : table[k])
            if (!prefix.empty() && cls.compare(0, prefix.size(), prefix) == 0)
                return static_cast<std::uint8_t>(k);
    return kindOther;
}

const char* const BoneNames[BoneCount] = {
    "bip01_pelvis",     "bip01_spine",      "bip01_spine1",    "bip01_spine2",     "bip01_l_clavicle",
    "bip01_r_clavicle", "bip01_l_thigh",    "bip01_r_thigh",   "bip01_neck",       "bip01_head",
    "bip01_l_upperarm", "bip01_l_forearm",  "bip01_l_hand",    "bip01_l_calf",     "bip01_l_foot",
    "bip01_r_upperarm", "bip01_r_forearm",  "bip01_r_hand",    "bip01_r_calf",     "bip01_r_foot",
    "eyelid_1",         "eye_left",         "eye_right",       "jaw_1",
};

const char* const MonsterDamageGroups[MonsterDamageGroupCount] = {
    "default", "bip01_pelvis", "bip01_spine", "bip01_neck", "bip01_head",
};

// Holds "." until the program stores the user's separator. ValueToFloat does not read it.
char UserDecimalSeparator = '.';

double ValueToFloat(std::string_view value, double defaultValue, std::uint8_t level)
{
    // An empty value gives the default whatever the level.
    if (value.empty())
        return defaultValue;
    std::string_view number = value;
    std::vector<std::string> items;
    // Example: "10,20,30,40" at level 2 reads "30". At level 4 the list has only 4 elements, so
    // EConvertError is raised. A value without commas is used for every level.
    if (value.find(',') != std::string_view::npos) {
        DelimitedTextStrict(items, value, ',');
        if (items.size() <= level)
            throw EConvertError("'" + GameText(value) + "' не содержит значения для уровня сложности " +
                                std::to_string(level));
        number = items[level];
    }
    // Game values always use "."; the process separator may be switched for an export.
    auto result = TextToFloat(number, '.');
    if (!result)
        throw EConvertError("'" + GameText(number) + "' не является числом");
    return *result;
}

TVRNKDictionary& ParamCaptions()
{
    // Filled once from BuiltInParamCaptions, each entry with an empty third text. It is never
    // deleted, so references handed out stay valid until the process ends.
    static TVRNKDictionary* const captions = [] {
        auto* d = new TVRNKDictionary;  // lives as long as the process
        for (const auto& e : BuiltInParamCaptions)
            d->SetEntry(e.Key, e.Caption, std::string());
        return d;
    }();
    return *captions;
}

std::string GetParamCaption(std::uint8_t, std::string_view key)
{
    // The kind argument is ignored; the match is done by GetTextByMask.
    return ParamCaptions().GetTextByMask(key);
}
