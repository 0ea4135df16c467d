// The image files ostinel-artwork writes: the names, pixel sizes, colour type
// and frame layout the panel expects, identical on every run.

#include "ArtworkRun.h"

#include <gtest/gtest.h>
#include <juce_graphics/juce_graphics.h>

#include <set>

namespace
{
// Runs the artwork tool twice into separate folders and checks what it wrote against the
// expectedImages table. It checks the exact set of file names, each PNG's header as read straight
// from its bytes, byte equality between the two runs, and the pixels of every frame. Each table
// entry describes a vertical strip of frames, so the image height must be frameHeight times
// frames. Two further tests start the tool themselves, for the composite picture and for
// command-line mistakes.
struct Expected
{
    const char* name;
    int width;
    int frameHeight;
    int frames;
};

// The panel's images as its controls cut them.
constexpr Expected expectedImages[]{
    {"BG_x2.png", 1600, 1300, 1},
    {"BigKnob_x2.png", 130, 150, 127},
    {"MidKnob_x2.png", 100, 120, 127},
    {"Clapper_x2.png", 220, 230, 8},
    {"Hamburger_2frames.png", 30, 30, 2},
    {"horiz_switch.png", 121, 96, 2},
    {"on_button.png", 58, 84, 2},
    {"acc_switch.png", 105, 145, 3},
    {"display_shine.png", 576, 264, 1},
    {"step_button.png", 60, 88, 2},
    {"LED.png", 28, 28, 5},
    {"Trig_Unlit.png", 228, 124, 1},
    {"Trig_Lit.png", 228, 124, 1},
    {"Trigger_alpha.png", 228, 124, 2},
    {"basic.png", 154, 90, 2},
    {"snap.png", 154, 90, 2},
    {"bright.png", 136, 90, 2},
    {"soft.png", 136, 90, 2},
    {"basic_unlit.png", 154, 90, 1},
    {"snap_unlit.png", 154, 90, 1},
    {"basic_lit.png", 154, 90, 1},
    {"snap_lit.png", 154, 90, 1},
    {"bright_unlit.png", 136, 90, 1},
    {"soft_unlit.png", 136, 90, 1},
    {"bright_lit.png", 136, 90, 1},
    {"soft_lit.png", 136, 90, 1},
    {"preset_previous.png", 48, 52, 2},
    {"preset_next.png", 48, 52, 2},
};

// The defaults are values no valid PNG header holds (zero size and depth, colour type and
// interlace -1). They stay when the signature check fails or no IHDR chunk is met, so the
// comparisons fail rather than pass by chance.
struct PngHeader
{
    int width = 0;
    int height = 0;
    int bitDepth = 0;
    int colourType = -1;
    int interlace = -1;
    // Every chunk type in file order, duplicates included, so a test can look for chunks that must
    // be absent.
    juce::StringArray chunks;
};

// Reads four bytes as an unsigned big-endian number, the byte order PNG uses for lengths and
// sizes; bytes 00 00 06 40 give 1600.
juce::uint32 bigEndian (const juce::uint8* p)
{
    return (juce::uint32 (p[0]) << 24) | (juce::uint32 (p[1]) << 16) | (juce::uint32 (p[2]) << 8) | p[3];
}

PngHeader readHeader (const juce::MemoryBlock& file)
{
    PngHeader header;
    const auto* bytes = static_cast<const juce::uint8*> (file.getData());
    const auto size = file.getSize();
    constexpr juce::uint8 signature[]{0x89, 'P', 'N', 'G', 0x0d, 0x0a, 0x1a, 0x0a};
    // 33 bytes is the smallest file holding the 8-byte signature plus one complete IHDR chunk: 4
    // length, 4 type, 13 data and 4 CRC bytes. The size test comes first, so memcmp never reads
    // past a shorter block.
    if (size < 33 || std::memcmp (bytes, signature, sizeof (signature)) != 0)
        return header;

    // Each chunk is a 4-byte length, a 4-byte type, its data and a 4-byte CRC, so at least 12
    // bytes must remain; the loop stops at the first chunk header that no longer fits.
    for (size_t pos = 8; pos + 12 <= size;)
    {
        const auto length = bigEndian (bytes + pos);
        const juce::String type (reinterpret_cast<const char*> (bytes + pos + 4), 4);
        header.chunks.add (type);
        if (type == "IHDR")
        {
            const auto* data = bytes + pos + 8;
            header.width = static_cast<int> (bigEndian (data));
            header.height = static_cast<int> (bigEndian (data + 4));
            header.bitDepth = data[8];
            header.colourType = data[9];
            // IHDR data holds width, height, bit depth and colour type at offsets 0, 4, 8 and 9,
            // then compression and filter method, so interlace is byte 12.
            header.interlace = data[12];
        }
        pos += 12 + length;
    }
    return header;
}

// Draws the images twice, into two folders, once for the whole suite.
class ArtworkFiles : public ::testing::Test
{
protected:
    // Each run writes into its own child folder of the temporary path. A failing ASSERT returns
    // from this function, so a failed first run skips the second, and the tool's output is printed
    // with the failure.
    static void SetUpTestSuite()
    {
        root = std::make_unique<juce::TemporaryFile> ("artwork");
        for (const auto* name : {"first", "second"})
        {
            const auto run = runArtwork ({root->getFile().getChildFile (name).getFullPathName()});
            ASSERT_EQ (run.exitCode, 0) << run.output;
        }
    }

    static void TearDownTestSuite()
    {
        root->getFile().deleteRecursively();
        root.reset();
    }

