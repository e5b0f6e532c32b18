// A library built with default visibility that exports an internal function: the export
// check must reject it.
namespace Astro::detail {
int leaked() { return 1; }
} // namespace Astro::detail
