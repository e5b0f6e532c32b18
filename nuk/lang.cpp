/*
 * Holds the process-wide label language, which starts as 0, English.
 */
#include <nuk/lang.h>

std::atomic<int> lang::id{0};
