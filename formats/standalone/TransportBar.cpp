#include "formats/standalone/TransportBar.h"

#include "formats/standalone/StandaloneHost.h"
#include "formats/standalone/StandaloneLook.h"
#include "ground/ClapNotes.h"

#include <cmath>

namespace ostinel::standalone
{
namespace
{
constexpr int captionY = 5;
constexpr int captionHeight = 10;
constexpr int controlY = 17;
constexpr int controlHeight = 24;
constexpr int statusY = 43;
// The room the key hints take at the right of the status line.
constexpr int hintsWidth = 290;

// Taps further apart than this start a new count.
constexpr double tapResetSeconds = 2.0;
constexpr size_t tapsAveraged = 4;

struct Signature
{
    int numerator, denominator;
};
constexpr std::array<Signature, 8> signatures{{{2, 4}, {3, 4}, {4, 4}, {5, 4}, {6, 8}, {7, 8}, {9, 8}, {12, 8}}};

// A raised key or button face.
void drawFace (juce::Graphics& g, juce::Rectangle<float> area, bool down, bool lit)
{
    g.setColour (look::edge);
    g.fillRoundedRectangle (area, 3.0f);
    const auto face = area.reduced (1.0f);
    auto top = look::keyFace.brighter (down ? 0.0f : 0.12f);
    auto bottom = look::keyFace.darker (down ? 0.1f : 0.35f);
    if (lit)
    {
        top = top.interpolatedWith (look::displayText, 0.35f);
        bottom = bottom.interpolatedWith (look::displayText, 0.25f);
    }
    g.setGradientFill (juce::ColourGradient (top, 0.0f, face.getY(), bottom, 0.0f, face.getBottom(), false));
    g.fillRoundedRectangle (face, 2.5f);
    g.setColour (look::highlight.withMultipliedAlpha (down ? 0.3f : 1.0f));
    g.drawHorizontalLine (static_cast<int> (face.getY()) + 1, face.getX() + 2.0f, face.getRight() - 2.0f);
}
} // namespace

//==============================================================================
class TransportBar::PlayButton : public juce::Button
{
public:
    PlayButton()
        : juce::Button ("Play")
    {
        setWantsKeyboardFocus (false);
    }
    bool playing = false;

    void paintButton (juce::Graphics& g, bool over, bool down) override
    {
        const auto area = getLocalBounds().toFloat();
        drawFace (g, area, down, playing);
        const auto icon = area.withSizeKeepingCentre (area.getHeight() * 0.42f, area.getHeight() * 0.42f);
        g.setColour (playing ? look::displayText.brighter (0.3f)
                             : (over ? look::keyText : look::keyText.darker (0.2f)));
        if (playing)
            g.fillRect (icon.reduced (icon.getWidth() * 0.06f));
        else
        {
            juce::Path triangle;
            triangle.addTriangle (icon.getX(), icon.getY(), icon.getRight(), icon.getCentreY(), icon.getX(),
                                  icon.getBottom());
            g.fillPath (triangle);
        }
    }
};

class TransportBar::TapButton : public juce::Button
{
public:
    TapButton()
        : juce::Button ("Tap")
    {
        setWantsKeyboardFocus (false);
    }
    void paintButton (juce::Graphics& g, bool over, bool down) override
    {
        drawFace (g, getLocalBounds().toFloat(), down, false);
        g.setColour (over ? look::keyText : look::keyText.darker (0.2f));
        g.setFont (look::valueFont (static_cast<float> (getHeight()) * 0.42f));
        g.drawText ("TAP", getLocalBounds(), juce::Justification::centred, false);
    }
};

class TransportBar::SignatureBox : public juce::Component, public juce::SettableTooltipClient
{
public:
    std::function<void (int, int)> onChange;
    int numerator = 4, denominator = 4;

    void paint (juce::Graphics& g) override
    {
        look::drawDisplay (g, getLocalBounds().toFloat());
        g.setColour (look::displayText);
        g.setFont (look::valueFont (static_cast<float> (getHeight()) * 0.62f));
        g.drawText (juce::String (numerator) + "/" + juce::String (denominator), getLocalBounds().withTrimmedRight (8),
                    juce::Justification::centred, false);
        juce::Path arrow;
        const auto x = static_cast<float> (getWidth() - 10);
        const auto y = static_cast<float> (getHeight()) * 0.5f;
        arrow.addTriangle (x, y - 2.0f, x + 6.0f, y - 2.0f, x + 3.0f, y + 2.5f);
        g.setColour (look::caption);
        g.fillPath (arrow);
    }

