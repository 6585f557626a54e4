// ANSI art files (.ANS) as BBS viewers show them: code page 437 bytes and SGR colour sequences on
// an 80-column screen, with an optional SAUCE record (the art scene's trailing description).
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "tools/bldtool/ansi_reader.h"
#include "tools/bldtool/screen_page.h"

namespace bldtool {

// What the SAUCE record says about the file.
struct SauceInfo {
  std::string title;   // at most 35 characters are kept
  std::string author;  // at most 20
  std::string group;   // at most 20
  std::string date;    // CCYYMMDD
};

// The screen as an ANSI file. Each row's cells go out in order, each with its exact colours;
// a row's trailing blanks in white on black (what an unwritten cell is) are left out and the row
// ends in CR LF, while a full row wraps by itself. Codes a viewer acts on rather than draws
// (tab, line feed, carriage return, end of file, escape) are written as a stand-in glyph after
// the private SGR that names the real code (ansi_reader.h). With sauce, the end-of-file byte and
// a SAUCE record follow.
std::vector<std::uint8_t> writeAns(const ScreenPage& page, const SauceInfo* sauce = nullptr);

// The SAUCE record alone (128 bytes) for a file of fileSize bytes before it.
std::vector<std::uint8_t> sauceRecord(const SauceInfo& info, std::size_t fileSize);

// An ANSI file onto a screen: screen 1 is rows 1-24 of the art, screen 2 the next 24, ...
ScreenPage readAns(std::span<const std::uint8_t> bytes, int screen = 1);
// How an ANSI file is read (ansi_reader.h), for reading one a piece at a time.
AnsiReadOptions ansReadOptions(int screen);

// The stand-in glyph an ANSI file shows for a code it cannot carry; the code itself for others.
std::uint8_t ansStandIn(std::uint8_t code);

}  // namespace bldtool
