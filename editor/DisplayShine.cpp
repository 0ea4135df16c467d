#include "editor/DisplayShine.h"

#include "editor/EditorImages.h"

DisplayShine::DisplayShine()
    : shineImage (EditorImages::get ("display_shine.png"))
{
    setSize (shineImage.getWidth() / 2, shineImage.getHeight() / 2);
    setEnabled (false);
    setInterceptsMouseClicks (false, false);
}

void DisplayShine::paint (juce::Graphics& g) { g.drawImage (shineImage, getLocalBounds().toFloat()); }
