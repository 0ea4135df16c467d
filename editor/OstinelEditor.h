#pragma once

#include "editor/MainPanel.h"
#include "editor/PendingInputWake.h"
#include "editor/UnderWine.h"
#include "prefs/Preferences.h"

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_opengl/juce_opengl.h>

#include <optional>

class OstinelProcessor;

// The plug-in window: the panel inside one container whose transform scales
// it to the window size chosen in the menu (shared by every open editor
// through the preferences). A stored size that does not fit the screen the
// editor is on gives way to the largest menu size that does; the stored
// preference stays, for a larger screen. Painted through OpenGL where that is
// known to work, otherwise through the framework's normal renderer.
class OstinelEditor : public juce::AudioProcessorEditor, private Preferences::Listener
{
public:
    OstinelEditor (OstinelProcessor& processor, juce::AudioProcessorValueTreeState& parameters);
    ~OstinelEditor() override;

    // Whether new editors attach an OpenGL context. Off on Linux, where the
    // plug-in often runs on displays without hardware rendering (remote, or
    // software-only virtual servers) and an attached context can leave the
    // window black, and under Wine, where it does; on elsewhere.
    static bool openGLByDefault();
    // Tests and tools choose; returns the previous choice.
    static bool setUseOpenGL (bool use);
    bool isUsingOpenGL() const { return openGLContext.isAttached(); }

    MainPanel& getGUI() { return gui; }
    juce::Component& getContent() { return content; }
    // The scale content is drawn at now.
    float currentScale() const;

    void paint (juce::Graphics& g) override;
    void resized() override {}

    void applyScalePreference (const Preferences& store);

    // Whether the window at this scale fits the screen the editor is on,
    // with what the window around the editor adds (a stand-alone window's
    // title bar and border). Before the editor is in a window: the main screen.
    bool scaleFits (float scale) const;
    // The scale a stored one gives here: itself when it fits, otherwise the
    // largest menu size that fits, otherwise the smallest menu size.
    float fittingScale (float stored) const;

    // Joining a window (or a host's) may put the editor on another screen.
    void parentHierarchyChanged() override;

private:
    void preferencesChanged (Preferences& changed) override { applyScalePreference (changed); }
    void updateEditorSize();
    // The room on the editor's screen for the editor itself, or nothing when
    // no screen is known.
    std::optional<juce::Rectangle<int>> roomOnScreen() const;
    // In the stand-alone program, moves its window back inside the screen
    // after a resize (a host places its own windows).
    void keepStandaloneWindowOnScreen();

    juce::SharedResourcePointer<Preferences> preferences;
    // Shared by every open editor: one timer is enough for all windows.
    juce::SharedResourcePointer<UnderWine::RepaintPump> wineRepaints;
    juce::Component content;
    MainPanel gui;
    juce::OpenGLContext openGLContext;
    PendingInputWake inputWake{*this};
};
