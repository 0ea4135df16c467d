// Minimal VST2 bank declarations for the VST3 client's VST2-replacement code.
//
// The VST3 client includes this header inside its own namespace to read and
// write the "CcnK"/"FBCh" opaque-chunk bank that wraps the plug-in state, so
// that projects saved with a VST2 build stay loadable. It only touches the
// fields below. The layout matters: the client writes the first 160 bytes of
// the struct and expects the chunk data to start right after them.
//
// Deliberately no #include: this file is included inside a namespace.
#pragma once

struct fxBank
{
    int chunkMagic; // 'CcnK'
    int byteSize;   // size of the bank after this field and chunkMagic
    int fxMagic;    // 'FBCh' for an opaque chunk
    int version;    // 1 or 2
    int fxID;       // plug-in unique ID
    int fxVersion;  // plug-in version
    int numPrograms;
    int currentProgram;
    char future[124]; // reserved, zero

    union
    {
        struct
        {
            int size;      // chunk size in bytes
            char chunk[8]; // chunk data starts here (variable length)
        } data;
    } content;
};

static_assert (sizeof (int) == 4, "fxBank fields are 32-bit");
static_assert (__builtin_offsetof(fxBank, content) == 156, "bank header layout");
