// contact_sheet: rasterises SVG pictures (or takes PNG screenshots) into one labelled PNG grid,
// so a whole family of generated art, or every stage's screenshot, can be looked at in one go.
//
//   contact_sheet OUT.png [--tile PX] [--cols N] [--match TEXT] [--title TEXT] INPUT...
//
// INPUT is an SVG or PNG file or a folder (its *.svg and *.png files, sorted by name). --match keeps only files
// whose name contains TEXT (may be repeated: a file matching any of them is kept).
#include <cairo.h>
#include <librsvg/rsvg.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

struct Options {
  std::string output;
  // The height of a tile in pixels. The width is worked out in main from the first picture.
  double tile = 160;
  int columns = 8;
  std::string title;
  std::vector<std::string> matches;
  std::vector<fs::path> inputs;
};

// The first argument is taken as the output and the rest may come in any order. An option standing
// last without its value, or an unknown one, is treated as an input path. Without inputs the
// result is false and main prints the usage.
bool parse(int argc, char** argv, Options& o) {
  if (argc < 3) return false;
  o.output = argv[1];
  for (int i = 2; i < argc; ++i) {
    const std::string a = argv[i];
    const bool hasValue = i + 1 < argc;
    if (a == "--tile" && hasValue) {
      o.tile = std::stod(argv[++i]);
    } else if (a == "--cols" && hasValue) {
      // At least one column is kept because main divides by the column count.
      o.columns = std::max(1, std::stoi(argv[++i]));
    } else if (a == "--match" && hasValue) {
      o.matches.emplace_back(argv[++i]);
    } else if (a == "--title" && hasValue) {
      o.title = argv[++i];
    } else {
      o.inputs.emplace_back(a);
    }
  }
  return !o.inputs.empty();
}

bool wanted(const fs::path& p, const Options& o) {
  // The comparison is case sensitive, so a file ending in .PNG is skipped.
  if (p.extension() != ".svg" && p.extension() != ".png") return false;
  if (o.matches.empty()) return true;
  // The name searched includes the extension but not the folder.
  const std::string name = p.filename().string();
  return std::any_of(o.matches.begin(), o.matches.end(),
                     [&](const std::string& m) { return name.find(m) != std::string::npos; });
}

std::vector<fs::path> collect(const Options& o) {
  std::vector<fs::path> files;
  for (const fs::path& in : o.inputs) {
    // Folders are read one level deep. Files named directly pass the same filter, so --match can
    // drop them as well.
    if (fs::is_directory(in)) {
      std::vector<fs::path> here;
      for (const auto& e : fs::directory_iterator(in)) {
        if (e.is_regular_file() && wanted(e.path(), o)) here.push_back(e.path());
      }
      // Directory iteration has no guaranteed order, so sorting keeps the sheet the same between
      // runs. Each folder is sorted by itself, and the inputs keep their order from the command
      // line.
      std::sort(here.begin(), here.end());
      files.insert(files.end(), here.begin(), here.end());
    } else if (wanted(in, o)) {
      files.push_back(in);
    }
  }
  return files;
}

void checkerboard(cairo_t* cr, double x, double y, double w, double h) {
  const double cell = 10;
  cairo_save(cr);
  cairo_rectangle(cr, x, y, w, h);
  // The clip trims the last row and column when the tile is not a multiple of 10. The save and
  // restore pair removes it again, otherwise later tiles would be clipped to this one.
  cairo_clip(cr);
  for (double yy = y; yy < y + h; yy += cell) {
    for (double xx = x; xx < x + w; xx += cell) {
      // Column plus row decides the shade: column 2 in row 1 gives 3, which is odd and therefore
      // light.
      const bool dark = static_cast<int>((xx - x) / cell + (yy - y) / cell) % 2 == 0;
      cairo_set_source_rgb(cr, dark ? 0.86 : 0.93, dark ? 0.86 : 0.93, dark ? 0.88 : 0.95);
      cairo_rectangle(cr, xx, yy, cell, cell);
      cairo_fill(cr);
    }
  }
  cairo_restore(cr);
}

