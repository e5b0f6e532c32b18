#include <nuk/lang.h>

int lang::id = 0;
