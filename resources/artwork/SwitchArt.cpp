/*
 * Draws the strips for the panel's small switches and buttons: a two-way horizontal switch, a
 * vertical on/off switch with a lamp, a three-position accent switch, the menu button and the
 * preset arrows. The switch geometry comes from the switches styles. Each frame redraws the plate
 * well, a darker slot, and a cap with grip lines at that frame's position. The menu and arrow
 * buttons show a raised cap in frame 0 and a sunken well with an accent glyph in frame 1.
 */
#include "SwitchArt.h"

#include "Hardware.h"
#include "Palette.h"
#include "SwitchStyle.h"

namespace ostinel::artwork
{
juce::Image drawHorizontalSwitch (int pixelWidth, int frameHeight)
{
    return renderStrip (
        pixelWidth, frameHeight, 2,
        [] (Canvas& canvas, int frame)
        {
            const auto& s = switches::horizontal;
            // A corner radius of half the height gives the plate round pill ends. The same holds
            // for the slot below.
            drawWell (canvas, s.plate, s.plate.getHeight() * 0.5f, palette::well);

            // The slot is 4 px narrower and 7 px shorter than the plate on each side.
            const auto slot = s.plate.reduced (4.0f, 7.0f);
            drawWell (canvas, slot, slot.getHeight() * 0.5f, juce::Colour (0xff0c0b0a));

            // Frame 0 puts the thumb 2.5 px from the plate's left edge and frame 1 the same
            // distance from its right edge. Example: a plate at x 10, 40 wide, with a 12 px thumb
            // gives 12.5 and 35.5.
            const auto x = frame == 0 ? s.plate.getX() + 2.5f : s.plate.getRight() - 2.5f - s.thumbWidth;
            const juce::Rectangle<float> thumb (x, s.plate.getY() + 2.0f, s.thumbWidth, s.plate.getHeight() - 4.0f);
            drawCap (canvas, thumb, 2.5f, 1.4f);
            // The grip covers the middle 44% of the thumb's width, because 28% is removed from
            // each side.
            drawGrip (canvas.graphics(), thumb.reduced (thumb.getWidth() * 0.28f, 3.5f), 3, true);
        });
}

juce::Image drawOnSwitch (int pixelWidth, int frameHeight)
{
    return renderStrip (pixelWidth, frameHeight, 2,
                        [] (Canvas& canvas, int frame)
                        {
                            const auto& s = switches::onOff;
                            drawWell (canvas, s.plate, 4.0f, palette::well);
                            // The lamp is fully lit only in frame 1, and the thumb then sits at
                            // the top of the travel.
                            drawLamp (canvas, s.lamp, 2.2f, frame == 1 ? 1.0f : 0.0f, 4.6f);

                            // The slot is 4.5 px narrower than the travel on each side and runs
                            // its full height.
                            const auto slot = s.travel.reduced (4.5f, 0.0f);
                            drawWell (canvas, slot, slot.getWidth() * 0.5f, juce::Colour (0xff0c0b0a));

                            const auto thumbHeight = 11.0f;
                            // Frame 1 puts the 11 px thumb at the top of the travel and frame 0 at
                            // the bottom.
                            const auto y = frame == 1 ? s.travel.getY() : s.travel.getBottom() - thumbHeight;
                            const juce::Rectangle<float> thumb (s.travel.getX(), y, s.travel.getWidth(), thumbHeight);
                            drawCap (canvas, thumb, 2.5f, 1.4f);
                            drawGrip (canvas.graphics(), thumb.reduced (3.0f, thumbHeight * 0.28f), 3, false);
                        });
}

juce::Image drawAccentSwitch (int pixelWidth, int frameHeight)
{
    return renderStrip (pixelWidth, frameHeight, 3,
                        [] (Canvas& canvas, int frame)
                        {
                            const auto& s = switches::accent;
                            drawWell (canvas, s.plate, 4.0f, palette::well);

                            // positions[2] lies above positions[0]. The slot runs from 2 px above
                            // the one to 2 px below the other. Example: positions 40 and 20 give y
                            // 18 and height 24.
                            const auto slot =
                                juce::Rectangle<float> (s.plate.getCentreX() - 2.0f, s.positions[2] - 2.0f, 4.0f,
                                                        s.positions[0] - s.positions[2] + 4.0f);
                            drawWell (canvas, slot, 2.0f, juce::Colour (0xff0c0b0a));

                            const auto thumbHeight = 10.0f;
                            // The 10 px thumb is centred on the y of the frame's position, so
                            // frame n shows position n.
                            const juce::Rectangle<float> thumb (
                                s.plate.getX() + 2.0f, s.positions[static_cast<size_t> (frame)] - thumbHeight * 0.5f,
                                s.plate.getWidth() - 4.0f, thumbHeight);
                            drawCap (canvas, thumb, 2.0f, 1.4f);
                            drawGrip (canvas.graphics(), thumb.reduced (3.0f, 2.8f), 3, false);
                        });
}

juce::Image drawMenuButton (int pixelWidth, int frameHeight)
{
    return renderStrip (
        pixelWidth, frameHeight, 2,
        [] (Canvas& canvas, int frame)
        {
            auto& g = canvas.graphics();
            const auto pressed = frame == 1;
            const juce::Rectangle<float> body (1.0f, 1.0f, 13.0f, 12.5f);
            // Pressed, the body is a sunken well rather than a raised cap.
            if (pressed)
                drawWell (canvas, body, 2.5f, juce::Colour (0xff191715));
            else
                drawCap (canvas, body, 2.5f, 0.8f);

            g.setColour (pressed ? palette::accent : palette::label.withAlpha (0.85f));
            // Three 6 x 1.1 bars sit at y 4.4, 7.0 and 9.6. They move 0.4 px down and turn accent
            // when pressed.
            for (int i = 0; i < 3; ++i)
                g.fillRoundedRectangle (
                    juce::Rectangle<float> (4.5f, 4.4f + i * 2.6f, 6.0f, 1.1f).translated (0.0f, pressed ? 0.4f : 0.0f),
                    0.5f);
        });
}

juce::Image drawPresetArrow (int pixelWidth, int frameHeight, bool pointsRight)
{
    return renderStrip (pixelWidth, frameHeight, 2,
                        [pointsRight] (Canvas& canvas, int frame)
                        {
                            auto& g = canvas.graphics();
                            const auto pressed = frame == 1;
                            // The body fills the canvas less 2.5 px on each side, so the arrow
                            // buttons follow the image size.
                            const auto body = juce::Rectangle<float> (canvas.width(), canvas.height()).reduced (2.5f);
                            if (pressed)
                                drawWell (canvas, body, 3.0f, juce::Colour (0xff191715));
                            else
                                drawCap (canvas, body, 3.0f, 0.8f);

                            // A small solid triangle, nudged down while pressed.
                            const auto centre = body.getCentre().translated (0.0f, pressed ? 0.5f : 0.0f);
                            const auto half = 3.2f;
                            const auto direction = pointsRight ? 1.0f : -1.0f;
                            juce::Path arrow;
                            // The tip lies half (3.2) ahead of the centre and the base 0.8 x half
                            // behind it, 6.4 px tall. Pointing right from centre x 10, the tip is
                            // at 13.2 and the base at 7.44.
                            arrow.addTriangle (centre.x + direction * half, centre.y,
                                               centre.x - direction * half * 0.8f, centre.y - half,
                                               centre.x - direction * half * 0.8f, centre.y + half);
                            // Only the raised arrow casts a shadow.
                            if (!pressed)
                                canvas.shadow (arrow, palette::shadow.withAlpha (0.6f), 0.6f, {0.0f, 0.6f});
                            g.setColour (pressed ? palette::accent : palette::label.withAlpha (0.85f));
                            g.fillPath (arrow);
                        });
}
} // namespace ostinel::artwork