    void mouseDown (const juce::MouseEvent&) override
    {
        juce::PopupMenu menu;
        for (size_t i = 0; i < signatures.size(); ++i)
        {
            const auto s = signatures[i];
            menu.addItem (static_cast<int> (i) + 1, juce::String (s.numerator) + "/" + juce::String (s.denominator),
                          true, s.numerator == numerator && s.denominator == denominator);
        }
        menu.showMenuAsync (juce::PopupMenu::Options().withTargetComponent (this),
                            [safe = juce::Component::SafePointer<SignatureBox> (this)] (int chosen)
                            {
                                if (safe == nullptr || chosen < 1)
                                    return;
                                const auto s = signatures[static_cast<size_t> (chosen - 1)];
                                safe->numerator = s.numerator;
                                safe->denominator = s.denominator;
                                safe->repaint();
                                if (safe->onChange)
                                    safe->onChange (s.numerator, s.denominator);
                            });
    }
};

class TransportBar::FollowSwitch : public juce::Button
{
public:
    FollowSwitch()
        : juce::Button ("Follow JACK")
    {
        setClickingTogglesState (true);
        setWantsKeyboardFocus (false);
    }
    bool led = false; // the JACK transport leads right now

    void paintButton (juce::Graphics& g, bool over, bool down) override
    {
        const auto area = getLocalBounds().toFloat();
        drawFace (g, area, down, false);
        const auto light = juce::Rectangle<float> (8.0f, 8.0f).withCentre ({area.getX() + 11.0f, area.getCentreY()});
        const bool on = getToggleState() && isEnabled();
        g.setColour (look::edge);
        g.fillEllipse (light.expanded (1.0f));
        g.setColour (on ? (led ? look::displayText.brighter (0.4f) : look::displayText.darker (0.3f))
                        : look::keyFace.darker (0.5f));
        g.fillEllipse (light);
        g.setColour (isEnabled() ? (over ? look::keyText : look::keyText.darker (0.2f)) : look::dimText);
        g.setFont (look::valueFont (static_cast<float> (getHeight()) * 0.42f));
        g.drawText ("JACK", area.withTrimmedLeft (20.0f).toNearestInt(), juce::Justification::centred, false);
    }
};

class TransportBar::ClapKey : public juce::Component, public juce::SettableTooltipClient
{
public:
    ClapKey (char letterIn, juce::String nameIn)
        : letter (letterIn)
        , name (std::move (nameIn))
    {
    }
    std::function<void()> onPress;
    bool held = false;

