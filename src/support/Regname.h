// NameRegistry: names numbered in order of registration (a name's ID is its
// index), and the hook through which a translator could replace built-in texts.
#pragma once

#include <string>
#include <string_view>
#include <vector>

// Receives every built-in text that a module registers, and answers a
// translation of (module, ID) in place of the built-in text.
class TLangTranslator {
public:
    virtual ~TLangTranslator() = default;
    virtual void RegisterText(int id, const std::string& unitName, const std::string& text) = 0;
    // An empty answer keeps the default text.
    virtual std::string Translate(const std::string& unitName, int id,
                                  const std::string& defaultText) = 0;
};

class NameRegistry {
public:
    // -1 when the name is not registered; names are compared case-sensitively.
    int IndexOfName(std::string_view name) const;
    // The name's ID, registering it at the end when absent.
    int RegisterName(std::string_view name);
    // The registered name; empty for an ID that is no valid index.
    std::string GetName(int id) const;
    int Count() const { return static_cast<int>(NameList.size()); }

    std::vector<std::string> NameList;
    // Not owned; none is installed in this program.
    TLangTranslator* Translator = nullptr;
};
