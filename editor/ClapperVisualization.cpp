/*
 * Draws the crowd page from the engine's settings and three room parameters, and fades a flash per
 * slot. clapperClapped sets a slot's flash and timerCallback decays it. timerCallback repaints
 * when flashes, the layout version or the room values changed, or when a repaint was requested.
 * paint turns each flash level into a swell of the clapper's circles. roomGeometry and clapperX
 * are static, so the outline and the circles share one mapping from stereo position to x.
 */
#include "editor/ClapperVisualization.h"

#include "editor/PanelLayout.h"
#include "ground/ParameterIDs.h"
#include "plugin/OstinelProcessor.h"

#include <algorithm>

namespace
{
// The crowd's geometry as the drawing computes with it.
namespace crowd = ostinel::layout::crowd;
// The layout's pixel constants are converted to float once, so the geometry below needs no casts.
constexpr auto margin = static_cast<float> (crowd::clapperMargin);
constexpr auto radius = static_cast<float> (crowd::clapperRadius);
constexpr auto backWall = static_cast<float> (crowd::backWallInset);
constexpr auto perspective = static_cast<float> (crowd::perspectiveInset);
constexpr auto depth = static_cast<float> (crowd::echoDepth);
constexpr auto corner = static_cast<float> (crowd::roomCorner);

// From this spread on the room fills the page.
constexpr float wideSpread = 0.25f;
} // namespace

// drawn is declared after the three parameter pointers, so it is initialised after them; readDrawn
// dereferences them.
ClapperVisualization::ClapperVisualization (OstinelProcessor& p, juce::AudioProcessorValueTreeState& tree)
    : processor (p)
    , ambienceValue (tree.getRawParameterValue (ParamIDs::ambienceLevel))
    , echoValue (tree.getRawParameterValue (ParamIDs::echoLevel))
    , decayValue (tree.getRawParameterValue (ParamIDs::decay))
    , drawn (readDrawn())
{
    // drawn already holds the current values, so the first tick repaints only on a real change.
    startRefreshing();
}

ClapperVisualization::~ClapperVisualization() = default;

ClapperVisualization::Drawn ClapperVisualization::readDrawn() const noexcept
{
    return {processor.getSettings().getLayoutVersion(), ambienceValue->load(), echoValue->load(), decayValue->load()};
}

void ClapperVisualization::clapperClapped (int slotIndex, int velocity)
{
    // Slots outside the eight flash levels are ignored. Velocity maps to the range 0.5 to 1.3: 127
    // gives 0.8 + 0.5 = 1.3, and 0 gives 0.5.
    if (slotIndex >= 0 && slotIndex < static_cast<int> (flash.size()))
        flash[static_cast<size_t> (slotIndex)] = static_cast<float> (velocity) * 0.8f / 127.0f + 0.5f;
}

void ClapperVisualization::timerCallback()
{
    bool changed = false;
    for (auto& level : flash)
        if (level > 0.0f)
        {
            // Each tick takes a sixth off, so a full flash of 1.3 reaches zero after eight ticks
            // (1.3 × 6 = 7.8).
            level = std::max (0.0f, level - 1.0f / 6.0f);
            changed = true;
        }

    // The layout version and room values are compared as a whole, so moving any room knob repaints
    // even while no flash is running.
    if (const auto now = readDrawn(); now != drawn)
    {
        drawn = now;
        changed = true;
    }

    if (takeRepaintRequest() || changed)
        repaint();
}

ClapperVisualization::Room ClapperVisualization::roomGeometry (float W, float s, float firstPosition)
{
    // From spread 0.25 up, the room spans the full width centred on the screen. Below that, it
    // centres on the first clapper and narrows with the spread.
    const auto wide = s >= wideSpread;
    const auto cx = wide ? W * 0.5f : clapperX (W, firstPosition);
    const auto fullWidth = W - 2.0f;
    float f = fullWidth;
    if (!wide)
    {
        const auto g = static_cast<float> (crowd::narrowGapPerSpread) * s + static_cast<float> (crowd::narrowGap);
        // Linear in s between the narrow room (margin plus two gaps) and fullWidth. At s = 0.25
        // the factor is 1, so f equals fullWidth and the two cases meet.
        f = (fullWidth - margin - 2.0f * g) / wideSpread * s + 2.0f * g + margin;
    }

    auto left = cx + 1.0f - f / 2.0f;
    auto right = left + f;
    // A room that would cross an edge is shifted, not shrunk, so it stays one pixel inside the
    // screen.
    if (left < 1.0f)
    {
        left = 1.0f;
        right = f + 1.0f;
    }
    else if (right > W - 1.0f)
    {
        left = W - f - 1.0f;
        right = W - 1.0f;
    }
    // The insets shrink toward the centre. A left edge at x 0 gives an inset of +perspective, one
    // at W/2 gives 0, and one at W gives −perspective; the right inset mirrors this.
    return {left, f, perspective - 2.0f * perspective * left / W, 2.0f * perspective * right / W - perspective};
}

