/*
 * Runs one conversion from arguments to written program and gathers exit code, standard output and
 * standard error in a CommandOutcome instead of printing them. The steps run in order: parse, read
 * the screen file, refuse what can't be converted, build the text in the chosen form, then deliver
 * it. A failure returns at once, so the output file is replaced only after the whole program has
 * been built.
 */
#include "converter/convert_command.h"

#include <cstdint>
#include <span>

#include "apps/program_version.h"
#include "console/basic_error.h"
#include "console/platform.h"
#include "console/visible_text.h"
#include "converter/basic_program.h"
#include "converter/bload_program.h"
#include "converter/command_line.h"
#include "converter/compact_program.h"
#include "converter/pagedata.h"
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
  // A dot before the last slash belongs to a folder: in shows.1/MENU the name has no extension.
  return dot == std::string::npos || dot < baseStart(name) ? std::string::npos : dot;
}

// One line of standard error. Every message is one line, whatever the names in it hold: their
// control bytes (a line end among them) are shown as \xNN.
std::string messageLine(std::string_view text) {
  // The line end is added after the escaping, which would otherwise show it as \x0A.
  return std::string(kPrefix) + console::visibleText(text) + "\n";
}

std::string fileFailure(const console::BasicError& error, const std::string& name,
                        std::string_view more = {}) {
  std::string text = std::string(console::errorMessage(error.code())) + ": " + name;
  if (!error.reason().empty()) text += " (" + error.reason() + ")";
  return messageLine(text + std::string(more));
}

// Only a view of the text, which must outlive it and stay unchanged while it is in use.
std::span<const std::uint8_t> bytesOf(const std::string& text) {
  return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

}  // namespace

std::string screenFileName(const std::string& name) {
  return extensionDot(name) == std::string::npos ? name + ".BLD" : name;
}

std::string programFileName(const std::string& name) {
  // Without a dot, substr gets npos and keeps the whole name, so MENU and MENU.BLD both give
  // MENU.BAS.
  return name.substr(0, extensionDot(name)) + ".BAS";
}

CommandOutcome runCommandLine(const std::vector<std::string>& args, console::FileStore& files) {
  CommandOutcome outcome;
  const ParsedCommandLine parsed = parseCommandLine(args);
  const CommandLine& command = parsed.command;
  if (!parsed.error.empty()) {
    outcome.exitCode = kExitUsage;
    // The hint is a line of its own, joined on after messageLine so that its line end isn't
    // escaped.
    outcome.standardError = messageLine(parsed.error) + "Try 'pagedata --help' for the usage.\n";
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
    // 7 + 3840 = 3847, the header and the image, which is as far as the conversion looks.
    file = files.readFile(inputName, kFirstRecord - 1 + kScreenBytes);
  } catch (const console::BasicError& error) {
    outcome.exitCode = kExitFileFailed;
    outcome.standardError = fileFailure(error, inputName);
    return outcome;
  }
  if (command.program.form == Form::Bload) {
    // A file that passes has kind byte 253 and a whole image, so the bload form never gets the
    // warning below.
    if (auto refusal = bloadRefusal(file)) {
      outcome.exitCode = kExitFileFailed;
      outcome.standardError =
          fileFailure(console::BasicError(*refusal), inputName,
                      " (the bload form needs a whole screen image: kind byte 253 and 3840 "
                      "bytes, which the interpreter loads as they are)");
      return outcome;
    }
  }
  // Asks the file store instead of comparing the names, because two different names can lead to
  // one file. This must come before replaceFile, or the screen could be lost.
  if (outputName != "-" && files.sameFile(inputName, outputName)) {
    outcome.exitCode = kExitFileFailed;
    outcome.standardError = messageLine(sameFileRefusal(inputName, outputName));
    return outcome;
  }

  if (const std::string odd = imageFileWarning(file); !odd.empty())
    outcome.standardError += messageLine("warning: " + inputName + ": " + odd);
  const ScreenBytes screen = screenFromFile(file);
  std::string program;
  try {
    switch (command.program.form) {
      case Form::Data:
        program = dataProgram(screen, command.program);
        break;
      case Form::Bload:
        // Only the last part of the path goes into the program: screens/MENU.BLD is loaded as
        // MENU.BLD, from the folder the program runs in.
        program = bloadProgram(inputName.substr(baseStart(inputName)), command.program);
        break;
      case Form::Compact:
        program = compactProgram(screen, command.program);
        break;
      case Form::Print: {
        PrintProgram printed = printProgram(screen, command.program);
        program = std::move(printed.text);
        if (!printed.poked.empty())
          outcome.standardError += messageLine(
              "warning: " + std::to_string(printed.poked.size()) +
              (printed.poked.size() == 1 ? " cell" : " cells") + " cannot be printed and " +
              (printed.poked.size() == 1 ? "is" : "are") +
              " poked: " + describeCells(printed.poked));
        break;
      }
    }
  } catch (const ProgramRefused& refusal) {
    outcome.exitCode = kExitUsage;
    // Assigns rather than appends, so a refusal replaces a warning about the input file.
    outcome.standardError = messageLine(refusal.what());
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
    // Appends, so that warnings already gathered stay in front of the failure.
    outcome.standardError += fileFailure(error, outputName);
  }
  return outcome;
}

}  // namespace converter
