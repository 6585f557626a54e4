// Files in and out of the page, through the same converters as bldtool's: a screen from the
// outside into a file of the page, a screen file as a picture, and the folder a first visit
// starts with.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/font/psf_font.h"
#include "platform/web/memory_file_store.h"

namespace platform::web {

// The files an upload may replace: the four slots and the notes pad.
bool isUploadTarget(const std::string& name);

// Reads a screen from a file of the outside by its name's extension (.BLD as it is, .ANS, .BIN
// and .TXT through bldtool's importers, their first screen) and replaces target with it. ""
// when done, else why not.
std::string importScreen(MemoryFileStore& store, const std::string& target,
                         const std::string& sourceName, const std::vector<std::uint8_t>& bytes);

// The screen of a screen file as bldtool export draws it at its defaults: 640x384 pixels as
// RGBA bytes, blinking glyphs shown. Nothing when there is no such screen file.
constexpr int kPictureWidth = 640;
constexpr int kPictureHeight = 384;
std::optional<std::string> screenPicture(const MemoryFileStore& store, const std::string& name,
                                         const font::PcGlyphs& glyphs);

// The recovery file of a slot file (SCRNA.SAV for SCRNA.BLD) replaces it and is gone: "" when
// done, else why not. The storage is told of the file replaced; the page removes the other.
std::string recoveryFileOf(const std::string& slotFile);
std::string takeBackKeptWork(MemoryFileStore& store, const std::string& slotFile);

// A folder that has no files yet (a first visit) gets the four slot files, blank, so that the
// designer starts as in a folder prepared for it.
void startFolder(MemoryFileStore& store);

}  // namespace platform::web