// Maps position 0 to 1 onto margin through W − margin, keeping the circles clear of the edges.
float ClapperVisualization::clapperX (float W, float position) { return (W - 2.0f * margin) * position + margin; }

void ClapperVisualization::paint (juce::Graphics& g)
{
    const auto W = static_cast<float> (getWidth());
    const auto H = static_cast<float> (getHeight());
    const auto& settings = processor.getSettings();
    // The count is clamped to 1 to 8 because flash holds eight levels indexed by slot.
    const auto n = juce::jlimit (1, 8, settings.getClapperCount());
    const auto room = roomGeometry (W, settings.getSpread(), settings.getSlotPosition (0));
    const auto left = room.left;
    const auto f = room.width;
    const auto mL = room.insetLeft;
    const auto mR = room.insetRight;

    if (const auto e = echoValue->load(); e > 0.0f)
    {
        // D runs from 0.1 × depth at zero decay to the full depth. The back rectangle moves down
        // by D and narrows by mL·D/halfDepth on the left and mR·D/halfDepth on the right, so a
        // longer decay draws a deeper room.
        const auto D = (decayValue->load() * 0.9f + 0.1f) * depth;
        const auto halfDepth = depth / 2.0f;
        const juce::Rectangle<float> back (left + mL + mL * D / halfDepth, D + backWall,
                                           f - mL - mR - (mL + mR) * D / halfDepth, H - 2.0f * backWall - 2.0f * D);
        // The echo level sets the opacity, so the outline fades in with the echo.
        g.setColour (dimColour().withMultipliedAlpha (e));

        juce::Path frame;
        frame.addRoundedRectangle (left, 1.0f, f, H - 2.0f, corner);
        frame.addRectangle (back);
        const float dashes[]{1.0f, 2.0f};
        juce::Path dashed;
        // createDashedStroke produces dashes one pixel on and two off as an outline path, so the
        // result is filled rather than stroked.
        juce::PathStrokeType (1.0f).createDashedStroke (dashed, frame, dashes, 2);
        g.fillPath (dashed);

        // Dashed edges join each front corner to the matching back corner to give the perspective.
        const juce::Line<float> edges[]{{left, 1.0f, back.getX(), back.getY()},
                                        {left + f, 1.0f, back.getRight(), back.getY()},
                                        {left, H - 1.0f, back.getX(), back.getBottom()},
                                        {left + f, H - 1.0f, back.getRight(), back.getBottom()}};
        for (const auto& edge : edges)
            g.drawDashedLine (edge, dashes, 2, 1.0f);
    }

    if (const auto a = ambienceValue->load(); a > 0.0f)
    {
        // The ambience room is solid: a 2-pixel front frame, a back wall at the fixed backWall
        // inset and four corner lines.
        g.setColour (dimColour().withMultipliedAlpha (a));
        g.drawRoundedRectangle (left, 1.0f, f, H - 2.0f, corner, 2.0f);
        g.drawRoundedRectangle (left + mL, backWall, f - mL - mR, H - 2.0f * backWall, 1.0f, 1.0f);
        g.drawLine (left, 1.0f, left + mL, backWall, 1.0f);
        g.drawLine (left + f, 1.0f, left + f - mR, backWall, 1.0f);
        g.drawLine (left, H - 1.0f, left + mL, H - backWall, 1.0f);
        g.drawLine (left + f, H - 1.0f, left + f - mR, H - backWall, 1.0f);
    }

    // Integer division keeps the row of circles centred on a whole pixel.
    const auto y = static_cast<float> (getHeight() / 2);
    for (int i = 0; i < n; ++i)
    {
        const auto x = clapperX (W, settings.getSlotPosition (i));
        const auto level = flash[static_cast<size_t> (i)];
        // At zero flash both rings sit at the base radius; a flash swells the inner and outer
        // rings by their own factors.
        const auto r1 = static_cast<float> (crowd::innerSwell) * level + radius;
        const auto r2 = static_cast<float> (crowd::outerSwell) * level + radius;
        g.setColour (colour().withAlpha (0.1f));
        g.fillEllipse (x - r1, y - r1, 2.0f * r1, 2.0f * r1);
        g.setColour (colour().withAlpha (0.75f));
        g.drawEllipse (x - r1, y - r1, 2.0f * r1, 2.0f * r1, 2.0f);
        g.drawEllipse (x - r2, y - r2, 2.0f * r2, 2.0f * r2, 1.0f);
    }
}
