/*
 * Keeps a number clamped to its range that the user changes by dragging up or down, by wheel steps
 * or in a text editor shown over the box. Every user change goes through change(), which calls
 * onChange only when the clamped value really moved. setValue() is the silent path for values from
 * elsewhere. While typing, a child TextEditor covers the box until Return, Escape or loss of focus
 * ends it through finishTyping().
 */
#include "formats/standalone/NumberBox.h"

#include "formats/standalone/StandaloneLook.h"

#include <cmath>

namespace ostinel::standalone
{
namespace
{
// Pixels of drag per step, and how much finer Shift makes it.
constexpr double pixelsPerStep = 3.0;
constexpr double fineFactor = 0.1;
} // namespace

// The value starts at the minimum, so the box is inside its range before the first setValue().
NumberBox::NumberBox (double minimumIn, double maximumIn, double stepIn, int decimalsIn)
    : minimum (minimumIn)
    , maximum (maximumIn)
    , step (stepIn)
    , decimals (decimalsIn)
    , value (minimumIn)
{
    setMouseCursor (juce::MouseCursor::UpDownResizeCursor);
    setWantsKeyboardFocus (false);
}

NumberBox::~NumberBox() = default;

void NumberBox::setValue (double newValue)
{
    // Every value passes this clamp: with minimum 20 and maximum 300, setValue (400) shows 300 and
    // repaints only if 300 was not already shown.
    const double limited = juce::jlimit (minimum, maximum, newValue);
    if (limited != value)
    {
        value = limited;
        repaint();
    }
}

void NumberBox::change (double newValue)
{
    const double before = value;
    setValue (newValue);
    // Comparing with the earlier value means a drag past the range edge, which clamps to the same
    // number, fires no onChange.
    if (value != before && onChange)
        onChange (value);
}

void NumberBox::paint (juce::Graphics& g)
{
    look::drawDisplay (g, getLocalBounds().toFloat());
    if (editor != nullptr)
        return;
    g.setColour (look::displayText);
    g.setFont (look::valueFont (static_cast<float> (getHeight()) * 0.62f));
    g.drawText (juce::String (value, decimals), getLocalBounds().reduced (4, 0), juce::Justification::centred, false);
}

void NumberBox::resized()
{
    if (editor != nullptr)
        editor->setBounds (getLocalBounds().reduced (2));
}

// Drags are measured from the press, so this value is the base for every later drag event.
void NumberBox::mouseDown (const juce::MouseEvent&) { valueAtDragStart = value; }

void NumberBox::mouseDrag (const juce::MouseEvent& e)
{
    if (editor != nullptr)
        return;
    // Moving up gives a positive count: a drag 30 pixels up is 10 steps, or 1 step with Shift.
    const double steps = -e.getDistanceFromDragStartY() / pixelsPerStep * (e.mods.isShiftDown() ? fineFactor : 1.0);
    const double raw = valueAtDragStart + steps * step;
    // Snaps to multiples of the step, or of a tenth of it with Shift, counted from zero rather
    // than from the minimum.
    change (std::round (raw / (step * (e.mods.isShiftDown() ? fineFactor : 1.0))) *
            (step * (e.mods.isShiftDown() ? fineFactor : 1.0)));
}

void NumberBox::mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails& wheel)
{
    // Each wheel event moves exactly one step, whatever the size of deltaY; only its sign counts.
    if (editor == nullptr && wheel.deltaY != 0.0f)
        change (value + (wheel.deltaY > 0.0f ? step : -step));
}

void NumberBox::mouseDoubleClick (const juce::MouseEvent&) { startTyping(); }

void NumberBox::startTyping()
{
    editor = std::make_unique<juce::TextEditor>();
    editor->setFont (look::valueFont (static_cast<float> (getHeight()) * 0.6f));
    editor->setJustification (juce::Justification::centred);
    editor->setColour (juce::TextEditor::backgroundColourId, look::displayBack);
    editor->setColour (juce::TextEditor::textColourId, look::keyText);
    editor->setColour (juce::TextEditor::highlightColourId, look::displayText.withAlpha (0.45f));
    editor->setColour (juce::TextEditor::outlineColourId, juce::Colours::transparentBlack);
    editor->setColour (juce::TextEditor::focusedOutlineColourId, look::displayText);
    // At most eight characters, with a dot or comma allowed only when decimals are shown.
    editor->setInputRestrictions (8, decimals > 0 ? "0123456789.," : "0123456789");
    editor->setText (juce::String (value, decimals), false);
    editor->addListener (this);
    addAndMakeVisible (*editor);
    // Gives the new editor its bounds, since resized() places it only while it exists.
    resized();
    editor->grabKeyboardFocus();
    editor->selectAll();
    repaint();
}

void NumberBox::finishTyping (bool keep)
{
    if (editor == nullptr)
        return;
    const auto text = editor->getText().replaceCharacter (',', '.').trim();
    // Deleted after this call: the editor may be inside its own callback.
    auto finished = std::shared_ptr<juce::TextEditor> (std::move (editor));
    // Detached before removal, so no further callback from this editor reaches the box.
    finished->removeListener (this);
    removeChildComponent (finished.get());
    // After this function returns, the lambda holds the only reference, so the editor is destroyed
    // later on the message thread.
    juce::MessageManager::callAsync ([finished] {});
    repaint();
    // Text with no digit, such as an empty field, leaves the value as it was; otherwise the number
    // is clamped and reported through change().
    if (keep && text.containsAnyOf ("0123456789"))
        change (text.getDoubleValue());
}
} // namespace ostinel::standalone
