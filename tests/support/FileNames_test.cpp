// The line file: line ends, the end of the file, buffer refills, writing.
#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "support/FileNames.h"

namespace {

// Each fixture owns its own temporary folder; files get the names f0.txt, f1.txt and so on from
// m_count, so the cases inside one test never overwrite each other.
class StringFileTest : public ::testing::Test {
protected:
    std::string PathOf(const std::string& name) const
    {
        return m_dir.filePath(QString::fromStdString(name)).toStdString();
    }

    std::string WriteBytes(const std::string& bytes)
    {
        std::string path = PathOf("f" + std::to_string(m_count++) + ".txt");
        // The temporary stream is flushed and closed at the end of this statement, so the file is
        // complete before anything reads it.
        std::ofstream(path, std::ios::binary) << bytes;
        return path;
    }

    static std::string ReadBytes(const std::string& path)
    {
        std::ifstream in(path, std::ios::binary);
        // Binary mode reads CR and LF bytes as they are, without translating them.
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }

    // Every line, read the way callers do: for as long as Eof is not set.
    std::vector<std::string> ReadAll(const std::string& bytes)
    {
        TStringFile f(WriteBytes(bytes), TStringFile::fmOpenRead);
        std::vector<std::string> lines;
        while (!f.Eof())
            lines.push_back(f.ReadLine());
        // LineNo counts the lines read, so it must equal the number collected.
        EXPECT_EQ(f.LineNo(), static_cast<int>(lines.size()));
        return lines;
    }

