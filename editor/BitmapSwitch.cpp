#include "editor/BitmapSwitch.h"

#include "ground/ParameterIDs.h"

#include <algorithm>

BitmapSwitch::BitmapSwitch (juce::AudioProcessorValueTreeState& tree, const juce::String& id, juce::Image image,
                            int frameCount)
    : ParameterSwitch (tree, id, std::move (image), frameCount)
{
}

std::unique_ptr<BitmapSwitch> BitmapSwitch::forAccent (juce::AudioProcessorValueTreeState& tree, juce::Image image,
                                                       int frameCount)
{
    auto accent = std::make_unique<BitmapSwitch> (tree, ParamIDs::accent, std::move (image), frameCount);
    // The switch changes no sound: it is the level a click in the step row writes.
    accent->setNote ("sets the steps you click next");
    return accent;
}

void BitmapSwitch::setMargins (int start, int end)
{
    startMargin = start;
    endMargin = end;
}

void BitmapSwitch::mouseDown (const juce::MouseEvent& e)
{
    beginPress();
    if (juce::ModifierKeys::currentModifiers.isCommandDown())
        setValueNotifyingHost (defaultValue());
    else
        setFromPosition (e);
}

void BitmapSwitch::mouseDrag (const juce::MouseEvent& e) { setFromPosition (e); }

void BitmapSwitch::setFromPosition (const juce::MouseEvent& e)
{
    // Margins as large as the switch leave a track of one pixel rather than
    // none, so the value stays a number.
    const float length = std::max (1.0f, static_cast<float> (getHeight() - (startMargin + endMargin)));
    const float along = std::max (0.0f, static_cast<float> (e.y - startMargin)) / length;
    setValueNotifyingHost (1.0f - std::min (1.0f, along));
}
