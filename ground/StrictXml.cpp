/*
 * Reads a strict two-level XML document in one forward pass without recursion. read() first
 * refuses text that is too long, is not well-formed UTF-8, or holds a zero byte. It then runs a
 * Parser whose only state is the text, the limits and the byte offset `at`. The Parser collects
 * the root and its children as Element records and builds juce::XmlElement objects only after the
 * whole text has parsed. That way a refused text never allocates framework elements, and the first
 * failure is reported with the byte offset where it happened.
 */
#include "ground/StrictXml.h"

#include <string>
#include <utility>
#include <vector>

namespace StrictXml
{
namespace
{
// The name is a view into the input text, so the text must outlive the Element. Attribute values
// are owned strings because references such as "&amp;" are decoded into them.
struct Element
{
    std::string_view name;
    std::vector<std::pair<std::string_view, std::string>> attributes;
};

bool isSpace (char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }
bool isNameStart (char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_' || c == ':'; }
bool isNameChar (char c) { return isNameStart (c) || (c >= '0' && c <= '9') || c == '-' || c == '.'; }

// Callers pass only code points up to U+10FFFF that are not surrogates; reference() checks this
// first. For example, U+00E9 becomes the two bytes 0xC3 0xA9.
void appendUtf8 (std::string& out, juce::uint32 c)
{
    if (c < 0x80)
        out += static_cast<char> (c);
    else if (c < 0x800)
    {
        out += static_cast<char> (0xc0 | (c >> 6));
        out += static_cast<char> (0x80 | (c & 0x3f));
    }
    else if (c < 0x10000)
    {
        out += static_cast<char> (0xe0 | (c >> 12));
        out += static_cast<char> (0x80 | ((c >> 6) & 0x3f));
        out += static_cast<char> (0x80 | (c & 0x3f));
    }
    else
    {
        out += static_cast<char> (0xf0 | (c >> 18));
        out += static_cast<char> (0x80 | ((c >> 12) & 0x3f));
        out += static_cast<char> (0x80 | ((c >> 6) & 0x3f));
        out += static_cast<char> (0x80 | (c & 0x3f));
    }
}

// Well-formed UTF-8: no overlong forms, no surrogates, nothing beyond
// U+10FFFF, no cut sequence. The framework's check lets the first two
// through, and the writer would write them back as references no reader takes.
bool isWellFormedUtf8 (std::string_view text)
{
    for (size_t i = 0; i < text.size();)
    {
        const auto lead = static_cast<unsigned char> (text[i]);
        // The sequence length comes from the lead byte's high bits: 110xxxxx gives 2, 1110xxxx
        // gives 3 and 11110xxx gives 4. A continuation byte (10xxxxxx) or a byte from 0xF8 up
        // gives 0 and is refused.
        const int length = lead < 0x80           ? 1
                           : (lead >> 5) == 0x6  ? 2
                           : (lead >> 4) == 0xe  ? 3
                           : (lead >> 3) == 0x1e ? 4
                                                 : 0;
        if (length == 0 || i + static_cast<size_t> (length) > text.size())
            return false;

        // Shifting 0x7f right by the length keeps only the lead's payload bits: 0x1f for two
        // bytes, 0x0f for three and 0x07 for four.
        juce::uint32 code = length == 1 ? lead : lead & (0x7fu >> length);
        for (int k = 1; k < length; ++k)
        {
            const auto next = static_cast<unsigned char> (text[i + static_cast<size_t> (k)]);
            if ((next & 0xc0) != 0x80)
                return false;
            code = (code << 6) | (next & 0x3fu);
        }

        // This is the smallest code point each length may encode, indexed by length. For example,
        // C0 80 decodes to 0, which is below 0x80, so the overlong form is refused.
        constexpr juce::uint32 smallest[]{0, 0, 0x80, 0x800, 0x10000};
        if (code < smallest[length] || code > 0x10ffff || (code >= 0xd800 && code <= 0xdfff))
            return false;
        i += static_cast<size_t> (length);
    }
    return true;
}

// One forward pass over the text; every function moves `at` forward or fails,
// so the work is linear in the length whatever the text holds.
class Parser
{
public:
    Parser (std::string_view t, const Limits& l)
        : text (t)
        , limits (l)
    {
    }

    // Children may hold nothing but spaces before their end tag. A third level of elements
    // therefore fails in endTag as an unexpected name.
    std::unique_ptr<juce::XmlElement> document()
    {
        if (text.starts_with ("\xef\xbb\xbf"))
            at = 3;

        // A space must follow "<?xml", so "<?xmlfoo" is not taken as a declaration. Its attributes
        // are checked for syntax and then discarded.
        if (text.substr (at).starts_with ("<?xml") && at + 5 < text.size() && isSpace (text[at + 5]))
        {
            at += 5;
            Element declaration;
            if (!attributes (declaration, '?'))
                return {};
            if (!expect ("?>"))
                return {};
        }
        skipSpace();

        Element root;
        std::vector<Element> children;
        bool closed = false;
        if (!startTag (root, closed))
            return {};

        if (!closed)
        {
            for (;;)
            {
                skipSpace();
                if (text.substr (at).starts_with ("</"))
                    break;
                // The limit is checked before each child is read: exactly maxChildren children are
                // accepted, and starting one more fails.
                if (static_cast<int> (children.size()) >= limits.maxChildren)
                    return fail ("more than " + std::to_string (limits.maxChildren) + " elements");

                Element child;
                bool childClosed = false;
                if (!startTag (child, childClosed))
                    return {};
                if (!childClosed)
                {
                    skipSpace();
                    if (!endTag (child.name))
                        return {};
                }
                children.push_back (std::move (child));
            }
            if (!endTag (root.name))
                return {};
        }

        skipSpace();
        // Anything but spaces after the root's end, including a second root element, refuses the
        // whole text.
        if (at != text.size())
            return fail ("text after the root element");

        // Elements are built only here, after every check has passed.
        auto xml = makeElement (root);
        // Prepending in reverse keeps the order without walking the list for
        // every child.
        for (auto child = children.rbegin(); child != children.rend(); ++child)
            xml->prependChildElement (makeElement (*child).release());
        return xml;
    }

    juce::String error;

private:
    static std::unique_ptr<juce::XmlElement> makeElement (const Element& element)
    {
        auto xml = std::make_unique<juce::XmlElement> (
            juce::String::fromUTF8 (element.name.data(), static_cast<int> (element.name.size())));
        for (const auto& [name, value] : element.attributes)
            xml->setAttribute (juce::Identifier (juce::String::fromUTF8 (name.data(), static_cast<int> (name.size()))),
                               juce::String::fromUTF8 (value.data(), static_cast<int> (value.size())));
        return xml;
    }

    // Only the first failure is kept, because later ones are consequences of it. Returning nullptr
    // lets document() return the result directly as an empty unique_ptr.
    std::nullptr_t fail (const std::string& what)
    {
        if (error.isEmpty())
            error = juce::String (what) + " at byte " + juce::String (static_cast<juce::int64> (at));
        return nullptr;
    }

    bool failed (const std::string& what)
    {
        fail (what);
        return false;
    }

    bool atEnd() const { return at >= text.size(); }
    // The '\0' sentinel cannot be mistaken for text, because read() refuses any text holding a
    // zero byte. It therefore always means the end.
    char peek() const { return atEnd() ? '\0' : text[at]; }

    void skipSpace()
    {
        while (!atEnd() && isSpace (text[at]))
            ++at;
    }

    bool expect (std::string_view what)
    {
        if (!text.substr (at).starts_with (what))
            return failed ("expected '" + std::string (what) + "'");
        at += what.size();
        return true;
    }

    bool name (std::string_view& out)
    {
        const auto start = at;
        if (atEnd() || !isNameStart (text[at]))
            return failed ("expected a name");
        while (!atEnd() && isNameChar (text[at]))
            ++at;
        out = text.substr (start, at - start);
        return true;
    }

    // Reads attributes up to (not including) the first character that ends
    // the tag: '>', '/' or, for the declaration, '?'.
    bool attributes (Element& element, char tagEnd)
    {
        for (;;)
        {
            // Comparing with `before` requires a space ahead of every attribute, including the
            // first one after the element name. For example, `a="1"b="2"` fails at b.
            const auto before = at;
            skipSpace();
            const char c = peek();
            if (c == '>' || c == '/' || c == tagEnd)
                return true;
            if (at == before)
                return failed ("expected a space before an attribute");

            std::string_view attributeName;
            if (!name (attributeName))
                return false;
            skipSpace();
            if (!expect ("="))
                return false;
            skipSpace();
            std::string value;
            if (!quoted (value))
                return false;

            // A repeated attribute is still fully parsed, so its syntax is checked. Only the first
            // value is kept, and repeats do not count toward maxAttributes.
            bool repeated = false;
            for (const auto& attribute : element.attributes)
                repeated = repeated || attribute.first == attributeName;
            if (repeated)
                continue;
            if (static_cast<int> (element.attributes.size()) >= limits.maxAttributes)
                return failed ("more than " + std::to_string (limits.maxAttributes) + " attributes");
            element.attributes.emplace_back (attributeName, std::move (value));
        }
    }

    bool quoted (std::string& value)
    {
        const char quote = peek();
        if (quote != '"' && quote != '\'')
            return failed ("expected a quoted value");
        ++at;
        for (;;)
        {
            if (atEnd())
                return failed ("unterminated value");
            const char c = text[at];
            if (c == quote)
            {
                ++at;
                return true;
            }
            // A raw '<' inside a value is refused, because the framework's writer always escapes
            // it.
            if (c == '<')
                return failed ("'<' in a value");
            if (c == '&')
            {
                if (!reference (value))
                    return false;
                continue;
            }
            value += c;
            ++at;
        }
    }

    // The five named references are tried first, then numeric ones. Only a lowercase 'x' marks
    // hexadecimal; "&#X41;" fails because 'X' is not a digit.
    bool reference (std::string& value)
    {
        static constexpr std::pair<std::string_view, char> named[]{
            {"&amp;", '&'}, {"&lt;", '<'}, {"&gt;", '>'}, {"&quot;", '"'}, {"&apos;", '\''}};
        const auto rest = text.substr (at);
        for (const auto& [entity, character] : named)
            if (rest.starts_with (entity))
            {
                value += character;
                at += entity.size();
                return true;
            }

        if (!rest.starts_with ("&#"))
            return failed ("an unknown reference");
        at += 2;
        const bool hex = peek() == 'x';
        if (hex)
            ++at;

        juce::uint32 code = 0;
        int digits = 0;
        for (; !atEnd() && text[at] != ';'; ++at, ++digits)
        {
            const char c = text[at];
            const int digit = (c >= '0' && c <= '9')          ? c - '0'
                              : hex && (c >= 'a' && c <= 'f') ? c - 'a' + 10
                              : hex && (c >= 'A' && c <= 'F') ? c - 'A' + 10
                                                              : -1;
            // Seven digits hold every code point; more can only overflow.
            if (digit < 0 || digits >= 7)
                return failed ("a malformed character reference");
            code = code * (hex ? 16u : 10u) + static_cast<juce::uint32> (digit);
        }
        // Leading zeros count as digits, so "&#00000065;" fails. For example, "&#x41;" gives code
        // 0x41 and appends 'A'. Reaching the end without a ';', an empty number, zero, anything
        // past U+10FFFF and surrogates are all refused.
        if (atEnd() || digits == 0 || code == 0 || code > 0x10ffff || (code >= 0xd800 && code <= 0xdfff))
            return failed ("a malformed character reference");
        ++at; // ';'
        appendUtf8 (value, code);
        return true;
    }

    bool startTag (Element& element, bool& closed)
    {
        if (!expect ("<"))
            return false;
        if (!name (element.name) || !attributes (element, '>'))
            return false;
        // attributes() stops at '/', and "/>" must then follow directly, so "/ >" fails.
        closed = peek() == '/';
        return expect (closed ? "/>" : ">");
    }

    // No space is allowed between "</" and the name, but spaces may come before '>'.
    bool endTag (std::string_view expected)
    {
        if (!expect ("</"))
            return false;
        std::string_view found;
        if (!name (found))
            return false;
        if (found != expected)
            return failed ("an end tag that closes another element");
        skipSpace();
        return expect (">");
    }

    std::string_view text;
    // This refers to the caller's Limits, which read() keeps alive for the parser's whole life.
    const Limits& limits;
    size_t at = 0;
};
} // namespace

// The size check comes first, so an oversized text is refused before it is scanned. On success the
// error is empty; on refusal the root is null and the error says what failed and where.
Result read (std::string_view utf8, const Limits& limits)
{
    if (utf8.size() > static_cast<size_t> (limits.maxBytes))
        return {nullptr, "longer than " + juce::String (limits.maxBytes) + " bytes"};
    if (!isWellFormedUtf8 (utf8))
        return {nullptr, "not UTF-8 text"};
    if (utf8.find ('\0') != std::string_view::npos)
        return {nullptr, "a zero byte in the text"};

    Parser parser (utf8, limits);
    auto root = parser.document();
    return {std::move (root), parser.error};
}
} // namespace StrictXml
