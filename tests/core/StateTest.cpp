#include "core/KV7AudioProcessor.h"

#include <gtest/gtest.h>

namespace
{
juce::MemoryBlock makeBlock (const juce::String& xmlText, int storedLengthAdjust = 0)
{
    const auto utf8 = xmlText.toRawUTF8();
    const auto length = static_cast<juce::uint32> (std::strlen (utf8));
    juce::MemoryOutputStream out;
    out.writeInt (static_cast<int> (KV7AudioProcessor::stateMagic));
    out.writeInt (static_cast<int> (length) + storedLengthAdjust);
    out.write (utf8, length);
    out.writeByte (0);
    return out.getMemoryBlock();
}

float plain (KV7AudioProcessor& p, const char* id) { return p.getParameterTree().getRawParameterValue (id)->load(); }

void setPlain (KV7AudioProcessor& p, const char* id, float v)
{
    auto* param = p.getParameterTree().getParameter (id);
    param->setValueNotifyingHost (param->convertTo0to1 (v));
}

std::vector<float> allValues (KV7AudioProcessor& p)
{
    std::vector<float> values;
    for (auto* param : p.getParameters())
        values.push_back (param->getValue());
    return values;
}
} // namespace

TEST (State, BlockLayout)
{
    KV7AudioProcessor processor;
    juce::MemoryBlock block;
    processor.getStateInformation (block);

    ASSERT_GT (block.getSize(), 9u);
    const auto* bytes = static_cast<const juce::uint8*> (block.getData());
    EXPECT_EQ (bytes[0], 0x56);
    EXPECT_EQ (bytes[1], 0x43);
    EXPECT_EQ (bytes[2], 0x32);
    EXPECT_EQ (bytes[3], 0x21);

    const auto length = juce::ByteOrder::littleEndianInt (bytes + 4);
    EXPECT_EQ (length, block.getSize() - 9);
    EXPECT_EQ (bytes[block.getSize() - 1], 0);

    const juce::String text (juce::CharPointer_UTF8 (reinterpret_cast<const char*> (bytes + 8)), length);
    EXPECT_TRUE (text.startsWith ("<?xml version=\"1.0\" encoding=\"UTF-8\"?> <KV-7>")) << text;
    EXPECT_FALSE (text.containsChar ('\n'));

    const auto xml = juce::parseXML (text);
    ASSERT_NE (xml, nullptr);
    EXPECT_EQ (xml->getTagName(), "KV-7");
    EXPECT_EQ (xml->getNumAttributes(), 0);
    EXPECT_EQ (xml->getNumChildElements(), 51);
    for (auto* child : xml->getChildIterator())
    {
        EXPECT_EQ (child->getTagName(), "PARAM");
        EXPECT_TRUE (child->hasAttribute ("id"));
        EXPECT_TRUE (child->hasAttribute ("value"));
    }
}

TEST (State, SavingCopiesTheLatestValuesWithoutLag)
{
    KV7AudioProcessor processor;
    setPlain (processor, "clappers", 7.0f);
    setPlain (processor, "step_1_3", 3.0f);

    juce::MemoryBlock block;
    processor.getStateInformation (block);

    KV7AudioProcessor other;
    other.setStateInformation (block.getData(), static_cast<int> (block.getSize()));
    EXPECT_EQ (plain (other, "clappers"), 7.0f);
    EXPECT_EQ (plain (other, "step_1_3"), 3.0f);
    EXPECT_EQ (other.getSettings().getClapperCount(), 7); // parameterChanged was called
    EXPECT_EQ (other.getSequencer().getStep (1, 3), 3);
}

TEST (State, FreshRoundTripChangesNothing)
{
    KV7AudioProcessor a, b;
    juce::MemoryBlock block;
    a.getStateInformation (block);
    const auto before = allValues (b);
    b.setStateInformation (block.getData(), static_cast<int> (block.getSize()));
    EXPECT_EQ (allValues (b), before);
}

