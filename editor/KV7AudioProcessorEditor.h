#pragma once

#include "editor/GUIComponent.h"
#include "prefs/Preferences.h"

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_opengl/juce_opengl.h>

class KV7AudioProcessor;

// The plug-in window: the panel inside one container whose transform scales
// it to the window size chosen in the menu (shared by every open editor
// through the preferences). Painted through OpenGL where that is known to
// work, otherwise through the framework's normal renderer.
class KV7AudioProcessorEditor : public juce::AudioProcessorEditor, private Preferences::Listener
{
public:
    KV7AudioProcessorEditor (KV7AudioProcessor& processor, juce::AudioProcessorValueTreeState& parameters);
    ~KV7AudioProcessorEditor() override;

    // Whether new editors attach an OpenGL context. Off on Linux, where the
    // plug-in often runs on displays without hardware rendering (remote, or
    // software-only virtual servers) and an attached context can leave the
    // window black; on elsewhere.
    static bool openGLByDefault();
    // Tests and tools choose; returns the previous choice.
    static bool setUseOpenGL (bool use);
    bool isUsingOpenGL() const { return openGLContext.isAttached(); }

    GUIComponent& getGUI() { return gui; }
    juce::Component& getContent() { return content; }
    // The scale content is drawn at now.
    float currentScale() const;

    void paint (juce::Graphics& g) override;
    void resized() override {}

    void applyScalePreference (const Preferences& store);

private:
    void preferencesChanged (Preferences& changed) override { applyScalePreference (changed); }
    void updateEditorSize();

    juce::SharedResourcePointer<Preferences> preferences;
    juce::Component content;
    GUIComponent gui;
    juce::OpenGLContext openGLContext;
};
