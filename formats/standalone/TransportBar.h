#pragma once

// The strip above the panel in the Standalone window: the transport (play
// and stop, position, tempo typed, dragged or tapped, time signature, and
// whether a rolling JACK transport leads), the computer keyboard's clap keys
// and their velocity, and a line about the audio device. Drawn at the
// panel's width and zoom.

#include "formats/standalone/NumberBox.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <vector>

namespace ostinel::standalone
{
class StandaloneHost;

class TransportBar : public juce::Component, private juce::Timer
{
public:
    // Its size at a zoom of 1: the panel's width.
    static constexpr int width = 800;
    static constexpr int height = 58;

    explicit TransportBar (StandaloneHost& host);
    ~TransportBar() override;

    // The window's keys: the space bar, the clap keys and the velocity keys.
    // False for keys the bar does not use.
    bool handleKey (const juce::KeyPress& key);
    // Lights the clap keys that are held.
    void showHeldKeys (const std::array<bool, 4>& held);

    // The clap keys of the computer keyboard, in the order of the clap types.
    static constexpr std::array<char, 4> clapKeys{'A', 'S', 'D', 'F'};

    void togglePlay();

    void paint (juce::Graphics& g) override;
    void resized() override;

private:
    class PlayButton;
    class TapButton;
    class SignatureBox;
    class FollowSwitch;
    class ClapKey;

    void timerCallback() override;
    void tap();
    void setTempo (double bpm);
    void changeVelocity (int delta);

    StandaloneHost& host;
    std::unique_ptr<PlayButton> play;
    NumberBox tempo{20.0, 300.0, 1.0, 1};
    std::unique_ptr<TapButton> tapButton;
    std::unique_ptr<SignatureBox> signature;
    std::unique_ptr<FollowSwitch> follow;
    std::array<std::unique_ptr<ClapKey>, 4> keys;
    NumberBox velocity{1.0, 127.0, 1.0, 0};

    juce::Rectangle<int> positionArea, statusArea;
    juce::String positionText{"1 . 1"};
    juce::String status;
    int statusCountdown = 0;
    std::vector<double> taps;
};
} // namespace ostinel::standalone
