/*
 * A press either toggles the parameter or, with the command key, restores its default, and it
 * records where it began. Drags then flick the switch by their travel from that point.
 */
#include "editor/BitmapToggleSwitch.h"

BitmapToggleSwitch::BitmapToggleSwitch (juce::AudioProcessorValueTreeState& tree, const juce::String& id,
                                        juce::Image image, int frameCount)
    : ParameterSwitch (tree, id, std::move (image), frameCount)
{
}

void BitmapToggleSwitch::mouseDown (const juce::MouseEvent& e)
{
    beginPress();
    state = juce::ModifierKeys::currentModifiers.isCommandDown() ? defaultValue() : 1.0f - currentValue();
    setValueNotifyingHost (state);
    pressPosition = horizontal ? e.getPosition().x : e.getPosition().y;
}

void BitmapToggleSwitch::mouseDrag (const juce::MouseEvent& e)
{
    // Screen y grows downwards, so upward travel counts as positive. A press at y 40 dragged to y
    // 30 gives 10, past 5 pixels, so a switch that is off turns on.
    const int travel = horizontal ? e.getPosition().x - pressPosition : pressPosition - e.getPosition().y;
    if (travel > flickPixels && state < 0.5f)
    {
        state = 1.0f;
        setValueNotifyingHost (state);
    }
    else if (travel < -flickPixels && state > 0.5f)
    {
        state = 0.0f;
        setValueNotifyingHost (state);
    }
}
