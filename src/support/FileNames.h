// TStringFile: a file read line by line and written line by line with CR LF.
// Bytes pass unchanged; no code page is applied. A small file is read whole at
// the first line; a large one in large blocks.
#pragma once

#include "platform/asciiText.h"  // TrimBlanks and Trim for what is read
#include "platform/fileError.h"  // EFileError

#include <cstdio>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>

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
    // The same lines without a copy: the view holds until the next read.
    std::string_view ReadLineView();
    std::string_view ReadTrimmedLineView();

    // Writes the line and CR LF; raises EFileError when the write fails.
    void WriteLine(std::string_view line);
    // Flushes and closes a written file, raising EFileError when that fails, so
    // a full disk is never taken for a finished file.
    void Close();

    bool Eof() const { return m_eof; }
    int LineNo() const { return m_lineNo; }
    const std::string& FileName() const { return m_fileName; }
    // The line most recently read; it holds until the next read.
    std::string_view LastLine() const { return m_lastLine; }

    // The largest block read at once; a file up to this size is read whole.
    // Most configuration files are smaller; a few are twice as large.
    static constexpr size_t BufferSize = 32 * 1024;

private:
    // Reads more of the file behind the unread bytes from `keep` on, which
    // move to the start of the buffer; false when the file has no more.
    bool ReadMore(size_t& keep);

    std::FILE* m_file = nullptr;
    size_t m_pos = 0;
    bool m_eof = false;
    bool m_allRead = false;  // the buffer holds the rest of the file
    size_t m_bufLen = 0;
    // Sized to the file (up to BufferSize) when first needed, larger only for
    // a longer line: a reader may hold a file open at each of a thousand
    // nested includes.
    std::unique_ptr<char[]> m_buffer;
    size_t m_capacity = 0;
    long long m_fileSize = 0;
    std::string_view m_lastLine;
    std::string m_fileName;
    int m_lineNo = 0;
    bool m_writing = false;
};


// Files dealt with when the program ends: each listed file is moved to its
// second name (a file already there is deleted first) or, without one, deleted.
// A name listed twice is kept once, with its first second name.
void AddExitFile(const std::string& fileName, const std::string& secondName = std::string());
// Deals with every listed file now and empties the list; the program's exit runs it.
void ProcessExitFiles();
