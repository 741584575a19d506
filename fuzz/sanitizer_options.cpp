// AddressSanitizer's defaults for the fuzz targets. Recording where every block was allocated, and
// keeping 256 MB of freed blocks in quarantine, took half of each run's time (QTextDocument makes many
// small blocks); without them a target runs about 1.6 times as many inputs a second in a quarter of the
// memory. A crash still shows where it happened; to see where its memory was allocated too, replay the
// input with ASAN_OPTIONS=malloc_context_size=30. ASAN_OPTIONS set by hand overrides these.
extern "C" const char* __asan_default_options()
{
    return "malloc_context_size=0:quarantine_size_mb=16";
}
