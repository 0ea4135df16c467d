#pragma once

// The colours of the instrument's face. One accent colour, the display
// orange; everything else is warm charcoal, cream and grey.

#include <juce_graphics/juce_graphics.h>

namespace ostinel::artwork::palette
{
inline const juce::Colour accent{0xffe08533};
inline const juce::Colour accentHot{0xffffc27a}; // the centre of a glowing light

inline const juce::Colour plateTop{0xff35302c};
inline const juce::Colour plateBottom{0xff25211e};
inline const juce::Colour well{0xff1d1a18}; // recessed section panels
inline const juce::Colour screen{0xff0f0b08};

inline const juce::Colour label{0xffece3d3};     // control names, section titles
inline const juce::Colour labelDim{0xffa39a8e};  // scale ends, switch positions
inline const juce::Colour tick{0xff8a8177};      // scale marks
inline const juce::Colour highlight{0xffffffff}; // used with low alpha
inline const juce::Colour shadow{0xff000000};    // used with alpha

inline const juce::Colour knobLight{0xff403a36};
inline const juce::Colour knobDark{0xff141210};
inline const juce::Colour metalLight{0xffc9c3ba};
inline const juce::Colour metalDark{0xff6f6962};
} // namespace ostinel::artwork::palette
