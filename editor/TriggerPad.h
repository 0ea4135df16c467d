#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <atomic>

class KV7AudioProcessor;

// The round pad that plays one clap of the current sound: the nearer the
// click to the centre, the louder the clap and the brighter the flash. The
// flash holds for 0.1 s and fades over 0.2 s.
class TriggerPad : public juce::Component, private juce::Timer
{
public:
    static constexpr int timerIntervalMs = 33;
    static constexpr float radius = 50.0f;

    explicit TriggerPad (KV7AudioProcessor& processor);

    // The velocity and flash level of a press at a position in the pad.
    static int velocityAt (juce::Point<int> position);
    static float flashLevelAt (juce::Point<int> position);

    float getFlashLevel() const { return flashLevel; }
    bool isPressed() const { return pressed; }

    void paint (juce::Graphics& g) override;
    void mouseDown (const juce::MouseEvent& e) override;
    void mouseUp (const juce::MouseEvent& e) override;

    // One timer tick (tests call it to step the flash).
    void timerCallback() override;

private:
    static float closeness (juce::Point<int> position);

    KV7AudioProcessor& processor;
    juce::Image overlayImage;
    juce::Image unlitImage;
    juce::Image litImage;
    bool pressed = false;
    std::atomic<bool> repaintPending{false};
    float flashLevel = 0.0f;
    float holdTime = 0.0f;
};
