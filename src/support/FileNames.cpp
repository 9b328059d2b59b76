#include "support/FileNames.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <utility>
#include <vector>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/lineSplit.h"
#include "platform/messageText.h"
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
}  // namespace

TStringFile::TStringFile(const std::string& fileName, TOpenMode mode)
    : m_fileName(fileName), m_writing(mode == fmCreate)
{
    if (!FileStepFails(TFileStep::Open, fileName))
        m_file = std::fopen(fileName.c_str(), m_writing ? "wb" : "rb");
    if (!m_file)
        RaiseOpenFailure(fileName, errno);
    struct stat st{};
    if (!m_writing && ::fstat(::fileno(m_file), &st) == 0)
        m_fileSize = st.st_size;
    if (!m_writing)
        std::setvbuf(m_file, nullptr, _IONBF, 0);  // blocks are read straight into our own buffer
    if (m_writing || m_fileSize == 0)
        m_eof = true;
}

namespace {
// The read buffer of a file already closed, kept for the next file of this
// thread: a folder is thousands of files read one after another, each closed
// before the next is opened. The larger one is kept.
struct SpareBuffer {
    std::unique_ptr<char[]> bytes;
    size_t capacity = 0;
};
thread_local SpareBuffer t_spare;
}  // namespace

TStringFile::~TStringFile()
{
    if (m_file)
        std::fclose(m_file);
    if (m_buffer && m_capacity <= BufferSize && m_capacity > t_spare.capacity)
        t_spare = {std::move(m_buffer), m_capacity};
}

bool TStringFile::ReadMore(size_t& keep)
{
    if (m_allRead)
        return false;
    size_t rest = m_bufLen - keep;
    if (!m_buffer || (keep == 0 && rest == m_capacity)) {
        // The first read, or a line that fills the whole buffer: more room.
        size_t want = m_capacity ? 2 * m_capacity
                                 : static_cast<size_t>(std::clamp<long long>(m_fileSize + 1, 64, BufferSize));
        std::unique_ptr<char[]> bigger;
        if (!m_buffer && t_spare.bytes && t_spare.capacity >= want) {
            bigger = std::move(t_spare.bytes);
            want = std::exchange(t_spare.capacity, 0);
        } else {
            bigger.reset(new char[want]);  // not cleared: every byte used is read first
        }
        if (rest > 0)
            std::memcpy(bigger.get(), m_buffer.get() + keep, rest);
        m_buffer = std::move(bigger);
        m_capacity = want;
    } else if (keep > 0 && rest > 0) {
        std::memmove(m_buffer.get(), m_buffer.get() + keep, rest);
    }
    m_pos -= keep;
    keep = 0;
    m_bufLen = rest;
    size_t got = std::fread(m_buffer.get() + rest, 1, m_capacity - rest, m_file);
    if (got < m_capacity - rest) {
        if (std::ferror(m_file))
            RaiseReadFailure(m_fileName);
        m_allRead = true;
    }
    m_bufLen += got;
    return got > 0;
}

// Lines end as LineEndAt says, whatever the buffer's size. Bytes are read
// until at least three lie behind a found line end (or the file is all read),
// so a CR LF pair is never split and the file's end is never guessed.
std::string_view TStringFile::ReadLineView()
{
    std::string_view line;
    if (!m_eof && !m_writing) {
        size_t start = m_pos;
        size_t at = m_pos;
        for (;;) {
            const char* base = m_buffer.get();
            at = m_bufLen ? static_cast<size_t>(FindLineEnd(base + at, base + m_bufLen) - base) : 0;
            if (m_bufLen - at > 2 || m_allRead)
                break;
            // Too near the end of what is read: read more and look again from
            // where the scan stopped.
            size_t offset = at - start;
            m_pos = at;
            ReadMore(start);
            at = start + offset;
        }
        const char* b = m_buffer ? m_buffer.get() : "";
        const TLineEnd end = LineEndAt(std::string_view(b + at, m_bufLen - at));
        m_eof = end.Last;
        line = std::string_view(b + start, at - start);
        m_pos = at + end.Length;
    }
    m_lastLine = line;
    ++m_lineNo;
    return line;
}

void TStringFile::ReadLine(std::string& line)
{
    line.assign(ReadLineView());
}

std::string TStringFile::ReadLine()
{
    return std::string(ReadLineView());
}

void TStringFile::ReadTrimmedLine(std::string& line)
{
    line.assign(ReadTrimmedLineView());
}

std::string_view TStringFile::ReadTrimmedLineView()
{
    return TrimBlanks(ReadLineView());
}

void TStringFile::WriteLine(std::string_view line)
{
    if (!m_file || FileStepFails(TFileStep::Write, m_fileName) ||
        std::fwrite(line.data(), 1, line.size(), m_file) != line.size() || std::fwrite("\r\n", 1, 2, m_file) != 2)
        throw EFileError("Не удалось записать файл " + QuotedPath(m_fileName) + ".");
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
        throw EFileError("Не удалось записать файл " + QuotedPath(m_fileName) + ".");
}

#include <filesystem>
#include <map>

namespace {
// Sorted by file name; the value is the second name, empty when none.
struct TExitFileList {
    std::map<std::string, std::string> Files;
    ~TExitFileList() { Process(); }
    void Process()
    {
        std::error_code ec;
        for (const auto& [file, second] : Files) {
            if (!second.empty()) {
                std::filesystem::remove(second, ec);
                if (std::filesystem::exists(file, ec))
                    std::filesystem::rename(file, second, ec);
            }
            if (std::filesystem::exists(file, ec))
                std::filesystem::remove(file, ec);
        }
        Files.clear();
    }
};
TExitFileList& ExitFiles()
{
    static TExitFileList list;
    return list;
}
}  // namespace

void AddExitFile(const std::string& fileName, const std::string& secondName)
{
    ExitFiles().Files.try_emplace(fileName, secondName);
}

void ProcessExitFiles()
{
    ExitFiles().Process();
}