// A PNG fitted into the tile, keeping its aspect.
bool drawPng(cairo_t* cr, const fs::path& file, double x, double y, double w, double h) {
  // Cairo returns a surface object even when reading fails, so success is read from its status and
  // the surface is destroyed on both paths.
  cairo_surface_t* png = cairo_image_surface_create_from_png(file.c_str());
  const bool ok = cairo_surface_status(png) == CAIRO_STATUS_SUCCESS;
  if (ok) {
    const double iw = cairo_image_surface_get_width(png), ih = cairo_image_surface_get_height(png);
    // The smaller factor makes the whole picture fit. A 320 by 80 picture in a 160 by 160 tile
    // gets 0.5, becomes 160 by 40 and is moved down by 60 to centre it.
    const double scale = std::min(w / iw, h / ih);
    cairo_save(cr);
    cairo_translate(cr, x + (w - iw * scale) / 2, y + (h - ih * scale) / 2);
    cairo_scale(cr, scale, scale);
    cairo_set_source_surface(cr, png, 0, 0);
    // The filter belongs to the current source pattern, so it has to be set after the source.
    cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_GOOD);
    cairo_paint(cr);
    cairo_restore(cr);
  } else {
    std::fprintf(stderr, "contact_sheet: %s: not a PNG cairo can read\n", file.c_str());
  }
  cairo_surface_destroy(png);
  return ok;
}

// The width / height of a picture, or 0 when it does not load.
double aspectOf(const fs::path& file) {
  double aspect = 0;
  if (file.extension() == ".png") {
    cairo_surface_t* png = cairo_image_surface_create_from_png(file.c_str());
    if (cairo_surface_status(png) == CAIRO_STATUS_SUCCESS && cairo_image_surface_get_height(png) > 0)
      aspect = static_cast<double>(cairo_image_surface_get_width(png)) / cairo_image_surface_get_height(png);
    cairo_surface_destroy(png);
  } else if (GError* e = nullptr; RsvgHandle* h = rsvg_handle_new_from_file(file.c_str(), &e)) {
    gdouble iw = 0, ih = 0;
    // An SVG without a size in pixels leaves the aspect at 0, and main then falls back to a square
    // tile.
    if (rsvg_handle_get_intrinsic_size_in_pixels(h, &iw, &ih) && iw > 0 && ih > 0) aspect = iw / ih;
    g_object_unref(h);
  } else if (e != nullptr) {
    g_error_free(e);
  }
  return aspect;
}

// Draws one picture fitted into the tile, keeping its aspect. Returns false if it did not load.
bool drawPicture(cairo_t* cr, const fs::path& file, double x, double y, double w, double h) {
  if (file.extension() == ".png") return drawPng(cr, file, x, y, w, h);
  GError* error = nullptr;
  RsvgHandle* handle = rsvg_handle_new_from_file(file.c_str(), &error);
  if (handle == nullptr) {
    std::fprintf(stderr, "contact_sheet: %s: %s\n", file.c_str(), error != nullptr ? error->message : "?");
    if (error != nullptr) g_error_free(error);
    return false;
  }
  gdouble iw = 0, ih = 0;
  if (!rsvg_handle_get_intrinsic_size_in_pixels(handle, &iw, &ih) || iw <= 0 || ih <= 0) {
    // Without a usable size the tile's own size is taken, so the scale becomes 1 and the picture
    // fills the tile.
    iw = w;
    ih = h;
  }
  const double scale = std::min(w / iw, h / ih);
  const RsvgRectangle viewport{x + (w - iw * scale) / 2, y + (h - ih * scale) / 2, iw * scale, ih * scale};
  // Blurred or transformed shapes may reach past the picture's edge; keep them in their tile.
  cairo_save(cr);
  cairo_rectangle(cr, viewport.x, viewport.y, viewport.width, viewport.height);
  cairo_clip(cr);
  // The error pointer is still null here because loading succeeded, so it can be reused for
  // rendering.
  const bool ok = rsvg_handle_render_document(handle, cr, &viewport, &error) != 0;
  cairo_restore(cr);
  if (!ok) {
    std::fprintf(stderr, "contact_sheet: render %s: %s\n", file.c_str(), error != nullptr ? error->message : "?");
    if (error != nullptr) g_error_free(error);
  }
  // Reached after a failed render too, so the handle is released either way.
  g_object_unref(handle);
  return ok;
}

