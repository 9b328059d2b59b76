#include "support/FileNames.h"

#include <array>
#include <cerrno>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

#include "support/RegNameG.h"
#include "support/filehelper.h"

namespace {
// Registered for a translator only; nothing shows these texts.
constexpr std::array<TLangTextRecord, 4> kFileNamesTexts{{
    {1, "There is not enough space to run your project on: \r%s\r\r"},
    {2, "Free space size: %.0f bytes.\r"},
    {3, "File size: %d bytes."},
    {4, "File \"%s\" does not exist."},
}};
[[maybe_unused]] const bool kRegistered = (RegisterLangTexts("filenames", kFileNamesTexts), true);

bool IsLineEnd(char c)
{
    return c == '\r' || c == '\n';
}
bool IsBlank(char c)
{
    return static_cast<unsigned char>(c) <= 32;
}
}  // namespace

TStringFile::TStringFile(const std::string& fileName, TOpenMode mode)
    : m_buffer(std::make_unique<char[]>(BufferSize + 1)), m_fileName(fileName), m_writing(mode == fmCreate)
{
    if (!FileStepFails(TFileStep::Open, fileName))
        m_file = std::fopen(fileName.c_str(), m_writing ? "wb" : "rb");
    if (!m_file)
        throw EFileError("Не удалось открыть файл \"" + fileName + "\". " + std::strerror(errno));
    struct stat st{};
    if (m_writing || (::fstat(::fileno(m_file), &st) == 0 && st.st_size == 0))
        m_eof = true;
}

TStringFile::~TStringFile()
{
    if (m_file)
        std::fclose(m_file);
}

void TStringFile::Fill()
{
    // Keep the unread bytes (at most two: a line end may be split across fills).
    int rest = m_bufLen - m_pos;
    if (rest > 0)
        std::memmove(m_buffer.get(), m_buffer.get() + m_pos, static_cast<size_t>(rest));
    size_t got = std::fread(m_buffer.get() + rest, 1, static_cast<size_t>(BufferSize - rest), m_file);
    if (got == 0 && std::ferror(m_file))
        throw EFileError("Не удалось прочитать файл \"" + m_fileName + "\".");
    m_bufLen = rest + static_cast<int>(got);
    m_pos = 0;
    m_eof = m_bufLen == 0 || (m_bufLen == 1 && IsLineEnd(m_buffer[0])) ||
            (m_bufLen == 2 && IsLineEnd(m_buffer[0]) && IsLineEnd(m_buffer[1]));
}

void TStringFile::ReadLine(std::string& line)
{
    line.clear();
    if (!m_eof && !m_writing) {
        bool found = false;
        do {
            int start = m_pos;
            // The first CR or LF, found with two library scans rather than byte by byte.
            const char* from = m_buffer.get() + m_pos;
            const char* to = m_buffer.get() + m_bufLen;
            const void* cr = std::memchr(from, '\r', static_cast<size_t>(to - from));
            const char* crEnd = cr ? static_cast<const char*>(cr) : to;
            const void* lf = std::memchr(from, '\n', static_cast<size_t>(crEnd - from));
            m_pos = static_cast<int>((lf ? static_cast<const char*>(lf) : crEnd) - m_buffer.get());
            line.append(m_buffer.get() + start, static_cast<size_t>(m_pos - start));
            found = m_pos < m_bufLen;
            if (m_bufLen - m_pos <= 2)
                Fill();
            if (found && !m_eof) {
                char c = m_buffer[m_pos];
                bool pair = m_pos + 1 < m_bufLen &&
                            ((c == '\n' && m_buffer[m_pos + 1] == '\r') ||
                             (c == '\r' && m_buffer[m_pos + 1] == '\n'));
                m_pos += pair ? 2 : 1;
            }
        } while (!found && !m_eof);
    }
    m_lastLine = line;
    ++m_lineNo;
}

std::string TStringFile::ReadLine()
{
    std::string line;
    ReadLine(line);
    return line;
}

void TStringFile::ReadTrimmedLine(std::string& line)
{
    ReadLine(line);
    size_t end = line.size();
    while (end > 0 && IsBlank(line[end - 1]))
        --end;
    size_t begin = 0;
    while (begin < end && IsBlank(line[begin]))
        ++begin;
    line.erase(end);
    line.erase(0, begin);
}

void TStringFile::WriteLine(std::string_view line)
{
    if (!m_file || FileStepFails(TFileStep::Write, m_fileName) ||
        std::fwrite(line.data(), 1, line.size(), m_file) != line.size() || std::fwrite("\r\n", 1, 2, m_file) != 2)
        throw EFileError("Не удалось записать файл \"" + m_fileName + "\".");
    ++m_lineNo;
}

void TStringFile::Close()
{
    if (!m_file)
        return;
    bool ok = true;
    if (m_writing)
        ok = !FileStepFails(TFileStep::Flush, m_fileName) && std::fflush(m_file) == 0 &&
             ::fsync(::fileno(m_file)) == 0;
    ok = std::fclose(m_file) == 0 && ok;
    m_file = nullptr;
    if (!ok)
        throw EFileError("Не удалось записать файл \"" + m_fileName + "\".");
}

std::string_view TrimBlanks(std::string_view s)
{
    while (!s.empty() && IsBlank(s.front()))
        s.remove_prefix(1);
    while (!s.empty() && IsBlank(s.back()))
        s.remove_suffix(1);
    return s;
}

std::string Trim(std::string_view s)
{
    return std::string(TrimBlanks(s));
}
