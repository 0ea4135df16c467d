#include "plugin/LegacyStateReader.h"
#include "plugin/OstinelProcessor.h"
#include "plugin/StateXml.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <iostream>
#include <set>
#include <tuple>

namespace
{
juce::MemoryBlock makeBlock (const juce::String& xmlText, int storedLengthAdjust = 0)
{
    const auto utf8 = xmlText.toRawUTF8();
    const auto length = static_cast<juce::uint32> (std::strlen (utf8));
    juce::MemoryOutputStream out;
    out.writeInt (static_cast<int> (OstinelProcessor::stateMagic));
    out.writeInt (static_cast<int> (length) + storedLengthAdjust);
    out.write (utf8, length);
    out.writeByte (0);
    return out.getMemoryBlock();
}

float plain (OstinelProcessor& p, const char* id) { return p.getParameterTree().getRawParameterValue (id)->load(); }

void setPlain (OstinelProcessor& p, const char* id, float v)
{
    auto* param = p.getParameterTree().getParameter (id);
    param->setValueNotifyingHost (param->convertTo0to1 (v));
}

std::vector<float> allValues (OstinelProcessor& p)
{
    std::vector<float> values;
    for (auto* param : p.getParameters())
        values.push_back (param->getValue());
    return values;
}
} // namespace

TEST (State, BlockLayout)
{
    OstinelProcessor processor;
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
    // The root names the preset the sound came from: a fresh instance's is
    // the Default program.
    EXPECT_TRUE (
        text.startsWith ("<?xml version=\"1.0\" encoding=\"UTF-8\"?> <KV-7 preset=\"Default\" presetKind=\"program\">"))
        << text;
    EXPECT_FALSE (text.containsChar ('\n'));

    const auto xml = juce::parseXML (text);
    ASSERT_NE (xml, nullptr);
    EXPECT_EQ (xml->getTagName(), "KV-7");
    EXPECT_EQ (xml->getNumAttributes(), 2);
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
    OstinelProcessor processor;
    setPlain (processor, "clappers", 7.0f);
    setPlain (processor, "step_1_3", 3.0f);

    juce::MemoryBlock block;
    processor.getStateInformation (block);

    OstinelProcessor other;
    other.setStateInformation (block.getData(), static_cast<int> (block.getSize()));
    EXPECT_EQ (plain (other, "clappers"), 7.0f);
    EXPECT_EQ (plain (other, "step_1_3"), 3.0f);
    EXPECT_EQ (other.getSettings().getClapperCount(), 7); // the change reached the settings
    EXPECT_EQ (other.getSequencer().getStep (1, 3), 3);
}

TEST (State, FreshRoundTripChangesNothing)
{
    OstinelProcessor a, b;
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
        OstinelProcessor processor;
        const auto block = makeBlock (header + "<kv-7><PARAM id=\"clappers\" value=\"2\"/></kv-7>");
        processor.setStateInformation (block.getData(), static_cast<int> (block.getSize()));
        EXPECT_EQ (plain (processor, "clappers"), 2.0f);
    }

    // Only some children: only those change. An unknown id is kept for the next save.
    {
        OstinelProcessor processor;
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
        OstinelProcessor processor;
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
        out.writeInt (static_cast<int> (OstinelProcessor::stateMagic));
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
        OstinelProcessor processor;
        const auto before = allValues (processor);
        processor.setStateInformation (blocks[i].getData(), static_cast<int> (blocks[i].getSize()));
        EXPECT_EQ (allValues (processor), before) << "block " << i;
    }

    OstinelProcessor processor;
    processor.setStateInformation (nullptr, 0);
    processor.setStateInformation (nullptr, -5);
}

TEST (State, RandomBytesNeverCrash)
{
    OstinelProcessor processor;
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
                juce::ByteOrder::swapIfBigEndian (OstinelProcessor::stateMagic),
                juce::ByteOrder::swapIfBigEndian (static_cast<juce::uint32> (random.nextInt (1000) - 100))};
            std::memcpy (bytes, header, sizeof (header));
        }

        processor.setStateInformation (block.getData(), static_cast<int> (block.getSize()));
    }

    EXPECT_EQ (allValues (processor), before);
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
        nested (255, "<a>"), nested (1024, "<a>"), nested (5000, "<a x=\"</a>\">"), // quoted end tags
        nested (5000, "<a><!-- --></a><a>"),                                        // comments between
    };

    OstinelProcessor processor;
    const auto before = allValues (processor);

    struct Reader : juce::Thread
    {
        Reader (OstinelProcessor& p, const std::vector<juce::MemoryBlock>& b)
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
        OstinelProcessor& processor;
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
    OstinelProcessor processor;
    const auto block = makeBlock ("<KV-7><PARAM id=\"clappers\" value=\"6\" value=\"2\"/></KV-7>");
    processor.setStateInformation (block.getData(), static_cast<int> (block.getSize()));
    EXPECT_EQ (plain (processor, "clappers"), 6.0f);

    juce::MemoryBlock saved;
    processor.getStateInformation (saved);
    OstinelProcessor copy;
    copy.setStateInformation (saved.getData(), static_cast<int> (saved.getSize()));
    EXPECT_EQ (plain (copy, "clappers"), 6.0f);
}