// Centres the text in the width w, with y as its baseline. The font shrinks from 12 in half steps
// until the text fits with 4 pixels to spare, but not below 6; a very long name can then still
// overhang the tile on both sides.
void label(cairo_t* cr, const std::string& text, double x, double y, double w) {
  cairo_select_font_face(cr, "DejaVu Sans", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);
  double size = 12;
  cairo_text_extents_t ext;
  for (;;) {
    cairo_set_font_size(cr, size);
    cairo_text_extents(cr, text.c_str(), &ext);
    if (ext.x_advance <= w - 4 || size <= 6) break;
    size -= 0.5;
  }
  cairo_set_source_rgb(cr, 0.17, 0.13, 0.2);
  cairo_move_to(cr, x + (w - ext.x_advance) / 2, y);
  cairo_show_text(cr, text.c_str());
}

}  // namespace

// Returns 2 for wrong arguments and 1 when there are no files, the sheet cannot be written or a
// picture failed. Otherwise it returns 0.
int main(int argc, char** argv) {
  Options o;
  if (!parse(argc, argv, o)) {
    std::fprintf(stderr, "usage: contact_sheet OUT.png [--tile PX] [--cols N] [--match TEXT] [--title TEXT] INPUT...\n");
    return 2;
  }
  const std::vector<fs::path> files = collect(o);
  if (files.empty()) {
    std::fprintf(stderr, "contact_sheet: no SVG or PNG files found\n");
    return 1;
  }
  // Wide pictures get wide tiles: the tile follows the aspect of the first picture.
  double aspect = aspectOf(files.front());
  if (aspect <= 0) aspect = 1;
  // The clamp stops an extreme first picture from giving needle-thin or huge tiles. For a 2560 by
  // 1080 picture and a tile of 160 the width is 379. Pictures of another shape are fitted inside
  // with a margin.
  const double tileH = o.tile, tileW = std::round(o.tile * std::clamp(aspect, 0.5, 3.0));
  const double labelH = 18, gap = 8, titleH = o.title.empty() ? 0 : 34;
  // Fewer files than columns narrow the sheet instead of leaving empty columns.
  const int cols = std::min<int>(o.columns, static_cast<int>(files.size()));
  // Division rounded up: 10 files in 8 columns give 17 / 8 = 2 rows.
  const int rows = static_cast<int>((files.size() + static_cast<size_t>(cols) - 1) / static_cast<size_t>(cols));
  const int width = static_cast<int>(gap + cols * (tileW + gap));
  const int height = static_cast<int>(titleH + gap + rows * (tileH + labelH + gap));

  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, width, height);
  cairo_t* cr = cairo_create(surface);
  // A new image surface starts out black, so it is painted white first.
  cairo_set_source_rgb(cr, 1, 1, 1);
  cairo_paint(cr);
  if (!o.title.empty()) {
    cairo_select_font_face(cr, "DejaVu Sans", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_BOLD);
    cairo_set_font_size(cr, 20);
    cairo_set_source_rgb(cr, 0.17, 0.13, 0.2);
    cairo_move_to(cr, gap, 26);
    cairo_show_text(cr, o.title.c_str());
  }
  int failures = 0;
  for (size_t i = 0; i < files.size(); ++i) {
    const double x = gap + static_cast<double>(i % static_cast<size_t>(cols)) * (tileW + gap);
    const double y = titleH + gap + static_cast<double>(i / static_cast<size_t>(cols)) * (tileH + labelH + gap);
    checkerboard(cr, x, y, tileW, tileH);
    // A failed picture keeps its checkerboard and label, and the rest of the sheet is still drawn.
    // The failure shows in the exit code.
    if (!drawPicture(cr, files[i], x, y, tileW, tileH)) ++failures;
    // The baseline lies 13 pixels into the 18 pixel label strip, which leaves room for descenders.
    label(cr, files[i].stem().string(), x, y + tileH + 13, tileW);
  }
  cairo_destroy(cr);
  const cairo_status_t status = cairo_surface_write_to_png(surface, o.output.c_str());
  cairo_surface_destroy(surface);
  if (status != CAIRO_STATUS_SUCCESS) {
    std::fprintf(stderr, "contact_sheet: cannot write %s\n", o.output.c_str());
    return 1;
  }
  std::printf("contact_sheet: %zu pictures -> %s (%dx%d)\n", files.size(), o.output.c_str(), width, height);
  return failures == 0 ? 0 : 1;
}
