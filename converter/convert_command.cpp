#include "converter/convert_command.h"

#include <cstdint>
#include <span>

#include "apps/program_version.h"
#include "console/basic_error.h"
#include "console/platform.h"
#include "converter/basic_program.h"
#include "converter/bload_program.h"
#include "converter/command_line.h"
#include "converter/compact_program.h"
#include "converter/print_program.h"

namespace converter {
namespace {

constexpr std::string_view kPrefix = "pagedata: ";

// Where the name's last part starts, and its dot (npos without one).
std::size_t baseStart(const std::string& name) {
  const auto slash = name.rfind('/');
  return slash == std::string::npos ? 0 : slash + 1;
}
std::size_t extensionDot(const std::string& name) {
  const auto dot = name.rfind('.');
  return dot == std::string::npos || dot < baseStart(name) ? std::string::npos : dot;
}

std::string fileFailure(const console::BasicError& error, const std::string& name) {
  return std::string(kPrefix) + std::string(console::errorMessage(error.code())) + ": " + name +
         "\n";
}

std::span<const std::uint8_t> bytesOf(const std::string& text) {
  return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

}  // namespace

std::string screenFileName(const std::string& name) {
  return extensionDot(name) == std::string::npos ? name + ".BLD" : name;
}

std::string programFileName(const std::string& name) {
  return name.substr(0, extensionDot(name)) + ".BAS";
}

CommandOutcome runCommandLine(const std::vector<std::string>& args, console::FileStore& files) {
  CommandOutcome outcome;
  const ParsedCommandLine parsed = parseCommandLine(args);
  const CommandLine& command = parsed.command;
  if (!parsed.error.empty()) {
    outcome.exitCode = kExitUsage;
    outcome.standardError =
        std::string(kPrefix) + parsed.error + "\n" + "Try 'pagedata --help' for the usage.\n";
    return outcome;
  }
  if (command.help) {
    outcome.standardOutput = kUsage;
    return outcome;
  }
  if (command.version) {
    outcome.standardOutput = apps::versionText("pagedata");
    return outcome;
  }

  const std::string inputName = screenFileName(command.name);
  const std::string outputName =
      command.output.empty() ? programFileName(command.name) : command.output;
  std::vector<std::uint8_t> file;
  try {
    file = files.readFile(inputName, kFirstRecord - 1 + kScreenBytes);
  } catch (const console::BasicError& error) {
    outcome.exitCode = kExitFileFailed;
    outcome.standardError = fileFailure(error, inputName);
    return outcome;
  }
  if (command.program.form == Form::Bload) {
    if (auto refusal = bloadRefusal(file)) {
      outcome.exitCode = kExitFileFailed;
      std::string failure = fileFailure(console::BasicError(*refusal), inputName);
      failure.insert(failure.size() - (failure.ends_with('\n') ? 1 : 0),
                     " (the bload form needs a whole screen image: kind byte 253 and 3840 "
                     "bytes, which the interpreter loads as they are)");
      outcome.standardError = failure;
      return outcome;
    }
  }

  if (const std::string odd = imageFileWarning(file); !odd.empty())
    outcome.standardError += std::string(kPrefix) + "warning: " + inputName + ": " + odd + "\n";
  const ScreenBytes screen = screenFromFile(file);
  std::string program;
  try {
    switch (command.program.form) {
      case Form::Data:
        program = dataProgram(screen, command.program);
        break;
      case Form::Bload:
        program = bloadProgram(inputName.substr(baseStart(inputName)), command.program);
        break;
      case Form::Compact:
        program = compactProgram(screen, command.program);
        break;
      case Form::Print: {
        PrintProgram printed = printProgram(screen, command.program);
        program = std::move(printed.text);
        if (!printed.poked.empty())
          outcome.standardError +=
              std::string(kPrefix) + "warning: " + std::to_string(printed.poked.size()) +
              (printed.poked.size() == 1 ? " cell" : " cells") + " cannot be printed and " +
              (printed.poked.size() == 1 ? "is" : "are") +
              " poked: " + describeCells(printed.poked) + "\n";
        break;
      }
    }
  } catch (const ProgramRefused& refusal) {
    outcome.exitCode = kExitUsage;
    outcome.standardError = std::string(kPrefix) + refusal.what() + "\n";
    return outcome;
  }

  if (outputName == "-") {
    outcome.standardOutput = std::move(program);
    return outcome;
  }
  try {
    files.replaceFile(outputName, bytesOf(program));
  } catch (const console::BasicError& error) {
    outcome.exitCode = kExitFileFailed;
    outcome.standardError += fileFailure(error, outputName);
  }
  return outcome;
}

}  // namespace converter
