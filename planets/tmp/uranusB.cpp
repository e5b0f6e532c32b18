#include <planets/vsop87.h>
