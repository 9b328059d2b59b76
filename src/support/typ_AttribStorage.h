// TAttribStorage: short most-recent lists of texts (at most eight) under
// free-form keys in an INI file; the comparison table keeps its formula
// history here, one list per set of chosen parameters.
#pragma once

#include <string>
#include <string_view>
#include <vector>

class TAttribStorage {
public:
    static constexpr int MaxValues = 8;

    // Nothing is read or written yet.
    explicit TAttribStorage(std::string FileName);

    const std::string& FileName() const { return m_fileName; }

    // "frm_" and the Sapphire-128 digest of the key (Latin letters lower-cased)
    // in 32 upper-case hexadecimal digits: a fixed-length name for any key.
    static std::string SectionName(std::string_view Key);

    // Stores Value as the newest value of Key. False when nothing was stored:
    // an empty key or value, a value already stored (ignoring Latin letter
    // case), or a file that could not be written.
    bool AddValue(std::string_view Key, std::string_view Value);

    // Appends the stored values of Key, newest first; Strings is not cleared.
    void ReadValues(std::string_view Key, std::vector<std::string>& Strings) const;

private:
    std::string m_fileName;
};
