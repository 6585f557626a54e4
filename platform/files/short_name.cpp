#include "platform/files/short_name.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <string_view>

#include "console/basic_error.h"

namespace platform {
namespace {

// Characters a PC file name may not hold, besides controls.
constexpr std::string_view kForbidden = " \"*+,./:;<=>?[\\]|";

// Names the PC keeps for its devices, with or without an extension.
constexpr std::array<std::string_view, 12> kDevices{
    "CON", "PRN", "AUX", "NUL", "COM1", "COM2", "COM3", "COM4", "LPT1", "LPT2", "LPT3", "CLOCK$"};

bool validPart(std::string_view part, std::size_t maxLength) {
  if (part.empty() || part.size() > maxLength) return false;
  return std::all_of(part.begin(), part.end(), [](char c) {
    auto u = static_cast<unsigned char>(c);
    return u >= 32 && u != 127 && kForbidden.find(c) == std::string_view::npos;
  });
}

}  // namespace

bool isValidShortName(const std::string& name) {
  std::string_view view(name);
  auto dot = view.find('.');
  std::string_view stem = view.substr(0, dot);
  if (!validPart(stem, 8)) return false;
  if (dot != std::string_view::npos && !validPart(view.substr(dot + 1), 3)) return false;
  std::string upper(stem);
  for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return std::find(kDevices.begin(), kDevices.end(), upper) == kDevices.end();
}

void requireShortName(const std::string& name) {
  if (!isValidShortName(name)) throw console::BasicError(console::ErrorCode::BadFileName);
}

}  // namespace platform
