// astro-sky's settings read from arbitrary option text: either they are read, or the
// usage error is one line of printable text (no control or format character, valid
// UTF-8) that begins with the name of an option of the job.
#include "fuzz_input.h"

#include "apps/astro-sky/settings.h"

#include <fuzzer/FuzzedDataProvider.h>

namespace {

using namespace Astro;

const char* const options[] = {"--lat", "--lon", "--height", "--at", "--tz", "--pressure", "--temperature",
                               "--dut1", "--delta-t", "--bodies", "--lang", "--format", "--svg", "--body",
                               "--from", "--to", "--step", "--frame"};

bool printable_line(const std::string& text)
{
    unsigned long code;
    for (std::size_t pos = 0, n; pos < text.size(); pos += n) {
        n = utf8_character(text, pos, code);
        if (n == 0 || code < 0x20 || (code >= 0x7F && code < 0xA0) || is_format_character(code)) return false;
    }
    return true;
}

bool names_an_option(const std::string& message)
{
    for (const char* option : options)
        if (message.rfind(std::string(option) + ":", 0) == 0) return true;
    return false;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    FuzzedDataProvider in(data, size);
    const job what = static_cast<job>(in.ConsumeIntegralInRange<int>(0, 2));
    option_text text;
    for (const char* option : options)
        if (in.ConsumeBool()) text[option] = in.ConsumeRandomLengthString(48);
    try {
        read_settings(what, text);
    } catch (const usage_error& e) {
        fuzz::require(printable_line(e.message), "a usage error is one printable line", e.message);
        fuzz::require(names_an_option(e.message), "a usage error begins with its option", e.message);
    }
    return 0;
}
