// The panel's layout table agrees with the images the controls draw and with
// the geometry the controls compute.

#include "editor/PanelLayout.h"
#include "editor/ArtworkImages.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
using namespace ostinel;
using layout::Control;

// Controls size themselves to half an image frame; the accent switch is the
// one widened beyond its image.
TEST (PanelLayout, ControlsAreHalfTheirImageFrame)
{
    // Placements with an empty image name have nothing to compare against and are skipped; every
    // other placement's image must exist in the artwork.
    for (const auto& p : layout::placements)
    {
        if (p.image.empty())
            continue;
        SCOPED_TRACE (std::string (p.parameterId) + " " + std::string (p.image));
        const auto* image = artwork::findImage (p.image);
        ASSERT_NE (image, nullptr);

        // A control shows one film-strip frame at half its pixel size, so its expected size is
        // half the image width and half of one frame's height from frameHeight().
        const auto width = image->width / 2;
        const auto height = image->frameHeight() / 2;
        // The clappers placement is checked through layout::clappers::knob instead of the
        // placement's own bounds.
        if (p.control == Control::clappers)
        {
            EXPECT_EQ (layout::clappers::knob.width, width);
            EXPECT_EQ (layout::clappers::knob.height, height);
            continue;
        }
        // The accent switch's width is fixed at 75 whatever its image, while its height still
        // follows the frame.
        EXPECT_EQ (p.bounds.width, p.control == Control::accentSwitch ? 75 : width);
        EXPECT_EQ (p.bounds.height, height);
    }
    EXPECT_EQ (artwork::findImage ("acc_switch.png")->width / 2, layout::accent::imageWidth);
}

TEST (PanelLayout, ClapperTargetsFollowTheRing)
{
    // Each target centre lies on the ring: the angle starts at a fixed value and drops by a fixed
    // step per target, and y subtracts the sine because screen y grows downwards.
    auto angle = 2.6582685f;
    for (const auto& centre : layout::clappers::targetCentres)
    {
        const auto x = std::round (layout::clappers::ringCentreX + layout::clappers::ringRadius * std::cos (angle));
        const auto y = std::round (layout::clappers::ringCentreY - layout::clappers::ringRadius * std::sin (angle));
        EXPECT_EQ (centre.x, static_cast<int> (x));
        EXPECT_EQ (centre.y, static_cast<int> (y));
        angle -= 0.3107067f;
    }
}

TEST (PanelLayout, SoundButtonsFillTheirRowEdgeToEdge)
{
    const auto row = layout::get (Control::soundSelector);
    constexpr const char* images[]{"basic_unlit.png", "bright_unlit.png", "soft_unlit.png", "snap_unlit.png"};

    // Buttons are laid from x = 0, each starting where the previous one ended, so the running x
    // after the last button must equal the row's width.
    auto x = 0;
    for (size_t i = 0; i < layout::sounds::buttons.size(); ++i)
    {
        const auto& button = layout::sounds::buttons[i];
        const auto* image = artwork::findImage (images[i]);
        ASSERT_NE (image, nullptr);
        EXPECT_EQ (button.x, x);
        EXPECT_EQ (button.width, image->width / 2);
        // All four button images must share the one height in layout::sounds::height.
        EXPECT_EQ (layout::sounds::height, image->height / 2);
        x += button.width;
    }
    EXPECT_EQ (x, row.bounds.width);
    EXPECT_EQ (layout::sounds::visibleHeight, row.bounds.height);
}

TEST (PanelLayout, StepRowHoldsSixteenButtonsAndTheirLights)
{
    const auto row = layout::get (Control::stepButtons);
    // The step row's width is exactly count × pitch; the button and the light are each half their
    // image size.
    EXPECT_EQ (layout::steps::count * layout::steps::pitch, row.bounds.width);
    EXPECT_EQ (layout::steps::button.width * 2, artwork::findImage ("step_button.png")->width);
    EXPECT_EQ (layout::steps::button.height * 2, artwork::findImage ("step_button.png")->frameHeight());
    EXPECT_EQ (layout::steps::light.width * 2, artwork::findImage ("LED.png")->width);
}
} // namespace
