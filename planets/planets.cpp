#include <planets/planets.h>