TEST (State, HostileValuesStayInRange)
{
    OstinelProcessor processor;
    const auto block = makeBlock ("<KV-7><PARAM id=\"clappers\" value=\"1e999\"/><PARAM id=\"pan\" value=\"-1e999\"/>"
                                  "<PARAM id=\"volume\" value=\"nonsense\"/><PARAM id=\"sound\"/>"
                                  "<PARAM id=\"slop\" value=\"nan\"/><PARAM id=\"tilt\" value=\"-NaN\"/>"
                                  "<PARAM id=\"spread\" value=\"5e-99999999999\"/>"
                                  // Listed twice: the later one is read as well.
                                  "<PARAM id=\"decay\" value=\"0.5\"/><PARAM id=\"decay\" value=\"nan\"/>"
                                  "<PARAM id=\"accent\" value=\"0.5\"/><PARAM id=\"accent\" value=\"1e7102870941\"/>"
                                  "</KV-7>");
    processor.setStateInformation (block.getData(), static_cast<int> (block.getSize()));

    EXPECT_EQ (plain (processor, "clappers"), 8.0f);
    EXPECT_EQ (plain (processor, "pan"), -1.0f);
    EXPECT_EQ (plain (processor, "spread"), 0.0f); // an exponent too long for the framework's reader
    EXPECT_EQ (plain (processor, "volume"), 0.0f);
    EXPECT_EQ (plain (processor, "sound"), 0.0f); // no value: the default
    // Not a number: as if there were no value.
    EXPECT_EQ (plain (processor, "slop"), EngineSettings::initialLooseness);
    EXPECT_EQ (plain (processor, "tilt"), EngineSettings::initialTilt);
    EXPECT_EQ (processor.getSettings().getLooseness(), EngineSettings::initialLooseness);
    const auto* decay = processor.getParameterTree().getParameter ("decay");
    EXPECT_EQ (plain (processor, "decay"), decay->convertFrom0to1 (decay->getDefaultValue()));
    EXPECT_EQ (plain (processor, "accent"), 2.0f);
    for (auto* p : processor.getParameters())
        EXPECT_TRUE (std::isfinite (p->getValue()));
}

namespace
{
std::vector<juce::File> stateSeeds()
{
    auto seeds = juce::File (OSTINEL_STATE_CORPUS).findChildFiles (juce::File::findFiles, false);
    std::sort (seeds.begin(), seeds.end());
    return {seeds.begin(), seeds.end()};
}

juce::MemoryBlock savedState (OstinelProcessor& p)
{
    juce::MemoryBlock block;
    p.getStateInformation (block);
    return block;
}
} // namespace

// A damaged project (found by fuzzing: a declaration and unclosed elements
// inside the tree) kept the framework's XML reader busy for good. It is now
// refused at once, also on a thread with a small stack.
TEST (State, TheBlockThatHungTheReaderIsRefusedAtOnce)
{
    juce::MemoryBlock block;
    ASSERT_TRUE (
        juce::File (OSTINEL_STATE_CORPUS).getChildFile ("regression-hang-in-framework-reader").loadFileAsData (block));

    OstinelProcessor processor;
    setPlain (processor, "clappers", 3.0f);
    const auto before = allValues (processor);

    struct Reader : juce::Thread
    {
        Reader (OstinelProcessor& p, const juce::MemoryBlock& b)
            : juce::Thread ("state reader", readerStack)
            , processor (p)
            , block (b)
        {
        }
        void run() override
        {
            const auto start = juce::Time::getMillisecondCounterHiRes();
            processor.setStateInformation (block.getData(), static_cast<int> (block.getSize()));
            milliseconds = juce::Time::getMillisecondCounterHiRes() - start;
        }
        OstinelProcessor& processor;
        const juce::MemoryBlock& block;
        std::atomic<double> milliseconds{-1.0};
    } reader (processor, block);

    reader.startThread();
    ASSERT_TRUE (reader.waitForThreadToExit (10000)) << "still reading after 10 s";
    EXPECT_GE (reader.milliseconds.load(), 0.0);
    EXPECT_LT (reader.milliseconds.load(), 100.0);
    EXPECT_EQ (allValues (processor), before);
}

