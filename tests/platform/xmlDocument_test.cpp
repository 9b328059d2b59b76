/*
 * Tests an XML reader that parses a text into a tree of element and text nodes, either whole or
 * with a callback that runs as each element completes and may stop the read. Each element keeps
 * Start and End byte offsets into the input, so a caller can rewrite one element and splice it
 * back while every other byte stays. The tests check entity decoding, escaping on write, loose
 * markup from game files, error offsets with the part already read kept, and very deep or wide
 * input.
 */
#include "platform/xmlDocument.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

// Reads in binary so CR LF pairs and high bytes reach the parser unchanged; a file that cannot be
// opened yields an empty string.
std::string ReadFixture(const char* name)
{
    std::ifstream in(std::string(VRNK_FIXTURES_DIR) + "/xml/" + name, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// End is one past the element's last byte, so End minus Start is its length: for "<a><b/></a>" the
// b element spans offsets 3 to 7, giving "<b/>".
std::string Span(std::string_view text, const TXmlNode& e)
{
    return std::string(text.substr(e.Start(), e.End() - e.Start()));
}

// Replaces the "text" child of the element with that id the way the string-table
// saver does: stop at the element, splice its rewritten "text" element in place.
std::string ReplaceText(const std::string& file, const std::string& id, const std::string& text)
{
    TXmlDocument doc;
    std::string out = file;
    // The callback runs once the element is complete, so its "text" child is already in the tree
    // when the id matches.
    const TXmlParseResult r = doc.Parse(file, [&](TXmlNode& e) {
        if (e.Attribute("id") != id)
            return TXmlNext::Continue;
        // The matching entry must have a "text" child, as every entry in the fixture does.
        TXmlNode* t = e.FindElement("text");
        // The offsets are taken before SetValue so they point into file. Since out is a copy of
        // file and Stop ends the read right after, only one splice happens and these offsets still
        // fit out.
        const size_t start = t->Start(), end = t->End();
        t->SetValue(text);
        out.replace(start, end - start, t->WriteToString());
        return TXmlNext::Stop;
    });
    EXPECT_TRUE(r.Ok()) << r.Error;
    // Stopped shows that the id was found; with no match the file would come back unchanged and
    // this check fails.
    EXPECT_TRUE(r.Stopped);
    return out;
}

}  // namespace

TEST(XmlDocument, ReadsWindows1251StringTable)
{
    const std::string file = ReadFixture("string_table.xml");
    ASSERT_FALSE(file.empty());
    TXmlDocument doc;
    const TXmlParseResult r = doc.Parse(file);
    ASSERT_TRUE(r.Ok()) << r.Error << " at " << r.Offset;
    EXPECT_FALSE(r.Stopped);
    // A full read leaves Offset at the end of the input.
    EXPECT_EQ(r.Offset, file.size());

    ASSERT_EQ(doc.Nodes().size(), 1u);  // declaration and comment make no nodes
    TXmlNode* root = doc.Root();
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->Name(), "string_table");
    ASSERT_EQ(root->ElementCount(), 3u);
    // Only the three entries count; the line breaks and tabs between them make no text nodes.
    EXPECT_EQ(root->Nodes().size(), 3u);  // the white space between entries makes no nodes

    struct Entry {
        const char* id;
        const char* text;
    } const expected[] = {
        {"wpn_knife", "\xCD\xEE\xE6"},
        {"wpn_knife_descr", "\xCE\xF5\xEE\xF2\xED\xE8\xF7\xE8\xE9 \xED\xEE\xE6.\\n\xCE\xF1\xF2\xF0\xFB\xE9 & "
                            "\"\xED\xE0\xE4\xB8\xE6\xED\xFB\xE9\""},
        {"ammo_9x18", "9x18 \xEC\xEC & \xA8"},
    };
    for (size_t i = 0; i < std::size(expected); ++i) {
        const TXmlNode* e = root->Element(i);
        EXPECT_EQ(e->Name(), "string");
        EXPECT_EQ(e->Attribute("id"), expected[i].id);
        // Element(0) is each entry's "text" child, and its Value is the decoded content.
        EXPECT_EQ(e->Element(0)->Value(), expected[i].text);
        EXPECT_EQ(e->Element(0)->Parent(), e);
    }
    EXPECT_EQ(Span(file, *root->Element(0)->Element(0)), "<text>\xCD\xEE\xE6</text>");
    EXPECT_EQ(Span(file, *root->Element(0)), "<string id=\"wpn_knife\">\r\n\t\t<text>\xCD\xEE\xE6</text>\r\n\t</string>");
    EXPECT_EQ(root->Start(), file.find("<string_table>"));
    // The root ends two bytes before the end of the file, which leaves the final line break
    // outside it.
    EXPECT_EQ(root->End(), file.size() - 2);
}

