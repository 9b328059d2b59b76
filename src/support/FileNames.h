// TStringFile: a file read line by line through a 16 KiB buffer and written
// line by line with CR LF. Bytes pass unchanged; no code page is applied.
#pragma once

#include <cstdio>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>

// A file that cannot be opened, read or written.
class EFileError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class TStringFile {
public:
    enum TOpenMode { fmOpenRead, fmCreate };

    // Opens for reading (others may read and write meanwhile) or creates the
    // file for writing. Raises EFileError when that fails.
    TStringFile(const std::string& fileName, TOpenMode mode);
    ~TStringFile();
    TStringFile(const TStringFile&) = delete;
    TStringFile& operator=(const TStringFile&) = delete;

    // The next line without its line end. CR, LF, CR LF and LF CR each end one
    // line; a line end at the very end of the file gives no extra empty line.
    void ReadLine(std::string& line);
    std::string ReadLine();
    // ReadLine, then every byte of code 32 or below removed at both ends.
    void ReadTrimmedLine(std::string& line);

    // Writes the line and CR LF; raises EFileError when the write fails.
    void WriteLine(std::string_view line);
    // Flushes and closes a written file, raising EFileError when that fails, so
    // a full disk is never taken for a finished file.
    void Close();

    bool Eof() const { return m_eof; }
    int LineNo() const { return m_lineNo; }
    const std::string& FileName() const { return m_fileName; }
    const std::string& LastLine() const { return m_lastLine; }

    static constexpr int BufferSize = 16384;

private:
    void Fill();

    std::FILE* m_file = nullptr;
    int m_pos = 0;
    bool m_eof = false;
    int m_bufLen = 0;
    // On the heap: a reader may hold a file open at each of a thousand nested includes.
    std::unique_ptr<char[]> m_buffer;
    std::string m_lastLine;
    std::string m_fileName;
    int m_lineNo = 0;
    bool m_writing = false;
};

// Trims every byte of code 32 or below from both ends.
std::string_view TrimBlanks(std::string_view s);
std::string Trim(std::string_view s);

// Files dealt with when the program ends: each listed file is moved to its
// second name (a file already there is deleted first) or, without one, deleted.
// A name listed twice is kept once, with its first second name.
void AddExitFile(const std::string& fileName, const std::string& secondName = std::string());
// Deals with every listed file now and empties the list; the program's exit runs it.
void ProcessExitFiles();
