#pragma once

// Listener interfaces through which the engine settings talk to the editor.

class ClapperStateListener
{
public:
    virtual ~ClapperStateListener() = default;

    // A clapper in slot slotIndex has just become audible (message thread).
    virtual void clapperClapped (int slotIndex, int velocity) = 0;

    // The crowd layout was recomputed (audio thread: store values only).
    virtual void layoutChanged() {}
};

class DisplayModeListener
{
public:
    virtual ~DisplayModeListener() = default;

    // 0 loading, 1 ready (audio thread: store values only).
    virtual void displayModeChanged (int mode) = 0;
};

class NoteOnListener
{
public:
    virtual ~NoteOnListener() = default;

    // A trigger of this sound index started (message thread).
    virtual void noteTriggered (int soundIndex) = 0;
};
