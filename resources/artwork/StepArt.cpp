/*
 * Draws the step key as a two-frame strip (up, down) and the step light as a five-frame strip of
 * rising brightness. The key uses a fixed rectangle with a recessed pressing face in its lower
 * part and leaves the top for the light. The pressed frame darkens both gradients, tightens the
 * drop shadow, dims the rim and adds an inner shadow. The light passes one brightness level per
 * frame to drawLamp at a fixed centre and radius.
 */
#include "StepArt.h"

#include "Hardware.h"
#include "Palette.h"

#include <array>

namespace ostinel::artwork
{
juce::Image drawStepButton (int pixelWidth, int frameHeight)
{
    return renderStrip (
        pixelWidth, frameHeight, 2,
        [] (Canvas& canvas, int frame)
        {
            auto& g = canvas.graphics();
            const auto down = frame == 1;
            const juce::Rectangle<float> key (2.0f, 0.5f, 26.0f, 41.5f);
            const auto shape = roundedRect (key, 3.0f);

            // Down uses alpha 0.6, blur 1 and offset 0.6 instead of 0.85, 2 and 1.6, so the
            // pressed key looks closer to the plate.
            canvas.shadow (shape, palette::shadow.withAlpha (down ? 0.6f : 0.85f), down ? 1.0f : 2.0f,
                           {0.0f, down ? 0.6f : 1.6f});
            g.setGradientFill ({juce::Colour (down ? 0xff2a2724 : 0xff46413c), 0.0f, key.getY(),
                                juce::Colour (down ? 0xff161413 : 0xff24211f), 0.0f, key.getBottom(), false});
            g.fillPath (shape);

            // The pressing surface below the light, slightly dished.
            const juce::Rectangle<float> face (key.getX() + 2.5f, 18.0f, key.getWidth() - 5.0f, 21.0f);
            // In both frames the face is lighter at the bottom than at the top, which reads as a
            // shallow dish. It spans y 18 to 39 and leaves the top of the key free for the light.
            g.setGradientFill ({juce::Colour (down ? 0xff181614 : 0xff2c2825), 0.0f, face.getY(),
                                juce::Colour (down ? 0xff221f1d : 0xff3a3531), 0.0f, face.getBottom(), false});
            g.fillPath (roundedRect (face, 2.0f));
            g.setColour (palette::shadow.withAlpha (0.35f));
            g.strokePath (roundedRect (face, 2.0f), juce::PathStrokeType (0.5f));

            juce::ColourGradient rim (palette::highlight.withAlpha (down ? 0.12f : 0.3f), 0.0f, key.getY(),
                                      palette::shadow.withAlpha (0.4f), 0.0f, key.getBottom(), false);
            // The highlight is gone by 25% of the height, so only the top edge of the rim looks
            // lit.
            rim.addColour (0.25, palette::highlight.withAlpha (0.0f));
            g.setGradientFill (rim);
            g.strokePath (roundedRect (key.reduced (0.3f), 3.0f), juce::PathStrokeType (0.6f));

            // Only the pressed key gets an inner shadow, one pixel down.
            if (down)
                canvas.innerShadow (shape, palette::shadow.withAlpha (0.5f), 1.5f, {0.0f, 1.0f});
        });
}

juce::Image drawStepLight (int pixelWidth, int frameHeight)
{
    return renderStrip (pixelWidth, frameHeight, 5,
                        [] (Canvas& canvas, int frame)
                        {
                            // Even steps of perceived brightness from dark to full glow.
                            constexpr std::array<float, 5> levels{0.0f, 0.42f, 0.64f, 0.83f, 1.0f};
                            // The frame index selects the level. Frame 2 gives 0.64, and frames 0
                            // and 4 give fully dark and full glow.
                            drawLamp (canvas, {7.0f, 7.0f}, 3.3f, levels[static_cast<size_t> (frame)], 7.0f);
                        });
}
} // namespace ostinel::artwork
