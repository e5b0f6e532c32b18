#include <astro/astro.h>
