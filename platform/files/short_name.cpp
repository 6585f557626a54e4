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

// What is wrong with one part of the name (before or after the dot); empty when nothing is.
std::string partFault(std::string_view part, std::size_t maxLength, std::string_view where) {
  if (part.empty()) return "nothing " + std::string(where) + " the dot";
  for (char c : part) {
    const auto u = static_cast<unsigned char>(c);
    if (u < 32 || u == 127) return "a control character in it";
    if (c == '.') return "more than one dot";
    if (kForbidden.find(c) != std::string_view::npos)
      return c == ' ' ? "a space in it" : "'" + std::string(1, c) + "' in it";
  }
  if (part.size() > maxLength)
    return "more than " + std::to_string(maxLength) + " characters " + std::string(where) +
           " the dot";
  return {};
}

}  // namespace

std::string shortNameFault(const std::string& name) {
  std::string_view view(name);
  const auto dot = view.find('.');
  const std::string_view stem = view.substr(0, dot);
  if (name.empty()) return "no name";
  std::string fault = partFault(stem, 8, "before");
  if (fault.empty() && dot != std::string_view::npos)
    fault = partFault(view.substr(dot + 1), 3, "after");
  if (!fault.empty()) return fault;
  std::string upper(stem);
  for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  if (std::find(kDevices.begin(), kDevices.end(), upper) != kDevices.end())
    return "the name of a PC device";
  return {};
}

bool isValidShortName(const std::string& name) { return shortNameFault(name).empty(); }

void requireShortName(const std::string& name) {
  if (std::string fault = shortNameFault(name); !fault.empty())
    throw console::BasicError(console::ErrorCode::BadFileName, std::move(fault));
}

}  // namespace platform
