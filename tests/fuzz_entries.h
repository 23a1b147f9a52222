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
// The same on pages of at most 64 x 64 pixels (width and height taken
// modulo 64), so the pipeline runs hundreds of times a second.
void fuzz_small_page_bytes(const std::uint8_t* data, std::size_t size);
// A pattern database folder: db.lst up to a NUL byte, then for each file
// its name (plain, or below "sub/"), a line end, its length in two bytes
// (high first) and its bytes. The folder is loaded and its patterns matched
// against a block of a small page.
void fuzz_db_bytes(const std::uint8_t* data, std::size_t size);
