// While alive, every TempFolder is made inside a folder named "Игры", so that
// each path a test sees holds Cyrillic letters, as a user's folders do.
#pragma once

#include "common/TempFolder.h"

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

class CyrillicTempFolders {
public:
    CyrillicTempFolders()
    {
        if (const char* old = std::getenv("TMPDIR"))
            m_old = old;
        std::filesystem::create_directory(m_outer.Path() + "Игры");
        ::setenv("TMPDIR", (m_outer.Path() + "Игры").c_str(), 1);
    }
    ~CyrillicTempFolders()
    {
        if (m_old)
            ::setenv("TMPDIR", m_old->c_str(), 1);
        else
            ::unsetenv("TMPDIR");
    }
    CyrillicTempFolders(const CyrillicTempFolders&) = delete;
    CyrillicTempFolders& operator=(const CyrillicTempFolders&) = delete;

private:
    TempFolder m_outer;
    std::optional<std::string> m_old;
};
