#include "editor/ClappersComponent.h"

#include "editor/ArtworkImages.h"
#include "editor/EditorImages.h"

namespace ring = ostinel::layout::clappers;

ClappersComponent::ClappersComponent (juce::RangedAudioParameter& clappers)
{
    const auto place = ostinel::layout::get (ostinel::layout::Control::clappers);
    setSize (place.bounds.width, place.bounds.height);

    // No value popup, and a shorter travel than the panel's other knobs.
    knob = std::make_unique<FilmStripKnob> (EditorImages::get (place.image), ostinel::artwork::frameCount (place.image),
                                            clappers);
    knob->setDragPixels (ring::knobDragPixels);
    knob->setBounds (ring::knob.x, ring::knob.y, ring::knob.width, ring::knob.height);
    addAndMakeVisible (*knob);

    // Added after the knob, so the targets lie above it where they overlap.
    for (size_t i = 0; i < targets.size(); ++i)
    {
        const auto value = static_cast<float> (i) / static_cast<float> (targets.size() - 1);
        targets[i] = std::make_unique<HiddenButton> (clappers, value);
        const auto centre = ring::targetCentres[i];
        targets[i]->setBounds (centre.x - ring::targetSize / 2, centre.y - ring::targetSize / 2, ring::targetSize,
                               ring::targetSize);
        addAndMakeVisible (*targets[i]);
    }
}
