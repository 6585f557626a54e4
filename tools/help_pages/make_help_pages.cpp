// Builds the help pages SCRNHLP1.BLD to SCRNHLP3.BLD from their sources SCRNHLP1.txt to
// SCRNHLP3.txt in one folder, drawing each on the console model and saving it as VIDPAD saves
// a screen. With --check it builds them in memory only and fails if a file in the folder
// differs, so that the committed pages are known to come from their sources. Given a second
// folder, it saves the pages there (the build puts a copy beside the programs).
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "console/key_source.h"
#include "console/screen_image_file.h"
#include "console/text_console.h"
#include "platform/headless/headless_platform.h"
#include "tools/help_pages/help_page_source.h"

namespace {

std::string readAll(const std::string& path, bool& ok) {
  std::ifstream in(path, std::ios::binary);
  ok = static_cast<bool>(in);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

int run(bool check, const std::string& folder, const std::string& output) {
  platform::HeadlessPlatform files(output);
  console::KeySource keys(files);
  console::TextConsole con(files, keys);
  int differing = 0;
  for (char n : {'1', '2', '3'}) {
    const std::string base = std::string("SCRNHLP") + n;
    bool ok = false;
    const std::string source = readAll(folder + "/" + base + ".txt", ok);
    if (!ok) {
      std::fprintf(stderr, "make_help_pages: cannot read %s/%s.txt\n", folder.c_str(),
                   base.c_str());
      return 2;
    }
    help_pages::drawHelpPage(con, source, base + ".txt");
    if (!check) {
      console::saveImage(con, base + ".BLD", 0, console::kImageBytes);
      continue;
    }
    const auto built = console::encodeImage(con.textMemory(), 0, console::kImageBytes);
    const std::string present = readAll(folder + "/" + base + ".BLD", ok);
    if (!ok || present != std::string(built.begin(), built.end())) {
      std::fprintf(stderr, "make_help_pages: %s.BLD is not what %s.txt builds\n", base.c_str(),
                   base.c_str());
      ++differing;
    }
  }
  if (differing)
    std::fprintf(stderr, "make_help_pages: rebuild them with: make_help_pages %s\n",
                 folder.c_str());
  return differing ? 1 : 0;
}

}  // namespace

int main(int argc, char** argv) {
  const std::vector<std::string> args(argv + 1, argv + argc);
  const bool check = !args.empty() && args[0] == "--check";
  const std::size_t folders = args.size() - (check ? 1 : 0);
  if (folders < 1 || folders > 2 || (check && folders != 1)) {
    std::fprintf(stderr, "usage: make_help_pages [--check] FOLDER | make_help_pages FOLDER OUTPUT\n");
    return 2;
  }
  try {
    const std::string& folder = args[check ? 1 : 0];
    return run(check, folder, folders == 2 ? args[1] : folder);
  } catch (const help_pages::SourceError& e) {
    std::fprintf(stderr, "make_help_pages: %s\n", e.what());
  } catch (const console::BasicError& e) {
    std::fprintf(stderr, "make_help_pages: %s\n",
                 std::string(console::errorMessage(e.code())).c_str());
  }
  return 2;
}
