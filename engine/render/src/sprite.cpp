#include "vrinko/render/sprite.h"

#include <SDL.h>
#include <SDL_image.h>
#include <librsvg/rsvg.h>

#include <cctype>
#include <charconv>
#include <fstream>
#include <optional>
#include <string_view>

#include "vrinko/core/log.h"

namespace vrinko {

namespace {
std::string lowerExtension(const std::filesystem::path& p) {
  std::string e = p.extension().string();
  for (char& c : e) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return e;
}

// Parses an SVG file; null (and the reason in `why`) when it cannot be read.
std::shared_ptr<void> parseSvg(const std::filesystem::path& file, std::string& why) {
  GError* err = nullptr;
  RsvgHandle* h = rsvg_handle_new_from_file(file.c_str(), &err);
  if (!h) {
    why = err ? err->message : "unknown error";
    if (err) g_error_free(err);
    return nullptr;
  }
  return std::shared_ptr<void>(h, [](void* p) { g_object_unref(p); });
}

std::shared_ptr<void> parseSvg(const std::filesystem::path& file) {
  std::string why;
  std::shared_ptr<void> doc = parseSvg(file, why);
  if (!doc) Log::error("Cannot read the picture " + file.string() + ": " + why);
  return doc;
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
}  // namespace

DecodedPicture::DecodedPicture(std::shared_ptr<void> picture) { *this = std::move(picture); }

DecodedPicture& DecodedPicture::operator=(std::shared_ptr<void> picture) {
  state_ = std::make_shared<State>();
  state_->failed = picture == nullptr;
  state_->tried = true;
  state_->picture = std::move(picture);
  return *this;
}

DecodedPicture DecodedPicture::svgFile(std::filesystem::path file) {
  DecodedPicture p;
  p.state_ = std::make_shared<State>();
  p.state_->svgFile = std::move(file);
  return p;
}

std::shared_ptr<void> DecodedPicture::parseOnce() const {
  // A file that failed is reported once, whichever thread found it out.
  std::string why;
  std::shared_ptr<void> doc = parseSvg(state_->svgFile, why);
  if (!doc && !state_->failed.exchange(true, std::memory_order_acq_rel))
    Log::error("Cannot read the picture " + state_->svgFile.string() + ": " + why);
  return doc;
}

void* DecodedPicture::get() const {
  if (!state_) return nullptr;
  std::lock_guard lock(state_->mutex);
  if (!state_->tried && !state_->failed.load(std::memory_order_acquire)) state_->picture = parseOnce();
  state_->tried = true;
  return state_->picture.get();
}

bool DecodedPicture::parsed() const {
  if (!state_) return false;
  std::lock_guard lock(state_->mutex);
  return state_->picture != nullptr;
}

DecodedPicture::Use DecodedPicture::use() const {
  Use u;
  if (!state_ || state_->failed.load(std::memory_order_acquire)) return u;
  if (!state_->svgFile.empty()) {
    u.picture_ = parseOnce();  // a document of this thread's own
    return u;
  }
  u.lock_ = std::unique_lock<std::mutex>(state_->mutex);
  u.picture_ = state_->picture;
  return u;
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
