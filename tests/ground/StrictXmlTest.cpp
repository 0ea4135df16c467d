/*
 * Checks StrictXml::read, which turns text into a root XmlElement, or else returns a null root
 * with an error naming the fault and its byte offset. It accepts only a root with childless,
 * textless children, plus attributes, character references, an optional declaration and byte order
 * mark, and valid UTF-8. Comments, CDATA, document types, text, deeper nesting, bad encoding and
 * anything past the size limits are refused. The limits come as an optional second argument with
 * defaults.
 */
#include "ground/StrictXml.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
// Builds count copies of piece, for the child-limit cases.
std::string repeated (const char* piece, int count)
{
    return juce::String::repeatedString (piece, count).toStdString();
}
} // namespace

// What the framework's writer produces for a two-level tree, today and in
// earlier saves (indented over several lines), reads back to that tree.
TEST (StrictXml, ReadsWhatTheWriterWrites)
{
    struct Case
    {
        const char* name;
        std::string text;
        const char* root;
        int children;
        const char* firstValue; // the first child's "value" attribute
    };
    // In the byte-order-mark case the child holds "val", not "value", so getStringAttribute gives
    // the empty string that firstValue expects.
    const Case cases[]{
        {"one line", "<?xml version=\"1.0\" encoding=\"UTF-8\"?> <KV-7><PARAM id=\"a\" value=\"1\"/></KV-7>", "KV-7", 1,
         "1"},
        {"several lines, wrapped attributes",
         "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n\r\n<KV-7>\r\n  <PARAM id=\"a\"\n         value=\"0.5\"/>\r\n"
         "\t<PARAM id=\"b\" value=\"2\"></PARAM>\r\n</KV-7>\r\n",
         "KV-7", 2, "0.5"},
        {"no declaration, byte order mark", "\xef\xbb\xbf<PROPERTIES><VALUE name='scale' val = '2'/></PROPERTIES >",
         "PROPERTIES", 1, ""},
        {"an empty root", "<KV-7/>", "KV-7", 0, ""},
        {"UTF-8 in a value", "<R><C value=\"\xc3\xa9\xe2\x82\xac\xf0\x9f\x91\x8f\"/></R>", "R", 1,
         "\xc3\xa9\xe2\x82\xac\xf0\x9f\x91\x8f"},
        {"references", "<R><C value=\"&amp;&lt;&gt;&quot;&apos;&#10;&#x1F44F;&#233;\"/></R>", "R", 1,
         "&<>\"'\n\xf0\x9f\x91\x8f\xc3\xa9"},
        {"a repeated attribute keeps the first value", "<R><C value=\"6\" value=\"2\"/></R>", "R", 1, "6"},
        {"raw '>' and the other quote in values", "<R><C value=\"a>b'c\"/></R>", "R", 1, "a>b'c"},
    };

    for (const auto& c : cases)
    {
        const auto result = StrictXml::read (c.text);
        // An ASSERT inside the loop stops the whole test at the first refused case, and the stream
        // shows that case's name and error.
        ASSERT_NE (result.root, nullptr) << c.name << ": " << result.error;
        EXPECT_TRUE (result.error.isEmpty()) << c.name;
        EXPECT_EQ (result.root->getTagName(), c.root) << c.name;
        EXPECT_EQ (result.root->getNumChildElements(), c.children) << c.name;
        // An empty root has no child 0 to ask for.
        if (c.children > 0)
        {
            EXPECT_EQ (result.root->getChildElement (0)->getStringAttribute ("value"),
                       juce::String::fromUTF8 (c.firstValue))
                << c.name;
        }
    }

    // Children keep their order and every attribute.
    const auto result = StrictXml::read ("<R a=\"1\"><X n=\"1\"/><Y n=\"2\" m=\"3\"/><Z/></R>");
    ASSERT_NE (result.root, nullptr);
    EXPECT_EQ (result.root->getStringAttribute ("a"), "1");
    // Writing the tree back on one line without a header must reproduce the input byte for byte,
    // which proves that children and attributes keep their order.
    EXPECT_EQ (result.root->toString (juce::XmlElement::TextFormat().singleLine().withoutHeader()),
               "<R a=\"1\"><X n=\"1\"/><Y n=\"2\" m=\"3\"/><Z/></R>");
}

