// A text picture of a loaded container: every section in the container's
// order with everything a load fills in, and every own value with its line,
// comment and flags. Two loads that give the same picture built the same model.
//
// A picture that could not be written whole (the stream refused a write, or
// memory ran out while it was built) raises EDumpFailed: it is never taken
// for the picture of a smaller model.
#pragma once

#include "model/typ_vrnkContainer.h"
#include "model/typ_vrnkItemBase.h"

#include <cxxabi.h>

#include <algorithm>
#include <cstddef>
#include <cstdlib>
#include <limits>
#include <memory>
#include <new>
#include <ostream>
#include <stdexcept>
#include <streambuf>
#include <string>
#include <string_view>
#include <typeinfo>
#include <unordered_map>
#include <utility>

namespace vrnk_test {

class EDumpFailed : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Flushes `out` and raises EDumpFailed if any write to it since it was made
// failed: a stream sets badbit and drops the rest when its buffer cannot grow
// or its file takes no more, and says nothing else.
inline void ExpectWritten(std::ostream& out, const std::string& what)
{
    try {
        out.flush();
    } catch (const std::exception& e) {
        throw EDumpFailed(what + " is not whole: " + e.what());
    }
    if (!out)
        throw EDumpFailed(what + " is not whole: its stream refused a write (out of memory, or the file or pipe took "
                                 "no more)");
}

namespace dump_detail {

inline std::size_t& TextRoom()
{
    static std::size_t room = std::numeric_limits<std::size_t>::max();
    return room;
}

// A stream buffer without a buffer of its own: each character goes the way
// of a whole run of them, through xsputn.
class UnbufferedText : public std::streambuf {
protected:
    int_type overflow(int_type c) override
    {
        if (traits_type::eq_int_type(c, traits_type::eof()))
            return traits_type::not_eof(c);
        const char ch = traits_type::to_char_type(c);
        return xsputn(&ch, 1) == 1 ? c : traits_type::eof();
    }
};

// The text of a picture, in a string that grows as it is written. A string
// that cannot grow throws std::bad_alloc, which the stream turns into badbit.
class TextBuffer : public UnbufferedText {
public:
    std::string Text;

protected:
    std::streamsize xsputn(const char* s, std::streamsize n) override
    {
        if (static_cast<std::size_t>(n) > TextRoom() - std::min(Text.size(), TextRoom()))
            throw std::bad_alloc();
        Text.append(s, static_cast<std::size_t>(n));
        return n;
    }
};

}  // namespace dump_detail

// While alive, the text of a picture (DumpText) may take only `bytes` bytes:
// the next write fails as it does when memory runs out.
class DumpTextRoom {
public:
    explicit DumpTextRoom(std::size_t bytes) : m_old(std::exchange(dump_detail::TextRoom(), bytes)) {}
    ~DumpTextRoom() { dump_detail::TextRoom() = m_old; }
    DumpTextRoom(const DumpTextRoom&) = delete;
    DumpTextRoom& operator=(const DumpTextRoom&) = delete;

private:
    std::size_t m_old;
};

inline std::string ClassNameOf(const TVRNKItemBase& s)
{
    const char* mangled = typeid(s).name();
    int status = 0;
    std::unique_ptr<char, void (*)(void*)> name(abi::__cxa_demangle(mangled, nullptr, nullptr, &status), std::free);
    return status == 0 && name ? name.get() : mangled;
}

namespace dump_detail {

inline void WritePicture(const TVrnkContainer& c, std::string_view root, std::ostream& out)
{
    auto rel = [&](const std::string& path) {
        return path.compare(0, root.size(), root) == 0 ? path.substr(root.size()) : path;
    };
    // A parent is named with its position, since several sections may share a name.
    std::unordered_map<const TVRNKItemBase*, int> index;
    for (int i = 0; i < c.ItemCount(); ++i)
        index[c.GetItem(i)] = i;
    for (int i = 0; i < c.ItemCount(); ++i) {
        const TVRNKItemBase& s = *c.GetItem(i);
        out << '#' << i << " [" << s.Name() << "] " << rel(s.FileName) << ':' << s.HeaderLine() << " type "
            << ClassNameOf(s) << " kind " << int(s.Kind) << '/' << int(s.GetKind()) << " class '" << s.SectionClass
            << "'/'" << s.GetSectionClass() << "' parents '" << s.ParentsText << "' ->";
        for (int p = 0; p < s.ParentCount(); ++p) {
            auto it = index.find(s.GetParent(p));
            out << ' ' << (it == index.end() ? -1 : it->second);
        }
        out << (s.HasHeirs ? " heirs" : "") << (s.Checked ? " checked" : "") << (s.IsModified() ? " modified" : "")
            << " deleted " << s.DeletedCount() << '\n';
        for (int v = 0; v < s.ValueCount(); ++v) {
            const TValueData& d = s.ValueDataAt(v);
            out << "  " << s.GetValueName(v) << " = '" << d.Value() << "' was '" << d.OriginalValue() << "' ; '"
                << d.Comment() << "' line " << d.LineNo << (d.Modified ? " modified" : "")
                << (d.HasEquals ? " =" : "") << (d.IsUser ? " user" : "") << '\n';
        }
    }
}

}  // namespace dump_detail

// Writes the picture of `c` to `out` and flushes it; raises EDumpFailed
// unless all of it reached `out`. Paths are written relative to `root` so
// that the picture does not depend on where the folder lies.
inline void DumpContainer(const TVrnkContainer& c, std::string_view root, std::ostream& out)
{
    try {
        dump_detail::WritePicture(c, root, out);
    } catch (const std::exception& e) {
        // A line that could not be built (out of memory), or a stream told to throw.
        throw EDumpFailed(std::string("the model dump is not whole: ") + e.what());
    }
    ExpectWritten(out, "the model dump");
}

// The picture of `c` as a text; raises EDumpFailed unless it is whole.
inline std::string DumpText(const TVrnkContainer& c, std::string_view root)
{
    dump_detail::TextBuffer buffer;
    std::ostream out(&buffer);
    DumpContainer(c, root, out);
    // The string grew by doubling: a kept picture takes only its own size.
    buffer.Text.shrink_to_fit();
    return std::move(buffer.Text);
}

}  // namespace vrnk_test
