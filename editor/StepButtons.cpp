/*
 * Draws and edits the step row of the current pattern. Raw values for every pattern's steps, the
 * accent, the pattern and the auto-rhythm are cached once. Painting and the refresh tick read them
 * together with the sequencer's playing step. A press sets a step's level (0–3, written normalised
 * as level / 3), and a drag writes that same value across every step it crosses. Each tick
 * compares a snapshot of all lights with the one last shown, and repaints only when it differs or
 * a press changed.
 */
#include "editor/StepButtons.h"

#include "editor/ChangeGesture.h"
#include "editor/EditorColours.h"
#include "editor/EditorImages.h"
#include "editor/PanelLayout.h"
#include "ground/ParameterIDs.h"
#include "plugin/OstinelProcessor.h"

#include <cmath>

namespace steps = ostinel::layout::steps;

namespace
{
juce::String stepID (int pattern, int step)
{
    // The ID is the prefix followed by "pattern_step", for example "2_5".
    return ParamIDs::stepPrefix + juce::String (pattern) + "_" + juce::String (step);
}

juce::Rectangle<int> shifted (ostinel::layout::Bounds bounds, int dx)
{
    return {bounds.x + dx, bounds.y, bounds.width, bounds.height};
}
} // namespace

StepButtons::StepButtons (juce::AudioProcessorValueTreeState& tree, OstinelProcessor& p)
    : parameters (tree)
    , processor (p)
    , buttonStrip (EditorImages::filmStrip (steps::buttonImage))
    , lightStrip (EditorImages::filmStrip (steps::lightImage))
{
    // All patterns' values are cached, so switching the pattern needs no lookup by ID.
    for (int pat = 0; pat < Sequencer::numPatterns; ++pat)
        for (int step = 0; step < Sequencer::numSteps; ++step)
            stepValues[static_cast<size_t> (pat)][static_cast<size_t> (step)] =
                parameters.getRawParameterValue (stepID (pat, step));
    accentValue = parameters.getRawParameterValue (ParamIDs::accent);
    patternValue = parameters.getRawParameterValue (ParamIDs::pattern);
    rhythmValue = parameters.getRawParameterValue (ParamIDs::autoRhythm);
    // Seeding the snapshot keeps the first tick from repainting when nothing changed.
    shown = readLights();
    startRefreshing();
}

StepButtons::~StepButtons() = default;

// A drag outside the row is clamped to the end steps. With a pitch of 40, x = 95 gives step 2, and
// x = −50 gives step 0.
int StepButtons::stepAt (int x) { return juce::jlimit (0, steps::count - 1, x / steps::pitch); }

int StepButtons::levelForPress (juce::ModifierKeys modifiers, int currentLevel, int accent)
{
    // Shift, then Ctrl, then Alt set levels 3, 2 and 1 directly. A plain press clears a lit step
    // or lights an empty one at accent + 1; for example, accent 1 gives level 2.
    if (modifiers.isShiftDown())
        return 3;
    if (modifiers.isCtrlDown())
        return 2;
    if (modifiers.isAltDown())
        return 1;
    return currentLevel != 0 ? 0 : accent + 1;
}

int StepButtons::currentPattern() const
{
    // The pattern value is clamped to the valid range before it indexes the cache.
    return juce::jlimit (0, Sequencer::numPatterns - 1, static_cast<int> (patternValue->load()));
}

int StepButtons::stepLevel (int step) const
{
    const auto pat = currentPattern();
    return static_cast<int> (stepValues[static_cast<size_t> (pat)][static_cast<size_t> (step)]->load());
}

int StepButtons::playingStep() const
{
    auto& sequencer = processor.getSequencer();
    // The playhead is shown only while the row is not dimmed, the host plays and the sequencer is
    // enabled. Otherwise the result is −1, which matches no step.
    const bool playing = !isDimmed() && processor.isHostPlaying() && sequencer.isEnabled();
    return playing ? sequencer.getCurrentStep() : -1;
}

int StepButtons::lightFrame (int step) const { return lightFrame (step, playingStep()); }

int StepButtons::lightFrame (int step, int playing) const
{
    const auto level = stepLevel (step);
    // The playing step's frame is one brighter than its level; for example, level 2 draws frame 3.
    return step == playing ? level + 1 : level;
}

void StepButtons::paint (juce::Graphics& g)
{
    // The strips clamp the frame: a level above the brightest shows the brightest.
    // Dimmed, a light is the dark lamp with its lit frame faintly over it.
    const bool dimmed = isDimmed();
    const int playing = playingStep();
    for (int i = 0; i < steps::count; ++i)
    {
        const auto x = steps::pitch * i;
        buttonStrip.drawFrame (g, i == pressedStep ? 1 : 0, shifted (steps::button, x));
        const auto frame = lightFrame (i, playing);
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
    const auto pat = currentPattern();
    if (auto* parameter = parameters.getParameter (stepID (pat, step)))
        ChangeGesture::write (*parameter, normalised);
}

void StepButtons::mouseDown (const juce::MouseEvent& e)
{
    // On press the step is found from the rounded position; during a drag it comes from the
    // integer x.
    const auto step = stepAt (juce::roundToInt (e.position.x));
    pressedStep = step;
    dragActive = true;
    requestRepaint();

    const auto accent = static_cast<int> (accentValue->load());
    const auto level = levelForPress (e.mods, stepLevel (step), accent);
    // The normalised value is kept, so the whole drag writes the level chosen at the press.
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

    // Released presses, and drags that stay on the last written step, write nothing.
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
    // The host is asked to refresh its display once per press, after all its writes.
    processor.updateHostDisplay();
}

StepButtons::Lights StepButtons::readLights() const
{
    Lights lights;
    // The playing step is read once for the whole row.
    const int playing = playingStep();
    for (int i = 0; i < Sequencer::numSteps; ++i)
        lights.frames[static_cast<size_t> (i)] = lightFrame (i, playing);
    lights.dimmed = isDimmed();
    return lights;
}

void StepButtons::timerCallback()
{
    // The request is taken on every tick, so a press change is consumed even when the lights alone
    // also changed.
    const bool pressChanged = takeRepaintRequest();
    if (const auto now = readLights(); now != shown || pressChanged)
    {
        shown = now;
        repaint();
    }
}
