/*
 * Parses Windows-1251 XML text leniently into a tree and writes a tree back as text. TXmlParser
 * reads the text once from left to right, holding the elements whose end tag is still to come in
 * m_open and the text read since the last tag in m_text; nodes come from 128-node blocks the
 * TXmlDocument owns, so node pointers hold until Clear or the next Parse. An element with no child
 * element keeps its text as its value; otherwise its text becomes text nodes beside the children.
 * A callback may end the parse after any element closes.
 */
#include "platform/xmlDocument.h"

#include "platform/cp1251.h"

#include <algorithm>
#include <array>
#include <cstdint>

namespace {

// Entry i holds the Unicode character of byte 0x80 + i; Cp1251ByteOf searches it from the start.
const std::array<char16_t, 128> kCp1251High = {
#include "platform/cp1251_table.inc"
};

// A block never moves once made, so node pointers into it stay valid as more blocks are added.
constexpr size_t kBlockSize = 128;

// XML's white space: narrower than the blanks of the game's text files.
bool IsXmlSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

// Every byte from 0x80 up counts as a letter, so names may hold Cyrillic bytes; digits, "-" and
// "." may only follow the first character.
bool IsNameStart(char c)
{
    const auto u = static_cast<unsigned char>(c);
    return (u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z') || u == '_' || u == ':' || u >= 0x80;
}

bool IsNameChar(char c)
{
    return IsNameStart(c) || (c >= '0' && c <= '9') || c == '-' || c == '.';
}

bool SameName(std::string_view a, std::string_view b, TXmlCase match)
{
    return match == TXmlCase::Sensitive ? a == b : Cp1251SameText(a, b);
}

// The Windows-1251 byte of a Unicode character, or -1 when it has none.
int Cp1251ByteOf(uint32_t cp)
{
    if (cp < 0x80)
        return static_cast<int>(cp);
    for (size_t i = 0; i < kCp1251High.size(); ++i)
        if (kCp1251High[i] == cp)
            return static_cast<int>(0x80 + i);
    return -1;
}

// Decodes the reference at the start of `ref` (which begins with "&") onto
// `out`; the number of bytes it took, or 0 when it is none we decode.
size_t DecodeReference(std::string_view ref, std::string& out)
{
    // The longest reference we decode, "&#x0010FFFF;", with room for a few zeros.
    const size_t semi = ref.substr(0, 16).find(';');
    // Too short for a name: "&;" is no reference. "&amp;" has semi 4 and takes 5 bytes.
    if (semi == std::string_view::npos || semi < 2)
        return 0;
    const std::string_view body = ref.substr(1, semi - 1);
    if (body[0] != '#') {
        static constexpr std::pair<std::string_view, char> kNamed[] = {
            {"amp", '&'}, {"lt", '<'}, {"gt", '>'}, {"apos", '\''}, {"quot", '"'}};
        for (const auto& [name, ch] : kNamed)
            if (body == name) {
                out.push_back(ch);
                return semi + 1;
            }
        return 0;
    }
    const bool hex = body.size() > 1 && (body[1] == 'x' || body[1] == 'X');
    const std::string_view digits = body.substr(hex ? 2 : 1);
    // "&#;" and "&#x;" are left as written.
    if (digits.empty())
        return 0;
    uint64_t cp = 0;
    for (char c : digits) {
        int d;
        if (c >= '0' && c <= '9')
            d = c - '0';
        else if (hex && c >= 'a' && c <= 'f')
            d = c - 'a' + 10;
        else if (hex && c >= 'A' && c <= 'F')
            d = c - 'A' + 10;
        else
            return 0;
        cp = cp * (hex ? 16 : 10) + static_cast<uint64_t>(d);
        // Checked after each digit, so the number never grows past 0x10FFFF however many digits
        // follow.
        if (cp > 0x10FFFF)
            return 0;
    }
    // "&#0;" and a character with no Windows-1251 byte are not decoded, so they stay in the text
    // as written.
    const int byte = cp == 0 ? -1 : Cp1251ByteOf(static_cast<uint32_t>(cp));
    if (byte < 0)
        return 0;
    out.push_back(static_cast<char>(byte));
    return semi + 1;
}

void AppendDecoded(std::string& out, std::string_view raw)
{
    size_t i = 0;
    for (;;) {
        const size_t amp = raw.find('&', i);
        if (amp == std::string_view::npos) {
            out.append(raw.substr(i));
            return;
        }
        out.append(raw.substr(i, amp - i));
        const size_t used = DecodeReference(raw.substr(amp), out);
        // An undecodable reference keeps its "&" and the scan resumes one byte on, so "&foo;"
        // passes through whole. Decoding is one pass: "&amp;lt;" gives "&lt;", not "<".
        if (used == 0) {
            out.push_back('&');
            i = amp + 1;
        } else {
            i = amp + used;
        }
    }
}

// All five characters are escaped, quotes included, so the result fits both text and a
// double-quoted attribute value.
void AppendEscaped(std::string& out, std::string_view text)
{
    for (char c : text) {
        switch (c) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '\'': out += "&apos;"; break;
        case '"': out += "&quot;"; break;
        default: out.push_back(c);
        }
    }
}

// Always writes a separate end tag, never "<a/>". A value is written only for an element with no
// child nodes.
void AppendStartTag(std::string& out, const TXmlNode& e)
{
    out += '<';
    out += e.Name();
    for (const TXmlAttribute& a : e.Attributes()) {
        out += ' ';
        out += a.Name;
        out += "=\"";
        AppendEscaped(out, a.Value);
        out += '"';
    }
    out += '>';
    if (e.Nodes().empty())
        AppendEscaped(out, e.Value());
}

}  // namespace

