#pragma once

// A number in a small dark display: dragged up or down (finer with Shift),
// turned with the wheel, or typed after a double-click (Return keeps the
// typed value, Escape or a click elsewhere leaves it as it was).

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace ostinel::standalone
{
class NumberBox : public juce::Component, public juce::SettableTooltipClient, private juce::TextEditor::Listener
{
public:
    NumberBox (double minimum, double maximum, double step, int decimals);
    ~NumberBox() override;

    double getValue() const noexcept { return value; }
    // Shows a value from elsewhere; says nothing to onChange.
    void setValue (double newValue);

    // A change made here, by drag, wheel or typing.
    std::function<void (double)> onChange;

    bool isTyping() const noexcept { return editor != nullptr; }

    void paint (juce::Graphics& g) override;
    void resized() override;
    void mouseDown (const juce::MouseEvent& e) override;
    void mouseDrag (const juce::MouseEvent& e) override;
    void mouseDoubleClick (const juce::MouseEvent& e) override;
    void mouseWheelMove (const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel) override;

private:
    void change (double newValue);
    void startTyping();
    void finishTyping (bool keep);
    void textEditorReturnKeyPressed (juce::TextEditor&) override { finishTyping (true); }
    void textEditorEscapeKeyPressed (juce::TextEditor&) override { finishTyping (false); }
    void textEditorFocusLost (juce::TextEditor&) override { finishTyping (false); }

    const double minimum, maximum, step;
    const int decimals;
    double value;
    double valueAtDragStart = 0.0;
    std::unique_ptr<juce::TextEditor> editor;
};
} // namespace ostinel::standalone
