# The fuzz targets: fuzz/fuzz_<name>.cpp with seeds in fuzz/corpus/<name>.
set(TAVILO_FUZZ_TARGETS event_text str_to_int event_line recorder)
