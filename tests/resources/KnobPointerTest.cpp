// The knob pointers turn evenly: find the orange pointer in a few frames of
// each strip and check its angle against the frame number.

#include "ArtworkRun.h"
#include "KnobStyle.h"

#include <gtest/gtest.h>
#include <juce_graphics/juce_graphics.h>

#include <cmath>
#include <numbers>

namespace
{
using namespace ostinel::artwork;

struct Strip
{
    const char* name;
    knobs::Geometry geometry;
    int frames;
    float innerRadius; // the pointer is looked for between these radii
    float outerRadius;
};

double degrees (double radians) { return radians * 180.0 / std::numbers::pi; }

bool isPointerColour (juce::Colour c)
{
    return c.getAlpha() > 200 && std::abs (c.getRed() - 224) < 32 && std::abs (c.getGreen() - 133) < 32 &&
           std::abs (c.getBlue() - 51) < 40;
}

// Angle of the orange pixels' centroid around the knob centre, clockwise from
// twelve o'clock, in radians; NaN when there are none.
double pointerAngle (const juce::Image& strip, const Strip& s, int frame)
{
    const auto frameHeight = strip.getHeight() / s.frames;
    const juce::Image::BitmapData data (strip, juce::Image::BitmapData::readOnly);
    const auto cx = s.geometry.centreX * 2.0;
    const auto cy = s.geometry.centreY * 2.0;

    double sumX = 0.0;
    double sumY = 0.0;
    int count = 0;
    for (int y = 0; y < frameHeight; ++y)
        for (int x = 0; x < strip.getWidth(); ++x)
        {
            const auto dx = x + 0.5 - cx;
            const auto dy = y + 0.5 - cy;
            const auto r = std::hypot (dx, dy) / 2.0;
            if (r < s.innerRadius || r > s.outerRadius ||
                !isPointerColour (data.getPixelColour (x, frame * frameHeight + y)))
                continue;
            sumX += dx;
            sumY += dy;
            ++count;
        }
    return count < 8 ? std::nan ("") : std::atan2 (sumX / count, -sumY / count);
}

class KnobPointer : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        folder = std::make_unique<juce::TemporaryFile> ("knobs");
        ASSERT_EQ (runArtwork ({folder->getFile().getFullPathName()}).exitCode, 0);
    }

    static void TearDownTestSuite()
    {
        folder->getFile().deleteRecursively();
        folder.reset();
    }

    static juce::Image load (const char* name)
    {
        return juce::ImageFileFormat::loadFrom (folder->getFile().getChildFile (name));
    }

    static inline std::unique_ptr<juce::TemporaryFile> folder;
};

TEST_F (KnobPointer, AngleIsLinearInTheFrameNumberOverThreeHundredDegrees)
{
    const Strip strips[]{
        {"BigKnob_x2.png", knobs::big, 127, knobs::big.cap * 0.5f, knobs::big.body},
        {"MidKnob_x2.png", knobs::mid, 127, knobs::mid.cap * 0.5f, knobs::mid.body},
    };
    for (const auto& s : strips)
    {
        const auto strip = load (s.name);
        ASSERT_TRUE (strip.isValid()) << s.name;
        for (const auto frame : {0, 1, 21, 42, 63, 64, 85, 106, 125, 126})
        {
            const auto expected = -150.0 + 300.0 * frame / 126.0;
            EXPECT_NEAR (degrees (pointerAngle (strip, s, frame)), expected, 1.5) << s.name << " frame " << frame;
        }
    }
}

// The clappers knob points at the number of clappers on the ring around it.
TEST_F (KnobPointer, ClappersKnobPointsAtEachNumberOfTheRing)
{
    const Strip clapper{"Clapper_x2.png", knobs::clapper, 8, knobs::clapper.cap + 1.0f, knobs::clapper.body};
    const auto strip = load (clapper.name);
    ASSERT_TRUE (strip.isValid());

    constexpr double ringDegrees[]{152.3, 134.5, 116.7, 98.9, 81.1, 63.3, 45.5, 27.7}; // counter-clockwise from 3
    for (int frame = 0; frame < 8; ++frame)
        EXPECT_NEAR (degrees (pointerAngle (strip, clapper, frame)), 90.0 - ringDegrees[frame], 1.5)
            << "frame " << frame;
}
} // namespace
