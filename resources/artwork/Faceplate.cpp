/*
 * Paints the panel's faceplate background in a fixed order on one canvas. The plate gradient is
 * laid down first. The brushed grain is then written straight into its pixels, and only after that
 * are the light, vignette and bevel added. Corner screws, section outlines, key trays, grilles,
 * the nameplate, the brand lettering, the preset window and finally the legends follow, each over
 * the last. Noise is seeded with a constant, so every render gives identical grain.
 */
#include "Faceplate.h"

#include "Canvas.h"
#include "Hardware.h"
#include "LayoutRect.h"
#include "Legends.h"
#include "Lettering.h"
#include "Palette.h"

#include "editor/PanelLayout.h"

#include <cmath>
#include <cstdint>

namespace ostinel::artwork
{
namespace
{
using layout::Control;

// A small fixed-seed generator: the brushing is the same on every run.
class Noise
{
public:
    explicit Noise (std::uint32_t seed)
        : state (seed)
    {
    }

    // Uniform in [-1, 1).
    float next()
    {
        // A linear congruential step; unsigned 32-bit wraparound serves as the modulus.
        state = state * 1664525u + 1013904223u;
        // Example: the top 24 bits lie in [0, 16777216). Dividing by 8388608 gives [0, 2), and
        // subtracting 1 gives [-1, 1).
        return static_cast<float> (state >> 8) / 8388608.0f - 1.0f;
    }

private:
    std::uint32_t state;
};

// Brushed metal: each pixel row carries a slowly wandering brightness, so
// the grain runs left to right.
void brush (juce::Image& image)
{
    Noise noise (0x05715e1u);
    const juce::Image::BitmapData data (image, juce::Image::BitmapData::readWrite);
    for (int y = 0; y < data.height; ++y)
    {
        // Each row gets its own constant shift in [-2.2, 2.2), so neighbouring rows differ in
        // brightness and the grain runs horizontally.
        const auto rowLevel = noise.next() * 2.2f;
        auto wander = 0.0f;
        for (int x = 0; x < data.width; ++x)
        {
            // A leaky sum: it keeps 98.5 % of its value per pixel and adds up to ±0.22, so it
            // drifts smoothly and stays below about 0.22 / 0.015 ≈ 14.7 in size.
            wander = wander * 0.985f + noise.next() * 0.22f;
            const auto offset = static_cast<int> (std::lround (rowLevel + wander * 1.6f));
            auto* p = data.getPixelPointer (x, y);
            for (int c = 0; c < 3; ++c)
                p[c] = static_cast<juce::uint8> (juce::jlimit (0, static_cast<int> (p[3]), p[c] + offset));
        }
    }
}

void drawPlate (Canvas& canvas)
{
    auto& g = canvas.graphics();
    const juce::Rectangle<float> plate (0.0f, 0.0f, canvas.width(), canvas.height());

    g.setGradientFill ({palette::plateTop, 0.0f, 0.0f, palette::plateBottom, 0.0f, plate.getBottom(), false});
    g.fillRect (plate);
}

void shadePlate (Canvas& canvas)
{
    auto& g = canvas.graphics();
    const juce::Rectangle<float> plate (0.0f, 0.0f, canvas.width(), canvas.height());

    // A broad soft light from above and darker corners.
    juce::ColourGradient light (palette::highlight.withAlpha (0.05f), plate.getCentreX(), -120.0f,
                                palette::highlight.withAlpha (0.0f), plate.getCentreX(), 380.0f, true);
    g.setGradientFill (light);
    g.fillRect (plate);
    juce::ColourGradient vignette (palette::shadow.withAlpha (0.0f), plate.getCentreX(), plate.getCentreY(),
                                   palette::shadow.withAlpha (0.35f), 0.0f, 0.0f, true);
    // The transparent stop at 0.6 keeps the middle of the plate untouched; darkening builds only
    // toward the corners, which the radius reaches through (0, 0).
    vignette.addColour (0.6, palette::shadow.withAlpha (0.0f));
    g.setGradientFill (vignette);
    g.fillRect (plate);

    // Bevelled edge all round.
    g.setColour (palette::highlight.withAlpha (0.14f));
    g.fillRect (plate.withHeight (1.0f));
    g.setColour (palette::highlight.withAlpha (0.06f));
    g.fillRect (plate.withWidth (1.0f));
    g.setColour (palette::shadow.withAlpha (0.5f));
    g.fillRect (plate.withTrimmedTop (plate.getHeight() - 1.5f));
    g.fillRect (plate.withTrimmedLeft (plate.getWidth() - 1.0f));
}

void drawScrew (Canvas& canvas, juce::Point<float> centre, double slotAngle)
{
    auto& g = canvas.graphics();
    constexpr auto r = 3.6f;
    juce::Path head;
    head.addEllipse (centre.x - r, centre.y - r, r * 2.0f, r * 2.0f);

    g.setColour (palette::shadow.withAlpha (0.6f));
    // A dark disc 0.8 units wider than the head forms the recess the screw sits in.
    g.fillEllipse (centre.x - r - 0.8f, centre.y - r - 0.8f, (r + 0.8f) * 2.0f, (r + 0.8f) * 2.0f);
    canvas.shadow (head, palette::shadow.withAlpha (0.6f), 1.0f, {0.0f, 0.8f});
    g.setGradientFill ({palette::metalLight.withMultipliedBrightness (0.65f), centre.x - r, centre.y - r,
                        palette::metalDark.withMultipliedBrightness (0.45f), centre.x + r, centre.y + r, false});
    g.fillPath (head);

    // The slot reaches 0.8 of the radius to each side of the centre, along slotAngle.
    const auto dx = static_cast<float> (std::cos (slotAngle)) * r * 0.8f;
    const auto dy = static_cast<float> (std::sin (slotAngle)) * r * 0.8f;
    juce::Path slot;
    slot.addLineSegment ({centre.x - dx, centre.y - dy, centre.x + dx, centre.y + dy}, 1.1f);
    g.setColour (palette::highlight.withAlpha (0.25f));
    // A faint copy half a unit lower, under the dark slot, gives the slot a lit lower lip.
    g.fillPath (slot, juce::AffineTransform::translation (0.0f, 0.5f));
    g.setColour (juce::Colour (0xff141210));
    g.fillPath (slot);
}

// A section: a faintly darker field inside an engraved line, its title in
// the accent colour breaking the top edge.
void drawSection (Canvas& canvas, juce::Rectangle<float> area, const juce::String& title, const TextStyle& style)
{
    auto& g = canvas.graphics();
    constexpr auto radius = 6.0f;

    g.setColour (palette::shadow.withAlpha (0.16f));
    g.fillRoundedRectangle (area, radius);

    const auto titleX = area.getX() + 14.0f;
    // The gap starts 5 units left of the title, is 10 units wider than the title text, and is 12
    // units tall centred on the top edge.
    const auto gap =
        juce::Rectangle<float> (titleX - 5.0f, area.getY() - 6.0f, textWidth (title, style) + 10.0f, 12.0f);

    g.saveState();
    // Excluding the gap from the clip breaks both outlines behind the title.
    g.excludeClipRegion (gap.getSmallestIntegerContainer());
    g.setColour (palette::highlight.withAlpha (0.08f));
    g.drawRoundedRectangle (area.translated (0.0f, 0.6f), radius, 0.7f);
    g.setColour (palette::shadow.withAlpha (0.55f));
    g.drawRoundedRectangle (area, radius, 0.8f);
    g.restoreState();

    g.setColour (palette::shadow.withAlpha (0.5f));
    drawText (g, title, style, titleX, area.getY() + 0.5f, Align::left);
    g.setColour (palette::accent);
    drawText (g, title, style, titleX, area.getY(), Align::left);
}

// A dark tray the keys of a row sit in.
void drawTray (Canvas& canvas, juce::Rectangle<float> area, float radius)
{
    drawWell (canvas, area, radius, juce::Colour (0xff121110));
}

// A perforated grille.
void drawGrille (Canvas& canvas, juce::Rectangle<float> area)
{
    auto& g = canvas.graphics();
    drawWell (canvas, area, 5.0f, juce::Colour (0xff1e1b19));

    constexpr auto pitch = 6.0f;
    constexpr auto hole = 2.6f;
    const auto inner = area.reduced (7.0f);
    // Example for the area {28, 92, 208, 92}: inner is {35, 99, 194, 78}, giving 32 columns and 15
    // rows. The first column then centres at 132 - 31 × 3 = 39.
    const auto columns = static_cast<int> (inner.getWidth() / pitch);
    const auto rows = static_cast<int> (inner.getHeight() / (pitch * 0.866f));
    const auto left = inner.getCentreX() - (columns - 1) * pitch * 0.5f;
    const auto top = inner.getCentreY() - (rows - 1) * pitch * 0.866f * 0.5f;
    for (int row = 0; row < rows; ++row)
        for (int column = 0; column < columns - (row % 2); ++column)
        {
            const auto x = left + column * pitch + (row % 2) * pitch * 0.5f;
            const auto y = top + row * pitch * 0.866f;
            g.setColour (palette::highlight.withAlpha (0.08f));
            // A faint highlight half a unit below each dark hole suggests a lit lower rim.
            g.fillEllipse (x - hole * 0.5f, y - hole * 0.5f + 0.5f, hole, hole);
            g.setColour (juce::Colour (0xff070606));
            g.fillEllipse (x - hole * 0.5f, y - hole * 0.5f, hole, hole);
        }
}

// The product name centred over the display, the line below it set between
// two accent rules.
void drawBrand (Canvas& canvas, const Typefaces& typefaces)
{
    auto& g = canvas.graphics();
    const auto centreX = static_cast<float> (layout::panelWidth) * 0.5f;

    const TextStyle name{typefaces.brand, 40.0f, -0.01f};
    const auto nameY = 38.0f;
    // The shadow is built from the text's outline and drawn before the gradient lettering, so it
    // sits underneath.
    canvas.shadow (textPath ("Ostinel", name, centreX, nameY), palette::shadow.withAlpha (0.7f), 1.2f, {0.0f, 1.2f});
    g.setGradientFill (
        {juce::Colour (0xfff6efe2), 0.0f, nameY - 15.0f, juce::Colour (0xffc9bfae), 0.0f, nameY + 15.0f, false});
    drawText (g, "Ostinel", name, centreX, nameY);

    const TextStyle line{typefaces.bold, text::label, 0.3f};
    const auto lineY = 70.0f;
    const auto half = textWidth ("HAND CLAP MACHINE", line) * 0.5f;
    g.setColour (palette::labelDim);
    drawText (g, "HAND CLAP MACHINE", line, centreX, lineY);
    g.setColour (palette::accent);
    // Each rule is 22 units wide. The left one ends 8 units before the tagline and the right one
    // starts 8 units after it.
    g.fillRect (juce::Rectangle<float> (centreX - half - 30.0f, lineY - 0.75f, 22.0f, 1.5f));
    g.fillRect (juce::Rectangle<float> (centreX + half + 8.0f, lineY - 0.75f, 22.0f, 1.5f));
}

// The maker's nameplate: a raised plate held by two screws.
void drawNameplate (Canvas& canvas, juce::Rectangle<float> area, const Typefaces& typefaces)
{
    auto& g = canvas.graphics();
    const auto shape = roundedRect (area, 4.0f);
    // The plate's soft drop shadow, drawn first so the plate appears raised above the surface.
    canvas.shadow (shape, palette::shadow.withAlpha (0.8f), 2.5f, {0.0f, 1.8f});
    g.setGradientFill (
        {juce::Colour (0xff3a3531), 0.0f, area.getY(), juce::Colour (0xff23201d), 0.0f, area.getBottom(), false});
    g.fillPath (shape);
    juce::ColourGradient rim (palette::highlight.withAlpha (0.3f), 0.0f, area.getY(), palette::shadow.withAlpha (0.5f),
                              0.0f, area.getBottom(), false);
    rim.addColour (0.2, palette::highlight.withAlpha (0.02f));
    g.setGradientFill (rim);
    g.strokePath (roundedRect (area.reduced (0.4f), 4.0f), juce::PathStrokeType (0.8f));

    const TextStyle maker{typefaces.bold, 22.0f, 0.03f};
    const auto centre = area.getCentre();
    g.setColour (palette::shadow.withAlpha (0.7f));
    // The dark copy 0.8 lower than the label-coloured name suggests lettering stamped into the
    // plate.
    drawText (g, "Tesselby", maker, centre.x, centre.y + 0.8f);
    g.setColour (palette::label);
    drawText (g, "Tesselby", maker, centre.x, centre.y);

    // The screws sit 9 units in from each end, with different slot angles so they do not look
    // copied.
    drawScrew (canvas, {area.getX() + 9.0f, centre.y}, 0.3);
    drawScrew (canvas, {area.getRight() - 9.0f, centre.y}, 1.2);
}
// The preset bar's window: a dark screen sunk into the plate, as deep as the
// display's, with its legend above the left end.
void drawPresetWindow (Canvas& canvas, const Typefaces& typefaces)
{
    auto& g = canvas.graphics();
    const auto bar = toRectangle (layout::get (Control::presetBar).bounds);
    // A tray 2 units larger than the bar on every side, with the name window sunk into it.
    drawWell (canvas, bar.expanded (2.0f), 5.0f, juce::Colour (0xff121110));
    // The name rectangle is relative to the bar, so it is moved into panel coordinates and then
    // trimmed by 2 units at top and bottom.
    const auto window = toRectangle (layout::preset::name).translated (bar.getX(), bar.getY()).reduced (0.0f, 2.0f);
    drawWell (canvas, window, 3.0f, palette::screen);

    const TextStyle legend{typefaces.bold, text::title, 0.2f};
    const auto legendY = bar.getY() - static_cast<float> (layout::preset::legendGap);
    const juce::String title (layout::preset::legend.data(), layout::preset::legend.size());
    g.setColour (palette::shadow.withAlpha (0.5f));
    drawText (g, title, legend, bar.getX() + 2.0f, legendY + 0.5f, Align::left);
    g.setColour (palette::accent);
    drawText (g, title, legend, bar.getX() + 2.0f, legendY, Align::left);
}
} // namespace

juce::Image drawBackground (int pixelWidth, int pixelHeight, const Typefaces& typefaces)
{
    Canvas canvas (pixelWidth, pixelHeight);
    drawPlate (canvas);
    {
        // Copying a juce::Image shares its pixel data, so brushing this handle changes the canvas
        // itself. It runs before shadePlate so that only the base plate carries grain.
        juce::Image plate = canvas.image();
        brush (plate);
    }
    shadePlate (canvas);

    // The slot angle depends on position so the four screws differ. For example, (9, 9) gives
    // 0.545 radians and (791, 641) gives 4.155.
    for (const auto& [x, y] : {std::pair{9.0f, 9.0f}, {791.0f, 9.0f}, {9.0f, 641.0f}, {791.0f, 641.0f}})
        drawScrew (canvas, {x, y}, 0.5 + x * 0.003 + y * 0.002);

    const TextStyle title{typefaces.bold, text::title, 0.2f};
    for (const auto& section : layout::sections)
        drawSection (canvas, toRectangle (section.bounds), juce::String (section.title.data(), section.title.size()),
                     title);

    const auto steps = toRectangle (layout::get (Control::stepButtons).bounds);
    // withTrimmedTop with a negative amount extends the tray's top by one more unit beyond the
    // expansion.
    drawTray (canvas, steps.expanded (3.0f, 2.0f).withTrimmedTop (-1.0f), 4.0f);
    const auto sounds = toRectangle (layout::get (Control::soundSelector).bounds);
    drawTray (canvas, sounds.expanded (2.0f, 1.5f), 8.0f);

    drawGrille (canvas, {28.0f, 92.0f, 208.0f, 92.0f});
    drawGrille (canvas, {564.0f, 92.0f, 208.0f, 92.0f});
    drawNameplate (canvas, {580.0f, 432.0f, 178.0f, 46.0f}, typefaces);
    drawBrand (canvas, typefaces);
    drawPresetWindow (canvas, typefaces);
    // Legends are drawn last, so no later layer covers them.
    drawLegends (canvas, typefaces);
    return canvas.image();
}
} // namespace ostinel::artwork