TEST(XmlDocument, ReplacingOneElementLeavesEveryOtherByte)
{
    const std::string file = ReadFixture("string_table.xml");
    // before runs up to the third entry's text element and after starts at the line break closing
    // that entry, so the splice may touch only the bytes in between.
    const std::string before = file.substr(0, file.find("<text>9x18"));
    const std::string after = file.substr(file.find("\r\n\t</string>\r\n</string_table>"));

    // The new value holds all five special characters next to high bytes and a literal
    // backslash-n; only the five are escaped on write.
    const std::string saved = ReplaceText(file, "ammo_9x18", "<\xCD\xEE\xE2\xFB\xE9> & 'q' \"w\"\\n");
    EXPECT_EQ(saved, before + "<text>&lt;\xCD\xEE\xE2\xFB\xE9&gt; &amp; &apos;q&apos; &quot;w&quot;\\n</text>" + after);

    TXmlDocument reread;
    ASSERT_TRUE(reread.Parse(saved).Ok());
    // Reading the saved file back decodes the entities into the same value that was set, and the
    // entry before it is left as it was.
    EXPECT_EQ(reread.Root()->Element(2)->Element(0)->Value(), "<\xCD\xEE\xE2\xFB\xE9> & 'q' \"w\"\\n");
    EXPECT_EQ(reread.Root()->Element(1)->Element(0)->Value(), "\xCE\xF5\xEE\xF2\xED\xE8\xF7\xE8\xE9 \xED\xEE\xE6.\\n"
                                                              "\xCE\xF1\xF2\xF0\xFB\xE9 & \"\xED\xE0\xE4\xB8\xE6\xED\xFB\xE9\"");
}

