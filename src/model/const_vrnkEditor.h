// The constants of the game's data: the object kinds with their class
// prefixes and captions, the keys of the tables and their built-in captions,
// the difficulty levels, and reading a number from a value. Texts are Windows-1251 bytes, as everywhere
// in the model.
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>

// --- object kinds -----------------------------------------------------------

constexpr int KindCount = 20;

enum TVrnkKind : std::uint8_t {
    kindOther = 0,
    kindWeapon = 1,
    kindAddon = 2,
    kindAmmo = 3,
    kindOutfit = 4,
    kindDamages = 5,
    kindGrenade = 6,
    kindArtefact = 7,
    kindUsable = 8,
    kindThing = 9,
    kindAnomaly = 10,
    kindMonster = 11,
    kindVarnock = 12,
    kindActor = 13,
    kindDetector = 14,
    kindWeather = 15,
    kindTrade = 16,
    kindDialogsQuest = 17,
    kindDialogsGeneral = 18,
    kindDialog = 19,
};

// Per kind, the upper-case class prefixes separated by ";".
extern const char* const KindClassPrefixes[KindCount];
// Per kind, the caption the object tree shows (Windows-1251).
extern const char* const KindCaptions[KindCount];

// The kind of a "class" value: prefixes tried kind by kind, 0 when none matches.
std::uint8_t ClassToKind(std::string_view sectionClass);

// Latin letters only, as class values are compared.
std::string UpperCaseLatin(std::string_view s);
std::string LowerCaseLatin(std::string_view s);

// --- key tables ---------------------------------------------------------------

struct TKeyCaption {
    const char* Key;
    const char* Caption;  // Windows-1251
};

// Artefact values: 0..5 from the artefact's own section, 6..14 from its
// absorption section. A caption beginning with "-" starts a group in sort menus.
constexpr int ArtefactParamCount = 15;
extern const TKeyCaption ArtefactParamKeys[ArtefactParamCount];

constexpr int ProtectionCount = 8;
extern const TKeyCaption ProtectionKeys[ProtectionCount];

// The keys of an armour profile, in this order.
constexpr int BoneCount = 24;
extern const char* const BoneNames[BoneCount];

// The keys of a monster's damage section, in this order.
constexpr int MonsterDamageGroupCount = 5;
extern const char* const MonsterDamageGroups[MonsterDamageGroupCount];

// The built-in captions of parameter names, in table order. An identifier
// holding "*" is a mask covering a family of keys.
constexpr int BuiltInParamCaptionCount = 119;
extern const TKeyCaption BuiltInParamCaptions[BuiltInParamCaptionCount];

// --- reading settings -------------------------------------------------------

// The difficulty levels, 0 master, 1 veteran, 2 experienced, 3 novice: a
// level selects the element of per-level comma lists such as "hit_power".
// Each folder has its own level (TVrnkContainer::DifficultyLevel).
constexpr int DifficultyCount = 4;
extern const char* const DifficultyCaptions[DifficultyCount];
// The user's own decimal separator, kept at start-up; "." is used everywhere else.
extern char UserDecimalSeparator;

// The built-in captions as a string table, made on first use.
class TVRNKDictionary;
TVRNKDictionary& ParamCaptions();

// The built-in caption of a parameter name: an exact or mask match in the
// built-in table; empty when none fits. The kind is not used.
std::string GetParamCaption(std::uint8_t kind, std::string_view key);

// A parameter value that is not a number, or a per-level list too short for
// the difficulty level.
class EConvertError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The number in a parameter value: an empty value gives `defaultValue`; a
// comma list gives its element for the difficulty level `level`. Raises
// EConvertError.
double ValueToFloat(std::string_view value, double defaultValue, std::uint8_t level);
