/*
 * Builds the scaled plug-in window: the panel sits in one container whose transform sets the
 * scale, and the editor sizes itself to the transformed container. The scale comes from shared
 * preferences and is applied on each change and when the window reaches the screen. If the stored
 * scale does not fit the screen, the largest smaller menu scale that fits is used. A stand-alone
 * window is then pulled back onto its display.
 */
#include "editor/KV7AudioProcessorEditor.h"

#include "core/KV7AudioProcessor.h"
#include "editor/EditorColours.h"
#include "editor/PanelLayout.h"
#include "editor/UnderWine.h"

#include <atomic>
#include <cmath>

namespace
{
std::atomic<bool>& useOpenGL()
{
    // A function-local static, set up once on first use, so the platform check runs once per
    // process; it is atomic so the choice can be switched from any thread.
    static std::atomic<bool> use{KV7AudioProcessorEditor::openGLByDefault()};
    return use;
}
} // namespace

bool KV7AudioProcessorEditor::openGLByDefault()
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

bool KV7AudioProcessorEditor::setUseOpenGL (bool use) { return useOpenGL().exchange (use); }

KV7AudioProcessorEditor::KV7AudioProcessorEditor (KV7AudioProcessor& owner,
                                                  juce::AudioProcessorValueTreeState& parameters)
    : juce::AudioProcessorEditor (owner)
    , gui (owner, parameters)
{
    // The choice is read only here, so changing it affects only editors built afterwards.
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
    // The square root of the determinant gives the uniform scale: a scale of 1.5 has determinant
    // 2.25, and its root is 1.5.
    return std::sqrt (std::abs (t.mat00 * t.mat11 - t.mat01 * t.mat10));
}

void KV7AudioProcessorEditor::applyScalePreference (const Preferences& prefs)
{
    const auto s = fittingScale (prefs.getScale());
    // Within 0.01 of the current scale nothing is redone, so repeated notifications do not resize
    // the window.
    if (std::abs (currentScale() - s) <= 0.01f)
        return;

    content.setTransform (juce::AffineTransform::scale (s));
    updateEditorSize();
    keepStandaloneWindowOnScreen();
}

void KV7AudioProcessorEditor::parentHierarchyChanged()
{
    // Only once on a screen: while a window is taken apart nothing changes.
    if (getTopLevelComponent()->isOnDesktop())
        applyScalePreference (*preferences);
}

std::optional<juce::Rectangle<int>> KV7AudioProcessorEditor::roomOnScreen() const
{
    const auto& displays = juce::Desktop::getInstance().getDisplays();
    auto* top = getTopLevelComponent();
    const bool placed = top->isOnDesktop();
    // Before the window is on screen, the primary display is measured instead.
    const auto* display = placed ? displays.getDisplayForRect (top->getScreenBounds()) : displays.getPrimaryDisplay();
    if (display == nullptr)
        return std::nullopt;

    // What the window adds around the editor: a stand-alone window's title
    // bar and border, and any frame the window manager draws. A host's
    // window, embedding the editor, adds nothing known here.
    juce::BorderSize<int> around;
    if (placed)
    {
        if (auto* window = dynamic_cast<juce::ResizableWindow*> (top))
            around = window->getContentComponentBorder();
        if (auto* peer = top->getPeer())
            if (const auto frame = peer->getFrameSizeIfPresent())
                around = around.addedTo (*frame);
    }
    return around.subtractedFrom (display->userArea);
}

bool KV7AudioProcessorEditor::scaleFits (float scale) const
{
    const auto room = roomOnScreen();
    if (!room.has_value())
        return true;
    const auto size = juce::Rectangle<float> (static_cast<float> (ostinel::layout::panelWidth) * scale,
                                              static_cast<float> (ostinel::layout::panelHeight) * scale)
                          .getSmallestIntegerContainer();
    // At 1.25 the 800 × 650 panel needs 1000 × 813 (812.5 rounded up), which must fit the room
    // left inside the window's frame.
    return size.getWidth() <= room->getWidth() && size.getHeight() <= room->getHeight();
}

float KV7AudioProcessorEditor::fittingScale (float stored) const
{
    if (scaleFits (stored))
        return stored;
    // The loop keeps the last fitting scale, which is the largest because the menu is ascending;
    // if none fits, the smallest menu scale is used anyway.
    float best = GUIComponent::menuScales[0];
    for (const auto scale : GUIComponent::menuScales)
        if (scale < stored && scaleFits (scale))
            best = scale;
    return best;
}

void KV7AudioProcessorEditor::keepStandaloneWindowOnScreen()
{
    if (!juce::JUCEApplicationBase::isStandaloneApp())
        return;
    auto* window = dynamic_cast<juce::ResizableWindow*> (getTopLevelComponent());
    if (window == nullptr || !window->isOnDesktop())
        return;
    const auto* display = juce::Desktop::getInstance().getDisplays().getDisplayForRect (window->getScreenBounds());
    if (display == nullptr)
        return;
    // Moves the window only when part of it lies outside the display's usable area.
    const auto inside = window->getBounds().constrainedWithin (display->userArea);
    if (inside != window->getBounds())
        window->setBounds (inside);
}

void KV7AudioProcessorEditor::updateEditorSize()
{
    const auto area = content.getLocalBounds().toFloat().transformedBy (content.getTransform());
    const auto whole = area.getSmallestIntegerContainer();
    // Sized to the right and bottom edges, so the editor covers the scaled panel from its origin:
    // 1000 × 813 at 1.25.
    setSize (whole.getRight(), whole.getBottom());
}