    void paint (juce::Graphics& g) override
    {
        const auto area = getLocalBounds().toFloat();
        drawFace (g, area, held || pressed, held || pressed);
        auto text = getLocalBounds().reduced (3, 1);
        g.setColour (look::keyText);
        g.setFont (look::valueFont (static_cast<float> (getHeight()) * 0.46f));
        g.drawText (juce::String::charToString (static_cast<juce::juce_wchar> (letter)), text.removeFromLeft (12),
                    juce::Justification::centred, false);
        g.setColour (held || pressed ? look::keyText : look::caption);
        g.setFont (look::captionFont().withHeight (static_cast<float> (getHeight()) * 0.36f));
        g.drawText (name.toUpperCase(), text, juce::Justification::centred, false);
    }
    void mouseDown (const juce::MouseEvent&) override
    {
        pressed = true;
        repaint();
        if (onPress)
            onPress();
    }
    void mouseUp (const juce::MouseEvent&) override
    {
        pressed = false;
        repaint();
    }

private:
    const char letter;
    const juce::String name;
    bool pressed = false;
};

//==============================================================================
TransportBar::TransportBar (StandaloneHost& hostIn)
    : host (hostIn)
    , play (std::make_unique<PlayButton>())
    , tapButton (std::make_unique<TapButton>())
    , signature (std::make_unique<SignatureBox>())
    , follow (std::make_unique<FollowSwitch>())
{
    auto& transport = host.getTransport();
    play->setTooltip ("Play or stop the rhythm (space bar)");
    play->onClick = [this] { togglePlay(); };
    addAndMakeVisible (*play);

    tempo.setValue (transport.getTempo());
    tempo.setTooltip ("Tempo in beats per minute: drag, turn the wheel, or double-click to type");
    tempo.onChange = [this] (double bpm) { setTempo (bpm); };
    addAndMakeVisible (tempo);

    tapButton->setTooltip ("Tap the tempo: click on each beat");
    tapButton->onClick = [this] { tap(); };
    addAndMakeVisible (*tapButton);

    signature->numerator = transport.getNumerator();
    signature->denominator = transport.getDenominator();
    signature->setTooltip ("Time signature");
    signature->onChange = [this] (int numerator, int denominator)
    {
        host.getTransport().setTimeSignature (numerator, denominator);
        host.transportSettingsChanged();
    };
    addAndMakeVisible (*signature);

    follow->setToggleState (transport.isFollowingJack(), juce::dontSendNotification);
    follow->setTooltip ("While another JACK program leads a rolling transport, follow its tempo and place");
    follow->onClick = [this]
    {
        host.getTransport().setFollowingJack (follow->getToggleState());
        host.transportSettingsChanged();
    };
    // JACK runs on Linux only: elsewhere there is nothing to follow.
#if JUCE_LINUX || JUCE_BSD
    addAndMakeVisible (*follow);
#else
    addChildComponent (*follow);
#endif

    for (size_t type = 0; type < keys.size(); ++type)
    {
        keys[type] = std::make_unique<ClapKey> (clapKeys[type], clapTypeNames[type]);
        keys[type]->setTooltip (juce::String ("Plays the ") + clapTypeNames[type] + " clap (key " + clapKeys[type] +
                                ")");
        keys[type]->onPress = [this, type] { host.playNote (clapNotes[type], host.getKeyboardVelocity()); };
        addAndMakeVisible (*keys[type]);
    }

    velocity.setValue (host.getKeyboardVelocity());
    velocity.setTooltip ("The velocity the clap keys play with (Z softer, X harder)");
    velocity.onChange = [this] (double v) { host.setKeyboardVelocity (juce::roundToInt (v)); };
    addAndMakeVisible (velocity);

    setSize (width, height);
    timerCallback();
    startTimerHz (30);
}

TransportBar::~TransportBar() { stopTimer(); }

void TransportBar::togglePlay()
{
    auto& transport = host.getTransport();
    transport.setPlaying (!transport.isPlaying());
    timerCallback();
}

void TransportBar::setTempo (double bpm)
{
    host.getTransport().setTempo (bpm);
    tempo.setValue (host.getTransport().getTempo());
    host.transportSettingsChanged();
}

void TransportBar::tap()
{
    const double now = juce::Time::getMillisecondCounterHiRes() / 1000.0;
    if (!taps.empty() && now - taps.back() > tapResetSeconds)
        taps.clear();
    taps.push_back (now);
    if (taps.size() > tapsAveraged + 1)
        taps.erase (taps.begin());
    if (taps.size() >= 2)
        setTempo (std::round (600.0 * static_cast<double> (taps.size() - 1) / (taps.back() - taps.front())) / 10.0);
}

void TransportBar::changeVelocity (int delta)
{
    host.setKeyboardVelocity (host.getKeyboardVelocity() + delta);
    velocity.setValue (host.getKeyboardVelocity());
}

bool TransportBar::handleKey (const juce::KeyPress& key)
{
    if (key == juce::KeyPress::spaceKey)
    {
        togglePlay();
        return true;
    }
    const auto character = juce::CharacterFunctions::toUpperCase (key.getTextCharacter());
    if (character == 'Z' || character == 'X')
    {
        changeVelocity (character == 'Z' ? -10 : 10);
        return true;
    }
    return false;
}

void TransportBar::showHeldKeys (const std::array<bool, 4>& held)
{
    for (size_t type = 0; type < keys.size(); ++type)
        if (keys[type]->held != held[type])
        {
            keys[type]->held = held[type];
            keys[type]->repaint();
        }
}

void TransportBar::timerCallback()
{
    auto& transport = host.getTransport();
    const auto shown = transport.shown();
    const bool playing = transport.isLedByJack() || transport.isPlaying();
    if (play->playing != playing)
    {
        play->playing = playing;
        play->repaint();
    }
    auto text = juce::String (shown.bar) + " . " + juce::String (shown.beat);
    if (!playing && !shown.playing)
        text = "1 . 1";
    if (text != positionText)
    {
        positionText = text;
        repaint (positionArea);
    }
    if (transport.isLedByJack())
    {
        tempo.setValue (shown.bpm);
        if (signature->numerator != shown.numerator || signature->denominator != shown.denominator)
        {
            signature->numerator = shown.numerator;
            signature->denominator = shown.denominator;
            signature->repaint();
        }
    }
    const bool onJack = host.isOnJack();
    if (follow->isEnabled() != onJack)
        follow->setEnabled (onJack);
    if (follow->led != transport.isLedByJack())
    {
        follow->led = transport.isLedByJack();
        follow->repaint();
    }

    // The device's line changes rarely: read a few times a second.
    if (--statusCountdown <= 0)
    {
        statusCountdown = 10;
        if (const auto line = host.describeDevice(); line != status)
        {
            status = line;
            repaint (statusArea);
        }
    }
}

void TransportBar::paint (juce::Graphics& g)
{
    const auto area = getLocalBounds().toFloat();
    g.setGradientFill (juce::ColourGradient (look::barTop, 0.0f, 0.0f, look::barBottom, 0.0f, area.getBottom(), false));
    g.fillRect (area);
    g.setColour (look::highlight);
    g.drawHorizontalLine (0, 0.0f, area.getRight());
    g.setColour (look::edge);
    g.drawHorizontalLine (getHeight() - 1, 0.0f, area.getRight());
    g.setColour (look::edge.withAlpha (0.6f));
    g.drawHorizontalLine (statusY - 1, 8.0f, area.getRight() - 8.0f);

    const auto captionAbove = [&] (juce::Rectangle<int> control, const juce::String& text, int widthOverride = 0)
    {
        g.setColour (look::caption);
        g.setFont (look::captionFont());
        g.drawText (text, control.getX(), captionY, widthOverride > 0 ? widthOverride : control.getWidth(),
                    captionHeight, juce::Justification::centredLeft, false);
    };
    captionAbove (play->getBounds(), "PLAY");
    captionAbove (positionArea, "BAR . BEAT");
    captionAbove (tempo.getBounds(), "TEMPO", tapButton->getRight() - tempo.getX());
    captionAbove (signature->getBounds(), "METER");
    if (follow->isVisible())
        captionAbove (follow->getBounds(), "FOLLOW");
    captionAbove (keys[0]->getBounds(), "CLAP KEYS", keys[3]->getRight() - keys[0]->getX());
    captionAbove (velocity.getBounds(), "VELOCITY", 60);

    look::drawDisplay (g, positionArea.toFloat());
    g.setColour (look::displayText);
    g.setFont (look::valueFont (controlHeight * 0.62f));
    g.drawText (positionText, positionArea, juce::Justification::centred, false);

    // A missing device takes the whole line; otherwise the keys this window
    // answers to stand at its right.
    const bool problem = status.startsWith ("No audio") || status.startsWith ("Waiting");
    if (!problem)
    {
        g.setColour (look::dimText);
        g.setFont (look::captionFont());
        g.drawText (juce::CharPointer_UTF8 ("SPACE PLAY / STOP   \xc2\xb7   A S D F CLAPS   \xc2\xb7   Z / X VELOCITY"),
                    statusArea, juce::Justification::centredRight, false);
    }
    g.setColour (problem ? look::displayText : look::caption);
    g.setFont (EditorFonts::plain ("Helvetica", 10.5f));
    g.drawText (status, problem ? statusArea : statusArea.withTrimmedRight (hintsWidth),
                juce::Justification::centredLeft, true);
}

void TransportBar::resized()
{
    int x = 12;
    const auto place = [&] (int w, int gap)
    {
        const juce::Rectangle<int> r (x, controlY, w, controlHeight);
        x += w + gap;
        return r;
    };
    play->setBounds (place (38, 10));
    positionArea = place (70, 10);
    tempo.setBounds (place (58, 4));
    tapButton->setBounds (place (38, 10));
    signature->setBounds (place (52, 10));
    follow->setBounds (place (62, 16));
    for (auto& key : keys)
        key->setBounds (place (62, 4));
    x += 6;
    velocity.setBounds (place (44, 0));
    statusArea = {12, statusY, width - 24, height - statusY - 1};
}
} // namespace ostinel::standalone
