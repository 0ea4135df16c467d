#include "editor/KV7AudioProcessorEditor.h"

#include "core/KV7AudioProcessor.h"
#include "editor/EditorColours.h"
#include "editor/PanelLayout.h"

#include <atomic>
#include <cmath>

namespace
{
std::atomic<bool>& useOpenGL()
{
    static std::atomic<bool> use{KV7AudioProcessorEditor::openGLByDefault()};
    return use;
}
} // namespace

bool KV7AudioProcessorEditor::openGLByDefault()
{
#if JUCE_LINUX || JUCE_BSD
    return false;
#else
    return true;
#endif
}

bool KV7AudioProcessorEditor::setUseOpenGL (bool use) { return useOpenGL().exchange (use); }

KV7AudioProcessorEditor::KV7AudioProcessorEditor (KV7AudioProcessor& owner,
                                                  juce::AudioProcessorValueTreeState& parameters)
    : juce::AudioProcessorEditor (owner)
    , gui (owner, parameters)
{
    if (useOpenGL().load())
        openGLContext.attachTo (*this);

    addAndMakeVisible (content);
    content.addAndMakeVisible (gui);
    content.setSize (ostinel::layout::panelWidth, ostinel::layout::panelHeight);
    gui.setTopLeftPosition (0, 0);

    updateEditorSize();
    preferences->addListener (this);
    applyScalePreference (*preferences);
}

KV7AudioProcessorEditor::~KV7AudioProcessorEditor()
{
    openGLContext.detach();
    preferences->removeListener (this);
}

void KV7AudioProcessorEditor::paint (juce::Graphics& g) { g.fillAll (EditorColours::black); }

float KV7AudioProcessorEditor::currentScale() const
{
    const auto t = content.getTransform();
    return std::sqrt (std::abs (t.mat00 * t.mat11 - t.mat01 * t.mat10));
}

void KV7AudioProcessorEditor::applyScalePreference (const Preferences& prefs)
{
    const auto s = prefs.getScale();
    if (std::abs (currentScale() - s) <= 0.01f)
        return;

    content.setTransform (juce::AffineTransform::scale (s));
    updateEditorSize();
}

void KV7AudioProcessorEditor::updateEditorSize()
{
    const auto area = content.getLocalBounds().toFloat().transformedBy (content.getTransform());
    const auto whole = area.getSmallestIntegerContainer();
    setSize (whole.getRight(), whole.getBottom());
}
