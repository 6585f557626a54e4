/*
 * Turns the argument list into a ParsedCommandLine in one pass. Each argument is either gathered
 * as a name or split into an option and an optional attached value, then matched against the known
 * options. Errors don't stop the pass: the first message is kept and later ones are dropped. The
 * names are judged after the loop, so a bad option is reported ahead of a missing or second name.
 * A request for help or the version clears the error at the end.
 */
#include "converter/command_line.h"

#include <array>
#include <charconv>
#include <optional>

namespace converter {
namespace {

struct FormName {
  std::string_view name;
  Form form;
};

// The spellings --form accepts, matched exactly and in lower case. They are also written out in
// the error message for an unknown form and in kUsage, so a new form needs all three.
constexpr std::array<FormName, 4> kFormNames{{
    {"data", Form::Data},
    {"bload", Form::Bload},
    {"compact", Form::Compact},
    {"print", Form::Print},
}};

// Takes the whole text as a decimal number from lo to hi, or gives nothing. At most five
// characters are allowed, enough for 65529 and too few to overflow an int, so 000010 is refused
// although its value is 10. from_chars skips no blanks and takes no plus sign, and the test on end
// turns away trailing text such as 10x.
std::optional<int> number(std::string_view text, int lo, int hi) {
  if (text.empty() || text.size() > 5) return std::nullopt;
  int value = 0;
  auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc{} || end != text.data() + text.size() || value < lo || value > hi)
    return std::nullopt;
  return value;
}

std::string quoted(std::string_view text) { return "'" + std::string(text) + "'"; }

}  // namespace

ParsedCommandLine parseCommandLine(const std::vector<std::string>& args) {
  ParsedCommandLine parsed;
  CommandLine& command = parsed.command;
  std::vector<std::string> names;
  // Keeps only the first message, so callers can report and carry on without hiding the earliest
  // mistake.
  auto fail = [&](std::string message) {
    if (parsed.error.empty()) parsed.error = std::move(message);
  };

  bool optionsEnded = false;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    // A lone - and an empty argument count as names here, so that the checks after the loop can
    // refuse them with a message of their own. After -- everything is a name, even a second --.
    if (optionsEnded || arg == "-" || arg.empty() || arg[0] != '-') {
      names.push_back(arg);
      continue;
    }
    if (arg == "--") {
      optionsEnded = true;
      continue;
    }
    // An option with a value takes it from "--name=value", "-ovalue" or the next argument.
    std::string option = arg;
    // An optional, not a plain string, because --form= attaches an empty value while --form
    // attaches none and must look at the next argument.
    std::optional<std::string> attached;
    if (arg.starts_with("--")) {
      // Only the first = splits, so a value may itself contain one.
      if (auto equals = arg.find('='); equals != std::string::npos) {
        option = arg.substr(0, equals);
        attached = arg.substr(equals + 1);
      }
    } else if (arg.size() > 2) {
      // -oMENU.BAS becomes the option -o with the value MENU.BAS. No = is stripped here, so -o=X
      // names the file =X.
      option = arg.substr(0, 2);
      attached = arg.substr(2);
    }
    // Call this at most once for each option: without an attached value it moves i on, so the loop
    // doesn't see that argument again. The next argument is taken whatever it looks like, which
    // lets -o - work, but also makes --start --step 5 fail on --step as a line number. When it
    // returns nothing the error is already recorded, so the branches below need no else for that.
    auto value = [&]() -> std::optional<std::string> {
      if (attached) return attached;
      if (i + 1 < args.size()) return args[++i];
      fail(option + " needs a value");
      return std::nullopt;
    };

    if (option == "--help" || option == "-h") {
      command.help = true;
      if (attached) fail(option + " takes no value");
    } else if (option == "--version") {
      command.version = true;
      if (attached) fail(option + " takes no value");
    } else if (option == "--no-wait") {
      command.program.wait = false;
      if (attached) fail(option + " takes no value");
    } else if (option == "--form") {
      if (auto text = value()) {
        bool known = false;
        // A repeated option simply overwrites the earlier setting, so the last valid one counts.
        for (const FormName& row : kFormNames)
          if (row.name == *text) {
            command.program.form = row.form;
            known = true;
          }
        if (!known) fail("--form " + quoted(*text) + ": the forms are data, bload, compact, print");
      }
    } else if (option == "--start") {
      if (auto text = value()) {
        if (auto n = number(*text, 0, kMaxLineNumber))
          command.program.start = *n;
        else
          fail("--start " + quoted(*text) + ": give a line number from 0 to " +
               std::to_string(kMaxLineNumber));
      }
    } else if (option == "--step") {
      if (auto text = value()) {
        // The step starts at 1, since with 0 every line would have the same number.
        if (auto n = number(*text, 1, kMaxLineNumber))
          command.program.step = *n;
        else
          fail("--step " + quoted(*text) + ": give a step from 1 to " +
               std::to_string(kMaxLineNumber));
      }
    } else if (option == "--page") {
      if (auto text = value()) {
        if (auto n = number(*text, 0, kLastPage))
          command.program.page = *n;
        else
          fail("--page " + quoted(*text) + ": give a page from 0 to " + std::to_string(kLastPage));
      }
    } else if (option == "--border") {
      if (auto text = value()) {
        if (auto n = number(*text, 0, 15))
          command.program.border = *n;
        else
          fail("--border " + quoted(*text) + ": give a border colour from 0 to 15");
      }
    } else if (option == "-o") {
      if (auto text = value()) {
        // An empty output stands for the default name in CommandLine, so an empty value given on
        // purpose has to be an error rather than be mistaken for no -o at all.
        if (text->empty()) fail("-o needs a file name, or - for standard output");
        command.output = *text;
      }
    } else {
      // Names the option without its value: --colour=3 is reported as --colour, and -xyz as -x.
      fail("unknown option " + quoted(option));
    }
  }

  // These cases exclude each other, and command.name is set only when exactly one usable name was
  // given.
  if (names.size() > 1) {
    fail("one screen at a time: " + quoted(names[0]) + " and " + quoted(names[1]) + " given");
  } else if (names.empty()) {
    fail("no screen named: give the name of a screen image file");
  } else if (names[0] == "-") {
    // Reached for - after -- as well, since names holds no trace of where the options ended.
    fail("the screen is read from a file: '-' (standard output) goes with -o only");
  } else if (names[0].empty()) {
    fail("the screen's name is empty");
  } else {
    command.name = names[0];
  }
  // Help and version need no NAME, so the complaint about a missing one must go, along with any
  // other error.
  if (command.help || command.version) parsed.error.clear();
  return parsed;
}

