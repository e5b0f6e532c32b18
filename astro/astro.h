// The general header of the astro library: every header of it, and the global range.
#pragma once

#include <astro/htmlastro.h>
#include <astro/koord.h>
#include <astro/parallaxe.h>
#include <astro/range.h>
#include <astro/riset.h>
#include <astro/solar.h>
#include <astro/time.h>