    static juce::File first (const char* name) { return root->getFile().getChildFile ("first").getChildFile (name); }
    static juce::File second (const char* name) { return root->getFile().getChildFile ("second").getChildFile (name); }

    static inline std::unique_ptr<juce::TemporaryFile> root;
};

TEST_F (ArtworkFiles, WritesExactlyThePanelsImages)
{
    std::set<juce::String> written;
    // Non-recursive and, by the iterator's default, files only, so subfolders are not listed.
    for (const auto& entry : juce::RangedDirectoryIterator (root->getFile().getChildFile ("first"), false))
        written.insert (entry.getFile().getFileName());

    std::set<juce::String> expected;
    for (const auto& e : expectedImages)
        expected.insert (e.name);
    EXPECT_EQ (written, expected);
}

TEST_F (ArtworkFiles, EachImageIsAnEightBitRgbaStripOfItsFrames)
{
    for (const auto& e : expectedImages)
    {
        SCOPED_TRACE (e.name);
        juce::MemoryBlock bytes;
        ASSERT_TRUE (first (e.name).loadFileAsData (bytes));
        const auto header = readHeader (bytes);

        EXPECT_EQ (header.width, e.width);
        // Frames are stacked vertically, so the big knob strip, for example, must be 150 × 127 =
        // 19050 pixels high.
        EXPECT_EQ (header.height, e.frameHeight * e.frames);
        EXPECT_EQ (header.bitDepth, 8);
        EXPECT_EQ (header.colourType, 6); // truecolour with alpha
        EXPECT_EQ (header.interlace, 0);
        // Nothing that varies between runs or machines.
        for (const auto* varying : {"tIME", "tEXt", "zTXt", "iTXt"})
            EXPECT_FALSE (header.chunks.contains (varying)) << varying;
    }
}

TEST_F (ArtworkFiles, TwoRunsWriteIdenticalBytes)
{
    for (const auto& e : expectedImages)
    {
        juce::MemoryBlock a;
        juce::MemoryBlock b;
        ASSERT_TRUE (first (e.name).loadFileAsData (a));
        ASSERT_TRUE (second (e.name).loadFileAsData (b));
        EXPECT_TRUE (a == b) << e.name;
    }
}

// Every frame holds a picture, and no frame of a strip repeats the one before:
// a frame drawn at the wrong offset or a state drawn twice shows up here.
TEST_F (ArtworkFiles, EveryFrameIsDrawnAndDiffersFromTheLast)
{
    for (const auto& e : expectedImages)
    {
        SCOPED_TRACE (e.name);
        const auto image = juce::ImageFileFormat::loadFrom (first (e.name));
        ASSERT_TRUE (image.isValid());
        const juce::Image::BitmapData data (image, juce::Image::BitmapData::readOnly);

        for (int frame = 0; frame < e.frames; ++frame)
        {
            int inked = 0;
            int changed = 0;
            for (int y = 0; y < e.frameHeight; ++y)
                for (int x = 0; x < e.width; ++x)
                {
                    const auto pixel = data.getPixelColour (x, frame * e.frameHeight + y);
                    inked += pixel.getAlpha() > 0 ? 1 : 0;
                    // Compares with the same pixel one frame up; a single differing pixel is
                    // enough.
                    if (frame > 0 && pixel != data.getPixelColour (x, (frame - 1) * e.frameHeight + y))
                        ++changed;
                }
            // More than one pixel in fifty must be non-transparent; for the 28 × 28 LED that is
            // 784 / 50 = 15 in integer division, so at least 16 pixels.
            EXPECT_GT (inked, e.width * e.frameHeight / 50) << "frame " << frame;
            if (frame > 0)
            {
                EXPECT_GT (changed, 0) << "frame " << frame;
            }
        }
    }
}

TEST_F (ArtworkFiles, BackgroundCoversThePanel)
{
    const auto image = juce::ImageFileFormat::loadFrom (first ("BG_x2.png"));
    const juce::Image::BitmapData data (image, juce::Image::BitmapData::readOnly);
    // Samples every seventh pixel in both directions, 229 × 186 points on the 1600 × 1300 image,
    // and stops at the first that is not fully opaque.
    for (int y = 0; y < image.getHeight(); y += 7)
        for (int x = 0; x < image.getWidth(); x += 7)
            ASSERT_EQ (data.getPixelColour (x, y).getAlpha(), 255) << x << ", " << y;
}

TEST (ArtworkComposite, PicturesThePanelAtOneOrTwiceItsSize)
{
    const juce::TemporaryFile one (".png");
    const juce::TemporaryFile two (".png");
    // Without --scale the composite comes out at 800 × 650; --scale 2 doubles it to the size of
    // BG_x2.png.
    ASSERT_EQ (runArtwork ({"--composite", one.getFile().getFullPathName()}).exitCode, 0);
    ASSERT_EQ (runArtwork ({"--composite", two.getFile().getFullPathName(), "--scale", "2"}).exitCode, 0);

    const auto small = juce::ImageFileFormat::loadFrom (one.getFile());
    const auto large = juce::ImageFileFormat::loadFrom (two.getFile());
    EXPECT_EQ (small.getBounds(), juce::Rectangle<int> (800, 650));
    EXPECT_EQ (large.getBounds(), juce::Rectangle<int> (1600, 1300));
}

TEST (ArtworkCommandLine, MistakesExitWithStatusTwo)
{
    const juce::StringArray mistakes[]{
        {}, {"--composite"}, {"--composite", "a.png", "--scale", "3"}, {"a", "b"}, {"--frobnicate"}};
    for (const auto& args : mistakes)
        EXPECT_EQ (runArtwork (args).exitCode, 2) << args.joinIntoString (" ");
}
} // namespace
