// Marks the public interface of the project's shared libraries. The libraries are built
// with hidden visibility, so only what carries ASTRO_API is exported.
#pragma once

#if defined(__GNUC__)
#define ASTRO_API __attribute__((visibility("default")))
#else
#define ASTRO_API
#endif