// ---------------------------------------------------------------- TXmlNode

void TXmlNode::SetValue(std::string value)
{
    // The children are only unhooked; they stay in the document's blocks until Clear.
    m_value = std::move(value);
    m_nodes.clear();
    m_elementCount = 0;
}

TXmlNode* TXmlNode::Element(size_t index) const
{
    // When every child is an element, the index is direct; otherwise the scan counts elements
    // only. With children [text, A, B], index 1 skips the text, passes A and returns B.
    if (m_elementCount == m_nodes.size())
        return index < m_nodes.size() ? m_nodes[index] : nullptr;
    for (TXmlNode* n : m_nodes)
        if (n->IsElement() && index-- == 0)
            return n;
    return nullptr;
}

TXmlNode* TXmlNode::FindElement(std::string_view name, TXmlCase match) const
{
    // The first match in document order wins; later elements of the same name are reached only
    // through Element.
    for (TXmlNode* n : m_nodes)
        if (n->IsElement() && SameName(n->m_name, name, match))
            return n;
    return nullptr;
}

const TXmlAttribute* TXmlNode::FindAttribute(std::string_view name, TXmlCase match) const
{
    for (const TXmlAttribute& a : m_attributes)
        if (SameName(a.Name, name, match))
            return &a;
    return nullptr;
}

bool TXmlNode::HasAttribute(std::string_view name, TXmlCase match) const
{
    return FindAttribute(name, match) != nullptr;
}

const std::string& TXmlNode::Attribute(std::string_view name, TXmlCase match) const
{
    // A missing attribute and an empty one look the same here: HasAttribute tells them apart. The
    // static empty string keeps the returned reference valid.
    static const std::string kNone;
    const TXmlAttribute* a = FindAttribute(name, match);
    return a ? a->Value : kNone;
}

std::string TXmlNode::WriteToString() const
{
    std::string out;
    if (IsText()) {
        AppendEscaped(out, m_value);
        return out;
    }
    // A stack rather than recursion: a parsed tree may be arbitrarily deep.
    struct Frame {
        const TXmlNode* node;
        size_t next;
    };
    std::vector<Frame> stack;
    AppendStartTag(out, *this);
    stack.push_back({this, 0});
    while (!stack.empty()) {
        // Read into locals and the frame advanced before a push, which may move the stack's
        // storage and would otherwise advance the child's frame.
        const TXmlNode* node = stack.back().node;
        const size_t next = stack.back().next;
        if (next < node->m_nodes.size()) {
            ++stack.back().next;
            const TXmlNode* child = node->m_nodes[next];
            if (child->IsText()) {
                AppendEscaped(out, child->m_value);
            } else {
                AppendStartTag(out, *child);
                stack.push_back({child, 0});
            }
        } else {
            out += "</";
            out += node->m_name;
            out += '>';
            stack.pop_back();
        }
    }
    return out;
}