    QTemporaryDir m_dir;
    int m_count = 0;
};

using Lines = std::vector<std::string>;

struct LineEndCase {
    const char* name;
    std::string bytes;
    Lines lines;
};

TEST_F(StringFileTest, LineEnds)
{
    using namespace std::string_literals;
    // A CR LF or LF CR pair is one line end, while CR CR or LF LF are two. At the end of the file,
    // one or two trailing line-end bytes add no empty line: "a\nb\n\n" gives {"a", "b"}, but
    // "a\n\n\n" gives {"a", ""}.
    const LineEndCase cases[] = {
        {"empty file", "", {}},
        {"no line end", "abc", {"abc"}},
        {"CR LF", "a\r\nb", {"a", "b"}},
        {"CR", "a\rb", {"a", "b"}},
        {"LF", "a\nb", {"a", "b"}},
        {"LF CR", "a\n\rb", {"a", "b"}},
        {"CR LF CR LF", "a\r\n\r\nb", {"a", "", "b"}},
        {"LF LF", "a\n\nb", {"a", "", "b"}},
        {"CR CR", "a\r\rb", {"a", "", "b"}},
        {"LF CR LF CR", "a\n\r\n\rb", {"a", "", "b"}},
        {"line end first", "\r\na", {"", "a"}},
        {"final CR LF", "a\r\nb\r\n", {"a", "b"}},
        {"final CR", "a\r", {"a"}},
        {"final LF", "a\n", {"a"}},
        {"final LF CR", "a\n\r", {"a"}},
        {"final CR LF CR LF", "a\r\n\r\n", {"a", ""}},
        {"final LF LF", "a\nb\n\n", {"a", "b"}},
        {"final CR CR", "a\r\r", {"a"}},
        {"final LF LF LF", "a\n\n\n", {"a", ""}},
        {"final CR LF LF", "ab\r\n\n", {"ab", ""}},
        {"only CR LF", "\r\n", {""}},
        {"only LF", "\n", {""}},
        {"only LF LF", "\n\n", {""}},
        {"only CR LF CR LF", "\r\n\r\n", {"", ""}},
        {"blanks kept", " \ta \t", {" \ta \t"}},
        {"bytes unchanged", "\xE0\0\xFF\x01\r\nx"s, {"\xE0\0\xFF\x01"s, "x"}},
    };
    for (const LineEndCase& c : cases)
        EXPECT_EQ(ReadAll(c.bytes), c.lines) << c.name;
}

TEST_F(StringFileTest, LineEndAtEveryPlaceAroundTheBufferBoundary)
{
    constexpr int B = TStringFile::BufferSize;
    const std::string ends[] = {"\r\n", "\n\r", "\r", "\n"};
    // Lengths from B-3 to B+1 put each kind of line end before, across and after the edge of the
    // first buffer.
    for (int length = B - 3; length <= B + 1; ++length) {
        for (const std::string& end : ends) {
            const std::string line(static_cast<size_t>(length), 'x');
            EXPECT_EQ(ReadAll(line + end + "b"), (Lines{line, "b"}))
                << "length " << length << ", end " << int(end[0]) << "/" << end.size();
            EXPECT_EQ(ReadAll(line + end + end + "b"), (Lines{line, "", "b"}))
                << "doubled, length " << length << ", end " << int(end[0]) << "/" << end.size();
            EXPECT_EQ(ReadAll(line + end), (Lines{line}))
                << "final, length " << length << ", end " << int(end[0]) << "/" << end.size();
        }
    }
}

TEST_F(StringFileTest, LineLongerThanTheBufferIsReturnedWhole)
{
    std::string longLine;
    // The cycling letters make a chunk that is repeated or moved stand out in the comparison.
    for (size_t i = 0; i < 3 * TStringFile::BufferSize + 7; ++i)
        longLine.push_back(static_cast<char>('a' + i % 26));
    EXPECT_EQ(ReadAll("first\r\n" + longLine + "\r\nlast\r\n"), (Lines{"first", longLine, "last"}));
}

// The line-end and end-of-file rules stated for a reader that fills a 16 KiB
// buffer, written out literally over a string: what any reader must return.
Lines ReferenceLines(const std::string& file)
{
    // The reference reader refills whenever two or fewer bytes are left unread. If the refilled
    // buffer then holds nothing, or only one or two line-end bytes, the file is at its end and
    // those bytes are dropped; this is how "\n\n" gives the single line {""}.
    constexpr int kBuffer = 16384;
    auto isEnd = [](char c) { return c == '\r' || c == '\n'; };
    std::string buffer;
    size_t filePos = 0, pos = 0;
    bool eof = file.empty();
    // The unread tail is kept and at most kBuffer minus its length is added, so the buffer never
    // grows past kBuffer bytes.
    auto fill = [&] {
        std::string rest = buffer.substr(pos);
        size_t take = std::min(file.size() - filePos, kBuffer - rest.size());
        buffer = rest + file.substr(filePos, take);
        filePos += take;
        pos = 0;
        eof = buffer.empty() || (buffer.size() == 1 && isEnd(buffer[0])) ||
              (buffer.size() == 2 && isEnd(buffer[0]) && isEnd(buffer[1]));
    };
    Lines lines;
    while (!eof) {
        std::string line;
        bool found = false;
        do {
            while (pos < buffer.size() && !isEnd(buffer[pos]))
                line += buffer[pos++];
            found = pos < buffer.size();
            // Refilling before the pair check lets a CR LF split across two blocks be seen whole,
            // so it counts as one line end.
            if (buffer.size() - pos <= 2)
                fill();
            if (found && !eof) {
                // Only CR LF or LF CR is skipped as one end; CR CR or LF LF advances by one, so
                // the second byte ends an empty line.
                bool pair = pos + 1 < buffer.size() && ((buffer[pos] == '\n' && buffer[pos + 1] == '\r') ||
                                                        (buffer[pos] == '\r' && buffer[pos + 1] == '\n'));
                pos += pair ? 2 : 1;
            }
        } while (!found && !eof);
        lines.push_back(line);
    }
    return lines;
}

TEST_F(StringFileTest, AnyMixOfLineEndsSplitsAsTheBufferedRulesSay)
{
    // Files of line ends and short texts in every mix, some of them longer
    // than the reader's blocks, with ends at and around every block edge.
    uint64_t state = 12345;
    // A 64-bit linear congruential generator with a fixed seed makes the files the same on every
    // run; the high bits are used, taken modulo n.
    auto next = [&state](int n) {
        state = state * 6364136223846793005ull + 1442695040888963407ull;
        return static_cast<int>((state >> 33) % static_cast<uint64_t>(n));
    };
    const char* pieces[] = {"\r", "\n", "\r\n", "\n\r", "x", "ab", "key = 1"};
    const size_t sizes[] = {1, 2, 3, 5, 40, 16383, 16385, static_cast<size_t>(TStringFile::BufferSize) + 3,
                            2 * static_cast<size_t>(TStringFile::BufferSize) + 1};
    for (size_t size : sizes) {
        for (int round = 0; round < 6; ++round) {
            std::string bytes;
            while (bytes.size() < size) {
                int k = next(7);
                // Long runs of text now and then, so lines cross block edges.
                bytes += k == 6 && next(50) == 0 ? std::string(static_cast<size_t>(next(70000)), 'y') : pieces[k];
            }
            // Cutting to the exact size can split a CR LF or LF CR at the end of the file.
            bytes.resize(size);
            // Odd rounds force a final line end: rounds 1 and 5 end in LF, round 3 in CR.
            if (round % 2)
                bytes.back() = round % 4 == 1 ? '\n' : '\r';
            EXPECT_EQ(ReadAll(bytes), ReferenceLines(bytes)) << "size " << size << ", round " << round;
        }
    }
}

TEST_F(StringFileTest, TrimmedViewsAreTheTrimmedLines)
{
    TStringFile f(WriteBytes(" a \r\n\tb\n\n c\r"), TStringFile::fmOpenRead);
    // The trimmed view drops blanks at both ends, while LastLine keeps the line as read.
    EXPECT_EQ(f.ReadTrimmedLineView(), "a");
    EXPECT_EQ(f.LastLine(), " a ");
    EXPECT_EQ(f.ReadLineView(), "\tb");
    // The bytes " a \r\n\tb\n\n c\r" hold four lines, and the third one is empty.
    EXPECT_EQ(f.ReadTrimmedLineView(), "");
    EXPECT_EQ(f.ReadTrimmedLineView(), "c");
    EXPECT_TRUE(f.Eof());
    EXPECT_EQ(f.LineNo(), 4);
}

TEST_F(StringFileTest, LineNoAndLastLineGoOnAfterTheEnd)
{
    TStringFile f(WriteBytes("one\r\ntwo\r\n"), TStringFile::fmOpenRead);
    EXPECT_EQ(f.LineNo(), 0);
    EXPECT_FALSE(f.Eof());
    EXPECT_EQ(f.ReadLine(), "one");
    EXPECT_EQ(f.LineNo(), 1);
    EXPECT_EQ(f.LastLine(), "one");
    EXPECT_FALSE(f.Eof());
    EXPECT_EQ(f.ReadLine(), "two");
    EXPECT_TRUE(f.Eof());  // already set with the last line
    EXPECT_EQ(f.LineNo(), 2);

    std::string line = "stale";
    // Reading past the end gives an empty line and still counts it in LineNo.
    f.ReadLine(line);
    EXPECT_EQ(line, "");
    EXPECT_EQ(f.LastLine(), "");
    EXPECT_EQ(f.LineNo(), 3);
    EXPECT_TRUE(f.Eof());
}

TEST_F(StringFileTest, EmptyFileIsAtItsEndAtOnce)
{
    const std::string path = WriteBytes("");
    TStringFile f(path, TStringFile::fmOpenRead);
    EXPECT_TRUE(f.Eof());
    EXPECT_EQ(f.FileName(), path);
    // Even on an empty file, ReadLine returns "" and counts one line.
    EXPECT_EQ(f.ReadLine(), "");
    EXPECT_EQ(f.LineNo(), 1);
}

TEST_F(StringFileTest, ReadTrimmedLineDropsControlBytesAndBlanksAtBothEnds)
{
    // \x01 and \x1F count as blanks at the ends, and the double blank inside the line stays.
    TStringFile f(WriteBytes(" \t\x01 a  b \x1F\r\n\xA0x\xA0\r\n"), TStringFile::fmOpenRead);
    std::string line;
    f.ReadTrimmedLine(line);
    EXPECT_EQ(line, "a  b");
    EXPECT_EQ(f.LastLine(), " \t\x01 a  b \x1F");
    f.ReadTrimmedLine(line);
    EXPECT_EQ(line, "\xA0x\xA0");  // a byte above 32 is text, whatever its code page
}

TEST_F(StringFileTest, WriteLineEndsEachLineWithCrLf)
{
    const std::string path = PathOf("written.txt");
    {
        TStringFile f(path, TStringFile::fmCreate);
        f.WriteLine("a b");
        f.WriteLine("");
        f.WriteLine("\xE9");
        EXPECT_EQ(f.LineNo(), 3);
        f.Close();
    }
    EXPECT_EQ(ReadBytes(path), "a b\r\n\r\n\xE9\r\n");
}

TEST_F(StringFileTest, WrittenLinesReadBackUnchangedAcrossManyRefills)
{
    Lines lines;
    for (int i = 0; i < 3000; ++i)
        lines.push_back(std::string(static_cast<size_t>((i * 37) % 61), static_cast<char>('A' + i % 26)));
    lines.push_back("");  // an empty last line survives as well
    const std::string path = PathOf("roundtrip.txt");
    {
        TStringFile f(path, TStringFile::fmCreate);
        for (const std::string& l : lines)
            f.WriteLine(l);
        f.Close();
    }
    TStringFile f(path, TStringFile::fmOpenRead);
    Lines read;
    while (!f.Eof())
        read.push_back(f.ReadLine());
    EXPECT_EQ(read, lines);
}

TEST_F(StringFileTest, CreatingReplacesAnExistingFile)
{
    const std::string path = WriteBytes("old content\r\n");
    {
        TStringFile f(path, TStringFile::fmCreate);
        f.WriteLine("new");
        f.Close();
    }
    EXPECT_EQ(ReadBytes(path), "new\r\n");
}

TEST_F(StringFileTest, OpeningFailuresRaise)
{
    // Both a missing file and a missing folder raise EFileError.
    EXPECT_THROW(TStringFile(PathOf("missing.txt"), TStringFile::fmOpenRead), EFileError);
    EXPECT_THROW(TStringFile(PathOf("no/such/folder/x.txt"), TStringFile::fmCreate), EFileError);
}

TEST_F(StringFileTest, CloseReportsAFailedWrite)
{
    // /dev/full takes every write into the buffer and fails it on flushing.
    TStringFile f("/dev/full", TStringFile::fmCreate);
    // The write only fills the buffer, so the failure shows up when Close flushes it.
    f.WriteLine("lost");
    EXPECT_THROW(f.Close(), EFileError);
}

}  // namespace
