/*
 * Implements the shared film-strip switch. The constructor finds the parameter, sizes the
 * component to one shown frame and joins the refresh clock. A press opens a change gesture and
 * asks for the value bubble, and mouse-up ends the gesture. Each clock tick repaints and refreshes
 * the bubble text only when a repaint was requested or the value differs from shownValue. Derived
 * switches write values through setValueNotifyingHost.
 */
#include "editor/ParameterSwitch.h"

ParameterSwitch::ParameterSwitch (juce::AudioProcessorValueTreeState& tree, const juce::String& id, juce::Image image,
                                  int frameCount)
    : PopupControl ({.placements = Tooltip::left | Tooltip::right, .showsValue = true})
    , parameterID (id)
    , parameter (tree.getParameter (id))
    , filmStrip (std::move (image), frameCount)
    , gesture (parameter)
{
    // Every ID the editor binds exists; a wrong one leaves an inert switch.
    jassert (parameter != nullptr);
    // With an invalid strip the component keeps its default size and paint draws nothing.
    if (filmStrip.isValid())
        setSize (filmStrip.getShownWidth(), filmStrip.getShownHeight());
    setShowPopupOnClick (true);
    setShowPopupOnHover (true);
    // Seeding shownValue means the first tick repaints only on a change or a request.
    shownValue = currentValue();
    startRefreshing();
}

ParameterSwitch::~ParameterSwitch() = default;

float ParameterSwitch::currentValue() const { return parameter != nullptr ? parameter->getValue() : 0.0f; }

float ParameterSwitch::defaultValue() const { return parameter != nullptr ? parameter->getDefaultValue() : 0.0f; }

void ParameterSwitch::beginPress()
{
    gesture.begin();
    requestPopupForPress();
}

juce::String ParameterSwitch::popupText() const
{
    if (parameter == nullptr)
        return {};
    const auto text = parameter->getName (1024) + ": " + parameter->getCurrentValueAsText();
    return note.isEmpty() ? text : text + " (" + note + ")";
}

void ParameterSwitch::setValueNotifyingHost (float value)
{
    if (parameter != nullptr)
        parameter->setValueNotifyingHost (value);
}

void ParameterSwitch::mouseUp (const juce::MouseEvent&) { gesture.end(); }

void ParameterSwitch::paint (juce::Graphics& g)
{
    if (!filmStrip.isValid())
        return;
    // Example: a three-frame strip at value 0.5 draws frame round(2 × 0.5) = 1, and at 1.0 draws
    // frame 2.
    const int frame = juce::roundToInt (static_cast<float> (filmStrip.getFrameCount() - 1) * currentValue());
    filmStrip.drawFrame (g, frame, {0, 0, filmStrip.getShownWidth(), filmStrip.getShownHeight()});
}

void ParameterSwitch::timerCallback()
{
    // The request is read before the comparison, so it forces a repaint even when the value is
    // unchanged.
    const bool asked = takeRepaintRequest();
    const float value = currentValue();
    if (!asked && value == shownValue)
        return;
    shownValue = value;
    updatePopupText();
    repaint();
}