// ---------------------------------------------------------------- TXmlParser

class TXmlParser {
public:
    TXmlParser(TXmlDocument& doc, std::string_view text, const TXmlNodeLoaded& onNodeLoaded)
        : m_doc(doc), m_s(text), m_onNodeLoaded(onNodeLoaded)
    {
    }

    TXmlParseResult Run();

private:
    TXmlNode* NewNode(TXmlNodeKind kind);
    void Attach(TXmlNode* node);
    void FlushText();
    bool Fail(size_t at, std::string why);
    bool SkipPast(std::string_view terminator, size_t from, const char* what);
    bool ReadCData();
    bool ReadDoctype();
    bool ReadStartTag();
    bool ReadEndTag();
    bool Close(TXmlNode* element, size_t end);
    size_t SkipBlanks(size_t j) const;
    size_t NameEnd(size_t j) const;

    TXmlDocument& m_doc;
    std::string_view m_s;
    // Only a reference: the parser must not outlive the Parse call that made it.
    const TXmlNodeLoaded& m_onNodeLoaded;
    // Offset of the next unread byte of m_s.
    size_t m_pos = 0;
    std::vector<TXmlNode*> m_open;
    std::string m_text;  // text read so far inside the innermost open element (or at top level)
    TXmlParseResult m_result;
};

// A new block is made when there is none or the last is full; m_blockUsed counts the nodes taken
// from the last block.
TXmlNode* TXmlParser::NewNode(TXmlNodeKind kind)
{
    if (m_doc.m_blocks.empty() || m_doc.m_blockUsed == kBlockSize) {
        m_doc.m_blocks.push_back(std::make_unique<TXmlNode[]>(kBlockSize));
        m_doc.m_blockUsed = 0;
    }
    TXmlNode* node = &m_doc.m_blocks.back()[m_doc.m_blockUsed++];
    node->m_kind = kind;
    return node;
}

// A node read outside any element becomes a top-level node with no parent. m_elementCount feeds
// Element's direct path and Close's choice between value and text nodes.
void TXmlParser::Attach(TXmlNode* node)
{
    TXmlNode* parent = m_open.empty() ? nullptr : m_open.back();
    node->m_parent = parent;
    if (!parent) {
        m_doc.m_nodes.push_back(node);
        return;
    }
    parent->m_nodes.push_back(node);
    if (node->IsElement())
        ++parent->m_elementCount;
}

void TXmlParser::FlushText()
{
    // Text made only of XML blanks, such as indentation between tags, makes no node; any other
    // text is kept whole, blanks included.
    if (std::any_of(m_text.begin(), m_text.end(), [](char c) { return !IsXmlSpace(c); })) {
        TXmlNode* text = NewNode(TXmlNodeKind::Text);
        text->m_value = m_text;  // a copy keeps m_text's buffer for the next text
        Attach(text);
    }
    m_text.clear();
}

// Always false, so callers can return it; Offset is where the failing construct began.
bool TXmlParser::Fail(size_t at, std::string why)
{
    m_result.Error = std::move(why);
    m_result.Offset = at;
    return false;
}

size_t TXmlParser::SkipBlanks(size_t j) const
{
    while (j < m_s.size() && IsXmlSpace(m_s[j]))
        ++j;
    return j;
}

size_t TXmlParser::NameEnd(size_t j) const
{
    while (j < m_s.size() && IsNameChar(m_s[j]))
        ++j;
    return j;
}

bool TXmlParser::SkipPast(std::string_view terminator, size_t from, const char* what)
{
    // On failure the offset reported is where the construct began, not the end of the text.
    const size_t end = m_s.find(terminator, from);
    if (end == std::string_view::npos)
        return Fail(m_pos, std::string("unterminated ") + what);
    m_pos = end + terminator.size();
    return true;
}