TEST(XmlDocument, OffsetsCoverTheWholeElement)
{
    struct Case {
        const char* text;
        // Children complete before their parents, so in the last case the first "a" to complete is
        // the first top-level element.
        const char* name;  // the first element of this name, in completion order
        const char* span;
    } const cases[] = {
        {"<a><b/></a>", "b", "<b/>"},
        {"<a><b x='1' /></a>", "b", "<b x='1' />"},
        {"<a>\xC0\xC1<b y=\"a>b\">v</b ></a>", "b", "<b y=\"a>b\">v</b >"},
        {"<a>\r\n<b><c>1</c><c>2</c></b>\r\n</a>", "b", "<b><c>1</c><c>2</c></b>"},
        {"<?xml version=\"1.0\"?><!-- <b> --><a><![CDATA[<b>]]><b>x</b></a>", "b", "<b>x</b>"},
        {"<a>x</a>\r\n<a>y</a>", "a", "<a>x</a>"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        TXmlDocument doc;
        std::string span;
        const TXmlParseResult r = doc.Parse(c.text, [&](TXmlNode& e) {
            // span.empty() keeps the first match only, so later elements of the same name cannot
            // overwrite it.
            if (span.empty() && e.Name() == c.name)
                span = Span(c.text, e);
            return TXmlNext::Continue;
        });
        EXPECT_TRUE(r.Ok()) << r.Error;
        EXPECT_EQ(span, c.span);
    }
}

TEST(XmlDocument, DecodesEntitiesInValuesAndAttributes)
{
    struct Case {
        const char* raw;
        const char* value;
    } const cases[] = {
        {"&amp;&lt;&gt;&apos;&quot;", "&<>'\""},
        {"&#65;&#x42;&#X43;&#0068;", "ABCD"},
        {"&#1040;&#x451;&#8212;&#x2116;", "\xC0\xB8\x97\xB9"},  // А ё — № as Windows-1251 bytes
        {"&#9786; &#x4E2D; &#x1F600;", "&#9786; &#x4E2D; &#x1F600;"},  // no Windows-1251 byte: kept
        {"&#0; &#x110000; &#99999999999; &#; &#x; &#12a;", "&#0; &#x110000; &#99999999999; &#; &#x; &#12a;"},
        {"&nbsp; &copy; &AMP;", "&nbsp; &copy; &AMP;"},  // only the five named entities
        {"R&D & co &amp &", "R&D & co &amp &"},
        {"a &lt;b&gt;\r\n\tc ", "a <b>\r\n\tc "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.raw);
        TXmlDocument doc;
        // Each raw string goes both into an attribute and into the content, so one case checks
        // both decoders.
        const std::string text = std::string("<e a=\"") + c.raw + "\">" + c.raw + "</e>";
        ASSERT_TRUE(doc.Parse(text).Ok());
        EXPECT_EQ(doc.Root()->Value(), c.value);
        EXPECT_EQ(doc.Root()->Attribute("a"), c.value);
    }

    TXmlDocument doc;
    // The CDATA section's content is taken raw, with no entity decoding and no markup, while the
    // entities around it decode: "<" + "&amp; <b>" + ">".
    ASSERT_TRUE(doc.Parse("<e>&lt;<![CDATA[&amp; <b>]]>&gt;</e>").Ok());
    EXPECT_EQ(doc.Root()->Value(), "<&amp; <b>>");
    EXPECT_EQ(doc.Root()->ElementCount(), 0u);
}

TEST(XmlDocument, WritesElementWithTheFiveCharactersEscaped)
{
    TXmlDocument doc;
    // The input quotes one attribute with single quotes; the written element quotes both with
    // double quotes and escapes their decoded values again.
    ASSERT_TRUE(doc.Parse("<e k='&apos;&amp;' n=\"&lt;&gt;&quot;\">x</e>").Ok());
    TXmlNode* e = doc.Root();
    e->SetValue("a&b<c>d'e\"f\r\ng\\n\xC0");
    const std::string written = e->WriteToString();
    // CR, LF, the backslash and the high byte are written as they are; only the five characters
    // become entities.
    EXPECT_EQ(written, "<e k=\"&apos;&amp;\" n=\"&lt;&gt;&quot;\">a&amp;b&lt;c&gt;d&apos;e&quot;f\r\ng\\n\xC0</e>");

    TXmlDocument reread;
    ASSERT_TRUE(reread.Parse(written).Ok());
    EXPECT_EQ(reread.Root()->Value(), e->Value());
    EXPECT_EQ(reread.Root()->Attribute("k"), "'&");
    EXPECT_EQ(reread.Root()->Attribute("n"), "<>\"");

    // Mixed content is written node by node; SetValue replaces it with plain text.
    ASSERT_TRUE(doc.Parse("<r>#include \"a&amp;b\"<c x=\"1\"/> tail </r>").Ok());
    // The empty child c is written with an explicit closing tag rather than "/>".
    EXPECT_EQ(doc.Root()->WriteToString(), "<r>#include &quot;a&amp;b&quot;<c x=\"1\"></c> tail </r>");
    // SetValue with an empty string removes the child nodes as well, so nothing of the mixed
    // content is left.
    doc.Root()->SetValue("");
    EXPECT_EQ(doc.Root()->WriteToString(), "<r></r>");
    EXPECT_EQ(doc.Root()->ElementCount(), 0u);
    EXPECT_TRUE(doc.Root()->Nodes().empty());
}

TEST(XmlDocument, NodeLoadedFiresAfterChildrenAndCanStop)
{
    const std::string text = "<r><s id=\"1\"><text>a</text></s><s id=\"2\"><text>b</text></s><s id=\"3\"/></r>";
    std::vector<std::string> order;
    TXmlDocument doc;
    TXmlParseResult r = doc.Parse(text, [&](TXmlNode& e) {
        order.push_back(e.Name() + e.Attribute("id"));
        return TXmlNext::Continue;
    });
    EXPECT_TRUE(r.Ok());
    EXPECT_FALSE(r.Stopped);
    // Callbacks come in completion order: each child before its parent and the root last.
    EXPECT_EQ(order, (std::vector<std::string>{"text", "s1", "text", "s2", "s3", "r"}));

    order.clear();
    size_t stopEnd = 0;
    // The same document is parsed again; the counts below show that none of the first parse's tree
    // remains under the new root.
    r = doc.Parse(text, [&](TXmlNode& e) {
        order.push_back(e.Name() + e.Attribute("id"));
        // The completed element is whole: its children are there.
        if (e.Attribute("id") != "2")
            return TXmlNext::Continue;
        EXPECT_EQ(e.Element(0)->Value(), "b");
        stopEnd = e.End();
        return TXmlNext::Stop;
    });
    EXPECT_TRUE(r.Ok());
    EXPECT_TRUE(r.Stopped);
    // When stopped, Offset is the End of the element whose callback returned Stop, just past its
    // closing tag.
    EXPECT_EQ(r.Offset, stopEnd);
    EXPECT_EQ(text.substr(0, stopEnd), "<r><s id=\"1\"><text>a</text></s><s id=\"2\"><text>b</text></s>");
    EXPECT_EQ(order, (std::vector<std::string>{"text", "s1", "text", "s2"}));
    // What was read stays: the root is open, with the two entries it had completed.
    ASSERT_NE(doc.Root(), nullptr);
    EXPECT_EQ(doc.Root()->ElementCount(), 2u);
    // The root was never closed, yet its End is moved to where reading stopped.
    EXPECT_EQ(doc.Root()->End(), stopEnd);
}

TEST(XmlDocument, TopLevelNodesAndTextBetweenElements)
{
    // An included file: no single root, directives and elements side by side.
    TXmlDocument doc;
    // Text before the first element becomes a top-level text node with no parent. The blank run
    // between the two elements and the final line break make no node, hence three nodes.
    ASSERT_TRUE(doc.Parse("#include \"a.xml\"\r\n<dialog id=\"d1\"/>\r\n  \r\n<dialog id=\"d2\">x</dialog>\r\n").Ok());
    ASSERT_EQ(doc.Nodes().size(), 3u);
    EXPECT_TRUE(doc.Nodes()[0]->IsText());
    EXPECT_EQ(doc.Nodes()[0]->Value(), "#include \"a.xml\"\r\n");
    EXPECT_EQ(doc.Nodes()[0]->Parent(), nullptr);
    EXPECT_EQ(doc.Nodes()[1]->Attribute("id"), "d1");
    EXPECT_EQ(doc.Nodes()[2]->Attribute("id"), "d2");
    // Root is the first element among the top-level nodes, not the first node.
    EXPECT_EQ(doc.Root(), doc.Nodes()[1]);

    // The root's own text stands in text nodes between its children, never also in its value.
    ASSERT_TRUE(doc.Parse("<game_dialogs>\r\n#include \"b.xml\"\r\n<dialog id=\"x\"/>\r\n"
                          "#include \"c.xml\" <!-- c --> more\r\n<dialog id=\"y\"/>\r\n</game_dialogs>")
                    .Ok());
    const TXmlNode* root = doc.Root();
    ASSERT_EQ(root->Nodes().size(), 4u);
    EXPECT_EQ(root->Value(), "");
    EXPECT_EQ(root->Nodes()[0]->Kind(), TXmlNodeKind::Text);
    EXPECT_EQ(root->Nodes()[0]->Value(), "\r\n#include \"b.xml\"\r\n");
    EXPECT_EQ(root->Nodes()[1]->Kind(), TXmlNodeKind::Element);
    // The comment is dropped but the spaces on either side of it stay, leaving two spaces before
    // "more".
    EXPECT_EQ(root->Nodes()[2]->Value(), "\r\n#include \"c.xml\"  more\r\n");
    EXPECT_EQ(root->Nodes()[2]->Parent(), root);
    EXPECT_EQ(root->ElementCount(), 2u);
    EXPECT_EQ(root->Element(1)->Attribute("id"), "y");
    // An index past the last element returns nullptr rather than failing.
    EXPECT_EQ(root->Element(2), nullptr);

    // A root holding only directives keeps them as its value.
    ASSERT_TRUE(doc.Parse("<game_dialogs>#include \"d.xml\"</game_dialogs>").Ok());
    // With no child elements, the text is the root's value and no text node is made.
    EXPECT_EQ(doc.Root()->Value(), "#include \"d.xml\"");
    EXPECT_TRUE(doc.Root()->Nodes().empty());

    // Only white space and a comment: no nodes and no root.
    ASSERT_TRUE(doc.Parse("  <!-- nothing -->  ").Ok());
    EXPECT_TRUE(doc.Nodes().empty());
    EXPECT_EQ(doc.Root(), nullptr);
}

TEST(XmlDocument, LooksUpByNameWithOrWithoutCase)
{
    TXmlDocument doc;
    ASSERT_TRUE(doc.Parse("<w><texture id=\"a\" x=\"1\" X=\"2\" Width=\"3\"/><File name=\"f\"/><file/></w>").Ok());
    const TXmlNode* root = doc.Root();
    const TXmlNode* t = root->FindElement("texture");
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->Attribute("X"), "2");
    // Ignoring case returns the first attribute in written order, so x="1" wins over X="2".
    EXPECT_EQ(t->Attribute("X", TXmlCase::Ignore), "1");  // the first of either case
    EXPECT_FALSE(t->HasAttribute("width"));
    EXPECT_TRUE(t->HasAttribute("width", TXmlCase::Ignore));
    EXPECT_EQ(t->Attribute("height", TXmlCase::Ignore), "");
    // An exact-case lookup skips "File" and finds "file", the third element.
    EXPECT_EQ(root->FindElement("file"), root->Element(2));
    EXPECT_EQ(root->FindElement("FILE", TXmlCase::Ignore), root->Element(1));
    EXPECT_EQ(root->FindElement("none"), nullptr);
}

