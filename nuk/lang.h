// A user-visible label in English, German and Italian.
#pragma once

#include <atomic>
#include <nuk/export.h>

// The texts are not owned: they are string literals with static lifetime.
// The language is chosen each time a label is read, from lang::id.
struct ASTRO_API lang {
    const char* en; // English text, never null
    const char* de; // German text, null falls back to English
    const char* it; // Italian text, null falls back to English

    // Process-wide language selector: 1 German, 2 Italian, anything else English. One for
    // the whole process, not per thread; atomic, so setting it while other threads read
    // labels is no data race (they see the old or the new language).
    static std::atomic<int> id;

    lang(const char* En, const char* De, const char* It) : en(En), de(De), it(It) {}

    const char* Text() const
    {
        const int language = id.load(std::memory_order_relaxed);
        if (language == 1 && de) return de;
        if (language == 2 && it) return it;
        return en;
    }
    operator const char*() const { return Text(); }
};
