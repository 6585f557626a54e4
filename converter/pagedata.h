// PAGEDATA: shows what it does, asks for the name of a screen image file without its extension,
// reads NAME.BLD and writes NAME.BAS, the BASIC program that puts the screen back, showing a
// running count of the bytes converted.
#pragma once

#include <string>
#include <string_view>

namespace console {
class TextConsole;
}

namespace converter {

constexpr std::string_view kPrompt = "ENTER THE FILENAME TO CONVERT (NO FILE EXTENSION): ";
constexpr int kCountRow = 23;

// Runs the converter on the console. Returns 0 once NAME.BAS is written; after a failing file
// operation, shows the error's message with the file's name, stores that report in *failure (if
// given), writes nothing and returns 1.
// A file that is not a screen image, or too short, is converted all the same; what is odd about
// it goes to *warning (see imageFileWarning).
int runPagedata(console::TextConsole& console, std::string* failure = nullptr,
                std::string* warning = nullptr);

// Why a program is not written over the screen it is made from (the two names reach the same
// file: by name, in another case or through a link).
std::string sameFileRefusal(const std::string& input, const std::string& output);

// Shows one value of the running count on its row, as a number is printed, then a line end.
void showCount(console::TextConsole& console, int record);

}  // namespace converter