TEST(XmlDocument, ToleratesWhatGameFilesHold)
{
    struct Case {
        const char* text;
        const char* value;      // value of the root's first child element
        const char* attribute;  // its attribute "id"
    } const cases[] = {
        {"<?xml version=\"1.0\" encoding=\"windows-1251\"?>\r\n<r><s id=\"1\">\xCD\xEE\xE6</s></r>", "\xCD\xEE\xE6", "1"},
        {"<r><s id=\"Tom & Jerry\">salt & pepper</s></r>", "salt & pepper", "Tom & Jerry"},
        {"<r><s id=\"1\">a < b > c <= d <</s></r>", "a < b > c <= d <", "1"},
        {"<r><s id=\"1\" , ;>v</s></r>", "v", "1"},
        {"<r><s id=1 checked>v</s></r>", "v", "1"},
        {"<r><s id=a/b/>v</r>", "", "a/b"},
        {"<r><s\r\n\tid\t=\t'1'\r\n>v</s\r\n></r>", "v", "1"},
        {"<r><?pi x?><s id=\"1\"><!-- c -->v<?pi?>w</s></r>", "vw", "1"},
        {"<!DOCTYPE r SYSTEM \"http://example.invalid/r.dtd\" [\r\n<!ENTITY e \"x>y\">\r\n<!-- ] ' -->\r\n]>"
         "<r><s id=\"&e;\">&e;</s></r>",
         "&e;", "&e;"},
        {"\xEF\xBB\xBF<r><s id=\"1\">v</s></r>", "v", "1"},
        {"<r><s id=\"1\">v</s>stray</r>trailing text", "v", "1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        TXmlDocument doc;
        const TXmlParseResult r = doc.Parse(c.text);
        EXPECT_TRUE(r.Ok()) << r.Error << " at " << r.Offset;
        ASSERT_NE(doc.Root(), nullptr);
        ASSERT_NE(doc.Root()->Element(0), nullptr);
        EXPECT_EQ(doc.Root()->Element(0)->Value(), c.value);
        EXPECT_EQ(doc.Root()->Element(0)->Attribute("id"), c.attribute);
    }
}

TEST(XmlDocument, ReportsWhereReadingStopped)
{
    struct Case {
        const char* text;
        const char* stopAt;   // the error's offset is where this first occurs; "" for the end
        size_t entriesRead;   // complete children of the root that survive
    } const cases[] = {
        {"<r><s>1</s><s>2</t></r>", "</t>", 1},
        {"<r><s>1</s></r></x>", "</x>", 1},  // the root is closed: nothing is left to close
        {"<r><s>1</s><!-- never closed <s>2</s></r>", "<!--", 1},
        {"<r><s>1</s><![CDATA[ <s>2</s></r>", "<![CDATA[", 1},
        {"<r><s>1</s><?pi <s>2</s></r>", "<?pi", 1},
        {"<!DOCTYPE r [ <!ENTITY e 'x'> <r><s>1</s></r>", "<!DOCTYPE", 0},
        {"<r><s>1</s><s id=\"2>2</s></r>", "<s id=\"2", 1},
        {"<r><s>1</s><s id='2' <s>2</s></r>", "<s id='2'", 1},
        {"<r><s>1</s></r", "</r", 1},
        {"<r><s>1</s><s>2", "", 1},
        {"<r><s>1</s><t", "<t", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const std::string text = c.text;
        TXmlDocument doc;
        const TXmlParseResult r = doc.Parse(text);
        EXPECT_FALSE(r.Ok());
        EXPECT_FALSE(r.Error.empty());
        EXPECT_FALSE(r.Stopped);
        // An empty stopAt means the error is reported at the end of the input.
        const size_t expected = *c.stopAt ? text.find(c.stopAt) : text.size();
        EXPECT_EQ(r.Offset, expected) << r.Error;
        size_t complete = 0;
        if (const TXmlNode* root = doc.Root())
            for (const TXmlNode* n : root->Nodes())
                complete += n->IsElement() && n->Value() == std::to_string(complete + 1) ? 1 : 0;
        EXPECT_EQ(complete, c.entriesRead);
    }
}

TEST(XmlDocument, EveryTruncationOfAFileReadsItsCompletePart)
{
    const std::string file = ReadFixture("string_table.xml");
    const size_t rootStart = file.find("<string_table>");
    // 15 is the length of "</string_table>", so rootEnd is one past the root's closing tag.
    const size_t rootEnd = file.find("</string_table>") + 15;
    TXmlDocument full;
    ASSERT_TRUE(full.Parse(file).Ok());

    TXmlDocument doc;
    size_t lastCompleted = 0;
    // Every prefix is read, from empty to the whole file, with one document reused for all of
    // them.
    for (size_t len = 0; len <= file.size(); ++len) {
        SCOPED_TRACE(len);
        const std::string_view part(file.data(), len);
        size_t completed = 0;
        const TXmlParseResult r = doc.Parse(part, [&](TXmlNode& e) {
            EXPECT_LE(e.End(), len);
            if (e.Name() == "string") {
                // A completed entry is whole, exactly as in the complete file.
                const TXmlNode* same = full.Root()->Element(completed++);
                EXPECT_EQ(e.Start(), same->Start());
                EXPECT_EQ(e.End(), same->End());
                EXPECT_EQ(e.Element(0)->Value(), same->Element(0)->Value());
            }
            return TXmlNext::Continue;
        });
        EXPECT_LE(r.Offset, len);
        // At len == rootStart + 1 the prefix ends in a lone "<", which is read as text and not as
        // an error, so that length and the shorter ones are skipped. Past it, the read succeeds
        // only once the closing root tag is whole.
        if (len > rootStart + 1) {  // a lone "<" at the very end reads as text
            EXPECT_EQ(r.Ok(), len >= rootEnd) << r.Error;
        }
        if (const TXmlNode* root = doc.Root()) {
            EXPECT_LE(root->End(), len);
            EXPECT_GE(root->ElementCount(), completed);
            // At most one entry can be open at the cut, so the root holds the completed entries
            // plus at most that one.
            EXPECT_LE(root->ElementCount(), completed + 1);  // at most one entry left open
        }
        // A longer prefix never completes fewer entries.
        EXPECT_GE(completed, lastCompleted);
        lastCompleted = completed;
    }
    EXPECT_EQ(lastCompleted, 3u);
}

TEST(XmlDocument, SurvivesDeepNestingAndHugeAttributeCounts)
{
    // 100000 nested levels check that parsing, writing and tearing down the tree do not overflow
    // the stack.
    constexpr size_t kDepth = 100000;
    std::string deep;
    for (size_t i = 0; i < kDepth; ++i)
        deep += "<d>";
    deep += "x";
    for (size_t i = 0; i < kDepth; ++i)
        deep += "</d>";
    {
        TXmlDocument doc;
        ASSERT_TRUE(doc.Parse(deep).Ok());
        EXPECT_EQ(doc.Root()->WriteToString(), deep);
        // The halfway cut falls at byte 350000: all 300000 bytes of opening tags, the "x", 12499
        // whole "</d>" tags and a cut-off "</d", so the read must fail.
        EXPECT_FALSE(doc.Parse(std::string_view(deep).substr(0, deep.size() / 2)).Ok());
    }  // tearing down a deep tree must not recurse either

    constexpr size_t kAttributes = 100000;
    std::string wide = "<w";
    for (size_t i = 0; i < kAttributes; ++i)
        wide += " a" + std::to_string(i) + "=\"" + std::to_string(i) + "\"";
    // a0 is given a second time; both copies are kept, as the count shows, and lookup returns the
    // first.
    wide += " a0=\"again\"/>";
    TXmlDocument doc;
    ASSERT_TRUE(doc.Parse(wide).Ok());
    EXPECT_EQ(doc.Root()->Attributes().size(), kAttributes + 1);
    EXPECT_EQ(doc.Root()->Attribute("a0"), "0");  // the first of a repeated name
    EXPECT_EQ(doc.Root()->Attribute("a99999"), "99999");
}
