#pragma once

#include "editor/FilmStrip.h"
#include "editor/RefreshClock.h"

#include <juce_gui_basics/juce_gui_basics.h>

class OstinelProcessor;

// The round pad that plays one clap of the current sound: the nearer the
// click to the centre, the louder the clap and the brighter the flash. The
// flash holds for 0.1 s and fades over 0.2 s.
class TriggerPad : public juce::Component, private RefreshClock::Client
{
public:
    explicit TriggerPad (OstinelProcessor& processor);

    // The velocity and flash level of a press at a position in the pad.
    static int velocityAt (juce::Point<int> position);
    static float flashLevelAt (juce::Point<int> position);

    float getFlashLevel() const { return flashLevel; }
    bool isPressed() const { return pressed; }

    void paint (juce::Graphics& g) override;
    void mouseDown (const juce::MouseEvent& e) override;
    void mouseUp (const juce::MouseEvent& e) override;

    // One tick of the refresh clock (tests call it to step the flash).
    void timerCallback() override;

private:
    static float closeness (juce::Point<int> position);

    OstinelProcessor& processor;
    juce::Image unlitImage;
    juce::Image litImage;
    FilmStrip overlay;
    bool pressed = false;
    float flashLevel = 0.0f;
    float holdTime = 0.0f;
};