// Anything the writer never produces is refused with a reason, including the
// constructs the framework's reader spent unbounded time or stack on.
TEST (StrictXml, RefusesEverythingElse)
{
    // The limit cases show the defaults: 1025 children, 17 attributes and a value of 64 KiB each
    // exceed them. "Too many children" in turn means the default child limit is below 1025.
    const std::pair<const char*, std::string> cases[]{
        {"empty", ""},
        {"only a declaration", "<?xml version=\"1.0\"?>"},
        {"space before the declaration", " <?xml version=\"1.0\"?><R/>"},
        {"a comment", "<R><!-- note --><C/></R>"},
        {"CDATA", "<R><![CDATA[x]]></R>"},
        {"a document type", "<!DOCTYPE R [<!ENTITY e \"&e;\">]><R/>"},
        {"a processing instruction", "<R><?pi x?></R>"},
        {"text in the root", "<R>text</R>"},
        {"text in a child", "<R><C>1</C></R>"},
        {"a third level", "<R><C><D/></C></R>"},
        {"an end tag for another element", "<R><C></D></R>"},
        {"an end tag in another case", "<R></r>"},
        {"the root left open", "<R><C/>"},
        {"a child left open", "<R><C a=\"1\"></R>"},
        {"a second root", "<R/><R/>"},
        {"text after the root", "<R/>x"},
        {"'<' in a value", "<R a=\"<\"/>"},
        {"a bare '&'", "<R a=\"&\"/>"},
        {"an unknown entity", "<R a=\"&nbsp;\"/>"},
        {"a reference to nothing", "<R a=\"&#0;\"/>"},
        {"beyond Unicode", "<R a=\"&#x110000;\"/>"},
        {"a surrogate", "<R a=\"&#xD800;\"/>"},
        {"an overlong number", "<R a=\"&#00000065;\"/>"},
        {"an empty number", "<R a=\"&#;\"/>"},
        {"a hex digit in a decimal reference", "<R a=\"&#1a;\"/>"},
        {"a reference without ';'", "<R a=\"&#65\"/>"},
        {"attributes without space between", "<R a=\"1\"b=\"2\"/>"},
        {"an unquoted value", "<R a=1/>"},
        {"an unterminated value", "<R a=\"1/>"},
        {"a name starting with a digit", "<7R/>"},
        {"a space after '<'", "< R/>"},
        {"a zero byte", std::string ("<R/>\0", 5)},
        {"not UTF-8", "<R a=\"\xff\"/>"},
        {"a cut multi-byte character", "<R a=\"\xc3"},
        {"an encoded surrogate (found by fuzzing)", "<R a=\"\xed\xbb\xbf\"/>"},
        {"an overlong '-'", "<R a=\"\xc0\xad\"/>"},
        {"beyond U+10FFFF", "<R a=\"\xf4\x90\x80\x80\"/>"},
        {"too many children", "<R>" + repeated ("<C/>", 1025) + "</R>"},
        {"too many attributes", "<R" +
                                    []
                                    {
                                        // Builds " a0=\"\"" up to " a16=\"\"", which is seventeen
                                        // empty attributes.
                                        std::string a;
                                        for (int i = 0; i < 17; ++i)
                                            a += " a" + std::to_string (i) + "=\"\"";
                                        return a;
                                    }() +
                                    "/>"},
        {"too long", "<R a=\"" + std::string (64 * 1024, 'x') + "\"/>"},
        {"a declaration inside elements (found by fuzzing)",
         "<?xml version=\"1.0\"?> <KV-><a><a><h\" val=\"echo_level\" <?xml version=\"1.0\"?> ,KV-><a>\"/></KV-7>"},
    };

    for (const auto& [name, text] : cases)
    {
        const auto result = StrictXml::read (text);
        // A refusal must give a null root and a non-empty error, never a partial tree.
        EXPECT_EQ (result.root, nullptr) << name;
        EXPECT_TRUE (result.error.isNotEmpty()) << name;
    }

    // The reason says what and where.
    EXPECT_EQ (StrictXml::read ("<R><C>1</C></R>").error, "expected '</' at byte 6");
    // Offsets count from zero. In <R a="&nbsp;"/> the six bytes <R a=" take offsets 0 to 5, so the
    // reference starts at 6. Likewise the text 1 in <R><C>1</C></R> sits at 6, where an end tag
    // was expected.
    EXPECT_EQ (StrictXml::read ("<R a=\"&nbsp;\"/>").error, "an unknown reference at byte 6");
}

// Limits are the caller's; the defaults fit a state with room to spare.
TEST (StrictXml, LimitsAreTheCallers)
{
    const std::string children = "<R>" + repeated ("<C/>", 10) + "</R>";
    // Exactly ten children pass a limit of ten, so the limit is inclusive. Fields left out of the
    // designated initializer keep their defaults.
    EXPECT_NE (StrictXml::read (children, {.maxChildren = 10}).root, nullptr);
    EXPECT_EQ (StrictXml::read (children, {.maxChildren = 9}).root, nullptr);
    // maxBytes counts the whole text, so one byte under its length is refused.
    EXPECT_EQ (StrictXml::read (children, {.maxBytes = static_cast<int> (children.size()) - 1}).root, nullptr);
}
