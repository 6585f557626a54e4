// Writes the C++ source of the page's shipped data (web_assets.h): the PC glyphs of a console
// font, as the window draws them, and files to ship by name.
//   make_web_assets OUT.cpp FONT FILE...
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/font/psf_font.h"

namespace {

// Writes the bytes as decimal numbers for an array initializer, breaking the line after each 24th.
// The cast to unsigned matters, as the stream would print a uint8_t as a character. The comma
// after the last number is legal in C++.
void writeBytes(std::ofstream& out, const std::vector<std::uint8_t>& bytes) {
  for (std::size_t i = 0; i < bytes.size(); ++i)
    out << static_cast<unsigned>(bytes[i]) << (i % 24 == 23 ? ",\n" : ",");
  out << "\n";
}

std::string baseName(const std::string& path) {
  const auto slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: make_web_assets OUT.cpp FONT FILE...\n");
    return 2;
  }
  try {
    const platform::font::PcGlyphs glyphs = platform::font::loadPcGlyphs(argv[2]);
    std::ofstream out(argv[1], std::ios::binary | std::ios::trunc);
    out << "// Made by make_web_assets; not to be edited.\n"
           "#include \"platform/web/web_assets.h\"\n\n"
           "namespace platform::web {\n\nconst std::uint8_t kShippedGlyphs[256 * 16] = {\n";
    // The glyphs go out end to end in code order, so a reader finds the glyph of code c at c * 16:
    // code 65 starts at byte 1040.
    std::vector<std::uint8_t> flat;
    for (const auto& glyph : glyphs) flat.insert(flat.end(), glyph.begin(), glyph.end());
    writeBytes(out, flat);
    out << "};\n\n";
    std::vector<std::string> names;
    for (int i = 3; i < argc; ++i) {
      std::ifstream in(argv[i], std::ios::binary);
      if (!in) {
        std::fprintf(stderr, "make_web_assets: cannot read %s\n", argv[i]);
        return 1;
      }
      const std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(in), {}};
      // Named by the argument's index, from kFile3 on, so two paths with the same base name still
      // get arrays of their own.
      out << "static const std::uint8_t kFile" << i << "[] = {\n";
      writeBytes(out, bytes);
      out << "};\n";
      names.push_back("{\"" + baseName(argv[i]) + "\", kFile" + std::to_string(i) + ", " +
                      std::to_string(bytes.size()) + "}");
    }
    out << "\nconst ShippedFile kShippedFiles[] = {\n";
    for (const std::string& n : names) out << "    " << n << ",\n";
    // C++ has no arrays without elements, so an empty list gets one null entry, while the count
    // written below stays 0.
    if (names.empty()) out << "    {nullptr, nullptr, 0},\n";
    out << "};\nconst std::size_t kShippedFileCount = " << names.size() << ";\n\n"
        << "}  // namespace platform::web\n";
    // Closing flushes the buffer, so a write that fails only then still shows in the check that
    // follows.
    out.close();
    if (!out) {
      std::fprintf(stderr, "make_web_assets: cannot write %s\n", argv[1]);
      return 1;
    }
  } catch (const std::exception& e) {
    std::fprintf(stderr, "make_web_assets: %s\n", e.what());
    return 1;
  }
  return 0;
}
