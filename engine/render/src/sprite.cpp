#include "vrinko/render/sprite.h"

#include <SDL.h>
#include <SDL_image.h>
#include <librsvg/rsvg.h>

#include <atomic>
#include <cctype>
#include <cstdint>
#include <charconv>
#include <fstream>
#include <optional>
#include <string_view>
#include <utility>

#include "vrinko/core/log.h"

namespace vrinko {

namespace {
std::string lowerExtension(const std::filesystem::path& p) {
  std::string e = p.extension().string();
  for (char& c : e) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return e;
}

// Parses an SVG file; null (and a log line) when it cannot be read.
std::shared_ptr<void> parseSvg(const std::filesystem::path& file) {
  GError* err = nullptr;
  RsvgHandle* h = rsvg_handle_new_from_file(file.c_str(), &err);
  if (!h) {
    Log::error("Cannot read the picture " + file.string() + ": " + (err ? err->message : "unknown error"));
    if (err) g_error_free(err);
    return nullptr;
  }
  return std::shared_ptr<void>(h, [](void* p) { g_object_unref(p); });
}

// A length attribute that is a plain pixel count ("256", "256.5", "256px").
std::optional<float> pixelLength(std::string_view tag, std::string_view attribute) {
  for (std::size_t at = tag.find(attribute); at != std::string_view::npos; at = tag.find(attribute, at + 1)) {
    if (at == 0 || !std::isspace(static_cast<unsigned char>(tag[at - 1]))) continue;
    std::size_t i = at + attribute.size();
    while (i < tag.size() && std::isspace(static_cast<unsigned char>(tag[i]))) ++i;
    if (i >= tag.size() || tag[i] != '=') continue;
    ++i;
    while (i < tag.size() && std::isspace(static_cast<unsigned char>(tag[i]))) ++i;
    if (i >= tag.size() || (tag[i] != '"' && tag[i] != '\'')) return std::nullopt;
    const char quote = tag[i];
    const std::size_t end = tag.find(quote, i + 1);
    if (end == std::string_view::npos) return std::nullopt;
    std::string_view value = tag.substr(i + 1, end - i - 1);
    if (value.size() > 2 && value.substr(value.size() - 2) == "px") value.remove_suffix(2);
    float v = 0;
    const auto [p, ec] = std::from_chars(value.data(), value.data() + value.size(), v);
    if (ec != std::errc() || p != value.data() + value.size() || !(v > 0)) return std::nullopt;
    return v;
  }
  return std::nullopt;
}

// The size an SVG's root element states in pixels, read without parsing the document; nothing
// when the root says it in other units, or not at all (then the document is parsed to know).
std::optional<Vec2> statedSvgSize(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) return std::nullopt;
  std::string head(4096, '\0');
  in.read(head.data(), static_cast<std::streamsize>(head.size()));
  head.resize(static_cast<std::size_t>(in.gcount()));
  std::size_t start = head.find("<svg");
  while (start != std::string::npos && start + 4 < head.size() &&
         !std::isspace(static_cast<unsigned char>(head[start + 4])))
    start = head.find("<svg", start + 4);
  if (start == std::string::npos) return std::nullopt;
  // Nothing but the prolog, comments and a doctype may come before the root element.
  if (head.find("<!ENTITY") != std::string::npos) return std::nullopt;
  const std::size_t end = head.find('>', start);
  if (end == std::string::npos) return std::nullopt;
  const std::string_view tag = std::string_view(head).substr(start, end - start);
  const auto w = pixelLength(tag, "width");
  const auto h = pixelLength(tag, "height");
  if (!w || !h) return std::nullopt;
  return Vec2{*w, *h};
}

// The width and height a PNG or JPEG header states; nothing when the bytes are neither, or the
// header is cut short. Read before decoding, so an oversized picture costs nothing.
std::optional<std::pair<long, long>> statedPictureSize(std::string_view b, std::string& kind) {
  const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(b[i]); };
  const auto be16 = [&](std::size_t i) { return (static_cast<long>(byte(i)) << 8) | byte(i + 1); };
  const auto be32 = [&](std::size_t i) { return (be16(i) << 16) | be16(i + 2); };
  static constexpr std::string_view kPng("\x89PNG\r\n\x1a\n", 8);
  if (b.size() >= 24 && b.substr(0, 8) == kPng && b.substr(12, 4) == "IHDR") {
    kind = "PNG";
    return std::pair{be32(16), be32(20)};
  }
  if (b.size() >= 4 && byte(0) == 0xFF && byte(1) == 0xD8) {
    kind = "JPEG";
    std::size_t i = 2;
    while (i + 3 < b.size()) {
      if (byte(i) != 0xFF) return std::nullopt;
      const unsigned char m = byte(i + 1);
      if (m == 0xFF) {  // fill byte
        ++i;
        continue;
      }
      if (m == 0x01 || (m >= 0xD0 && m <= 0xD9)) {  // markers without a length
        i += 2;
        continue;
      }
      const bool frame = m >= 0xC0 && m <= 0xCF && m != 0xC4 && m != 0xC8 && m != 0xCC;
      if (frame) {
        if (i + 8 >= b.size()) return std::nullopt;
        return std::pair{be16(i + 7), be16(i + 5)};
      }
      i += 2 + static_cast<std::size_t>(be16(i + 2));
    }
  }
  return std::nullopt;
}
}  // namespace

