#pragma once

#include "plugin/OstinelProcessor.h"
#include "prefs/Preferences.h"

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

namespace editortest
{
// A stand-in film strip with the real frame layout: every frame is filled
// with frameColour (frame) and shows a knob-like dial turned with the frame.
juce::Image makeFilmStrip (int frameWidth, int frameHeight, int frameCount);
juce::Colour frameColour (int frame);

// The frame a component shows, read back from its painted top-left pixel.
int shownFrame (juce::Component& component);

// A mouse event from the desktop's main mouse source, as the framework
// would deliver it to the component.
juce::MouseEvent mouseEvent (juce::Component& component, juce::Point<float> position);

// A mouse event at a screen position as the window system delivers it to the
// window's peer, without running the message loop (which would deliver the
// real pointer's state instead).
void sendToWindow (juce::Component& window, juce::Point<int> screenPosition, juce::ModifierKeys modifiers);

// Sets the framework's current modifier keys for the lifetime of the object.
class ScopedModifiers
{
public:
    explicit ScopedModifiers (juce::ModifierKeys modifiers);
    ~ScopedModifiers();

private:
    juce::ModifierKeys previous;
};

// Counts the change gestures and value changes of one parameter.
class GestureCounter : private juce::AudioProcessorParameter::Listener
{
public:
    explicit GestureCounter (juce::AudioProcessorParameter& parameter);
    ~GestureCounter() override;

    int begins = 0;
    int ends = 0;
    int changes = 0;
    // Gestures open right now (begins − ends); a change outside one counts.
    int open = 0;
    int changesOutsideGestures = 0;

private:
    void parameterValueChanged (int, float) override;
    void parameterGestureChanged (int, bool starting) override;

    juce::AudioProcessorParameter& parameter;
};

// Points the shared preferences at a temporary folder for the lifetime of
// the object (and back to the user's file afterwards).
class ScopedTemporaryPreferences
{
public:
    ScopedTemporaryPreferences();
    ~ScopedTemporaryPreferences();

    Preferences& get() { return **preferences; }

private:
    juce::File folder;
    std::unique_ptr<juce::SharedResourcePointer<Preferences>> preferences;
};

// True when an X display is there, so windows, the pointer and real mouse
// events can be used.
bool displayAvailable();

// A processor whose parameter tree the controls bind to.
struct ProcessorRig
{
    OstinelProcessor processor;
    juce::AudioProcessorValueTreeState& tree = processor.getParameterTree();

    juce::RangedAudioParameter& parameter (const char* id) { return *tree.getParameter (id); }
    // Sets a plain (unnormalised) value the way a host does.
    void setPlain (const char* id, float plain);
    float plain (const char* id) { return parameter (id).convertFrom0to1 (parameter (id).getValue()); }
};
} // namespace editortest