bool TXmlParser::ReadCData()
{
    // 9 skips "<![CDATA["; the content joins the surrounding text raw, with no references decoded.
    const size_t from = m_pos + 9;
    const size_t end = m_s.find("]]>", from);
    if (end == std::string_view::npos)
        return Fail(m_pos, "unterminated CDATA section");
    m_text.append(m_s.substr(from, end - from));
    m_pos = end + 3;
    return true;
}

bool TXmlParser::ReadDoctype()
{
    // Skipped whole, internal subset included: its declarations are never used.
    char quote = 0;
    int depth = 0;
    // Quotes hide ">" and brackets, comments are skipped, and ">" ends it only outside brackets; a
    // stray "]" cannot make the depth negative. A comment with no end ends the scan as
    // unterminated.
    for (size_t j = m_pos + 9; j < m_s.size(); ++j) {
        const char c = m_s[j];
        if (quote) {
            if (c == quote)
                quote = 0;
        } else if (m_s.compare(j, 4, "<!--") == 0) {
            const size_t end = m_s.find("-->", j + 4);
            if (end == std::string_view::npos)
                break;
            j = end + 2;
        } else if (c == '"' || c == '\'') {
            quote = c;
        } else if (c == '[') {
            ++depth;
        } else if (c == ']') {
            depth = std::max(0, depth - 1);
        } else if (c == '>' && depth == 0) {
            m_pos = j + 1;
            return true;
        }
    }
    return Fail(m_pos, "unterminated DOCTYPE");
}

bool TXmlParser::ReadStartTag()
{
    const size_t start = m_pos;
    const size_t nameEnd = NameEnd(start + 1);
    const std::string_view name = m_s.substr(start + 1, nameEnd - start - 1);
    std::vector<TXmlAttribute> attributes;
    size_t j = nameEnd;
    bool empty = false;
    for (;;) {
        j = SkipBlanks(j);
        // A "<" before the tag ends means it was never closed.
        if (j >= m_s.size() || m_s[j] == '<')
            return Fail(start, "unterminated tag <" + std::string(name) + ">");
        const char c = m_s[j];
        if (c == '>') {
            ++j;
            break;
        }
        if (c == '/' && j + 1 < m_s.size() && m_s[j + 1] == '>') {
            j += 2;
            empty = true;
            break;
        }
        if (!IsNameStart(c)) {
            ++j;  // a stray character
            continue;
        }
        const size_t attrEnd = NameEnd(j);
        TXmlAttribute& a = attributes.emplace_back();
        a.Name = m_s.substr(j, attrEnd - j);
        j = SkipBlanks(attrEnd);
        // An attribute with no "=" is kept with an empty value: <a b c="1"> gives b "" and c "1".
        // A repeated name is kept twice; lookups find the first.
        if (j >= m_s.size() || m_s[j] != '=')
            continue;
        j = SkipBlanks(j + 1);
        if (j >= m_s.size())
            continue;  // reported as an unterminated tag above
        const char quote = m_s[j];
        if (quote == '"' || quote == '\'') {
            const size_t close = m_s.find(quote, j + 1);
            if (close == std::string_view::npos)
                return Fail(start, "unterminated attribute value in <" + std::string(name) + ">");
            AppendDecoded(a.Value, m_s.substr(j + 1, close - j - 1));
            j = close + 1;
        } else {
            size_t k = j;
            // An unquoted value ends at a blank, ">", "<" or "/>".
            while (k < m_s.size() && !IsXmlSpace(m_s[k]) && m_s[k] != '>' && m_s[k] != '<' &&
                   !(m_s[k] == '/' && k + 1 < m_s.size() && m_s[k + 1] == '>'))
                ++k;
            AppendDecoded(a.Value, m_s.substr(j, k - j));
            j = k;
        }
    }

    FlushText();  // text before a child element becomes a text node of the parent
    TXmlNode* element = NewNode(TXmlNodeKind::Element);
    element->m_name = name;
    element->m_attributes = std::move(attributes);
    // Offset of the tag's "<".
    element->m_start = start;
    Attach(element);
    m_open.push_back(element);
    m_pos = j;
    // A tag ending in "/>" is closed at once, callback included.
    return empty ? Close(element, j) : true;
}

