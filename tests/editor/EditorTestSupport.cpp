/*
 * Shared helpers for the editor tests, some of which change process-wide state: they paint, send
 * input to and watch parameters of editor components. makeFilmStrip draws stacked dial frames
 * whose red channel holds twice the frame index, so shownFrame can recover from one painted pixel
 * which frame a component shows. mouseEvent builds synthetic events in a component's own
 * coordinates, using the global modifier keys, which ScopedModifiers overrides for a scope.
 * GestureCounter tallies gestures and value changes of one parameter and notes writes made with no
 * gesture open. ScopedTemporaryPreferences points the shared preferences at a fresh temporary file
 * before creating them and removes that file afterwards.
 */
#include "EditorTestSupport.h"

#include "prefs/Preferences.h"

#include <cmath>

namespace editortest
{
// Red is twice the frame index, so frames 0 to 127 give distinct reds from 0 to 254.
juce::Colour frameColour (int frame) { return juce::Colour::fromRGB (static_cast<juce::uint8> (2 * frame), 60, 90); }

juce::Image makeFilmStrip (int frameWidth, int frameHeight, int frameCount)
{
    // Frames are stacked vertically, so frame k occupies rows k × frameHeight onward.
    juce::Image strip (juce::Image::ARGB, frameWidth, frameHeight * frameCount, true);
    juce::Graphics g (strip);
    for (int frame = 0; frame < frameCount; ++frame)
    {
        const auto area = juce::Rectangle<int> (0, frame * frameHeight, frameWidth, frameHeight).toFloat();
        g.setColour (frameColour (frame));
        g.fillRect (area);

        // The dial is shrunk well inside its frame, so pixel (1, 1) of each frame always shows the
        // plain frame colour.
        const auto dial = area.reduced (area.getWidth() * 0.15f)
                              .withSizeKeepingCentre (std::min (area.getWidth(), area.getHeight()) * 0.7f,
                                                      std::min (area.getWidth(), area.getHeight()) * 0.7f);
        g.setColour (juce::Colour (0xff303030));
        g.fillEllipse (dial);
        g.setColour (juce::Colour (0xffe08533));
        const float angle =
            juce::MathConstants<float>::pi *
            (-0.75f + 1.5f * static_cast<float> (frame) / static_cast<float> (std::max (1, frameCount - 1)));
        const auto centre = dial.getCentre();
        const auto tip = centre.getPointOnCircumference (dial.getWidth() * 0.45f, angle);
        g.drawLine ({centre, tip}, std::max (2.0f, dial.getWidth() * 0.06f));
    }
    return strip;
}

int shownFrame (juce::Component& component)
{
    // At least 1 × 1, so a component with no size still paints into a valid image.
    juce::Image image (juce::Image::ARGB, std::max (1, component.getWidth()), std::max (1, component.getHeight()),
                       true);
    juce::Graphics g (image);
    component.paintEntireComponent (g, true);
    const auto pixel = image.getPixelAt (1, 1);
    if (pixel.getAlpha() == 0)
        return -1;
    // Halving the red undoes frameColour: a red of 74 reads back as frame 37. A transparent pixel
    // means nothing was painted there, which is reported as −1.
    return juce::roundToInt (pixel.getRed() / 2.0f);
}

juce::MouseEvent mouseEvent (juce::Component& component, juce::Point<float> position)
{
    const auto now = juce::Time::getCurrentTime();
    // The component is both the event and the originating component, so position is in its local
    // coordinates. The same point serves as the mouse-down position, with a click count of 1.
    return {juce::Desktop::getInstance().getMainMouseSource(),
            position,
            juce::ModifierKeys::currentModifiers,
            juce::MouseInputSource::defaultPressure,
            juce::MouseInputSource::defaultOrientation,
            juce::MouseInputSource::defaultRotation,
            juce::MouseInputSource::defaultTiltX,
            juce::MouseInputSource::defaultTiltY,
            &component,
            &component,
            now,
            position,
            now,
            1,
            false};
}

ScopedModifiers::ScopedModifiers (juce::ModifierKeys modifiers)
    : previous (juce::ModifierKeys::currentModifiers)
{
    // Sets the process-wide modifier state that mouseEvent reads, until the destructor restores
    // the saved value.
    juce::ModifierKeys::currentModifiers = modifiers;
}

ScopedModifiers::~ScopedModifiers() { juce::ModifierKeys::currentModifiers = previous; }

GestureCounter::GestureCounter (juce::AudioProcessorParameter& p)
    : parameter (p)
{
    parameter.addListener (this);
}

GestureCounter::~GestureCounter() { parameter.removeListener (this); }

void GestureCounter::parameterValueChanged (int, float)
{
    ++changes;
    // Writes counted while no gesture is open are recorded as outside gestures.
    if (open == 0)
        ++changesOutsideGestures;
}

void GestureCounter::parameterGestureChanged (int, bool starting)
{
    if (starting)
    {
        ++begins;
        // open tracks how many gestures are currently unfinished.
        ++open;
    }
    else
    {
        ++ends;
        --open;
    }
}

ScopedTemporaryPreferences::ScopedTemporaryPreferences()
    : folder (juce::File::getSpecialLocation (juce::File::tempDirectory)
                  .getNonexistentChildFile ("ostinel-editor-prefs", "", false))
{
    folder.createDirectory();
    // The location is set before the shared Preferences is created, so it reads and writes only
    // this temporary file.
    Preferences::setFileLocation (folder.getChildFile ("OSL.prefs"));
    preferences = std::make_unique<juce::SharedResourcePointer<Preferences>>();
}

ScopedTemporaryPreferences::~ScopedTemporaryPreferences()
{
    // The preferences are released before the location is cleared and the folder is deleted.
    preferences.reset();
    Preferences::setFileLocation ({});
    folder.deleteRecursively();
}

bool displayAvailable()
{
    // Both a primary display and a non-empty DISPLAY environment variable are needed.
    return juce::Desktop::getInstance().getDisplays().getPrimaryDisplay() != nullptr &&
           juce::SystemStats::getEnvironmentVariable ("DISPLAY", {}).isNotEmpty();
}

void ProcessorRig::setPlain (const char* id, float plainValue)
{
    auto& p = parameter (id);
    // Converts the plain value to the parameter's 0…1 range before the notifying write.
    p.setValueNotifyingHost (p.convertTo0to1 (plainValue));
}

void sendToWindow (juce::Component& window, juce::Point<int> screenPosition, juce::ModifierKeys modifiers)
{
    // Sets the global modifiers without restoring them afterwards. The window must already have a
    // peer, and the screen position is made relative to the window's top-left corner.
    juce::ModifierKeys::currentModifiers = modifiers;
    const auto inPeer = (screenPosition - window.getScreenPosition()).toFloat();
    window.getPeer()->handleMouseEvent (juce::MouseInputSource::InputSourceType::mouse, inPeer, modifiers,
                                        juce::MouseInputSource::defaultPressure,
                                        juce::MouseInputSource::defaultOrientation, juce::Time::currentTimeMillis());
}
} // namespace editortest