DecodedPicture DecodedPicture::svgFile(std::filesystem::path file) {
  DecodedPicture p;
  p.svgFile_ = std::move(file);
  return p;
}

void* DecodedPicture::get() const {
  if (!picture_ && !svgFile_.empty()) {
    picture_ = parseSvg(svgFile_);
    svgFile_.clear();  // parsed, or failed and logged: not tried again every frame
  }
  return picture_.get();
}

std::shared_ptr<Sprite> Sprite::load(const std::filesystem::path& file, const std::string& assetPath) {
  auto s = std::make_shared<Sprite>();
  s->file = file;
  s->name = std::filesystem::path(assetPath.empty() ? file : std::filesystem::path(assetPath)).stem().string();
  const std::string ext = lowerExtension(file);
  if (ext == ".svg") {
    if (const auto stated = statedSvgSize(file)) {
      s->source = Source::Svg;
      s->textureSize = *stated;
      s->rect = {0, 0, stated->x, stated->y};
      s->decoded = DecodedPicture::svgFile(file);
      return s;
    }
    std::shared_ptr<void> doc = parseSvg(file);
    if (!doc) return nullptr;
    auto* h = static_cast<RsvgHandle*>(doc.get());
    gdouble w = 0, hgt = 0;
    if (!rsvg_handle_get_intrinsic_size_in_pixels(h, &w, &hgt)) {
      // No width and height in the document: a square of the default icon size.
      Log::warning("The picture " + file.string() + " states no size; drawn as 128x128");
      w = hgt = 128;
    }
    s->source = Source::Svg;
    s->textureSize = {static_cast<float>(w), static_cast<float>(hgt)};
    s->decoded = std::move(doc);
  } else {
    SDL_Surface* surf = IMG_Load(file.c_str());
    if (!surf) {
      Log::error("Cannot read the picture " + file.string() + ": " + IMG_GetError());
      return nullptr;
    }
    s->source = Source::Png;
    s->textureSize = {static_cast<float>(surf->w), static_cast<float>(surf->h)};
    s->decoded = std::shared_ptr<void>(surf, [](void* p) { SDL_FreeSurface(static_cast<SDL_Surface*>(p)); });
  }
  s->rect = {0, 0, s->textureSize.x, s->textureSize.y};
  return s;
}

std::shared_ptr<Sprite> Sprite::decode(std::string_view bytes, int maxSide, std::string* error, std::string name) {
  const auto fail = [&](std::string why) -> std::shared_ptr<Sprite> {
    if (error) *error = std::move(why);
    return nullptr;
  };
  std::string kind;
  const auto stated = statedPictureSize(bytes, kind);
  if (!stated) return fail("not a PNG or JPEG picture");
  const auto [w, h] = *stated;
  if (w <= 0 || h <= 0) return fail(kind + " picture without a size");
  if (w > maxSide || h > maxSide)
    return fail(kind + " picture of " + std::to_string(w) + "x" + std::to_string(h) + " exceeds " +
                std::to_string(maxSide) + " pixels a side");
  // libjpeg fills a cut-short picture with grey and calls it a success: the end marker must be there.
  if (kind == "JPEG" && !(bytes.size() >= 2 && static_cast<unsigned char>(bytes[bytes.size() - 2]) == 0xFF &&
                          static_cast<unsigned char>(bytes.back()) == 0xD9))
    return fail("JPEG picture cut short");
  SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
  SDL_Surface* surf = rw ? IMG_Load_RW(rw, 1) : nullptr;
  if (!surf) return fail(kind + " picture does not decode: " + IMG_GetError());
  if (surf->w != w || surf->h != h) {
    SDL_FreeSurface(surf);
    return fail(kind + " picture decodes to another size than its header states");
  }
  auto s = std::make_shared<Sprite>();
  // Drawn pictures are cached by file: each decoded picture gets a name of its own there, so two
  // downloads never share a texture (copies of this sprite do, as they show the same picture).
  static std::atomic<std::uint64_t> decodedCount{0};
  s->file = "decoded:" + std::to_string(++decodedCount) + ":" + name;
  s->name = std::move(name);
  s->source = Source::Png;
  s->textureSize = {static_cast<float>(w), static_cast<float>(h)};
  s->rect = {0, 0, s->textureSize.x, s->textureSize.y};
  s->decoded = std::shared_ptr<void>(surf, [](void* p) { SDL_FreeSurface(static_cast<SDL_Surface*>(p)); });
  return s;
}

std::shared_ptr<Sprite> Sprite::solid(Color color, Vec2 pixelSize, std::string name) {
  auto s = std::make_shared<Sprite>();
  s->name = std::move(name);
  s->source = Source::Solid;
  s->solidColor = color;
  s->textureSize = pixelSize;
  s->rect = {0, 0, pixelSize.x, pixelSize.y};
  return s;
}

}  // namespace vrinko
