#pragma once

#include "editor/FilmStripKnob.h"
#include "editor/HiddenButton.h"
#include "editor/PanelLayout.h"

#include <array>
#include <memory>

// The clappers knob with a ring of eight click targets above it: target i
// selects i + 1 clappers at once; a press elsewhere on the knob drags it.
// Paints nothing itself.
class ClappersComponent : public juce::Component
{
public:
    explicit ClappersComponent (juce::RangedAudioParameter& clappers);

    FilmStripKnob& getKnob() { return *knob; }
    HiddenButton& getTarget (int index) { return *targets[static_cast<size_t> (index)]; }

private:
    std::unique_ptr<FilmStripKnob> knob;
    std::array<std::unique_ptr<HiddenButton>, ostinel::layout::clappers::targetCentres.size()> targets;
};
