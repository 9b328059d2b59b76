// XML documents over raw bytes (game files are Windows-1251; nothing is converted),
// read tolerantly, with each element's byte offsets so that one element can be replaced in place.
#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

enum class TXmlNodeKind { Element, Text };
enum class TXmlCase { Sensitive, Ignore };

struct TXmlAttribute {
    std::string Name;
    std::string Value;  // entities decoded
};

class TXmlNode {
public:
    TXmlNodeKind Kind() const { return m_kind; }
    bool IsElement() const { return m_kind == TXmlNodeKind::Element; }
    bool IsText() const { return m_kind == TXmlNodeKind::Text; }

    // Empty for a text node.
    const std::string& Name() const { return m_name; }

    // A text node's text; an element's text when it holds no child element.
    // An element with child elements has an empty value: the text standing
    // between them is in its text nodes (so no text is seen twice).
    // White space is kept as written. The five named entities and numeric
    // references are decoded; a numeric reference names a Unicode character
    // and becomes its Windows-1251 byte, or stays as written when there is
    // none ("&#9786;") or it names no character ("&#0;").
    const std::string& Value() const { return m_value; }
    // An element then holds only this text: its child nodes are dropped.
    void SetValue(std::string value);

    TXmlNode* Parent() const { return m_parent; }

    // Child nodes in document order: elements and the text nodes between them.
    // Text that is only white space makes no node.
    const std::vector<TXmlNode*>& Nodes() const { return m_nodes; }
    size_t ElementCount() const { return m_elementCount; }
    // The index-th child element; nullptr when there are fewer.
    TXmlNode* Element(size_t index) const;
    // The first child element of that name; nullptr when none.
    TXmlNode* FindElement(std::string_view name, TXmlCase match = TXmlCase::Sensitive) const;

    const std::vector<TXmlAttribute>& Attributes() const { return m_attributes; }
    // The first attribute of that name.
    bool HasAttribute(std::string_view name, TXmlCase match = TXmlCase::Sensitive) const;
    // Its value; empty when absent.
    const std::string& Attribute(std::string_view name, TXmlCase match = TXmlCase::Sensitive) const;

    // Byte offsets of an element in the parsed text: Start at its "<", End just
    // after its end tag (or its "/>"). An element that a stopped parse left
    // open ends where the parse stopped. Both are 0 for text nodes.
    size_t Start() const { return m_start; }
    size_t End() const { return m_end; }

    // The element as text: start tag, content, end tag, no indentation; values
    // and attribute values escaped with XmlEscape. A text node gives its escaped text.
    std::string WriteToString() const;

private:
    friend class TXmlDocument;
    friend class TXmlParser;

    const TXmlAttribute* FindAttribute(std::string_view name, TXmlCase match) const;

    TXmlNodeKind m_kind = TXmlNodeKind::Element;
    std::string m_name;
    std::string m_value;
    std::vector<TXmlAttribute> m_attributes;
    std::vector<TXmlNode*> m_nodes;
    size_t m_elementCount = 0;
    TXmlNode* m_parent = nullptr;
    size_t m_start = 0;
    size_t m_end = 0;
};

// What the node-loaded handler wants next.
enum class TXmlNext { Continue, Stop };
// Called as each element is completed (after its children), in document order.
using TXmlNodeLoaded = std::function<TXmlNext(TXmlNode& element)>;

struct TXmlParseResult {
    bool Stopped = false;  // the node-loaded handler stopped the parse
    std::string Error;     // why reading ended before the end of the text; empty when it did not
    size_t Offset = 0;     // where reading ended: the text's size, the End of the
                           // element whose handler stopped it, or the place of the error
    bool Ok() const { return Error.empty(); }
};

class TXmlDocument {
public:
    TXmlDocument() = default;
    TXmlDocument(const TXmlDocument&) = delete;
    TXmlDocument& operator=(const TXmlDocument&) = delete;
    TXmlDocument(TXmlDocument&&) = default;
    TXmlDocument& operator=(TXmlDocument&&) = default;

    // Replaces the content with what `text` holds. On an error or a stop the
    // document keeps everything read before it: completed elements whole,
    // elements still open with the children they had completed.
    //
    // Tolerated and read on: an "&" that starts no known reference (kept as
    // written, as is an unknown entity such as "&nbsp;"); a "<" that starts no
    // markup (kept as text); a stray ">"; stray characters inside a tag
    // (skipped); an attribute without "=" (empty value) or with an unquoted
    // value (up to a blank or ">"); several top-level elements and text
    // outside them. The XML declaration (whatever encoding it names),
    // processing instructions, comments and a DOCTYPE with its internal
    // subset are skipped; nothing a DOCTYPE declares is fetched or expanded.
    // CDATA content is text, taken verbatim.
    //
    // Reading ends with an Error at: an unterminated comment, CDATA section,
    // processing instruction, DOCTYPE, tag or attribute value; an end tag
    // that does not close the innermost open element; the end of the text
    // with elements still open.
    TXmlParseResult Parse(std::string_view text, const TXmlNodeLoaded& onNodeLoaded = {});

    void Clear();

    // Top-level nodes in document order (an included dialog or profile file
    // holds several elements and no single root).
    const std::vector<TXmlNode*>& Nodes() const { return m_nodes; }
    // The first top-level element; nullptr when there is none.
    TXmlNode* Root() const;

private:
    friend class TXmlParser;

    // Owns every node in fixed blocks: stable addresses, few allocations and a
    // flat teardown however deep the tree.
    std::vector<std::unique_ptr<TXmlNode[]>> m_blocks;
    size_t m_blockUsed = 0;
    std::vector<TXmlNode*> m_nodes;
};

// "&", "<", ">", "'" and the double quote as "&amp;", "&lt;", "&gt;", "&apos;", "&quot;".
std::string XmlEscape(std::string_view text);