TEST (State, AcceptedBlocks)
{
    const auto header = juce::String ("<?xml version=\"1.0\" encoding=\"UTF-8\"?> ");

    // Root name compared without regard to case.
    {
        KV7AudioProcessor processor;
        const auto block = makeBlock (header + "<kv-7><PARAM id=\"clappers\" value=\"2\"/></kv-7>");
        processor.setStateInformation (block.getData(), static_cast<int> (block.getSize()));
        EXPECT_EQ (plain (processor, "clappers"), 2.0f);
    }

    // Only some children: only those change. An unknown id is kept for the next save.
    {
        KV7AudioProcessor processor;
        setPlain (processor, "spread", 0.1f);
        const auto block = makeBlock (
            header + "<KV-7><PARAM id=\"sound\" value=\"3\"/><PARAM id=\"future_knob\" value=\"9\"/></KV-7>");
        processor.setStateInformation (block.getData(), static_cast<int> (block.getSize()));
        EXPECT_EQ (plain (processor, "sound"), 3.0f);
        EXPECT_NEAR (plain (processor, "spread"), 0.1f, 1e-6f);
        EXPECT_EQ (processor.getSettings().getSoundIndex(), 3);

        juce::MemoryBlock saved;
        processor.getStateInformation (saved);
        EXPECT_TRUE (juce::String::fromUTF8 (static_cast<const char*> (saved.getData()) + 8,
                                             static_cast<int> (saved.getSize()) - 9)
                         .contains ("future_knob"));
    }

    // A stored length beyond the data is cut to the data present.
    {
        KV7AudioProcessor processor;
        const auto block = makeBlock (header + "<KV-7><PARAM id=\"clappers\" value=\"5\"/></KV-7>", 100000);
        processor.setStateInformation (block.getData(), static_cast<int> (block.getSize()));
        EXPECT_EQ (plain (processor, "clappers"), 5.0f);
    }
}

TEST (State, RejectedBlocksLeaveTheStateAlone)
{
    const auto header = juce::String ("<?xml version=\"1.0\" encoding=\"UTF-8\"?> ");
    const auto good = header + "<KV-7><PARAM id=\"clappers\" value=\"2\"/></KV-7>";

    std::vector<juce::MemoryBlock> blocks;
    blocks.push_back (makeBlock (header + "<Other><PARAM id=\"clappers\" value=\"2\"/></Other>"));
    blocks.push_back (makeBlock (header + "<KV-7><PARAM id=\"clappers\" value=\"2\""));
    blocks.push_back (makeBlock (good, -static_cast<int> (good.length())));     // stored length 0
    blocks.push_back (makeBlock (good, -static_cast<int> (good.length()) - 5)); // negative
    {
        auto wrongMagic = makeBlock (good);
        static_cast<char*> (wrongMagic.getData())[0] = 0x55;
        blocks.push_back (wrongMagic);
    }
    blocks.push_back (juce::MemoryBlock (makeBlock (good).getData(), 8)); // header only
    blocks.push_back (juce::MemoryBlock (makeBlock (good).getData(), 3));
    blocks.push_back (juce::MemoryBlock());

    // Text that is not UTF-8: a stray byte in a value, and a stored length
    // that ends inside a two-byte character (the framework's XML reader ran
    // past the block there).
    for (const auto& [text, storedLength] :
         {std::pair<std::string, int>{"<KV-7><PARAM id=\"clappers\" value=\"2\xff\"/></KV-7>", -1},
          {"<KV-7><PARAM id=\"clappers\" value=\"2\"/><X a=\"\xc3\xa9\"/></KV-7>", 45}})
    {
        juce::MemoryOutputStream out;
        out.writeInt (static_cast<int> (KV7AudioProcessor::stateMagic));
        out.writeInt (storedLength < 0 ? static_cast<int> (text.size()) : storedLength);
        out.write (text.data(), text.size());
        out.writeByte (0);
        blocks.push_back (out.getMemoryBlock());
    }

    // Nesting so deep that the framework's recursive XML reader overflows the
    // stack, and a document type declaration, which states never have.
    {
        std::string deep;
        for (int i = 0; i < 100000; ++i)
            deep += "<a>";
        blocks.push_back (makeBlock ("<KV-7><PARAM id=\"clappers\" value=\"2\"/>" + juce::String (deep) + "</KV-7>"));
    }
    blocks.push_back (makeBlock ("<!DOCTYPE KV-7 [<!ENTITY e \"&e;\">]><KV-7><PARAM id=\"clappers\" value=\"2\"/>"
                                 "<X a=\"&e;\"/></KV-7>"));
    // A run of bare '&', which the framework's reader scans the rest of the
    // text for each of (a fuzzed block of them took seconds to read).
    blocks.push_back (makeBlock ("<KV-7><PARAM id=\"clappers\" value=\"2\"/><X>" +
                                 juce::String::repeatedString ("&", 60000) + "</X></KV-7>"));

    for (size_t i = 0; i < blocks.size(); ++i)
    {
        KV7AudioProcessor processor;
        const auto before = allValues (processor);
        processor.setStateInformation (blocks[i].getData(), static_cast<int> (blocks[i].getSize()));
        EXPECT_EQ (allValues (processor), before) << "block " << i;
    }

    KV7AudioProcessor processor;
    processor.setStateInformation (nullptr, 0);
    processor.setStateInformation (nullptr, -5);
}

