/*
 * Turns the calling thread's last system error code into readable text for error messages.
 */
#include "ground/SystemError.h"

#if JUCE_WINDOWS
#include "ground/WindowsApi.h"

juce::String lastSystemError()
{
    const auto code = GetLastError();
    wchar_t* text = nullptr;
    const auto length =
        FormatMessageW (FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                        nullptr, code, 0, reinterpret_cast<wchar_t*> (&text), 0, nullptr);
    // With FORMAT_MESSAGE_ALLOCATE_BUFFER the system allocates the buffer into `text`. When no
    // message is found, the numeric code is used instead, and trim() strips the trailing line
    // break.
    const auto message = length > 0 ? juce::String (text, length).trim() : "error " + juce::String (code);
    LocalFree (text);
    return message;
}
#else
#include <cerrno>
#include <cstring>

juce::String lastSystemError() { return juce::String (std::strerror (errno)); }
#endif
