#pragma once

// Included ahead of the framework's juce_graphics.cpp in the Windows build.
//
// The framework's JPEG loader includes <jpeglib.h> inside its own namespace
// and then names jpeglibNamespace::boolean, which the framework's bundled
// copy of the library declares there. Debian's framework uses the system's
// libjpeg instead, and its Windows jconfig.h leaves boolean to <rpcndr.h>
// (unsigned char, at global scope) once windows.h has been read, as it has
// in that file. The same type is declared here where the loader looks for it;
// it is the type the library itself is built with on Windows.
namespace juce::jpeglibNamespace
{
typedef unsigned char boolean;
}