TEST (State, RandomBytesNeverCrash)
{
    KV7AudioProcessor processor;
    const auto before = allValues (processor);
    juce::Random random (99);

    for (int i = 0; i < 2000; ++i)
    {
        juce::MemoryBlock block (static_cast<size_t> (random.nextInt (300)));
        random.fillBitsRandomly (block.getData(), block.getSize());

        // Half of them get a valid header so the XML parser sees garbage too.
        if (i % 2 == 0 && block.getSize() > 8)
        {
            auto* bytes = static_cast<juce::uint8*> (block.getData());
            const juce::uint32 header[]{
                juce::ByteOrder::swapIfBigEndian (KV7AudioProcessor::stateMagic),
                juce::ByteOrder::swapIfBigEndian (static_cast<juce::uint32> (random.nextInt (1000) - 100))};
            std::memcpy (bytes, header, sizeof (header));
        }

        processor.setStateInformation (block.getData(), static_cast<int> (block.getSize()));
    }

    EXPECT_EQ (allValues (processor), before);
}

// The tag count stands between a block and the framework's recursive XML
// reader, so it must never count less than the reader could nest, whatever
// quotes, comments or spacing make of the text.
TEST (State, TagCountBoundsAnyNesting)
{
    struct Case
    {
        const char* text;
        int tags;
    };
    const Case cases[]{
        {"<?xml version=\"1.0\"?> <KV-7><PARAM id=\"a\" value=\"1\"/></KV-7>", 4},
        {"<a x=\"/>\"><b y='>'><c/></b></a>", 5},
        {"<a><!-- <b><c><d> --><![CDATA[<e><f>]]></a>", 9},
        {"<a x=\"</a></a>\"><a><a>", 5}, // end tags inside quotes end nothing
        {"<a>< b>< c>text</c></b></a>", 6},
        {"<!DOCTYPE a><a/>", -1},
        {"<a><!ENTITY x \"y\"></a>", -1},
    };

    for (const auto& c : cases)
        EXPECT_EQ (StateXml::tagCountOf (c.text), c.tags) << c.text;
}

// What a save writes passes; a '&' that starts no short reference does not.
TEST (State, ReferencesMustBeShort)
{
    const std::pair<std::string, bool> cases[]{
        {"<a x=\"&amp;&lt;&gt;&quot;&apos;\">&#1114111;&#x10FFFF;</a>", true},
        {"no references at all", true},
        {"<a>&</a>", false},
        {"<a>& amp;</a>", true}, // malformed, but the reader's scan for it ends at once
        {"&" + std::string (30, 'x') + ";", true},
        {"&" + std::string (31, 'x') + ";", false},
        {"<a>&amp;&</a>", false},
        {"<a>text&", false},
    };

    for (const auto& [text, accepted] : cases)
        EXPECT_EQ (StateXml::referencesAreShort (text), accepted) << text;
}

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define OSTINEL_SANITIZED_STACK_FRAMES 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
#define OSTINEL_SANITIZED_STACK_FRAMES 1
#endif
#endif

// Sanitizers make every stack frame several times larger.
#if defined(OSTINEL_SANITIZED_STACK_FRAMES)
constexpr size_t readerStack = 2048 * 1024;
#else
constexpr size_t readerStack = 256 * 1024;
#endif

