/*
 * Hosts the main panel inside one content component whose affine transform carries the window
 * scale, and sizes the editor to the transformed panel. The scale comes from shared preferences.
 * applyScalePreference reduces it to a scale that fits the screen, sets the transform, resizes the
 * editor and, in the Standalone, pulls the window back on screen. It runs at construction, on each
 * preference change, and whenever the editor joins a window on the desktop. Whether an OpenGL
 * context is attached depends on one process-wide flag, read at construction.
 */
#include "editor/OstinelEditor.h"

#include "editor/EditorColours.h"
#include "editor/PanelLayout.h"
#include "editor/UnderWine.h"
#include "plugin/OstinelProcessor.h"

#include <atomic>
#include <cmath>

namespace
{
std::atomic<bool>& useOpenGL()
{
    // Initialised once, from the platform default on first use, and shared by every editor in the
    // process.
    static std::atomic<bool> use{OstinelEditor::openGLByDefault()};
    return use;
}
} // namespace

bool OstinelEditor::openGLByDefault()
{
#if JUCE_LINUX || JUCE_BSD
    return false;
#elif JUCE_WINDOWS
    // Under Wine the context draws its frames but they never reach the
    // window, which stays black.
    return !UnderWine::detected();
#else
    return true;
#endif
}

// Affects only editors built afterwards, because the flag is read only in the constructor.
bool OstinelEditor::setUseOpenGL (bool use) { return useOpenGL().exchange (use); }

OstinelEditor::OstinelEditor (OstinelProcessor& owner, juce::AudioProcessorValueTreeState& parameters)
    : juce::AudioProcessorEditor (owner)
    , gui (owner, parameters)
{
    if (useOpenGL().load())
        openGLContext.attachTo (*this);

    addAndMakeVisible (content);
    content.addAndMakeVisible (gui);
    content.setSize (ostinel::layout::panelWidth, ostinel::layout::panelHeight);
    gui.setTopLeftPosition (0, 0);

    // The editor is first sized to the unscaled panel; the preference then rescales it only if the
    // fitted scale differs.
    updateEditorSize();
    preferences->addListener (this);
    applyScalePreference (*preferences);
}

OstinelEditor::~OstinelEditor()
{
    // The context is detached first, while the editor is still whole.
    openGLContext.detach();
    preferences->removeListener (this);
}

void OstinelEditor::paint (juce::Graphics& g) { g.fillAll (EditorColours::black); }

float OstinelEditor::currentScale() const
{
    const auto t = content.getTransform();
    // Takes the square root of the magnitude of the determinant: for a uniform scale of 1.5 it is
    // √(1.5·1.5 − 0) = 1.5.
    return std::sqrt (std::abs (t.mat00 * t.mat11 - t.mat01 * t.mat10));
}

void OstinelEditor::applyScalePreference (const Preferences& prefs)
{
    const auto s = fittingScale (prefs.getScale());
    // A difference within 0.01 leaves the transform and the window untouched, so repeated calls
    // change nothing.
    if (std::abs (currentScale() - s) <= 0.01f)
        return;

    content.setTransform (juce::AffineTransform::scale (s));
    updateEditorSize();
    keepStandaloneWindowOnScreen();
}

void OstinelEditor::parentHierarchyChanged()
{
    // Only once on a screen: while a window is taken apart nothing changes.
    if (getTopLevelComponent()->isOnDesktop())
        applyScalePreference (*preferences);
}

std::optional<juce::Rectangle<int>> OstinelEditor::roomOnScreen() const
{
    const auto& displays = juce::Desktop::getInstance().getDisplays();
    auto* top = getTopLevelComponent();
    const bool placed = top->isOnDesktop();
    // Before the window is on the desktop, the primary display is used.
    const auto* display = placed ? displays.getDisplayForRect (top->getScreenBounds()) : displays.getPrimaryDisplay();
    if (display == nullptr)
        return std::nullopt;

    // What the window adds around the editor: a stand-alone window's title
    // bar, border and anything it shows beside the editor, and any frame the
    // window manager draws. A host's window, embedding the editor, adds
    // nothing known here.
    juce::BorderSize<int> around;
    if (placed)
    {
        const auto inWindow = top->getLocalArea (this, getLocalBounds());
        // BorderSize takes top, left, bottom and right: an editor at (0, 30) in a window that
        // shows 20 pixels below it gives top 30, left 0 and bottom 20.
        around = {inWindow.getY(), inWindow.getX(), juce::jmax (0, top->getHeight() - inWindow.getBottom()),
                  juce::jmax (0, top->getWidth() - inWindow.getRight())};
        if (auto* peer = top->getPeer())
            if (const auto frame = peer->getFrameSizeIfPresent())
                around = around.addedTo (*frame);
    }
    return around.subtractedFrom (display->userArea);
}

bool OstinelEditor::scaleFits (float scale) const
{
    const auto room = roomOnScreen();
    if (!room.has_value())
        return true;
    // The size is rounded up: at 1.25 the panel is 1000 × 812.5, so it needs 1000 × 813.
    const auto size = juce::Rectangle<float> (static_cast<float> (ostinel::layout::panelWidth) * scale,
                                              static_cast<float> (ostinel::layout::panelHeight) * scale)
                          .getSmallestIntegerContainer();
    return size.getWidth() <= room->getWidth() && size.getHeight() <= room->getHeight();
}

float OstinelEditor::fittingScale (float stored) const
{
    if (scaleFits (stored))
        return stored;
    // menuScales ascends, so the last fitting scale below the stored one is the largest. For
    // example, with stored 2.0 and 1400 × 1000 of room, 1.5 needs 1200 × 975 and fits, while 1.75
    // needs 1400 × 1138 and is too tall. If no scale fits, the smallest stays.
    float best = MainPanel::menuScales[0];
    for (const auto scale : MainPanel::menuScales)
        if (scale < stored && scaleFits (scale))
            best = scale;
    return best;
}

void OstinelEditor::keepStandaloneWindowOnScreen()
{
    if (!juce::JUCEApplicationBase::isStandaloneApp())
        return;
    auto* window = dynamic_cast<juce::ResizableWindow*> (getTopLevelComponent());
    if (window == nullptr || !window->isOnDesktop())
        return;
    const auto* display = juce::Desktop::getInstance().getDisplays().getDisplayForRect (window->getScreenBounds());
    if (display == nullptr)
        return;
    // constrainedWithin moves the window inside the screen's work area and shrinks it only where
    // it is larger than that area.
    const auto inside = window->getBounds().constrainedWithin (display->userArea);
    if (inside != window->getBounds())
        window->setBounds (inside);
}

void OstinelEditor::updateEditorSize()
{
    // The editor spans from its origin to the far corner of the transformed panel, rounded up: at
    // 0.75 that is 600 × 488.
    const auto area = content.getLocalBounds().toFloat().transformedBy (content.getTransform());
    const auto whole = area.getSmallestIntegerContainer();
    setSize (whole.getRight(), whole.getBottom());
}