// The header's extern declaration gives this constant external linkage; a namespace-scope const
// would otherwise be local to its file. The text begins right behind the opening parenthesis so
// that no blank line is printed first, and it must not contain a closing parenthesis followed by a
// double quote, which would end the literal. The ranges, defaults and form names in it are typed
// by hand and have to follow the parser and the option limits.
const std::string_view kUsage = R"(NAME
    pagedata - turn a saved screen into a BASIC program

SYNOPSIS
    pagedata
    pagedata [--form data|bload|compact|print] [--start N] [--step S]
             [--page P] [--border N] [--no-wait] [-o FILE] NAME

DESCRIPTION
    With no arguments, pagedata explains itself, asks for the name of a screen
    image file without its extension and writes NAME.BAS from NAME.BLD; from a
    pipe it takes that name from standard input.

    With arguments it asks nothing. It reads the screen image file NAME (with
    .BLD added when NAME has no extension) and writes the BASIC program, in
    plain text, to NAME with the extension .BAS. Run, the program puts the
    screen into the colour text memory, shows PRESS ANY KEY TO CONTINUE on
    row 25, waits for a key and stops. Any program of that name is replaced
    whole, or left as it was when writing fails; a name that is a symbolic
    link stays one, and the file it leads to gets the program. The program
    is never written over the screen file it is made from.

FORMS
    data     The 3840 bytes in DATA lines, poked one by one (the default).
    bload    The file itself loaded with BLOAD: the shortest program, but it
             needs NAME.BLD in the folder it runs in, and only takes a file
             whose header says 3840 bytes.
    compact  The bytes packed into DATA strings of plain characters, decoded
             by a few lines: a designed screen in about 1 KB.
    print    COLOR, LOCATE and PRINT statements to read and edit. The cells
             that PRINT cannot draw (codes it acts on, such as 7 or 13, and
             the last cell of row 24) are poked after, and a warning on
             standard error names them.

OPTIONS
    --form F    The form of the program: data, bload, compact or print.
    --start N   The first line number (10). The lines must end by 65529.
    --step S    From one line number to the next (10). With --start, the
                lines can be placed to MERGE into a program of your own.
    --page P    Put the screen into text page P, 0 to 3 (0). With the key
                wait the program shows that page; with --no-wait it only
                fills it and leaves the page shown alone.
    --border N  Set the border colour to N, 0 to 15, before the screen is
                drawn (COLOR ,,N): the screen file does not hold the border.
    --no-wait   Leave out the prompt, the key wait and the STOP, so that
                the program goes on to the lines after it.
    -o FILE     Write the program to FILE; - writes it to standard output.
    -h, --help  Show this text.
    --version   Show the version.
    --          End of the options: the next argument is NAME even when it
                starts with -.

    The programs use the variables L and A (data), A$, C, D, I, J, K, L, N
    and V (compact), and K$ for the key. The data form reads the first DATA
    lines of the program it is in; to merge into a program with DATA of its
    own, use compact, which finds its own.

EXIT STATUS
    0   the program was written.
    1   a file could not be read or written, or the program would replace
        the screen file; the message names the file and says why.
    2   the command line is wrong, or the lines would pass 65529.

EXAMPLES
    pagedata --form compact MENU            writes MENU.BAS from MENU.BLD
    pagedata --form print -o - MENU | less
    pagedata --start 5000 --step 1 --no-wait --form compact MENU
)";

}  // namespace converter