// A damaged project held thousands of unclosed elements that an earlier
// depth estimate undercounted; the framework's reader then overflowed the
// stack of the host's thread. Blocks are read here on a thread with a stack
// smaller than hosts give, so a block that gets through to the reader and
// recurses too deep crashes the test.
TEST (State, DeepOrHostileNestingCannotOverflowASmallStack)
{
    const auto nested = [] (int depth, const char* open)
    {
        juce::String text ("<KV-7>");
        for (int i = 0; i < depth; ++i)
            text << open;
        return makeBlock (text);
    };

    std::vector<juce::MemoryBlock> blocks{
        nested (StateXml::maxTags - 1, "<a>"), // the deepest block the count admits
        nested (StateXml::maxTags * 4, "<a>"), // refused
        nested (5000, "<a x=\"</a>\">"),       // quoted end tags
        nested (5000, "<a><!-- --></a><a>"),   // comments between
    };

    KV7AudioProcessor processor;
    const auto before = allValues (processor);

    struct Reader : juce::Thread
    {
        Reader (KV7AudioProcessor& p, const std::vector<juce::MemoryBlock>& b)
            : juce::Thread ("state reader", readerStack)
            , processor (p)
            , blocks (b)
        {
        }
        void run() override
        {
            for (const auto& block : blocks)
                processor.setStateInformation (block.getData(), static_cast<int> (block.getSize()));
            done = true;
        }
        KV7AudioProcessor& processor;
        const std::vector<juce::MemoryBlock>& blocks;
        std::atomic<bool> done{false};
    } reader (processor, blocks);

    reader.startThread();
    ASSERT_TRUE (reader.waitForThreadToExit (60000));
    EXPECT_TRUE (reader.done);
    EXPECT_EQ (allValues (processor), before);
}

// An element that repeats an attribute: the parameter takes the first value,
// and the next save says so too.
TEST (State, RepeatedAttributeKeepsTheFirstValue)
{
    KV7AudioProcessor processor;
    const auto block = makeBlock ("<KV-7><PARAM id=\"clappers\" value=\"6\" value=\"2\"/></KV-7>");
    processor.setStateInformation (block.getData(), static_cast<int> (block.getSize()));
    EXPECT_EQ (plain (processor, "clappers"), 6.0f);

    juce::MemoryBlock saved;
    processor.getStateInformation (saved);
    KV7AudioProcessor copy;
    copy.setStateInformation (saved.getData(), static_cast<int> (saved.getSize()));
    EXPECT_EQ (plain (copy, "clappers"), 6.0f);
}

TEST (State, HostileValuesStayInRange)
{
    KV7AudioProcessor processor;
    const auto block = makeBlock ("<KV-7><PARAM id=\"clappers\" value=\"1e999\"/><PARAM id=\"pan\" value=\"-1e999\"/>"
                                  "<PARAM id=\"volume\" value=\"nonsense\"/><PARAM id=\"sound\"/>"
                                  "<PARAM id=\"slop\" value=\"nan\"/><PARAM id=\"tilt\" value=\"-NaN\"/>"
                                  "<PARAM id=\"spread\" value=\"5e-99999999999\"/></KV-7>");
    processor.setStateInformation (block.getData(), static_cast<int> (block.getSize()));

    EXPECT_EQ (plain (processor, "clappers"), 8.0f);
    EXPECT_EQ (plain (processor, "pan"), -1.0f);
    EXPECT_EQ (plain (processor, "spread"), 0.0f); // an exponent too long for the framework's reader
    EXPECT_EQ (plain (processor, "volume"), 0.0f);
    EXPECT_EQ (plain (processor, "sound"), 0.0f); // no value: the default
    // Not a number: as if there were no value.
    EXPECT_EQ (plain (processor, "slop"), KV7Settings::initialLooseness);
    EXPECT_EQ (plain (processor, "tilt"), KV7Settings::initialTilt);
    EXPECT_EQ (processor.getSettings().getLooseness(), KV7Settings::initialLooseness);
    for (auto* p : processor.getParameters())
        EXPECT_TRUE (std::isfinite (p->getValue()));
}