// Every block of the state fuzzer's corpus (saves, hand-made states, and what
// fuzzing found) loads quickly. Where the new reader takes a block, the reader
// it replaced took it too and gave the same values and the same next save;
// where it refuses one, nothing changes.
TEST (State, EverySeedLoadsQuicklyAndAsTheOldReaderDid)
{
#if defined(OSTINEL_SANITIZED_STACK_FRAMES) || !defined(NDEBUG)
    constexpr double slowestAllowedMs = 500.0;
#else
    constexpr double slowestAllowedMs = 50.0;
#endif
    // Blocks the old reader cannot finish (the reason it was replaced).
    const std::set<juce::String> oldReaderHangs{"regression-hang-in-framework-reader"};

    const auto seeds = stateSeeds();
    ASSERT_GT (seeds.size(), 100u);

    double slowest = 0.0;
    juce::String slowestSeed;
    int taken = 0;
    juce::StringArray refusedButOldTook;
    for (const auto& seed : seeds)
    {
        juce::MemoryBlock block;
        ASSERT_TRUE (seed.loadFileAsData (block));
        const auto* data = block.getData();
        const auto size = static_cast<int> (block.getSize());

        OstinelProcessor viaNew;
        const auto before = savedState (viaNew);
        const auto start = juce::Time::getMillisecondCounterHiRes();
        viaNew.setStateInformation (data, size);
        if (const auto ms = juce::Time::getMillisecondCounterHiRes() - start; ms > slowest)
            std::tie (slowest, slowestSeed) = std::tuple (ms, seed.getFileName());

        const bool newTook = StateXml::read (data, size).xml != nullptr;
        if (oldReaderHangs.contains (seed.getFileName()))
        {
            EXPECT_FALSE (newTook) << seed.getFileName();
            continue;
        }

        const auto old = LegacyStateXml::read (data, size);
        const bool oldTook = old != nullptr && old->getTagName().equalsIgnoreCase (OstinelProcessor::stateType);
        if (!newTook)
        {
            EXPECT_EQ (savedState (viaNew), before) << seed.getFileName() << " was refused but changed the state";
            if (oldTook)
                refusedButOldTook.add (seed.getFileName());
            continue;
        }
        if (!StateXml::read (data, size).xml->getTagName().equalsIgnoreCase (OstinelProcessor::stateType))
            continue;

        ++taken;
        ASSERT_TRUE (oldTook) << seed.getFileName() << ": the new reader takes a block the old one refused";
        OstinelProcessor viaOld;
        viaOld.applyState (*old);
        EXPECT_EQ (allValues (viaNew), allValues (viaOld)) << seed.getFileName();
        EXPECT_EQ (savedState (viaNew), savedState (viaOld)) << seed.getFileName();
    }

    // Saves and hand-made states are taken.
    for (const auto* name : {"default", "all-changed", "some-params", "other-case-unknown-id"})
    {
        juce::MemoryBlock block;
        ASSERT_TRUE (juce::File (OSTINEL_STATE_CORPUS).getChildFile (name).loadFileAsData (block));
        EXPECT_NE (StateXml::read (block.getData(), static_cast<int> (block.getSize())).xml, nullptr) << name;
    }

    std::cout << seeds.size() << " seeds: " << taken << " taken with the old reader's values, "
              << refusedButOldTook.size() << " refused that the old reader took; slowest " << slowest << " ms ("
              << slowestSeed << ")\n";
    EXPECT_LT (slowest, slowestAllowedMs) << slowestSeed;
}

TEST (State, BlocksLargerThanAnyStateAreRefusedUnread)
{
    // A valid state padded past the limit with trailing zeros (which a reader
    // would otherwise stop at): refused for its size alone.
    OstinelProcessor source;
    setPlain (source, "clappers", 7.0f);
    auto block = savedState (source);
    OstinelProcessor target;
    target.setStateInformation (block.getData(), static_cast<int> (block.getSize()));
    EXPECT_EQ (plain (target, "clappers"), 7.0f);

    OstinelProcessor padded;
    block.setSize (StateXml::maxBlockBytes + 1, true);
    padded.setStateInformation (block.getData(), static_cast<int> (block.getSize()));
    EXPECT_EQ (plain (padded, "clappers"), static_cast<float> (EngineSettings::initialClapperCount));
    EXPECT_EQ (StateXml::read (block.getData(), static_cast<int> (block.getSize())).error, "larger than 65536 bytes");
}

// A refused block is reported once per instance with its reason, however
// often a host offers it.
TEST (State, ARefusalIsLoggedOnce)
{
    struct Captured : juce::Logger
    {
        void logMessage (const juce::String& message) override { lines.add (message); }
        juce::StringArray lines;
    } logger;
    auto* const previous = juce::Logger::getCurrentLogger();
    juce::Logger::setCurrentLogger (&logger);

    OstinelProcessor processor;
    const auto bad = makeBlock ("<KV-7><!-- x --></KV-7>");
    for (int i = 0; i < 3; ++i)
        processor.setStateInformation (bad.getData(), static_cast<int> (bad.getSize()));
    juce::Logger::setCurrentLogger (previous);

    ASSERT_EQ (logger.lines.size(), 1);
    EXPECT_TRUE (logger.lines[0].contains ("damaged")) << logger.lines[0];
    EXPECT_TRUE (logger.lines[0].contains ("at byte")) << logger.lines[0];
}
