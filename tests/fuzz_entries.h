// Entry points shared by the fuzz targets and the regression suite that
// replays every input a fuzzer ever found: each runs one input through a
// reader or the whole pipeline in-process, with fatal endings caught.
#pragma once

#include <cstddef>
#include <cstdint>

// PNM bytes -> page image.
void fuzz_pnm_bytes(const std::uint8_t* data, std::size_t size);
// PCX bytes -> page image.
void fuzz_pcx_bytes(const std::uint8_t* data, std::size_t size);
// A small page (first bytes: width, height, output format, threshold, mode
// choice; the rest grey pixels) -> the whole pipeline and its output lines.
void fuzz_page_bytes(const std::uint8_t* data, std::size_t size);