bool TXmlParser::ReadEndTag()
{
    const size_t start = m_pos;
    const size_t nameEnd = NameEnd(start + 2);
    const std::string_view name = m_s.substr(start + 2, nameEnd - start - 2);
    const size_t close = m_s.find_first_of("<>", nameEnd);
    // Anything after the name up to ">" is ignored, so "</a x>" closes a; a "<" first means the
    // tag never ended.
    if (close == std::string_view::npos || m_s[close] == '<')
        return Fail(start, "unterminated end tag </" + std::string(name) + ">");
    if (m_open.empty())
        return Fail(start, "end tag </" + std::string(name) + "> without a start tag");
    // Only the innermost open element may be closed, its name matched byte for byte.
    if (m_open.back()->m_name != name)
        return Fail(start, "end tag </" + std::string(name) + "> does not close <" + m_open.back()->m_name + ">");
    return Close(m_open.back(), close + 1);
}

bool TXmlParser::Close(TXmlNode* element, size_t end)
{
    // A leaf takes the text as its value unchanged, blanks included; an element with child
    // elements gets its last text run as a text node.
    if (element->m_elementCount > 0)
        FlushText();
    else
        element->m_value = m_text;
    m_text.clear();
    m_open.pop_back();
    element->m_end = end;
    m_pos = end;
    // Stop ends the parse with the nodes built so far kept; Run then gives the still open elements
    // this offset as their end.
    if (m_onNodeLoaded && m_onNodeLoaded(*element) == TXmlNext::Stop) {
        m_result.Stopped = true;
        m_result.Offset = end;
        return false;
    }
    return true;
}

TXmlParseResult TXmlParser::Run()
{
    const size_t n = m_s.size();
    bool go = true;
    while (go && m_pos < n) {
        if (m_s[m_pos] != '<') {
            const size_t next = std::min(m_s.find('<', m_pos), n);
            // Plain text is decoded into m_text up to the next "<".
            AppendDecoded(m_text, m_s.substr(m_pos, next - m_pos));
            m_pos = next;
            continue;
        }
        const std::string_view rest = m_s.substr(m_pos);
        const char second = rest.size() > 1 ? rest[1] : '\0';
        // The tests run in this order; any other "<!", such as "<!ELEMENT", is not a name start
        // and falls to the stray "<" case.
        if (rest.starts_with("<!--"))
            go = SkipPast("-->", m_pos + 4, "comment");
        else if (rest.starts_with("<![CDATA["))
            go = ReadCData();
        else if (rest.starts_with("<!DOCTYPE"))
            go = ReadDoctype();
        else if (second == '?')
            go = SkipPast("?>", m_pos + 2, "processing instruction");
        else if (second == '/')
            go = ReadEndTag();
        else if (IsNameStart(second))
            go = ReadStartTag();
        else {
            m_text.push_back('<');  // a stray "<" is text
            ++m_pos;
        }
    }
    if (go) {
        if (m_open.empty()) {
            // Trailing text at top level becomes a top-level text node.
            FlushText();
            m_result.Offset = n;
        } else {
            Fail(n, "end of text inside <" + m_open.back()->m_name + ">");
        }
    }
    // Elements left open by a failure or a stop still get an end offset.
    for (TXmlNode* open : m_open)
        open->m_end = m_result.Offset;
    return std::move(m_result);
}

// ---------------------------------------------------------------- TXmlDocument

TXmlParseResult TXmlDocument::Parse(std::string_view text, const TXmlNodeLoaded& onNodeLoaded)
{
    // Cleared first, so pointers to the nodes of an earlier parse no longer hold.
    Clear();
    return TXmlParser(*this, text, onNodeLoaded).Run();
}

void TXmlDocument::Clear()
{
    m_nodes.clear();
    m_blocks.clear();
    m_blockUsed = 0;
}

TXmlNode* TXmlDocument::Root() const
{
    // Text read at top level is skipped; the first top-level element is the root.
    for (TXmlNode* n : m_nodes)
        if (n->IsElement())
            return n;
    return nullptr;
}

std::string XmlEscape(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    AppendEscaped(out, text);
    return out;
}
