// Emscripten's OpenAL has no extension header. The game asks at run time whether the loopback
// device exists (alcIsExtensionPresent), which it does not in the browser; these are the names
// that code compiles against.
#pragma once
#include <AL/al.h>
#include <AL/alc.h>

#define ALC_FORMAT_CHANNELS_SOFT 0x1990
#define ALC_FORMAT_TYPE_SOFT 0x1991
#define ALC_STEREO_SOFT 0x1501
#define ALC_SHORT_SOFT 0x1402
typedef ALCdevice* (*LPALCLOOPBACKOPENDEVICESOFT)(const ALCchar*);
typedef void (*LPALCRENDERSAMPLESSOFT)(ALCdevice*, ALCvoid*, ALCsizei);
