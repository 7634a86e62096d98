#include "screenshot/picture.h"

#include <png.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>

#include "platform/cp437.h"

namespace skw::shot {
namespace {

constexpr int kAspectWidth = 960;    // 720 x 400 at 4:3 is 960 x 720
constexpr int kAspectLinesPer5 = 9;  // every 5 scan lines become 9 (400 -> 720)

// One axis of an area-weighted resampling: for each output pixel, the
// source pixels it covers and how much of each.
struct Span {
  int first = 0;
  std::vector<double> weights;
};

std::vector<Span> Spans(int from, int to) {
  std::vector<Span> spans(static_cast<std::size_t>(to));
  const double step = static_cast<double>(from) / to;
  for (int i = 0; i < to; ++i) {
    const double a = i * step, b = (i + 1) * step;
    Span& s = spans[static_cast<std::size_t>(i)];
    s.first = static_cast<int>(a);
    for (int j = s.first; j < b && j < from; ++j)
      s.weights.push_back((std::min<double>(b, j + 1) - std::max<double>(a, j)) / step);
  }
  return spans;
}

// A file beside the target that becomes it only when it is complete.
class PendingFile {
 public:
  explicit PendingFile(const std::string& path) : path_(path) {
    const std::filesystem::path p(path);
    temp_ = (p.has_parent_path() ? p.parent_path().string() + "/" : std::string()) + "." +
            p.filename().string() + ".XXXXXX";
    const int fd = mkstemp(temp_.data());
    created_ = fd >= 0;
    if (fd >= 0) {
      // mkstemp makes the file private; a picture gets the usual mode.
      const mode_t mask = umask(0);
      umask(mask);
      fchmod(fd, 0666 & ~mask);
      file_ = fdopen(fd, "wb");
    }
    if (!file_) error_ = std::strerror(errno);
  }
  ~PendingFile() {
    if (file_) std::fclose(file_);
    if (created_ && !committed_) unlink(temp_.c_str());
  }
  std::FILE* file() { return file_; }
  bool Commit(std::string& error) {
    const bool flushed = std::fflush(file_) == 0 && fsync(fileno(file_)) == 0;
    const int closed = std::fclose(file_);
    file_ = nullptr;
    if (!flushed || closed != 0 || std::rename(temp_.c_str(), path_.c_str()) != 0) {
      error = path_ + ": " + std::strerror(errno);
      return false;
    }
    committed_ = true;
    return true;
  }
  std::string Error() const { return path_ + ": " + error_; }

