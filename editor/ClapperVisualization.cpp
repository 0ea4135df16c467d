#include "editor/ClapperVisualization.h"

#include "core/KV7AudioProcessor.h"
#include "core/ParameterIDs.h"

#include <algorithm>

namespace
{
constexpr const char* watchedParameters[]{ParamIDs::ambienceLevel, ParamIDs::echoLevel, ParamIDs::decay};
} // namespace

ClapperVisualization::ClapperVisualization (KV7AudioProcessor& p, juce::AudioProcessorValueTreeState& tree)
    : processor (p)
    , parameters (tree)
    , ambienceValue (tree.getRawParameterValue (ParamIDs::ambienceLevel))
    , echoValue (tree.getRawParameterValue (ParamIDs::echoLevel))
    , decayValue (tree.getRawParameterValue (ParamIDs::decay))
{
    processor.getSettings().addClapperStateListener (this);
    for (const auto* id : watchedParameters)
        parameters.addParameterListener (id, this);
    startTimer (timerIntervalMs);
}

ClapperVisualization::~ClapperVisualization()
{
    for (const auto* id : watchedParameters)
        parameters.removeParameterListener (id, this);
    processor.getSettings().removeClapperStateListener (this);
}

void ClapperVisualization::clapperClapped (int slotIndex, int velocity)
{
    if (slotIndex >= 0 && slotIndex < static_cast<int> (flash.size()))
        flash[static_cast<size_t> (slotIndex)] = static_cast<float> (velocity) * 0.8f / 127.0f + 0.5f;
}

void ClapperVisualization::timerCallback()
{
    for (auto& level : flash)
        if (level > 0.0f)
        {
            level = std::max (0.0f, level - 1.0f / 6.0f);
            requestRepaint();
        }

    if (repaintPending.exchange (false, std::memory_order_acq_rel))
        repaint();
}

ClapperVisualization::Room ClapperVisualization::roomGeometry (float W, float s, float firstPosition)
{
    const auto wide = s >= 0.25f;
    const auto cx = wide ? W * 0.5f : (W - 20.0f) * firstPosition + 10.0f;
    float f = W - 2.0f;
    if (!wide)
    {
        const auto g = 60.0f * s + 5.0f;
        f = (W - 12.0f - 2.0f * g) * 4.0f * s + 2.0f * g + 10.0f;
    }

    auto left = cx + 1.0f - f / 2.0f;
    auto right = left + f;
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
    return {left, f, 20.0f - 40.0f * left / W, 40.0f * right / W - 20.0f};
}

void ClapperVisualization::paint (juce::Graphics& g)
{
    const auto W = static_cast<float> (getWidth());
    const auto H = static_cast<float> (getHeight());
    const auto& settings = processor.getSettings();
    const auto n = juce::jlimit (1, 8, settings.getClapperCount());
    const auto room = roomGeometry (W, settings.getSpread(), settings.getSlotPosition (0));
    const auto left = room.left;
    const auto f = room.width;
    const auto mL = room.insetLeft;
    const auto mR = room.insetRight;

    if (const auto e = echoValue->load(); e > 0.0f)
    {
        const auto D = (decayValue->load() * 0.9f + 0.1f) * 30.0f;
        const juce::Rectangle<float> back (left + mL + mL * D / 15.0f, D + 16.0f, f - mL - mR - (mL + mR) * D / 15.0f,
                                           H - 32.0f - 2.0f * D);
        g.setColour (dimColour().withMultipliedAlpha (e));

        juce::Path frame;
        frame.addRoundedRectangle (left, 1.0f, f, H - 2.0f, 2.0f);
        frame.addRectangle (back);
        const float dashes[]{1.0f, 2.0f};
        juce::Path dashed;
        juce::PathStrokeType (1.0f).createDashedStroke (dashed, frame, dashes, 2);
        g.fillPath (dashed);

        const juce::Line<float> edges[]{{left, 1.0f, back.getX(), back.getY()},
                                        {left + f, 1.0f, back.getRight(), back.getY()},
                                        {left, H - 1.0f, back.getX(), back.getBottom()},
                                        {left + f, H - 1.0f, back.getRight(), back.getBottom()}};
        for (const auto& edge : edges)
            g.drawDashedLine (edge, dashes, 2, 1.0f);
    }

    if (const auto a = ambienceValue->load(); a > 0.0f)
    {
        g.setColour (dimColour().withMultipliedAlpha (a));
        g.drawRoundedRectangle (left, 1.0f, f, H - 2.0f, 2.0f, 2.0f);
        g.drawRoundedRectangle (left + mL, 16.0f, f - mL - mR, H - 32.0f, 1.0f, 1.0f);
        g.drawLine (left, 1.0f, left + mL, 16.0f, 1.0f);
        g.drawLine (left + f, 1.0f, left + f - mR, 16.0f, 1.0f);
        g.drawLine (left, H - 1.0f, left + mL, H - 16.0f, 1.0f);
        g.drawLine (left + f, H - 1.0f, left + f - mR, H - 16.0f, 1.0f);
    }

    const auto y = static_cast<float> (getHeight() / 2);
    for (int i = 0; i < n; ++i)
    {
        const auto x = clapperX (W, settings.getSlotPosition (i));
        const auto level = flash[static_cast<size_t> (i)];
        const auto r1 = 2.0f * level + 5.0f;
        const auto r2 = 8.0f * level + 5.0f;
        g.setColour (colour().withAlpha (0.1f));
        g.fillEllipse (x - r1, y - r1, 2.0f * r1, 2.0f * r1);
        g.setColour (colour().withAlpha (0.75f));
        g.drawEllipse (x - r1, y - r1, 2.0f * r1, 2.0f * r1, 2.0f);
        g.drawEllipse (x - r2, y - r2, 2.0f * r2, 2.0f * r2, 1.0f);
    }
}
