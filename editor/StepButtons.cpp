#include "editor/StepButtons.h"

#include "core/KV7AudioProcessor.h"
#include "core/ParameterIDs.h"
#include "editor/ChangeGesture.h"
#include "editor/EditorColours.h"
#include "editor/EditorImages.h"
#include "editor/PanelLayout.h"

#include <cmath>

namespace steps = ostinel::layout::steps;

namespace
{
juce::String stepID (int pattern, int step)
{
    return ParamIDs::stepPrefix + juce::String (pattern) + "_" + juce::String (step);
}

juce::Rectangle<int> shifted (ostinel::layout::Bounds bounds, int dx)
{
    return {bounds.x + dx, bounds.y, bounds.width, bounds.height};
}
} // namespace

StepButtons::StepButtons (juce::AudioProcessorValueTreeState& tree, KV7AudioProcessor& p)
    : parameters (tree)
    , processor (p)
    , buttonStrip (EditorImages::filmStrip (steps::buttonImage))
    , lightStrip (EditorImages::filmStrip (steps::lightImage))
{
    for (int pat = 0; pat < Sequencer::numPatterns; ++pat)
        for (int step = 0; step < Sequencer::numSteps; ++step)
        {
            const auto id = stepID (pat, step);
            stepValues[static_cast<size_t> (pat)][static_cast<size_t> (step)] = parameters.getRawParameterValue (id);
            parameters.addParameterListener (id, this);
        }
    parameters.addParameterListener (ParamIDs::pattern, this);
    parameters.addParameterListener (ParamIDs::autoRhythm, this);
    accentValue = parameters.getRawParameterValue (ParamIDs::accent);
    processor.getSequencer().addListener (this);

    pattern = static_cast<int> (parameters.getRawParameterValue (ParamIDs::pattern)->load());
    rhythmOn = parameters.getRawParameterValue (ParamIDs::autoRhythm)->load() > 0.0f;
    requestRepaint();
    startRefreshing();
}

StepButtons::~StepButtons()
{
    processor.getSequencer().removeListener (this);
    parameters.removeParameterListener (ParamIDs::autoRhythm, this);
    parameters.removeParameterListener (ParamIDs::pattern, this);
    for (int pat = 0; pat < Sequencer::numPatterns; ++pat)
        for (int step = 0; step < Sequencer::numSteps; ++step)
            parameters.removeParameterListener (stepID (pat, step), this);
}

int StepButtons::stepAt (int x) { return juce::jlimit (0, steps::count - 1, x / steps::pitch); }

int StepButtons::levelForPress (juce::ModifierKeys modifiers, int currentLevel, int accent)
{
    if (modifiers.isShiftDown())
        return 3;
    if (modifiers.isCtrlDown())
        return 2;
    if (modifiers.isAltDown())
        return 1;
    return currentLevel != 0 ? 0 : accent + 1;
}

int StepButtons::stepLevel (int step) const
{
    const auto pat = juce::jlimit (0, Sequencer::numPatterns - 1, pattern.load (std::memory_order_relaxed));
    return static_cast<int> (stepValues[static_cast<size_t> (pat)][static_cast<size_t> (step)]->load());
}

int StepButtons::playingStep() const
{
    auto& sequencer = processor.getSequencer();
    const bool playing =
        rhythmOn.load (std::memory_order_relaxed) && processor.isHostPlaying() && sequencer.isEnabled();
    return playing ? sequencer.getCurrentStep() : -1;
}

int StepButtons::lightFrame (int step) const
{
    const auto level = stepLevel (step);
    return step == playingStep() ? level + 1 : level;
}

void StepButtons::paint (juce::Graphics& g)
{
    // The strips clamp the frame: a level above the brightest shows the brightest.
    // Dimmed, a light is the dark lamp with its lit frame faintly over it.
    const bool dimmed = isDimmed();
    for (int i = 0; i < steps::count; ++i)
    {
        const auto x = steps::pitch * i;
        buttonStrip.drawFrame (g, i == pressedStep ? 1 : 0, shifted (steps::button, x));
        const auto frame = lightFrame (i);
        if (dimmed && frame > 0)
        {
            lightStrip.drawFrame (g, 0, shifted (steps::light, x));
            const juce::Graphics::ScopedSaveState saved (g);
            g.setOpacity (EditorColours::dimmedLightOpacity);
            lightStrip.drawFrame (g, frame, shifted (steps::light, x));
        }
        else
        {
            lightStrip.drawFrame (g, frame, shifted (steps::light, x));
        }
    }
}

void StepButtons::writeStep (int step, float normalised)
{
    const auto pat = juce::jlimit (0, Sequencer::numPatterns - 1, pattern.load (std::memory_order_relaxed));
    if (auto* parameter = parameters.getParameter (stepID (pat, step)))
        ChangeGesture::write (*parameter, normalised);
}

void StepButtons::mouseDown (const juce::MouseEvent& e)
{
    const auto step = stepAt (juce::roundToInt (e.position.x));
    pressedStep = step;
    dragActive = true;
    requestRepaint();

    const auto accent = static_cast<int> (accentValue->load());
    const auto level = levelForPress (e.mods, stepLevel (step), accent);
    paintValue = static_cast<float> (level) / 3.0f;
    writeStep (step, paintValue);
    lastPaintedStep = step;
}

void StepButtons::mouseDrag (const juce::MouseEvent& e)
{
    const auto step = stepAt (e.x);
    if (step != pressedStep)
    {
        pressedStep = step;
        requestRepaint();
    }

    if (!dragActive || step == lastPaintedStep)
        return;

    // Fill the steps a fast drag skipped, in increasing order.
    const auto low = std::min (step, lastPaintedStep);
    const auto high = std::max (step, lastPaintedStep);
    for (int between = low + 1; between < high; ++between)
        writeStep (between, paintValue);
    writeStep (step, paintValue);
    lastPaintedStep = step;
}

void StepButtons::mouseUp (const juce::MouseEvent&)
{
    pressedStep = -1;
    dragActive = false;
    requestRepaint();
    processor.updateHostDisplay();
}

void StepButtons::parameterChanged (const juce::String& parameterID, float newValue)
{
    // Any thread, the audio thread included: store and flag only.
    if (parameterID == ParamIDs::pattern)
        pattern.store (static_cast<int> (newValue), std::memory_order_relaxed);
    else if (parameterID == ParamIDs::autoRhythm)
        rhythmOn.store (newValue > 0.0f, std::memory_order_relaxed);
    requestRepaint();
}

void StepButtons::timerCallback()
{
    if (takeRepaintRequest())
        repaint();
}