 private:
  std::string path_, temp_, error_;
  std::FILE* file_ = nullptr;
  bool created_ = false, committed_ = false;
};

std::string Hex(render::Pixel p) {
  char text[8];
  std::snprintf(text, sizeof text, "#%06x", p & 0xFFFFFF);
  return text;
}

}  // namespace

Picture Draw(const render::TextScreen& screen) {
  Picture p;
  p.width = render::WidthOf(screen);
  p.height = render::HeightOf(screen);
  p.pixels.resize(static_cast<std::size_t>(p.width) * p.height);
  render::Render(screen, {}, p.pixels.data());
  return p;
}

Picture Crop(const Picture& whole, int cellWidth, int lineHeight, const CellBlock& block) {
  Picture out;
  out.width = block.width * cellWidth;
  out.height = block.height * lineHeight;
  out.pixels.reserve(static_cast<std::size_t>(out.width) * out.height);
  const int left = (block.column - 1) * cellWidth, top = (block.row - 1) * lineHeight;
  for (int y = top; y < top + out.height; ++y) {
    const auto line = whole.pixels.begin() + static_cast<std::ptrdiff_t>(y) * whole.width + left;
    out.pixels.insert(out.pixels.end(), line, line + out.width);
  }
  return out;
}

Picture ToAspect(const Picture& square, int lineWidth) {
  Picture out;
  out.width = square.width * kAspectWidth / lineWidth;
  out.height = square.height * kAspectLinesPer5 / 5;
  out.pixels.resize(static_cast<std::size_t>(out.width) * out.height);
  const auto across = Spans(square.width, out.width), down = Spans(square.height, out.height);
  std::vector<double> row(static_cast<std::size_t>(out.width) * 3);
  for (int y = 0; y < out.height; ++y) {
    std::fill(row.begin(), row.end(), 0.0);
    const Span& v = down[static_cast<std::size_t>(y)];
    for (std::size_t k = 0; k < v.weights.size(); ++k) {
      const render::Pixel* src = &square.pixels[static_cast<std::size_t>(v.first + k) * square.width];
      for (int x = 0; x < out.width; ++x) {
        const Span& h = across[static_cast<std::size_t>(x)];
        for (std::size_t m = 0; m < h.weights.size(); ++m) {
          const render::Pixel p = src[h.first + m];
          const double w = v.weights[k] * h.weights[m];
          row[x * 3] += w * (p >> 16 & 0xFF);
          row[x * 3 + 1] += w * (p >> 8 & 0xFF);
          row[x * 3 + 2] += w * (p & 0xFF);
        }
      }
    }
    for (int x = 0; x < out.width; ++x) {
      auto level = [&](int c) { return static_cast<render::Pixel>(row[x * 3 + c] + 0.5) & 0xFF; };
      out.pixels[static_cast<std::size_t>(y) * out.width + x] = level(0) << 16 | level(1) << 8 | level(2);
    }
  }
  return out;
}

bool WritePng(const Picture& picture, const std::string& path, std::string& error) {
  PendingFile file(path);
  if (!file.file()) {
    error = file.Error();
    return false;
  }
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  std::vector<png_byte> line(static_cast<std::size_t>(picture.width) * 3);
  if (!info || setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    error = path + ": the PNG could not be written";
    return false;
  }
  png_init_io(png, file.file());
  png_set_IHDR(png, info, static_cast<png_uint_32>(picture.width), static_cast<png_uint_32>(picture.height),
               8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
               PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  for (int y = 0; y < picture.height; ++y) {
    const render::Pixel* src = &picture.pixels[static_cast<std::size_t>(y) * picture.width];
    for (int x = 0; x < picture.width; ++x) {
      line[x * 3] = static_cast<png_byte>(src[x] >> 16);
      line[x * 3 + 1] = static_cast<png_byte>(src[x] >> 8);
      line[x * 3 + 2] = static_cast<png_byte>(src[x]);
    }
    png_write_row(png, line.data());
  }
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return file.Commit(error);
}

std::string HtmlPage(const render::TextScreen& screen, const std::string& title) {
  render::Pixel colours[16];
  for (int c = 0; c < 16; ++c) colours[c] = render::PixelOf(screen.palette[c]);
  std::string page = "<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\"><title>" + title +
                     "</title>\n<style>body{margin:0;background:#000}pre{margin:0;font:15px/18px monospace;"
                     "display:inline-block;background:" +
                     Hex(colours[0]) + "}</style></head>\n<body><pre>";
  for (int row = 0; row < screen.rows; ++row) {
    int open = -1;  // the attribute of the run being written
    for (int column = 0; column < render::kColumns; ++column) {
      const std::uint8_t code = screen.cells[(row * render::kColumns + column) * 2];
      // Blinking cells show their foreground, as in the pictures; bit 7 is
      // kept only where it brightens the background.
      const std::uint8_t cell = screen.cells[(row * render::kColumns + column) * 2 + 1];
      const int attribute = screen.blinks ? cell & 0x7F : cell;
      if (attribute != open) {
        if (open >= 0) page += "</span>";
        page += "<span style=\"color:" + Hex(colours[attribute & 15]) + ";background:" +
                Hex(colours[render::BackgroundOf(screen, static_cast<std::uint8_t>(attribute))]) + "\">";
        open = attribute;
      }
      const char32_t glyph = render::ShownGlyph(code);
      if (glyph == U'<') page += "&lt;";
      else if (glyph == U'>') page += "&gt;";
      else if (glyph == U'&') page += "&amp;";
      else cp437::AppendUtf8(page, glyph);
    }
    page += "</span>\n";
  }
  page += "</pre></body></html>\n";
  return page;
}

bool WriteWhole(const std::string& bytes, const std::string& path, std::string& error) {
  PendingFile file(path);
  if (!file.file()) {
    error = file.Error();
    return false;
  }
  if (std::fwrite(bytes.data(), 1, bytes.size(), file.file()) != bytes.size()) {
    error = path + ": " + std::strerror(errno);
    return false;
  }
  return file.Commit(error);
}

}  // namespace skw::shot
