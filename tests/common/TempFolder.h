// A temporary folder for a test, with a way to write small files into it.
#pragma once

#include "common/ReadAll.h"

#include <QTemporaryDir>

#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

class TempFolder {
public:
    TempFolder() : m_dir(QDir::tempPath() + "/vrnk_test_XXXXXX") {}

    // The folder's path with a trailing "/".
    std::string Path() const { return m_dir.path().toStdString() + "/"; }

    // Writes bytes exactly as given; folders on the way are made.
    std::string WriteBytes(const std::string& relPath, std::string_view bytes) const
    {
        std::string full = Path() + relPath;
        std::filesystem::create_directories(std::filesystem::path(full).parent_path());
        std::ofstream out(full, std::ios::binary | std::ios::trunc);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        return full;
    }

    // Writes text with each "\n" turned into CR LF, as the game's files have them.
    std::string WriteLines(const std::string& relPath, std::string_view text) const
    {
        std::string crlf;
        for (char c : text) {
            if (c == '\n')
                crlf += '\r';
            crlf += c;
        }
        return WriteBytes(relPath, crlf);
    }

    static std::string ReadBytes(const std::string& fullPath) { return ReadAll(fullPath); }

private:
    QTemporaryDir m_dir;
};
