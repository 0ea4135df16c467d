/*
 * Shows the sound parameter as a row of four buttons, one per entry in the layout table. On each
 * refresh tick it reads the parameter's raw value and lights the matching button. A click writes
 * the parameter through ChangeGesture, and a clap flashes its sound's button.
 */
#include "editor/SoundSelector.h"

#include "editor/ChangeGesture.h"
#include "editor/EditorImages.h"
#include "editor/PanelLayout.h"
#include "ground/ParameterIDs.h"

SoundSelector::SoundSelector (juce::AudioProcessorValueTreeState& tree)
    : parameters (tree)
    , soundValue (tree.getRawParameterValue (ParamIDs::sound))
{
    for (const auto& key : ostinel::layout::sounds::buttons)
    {
        auto button =
            std::make_unique<SoundButton> (EditorImages::filmStrip (key.labelImage), EditorImages::get (key.unlitImage),
                                           EditorImages::get (key.litImage));
        button->addListener (this);
        addAndMakeVisible (*button);
        buttons.push_back (std::move (button));
    }

    // The first reading happens here, so the right button is lit before the first tick.
    timerCallback();
    startRefreshing();
}

SoundSelector::~SoundSelector() = default;

void SoundSelector::resized()
{
    for (size_t i = 0; i < buttons.size(); ++i)
        buttons[i]->setTopLeftPosition (ostinel::layout::sounds::buttons[i].x, 0);
}

void SoundSelector::select (int index)
{
    // An index outside 0–3 leaves every button unlit.
    for (int i = 0; i < numButtons; ++i)
        buttons[static_cast<size_t> (i)]->setSelected (i == index);
}

// The raw value is truncated to an index, so 2.0 selects the third button.
void SoundSelector::timerCallback() { select (static_cast<int> (soundValue->load())); }

void SoundSelector::soundButtonClicked (SoundButton* button)
{
    float v = 0.0f;
    // A Ctrl-click writes 0, the first sound. Otherwise button i writes i / 3; for example, the
    // third button (i = 2) writes 0.667.
    if (!juce::ModifierKeys::currentModifiers.isCtrlDown())
        for (int i = 0; i < numButtons; ++i)
            if (buttons[static_cast<size_t> (i)].get() == button)
                v = static_cast<float> (i) / 3.0f;

    ChangeGesture::write (*parameters.getParameter (ParamIDs::sound), v);
}

void SoundSelector::noteTriggered (int sound)
{
    // Indices outside the row are ignored.
    if (sound >= 0 && sound < numButtons)
        buttons[static_cast<size_t> (sound)]->startFlash();
}
