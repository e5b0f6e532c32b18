// The HTML form members that the astro library adds to nuk::html: html::date asks for an
// instant and html::input_koord for a coordinate pair. They are declared with the class
// in nuk/html.h and defined in libastro; this header brings the types they take.
#pragma once

#include <astro/koord.h>
#include <astro/time.h>
#include <nuk/html.h>
