#pragma once

#include "pluginterfaces/base/ipluginbase.h"
#include "pluginterfaces/vst/ivstcomponent.h"

#include <dlfcn.h>

// A built VST3 module opened as a Linux host opens it (ModuleEntry, the
// factory, ModuleExit), with the VST3 interface headers alone. The program
// that includes this defines the interface IDs once (INIT_CLASS_IID) or
// links a library that does.
class LoadedVst3Module
{
public:
    explicit LoadedVst3Module (const char* binary)
        : handle (dlopen (binary, RTLD_NOW | RTLD_LOCAL))
    {
        if (handle == nullptr)
            return;
        using InitFn = bool (*) (void*);
        if (auto* init = reinterpret_cast<InitFn> (dlsym (handle, "ModuleEntry")); init != nullptr && !init (handle))
            return;
        using GetFactory = Steinberg::IPluginFactory* (*) ();
        if (auto* getFactory = reinterpret_cast<GetFactory> (dlsym (handle, "GetPluginFactory")))
            factory = getFactory();
    }

    ~LoadedVst3Module()
    {
        if (factory != nullptr)
            factory->release();
        if (handle != nullptr)
        {
            using ExitFn = bool (*)();
            if (auto* exitModule = reinterpret_cast<ExitFn> (dlsym (handle, "ModuleExit")))
                exitModule();
            dlclose (handle);
        }
    }

    LoadedVst3Module (const LoadedVst3Module&) = delete;
    LoadedVst3Module& operator= (const LoadedVst3Module&) = delete;

    // The audio module's component, initialised as a host does; null when that
    // fails. The caller terminates and releases it.
    Steinberg::Vst::IComponent* createInitialisedComponent() const
    {
        Steinberg::PClassInfo audioModule;
        Steinberg::Vst::IComponent* component = nullptr;
        if (factory == nullptr || factory->getClassInfo (0, &audioModule) != Steinberg::kResultOk ||
            factory->createInstance (audioModule.cid, Steinberg::Vst::IComponent::iid,
                                     reinterpret_cast<void**> (&component)) != Steinberg::kResultOk)
            return nullptr;
        if (component->initialize (nullptr) != Steinberg::kResultOk)
        {
            component->release();
            return nullptr;
        }
        return component;
    }

    void* const handle;
    Steinberg::IPluginFactory* factory = nullptr;
};
