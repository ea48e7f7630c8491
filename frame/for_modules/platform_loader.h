// platform_loader.h - the platform's dynamic loader API: the Windows API
// headers (lean, without the min/max macros) on Windows, dlfcn.h elsewhere.
#ifndef VHOST_PLATFORM_LOADER_H
#define VHOST_PLATFORM_LOADER_H

#if defined(_WIN32)
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
#else
#include <dlfcn.h>
#endif

#endif  // VHOST_PLATFORM_LOADER_H
