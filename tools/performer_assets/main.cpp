// vrinko-performer-assets OUTDIR: writes OUTDIR/templates/Performer_<Identity>_<Cute|Horror>.json
// for every identity, and OUTDIR/anim/performers/<Identity>_<look>.json for
// those drawn by a state machine. Files it wrote before and no longer writes are removed, so a
// performer taken out of the table does not linger in the generated folder.
#include <filesystem>
#include <fstream>
#include <iostream>

#include "game/animation/performer_frame_keys.h"
#include "performer_controllers.h"
#include "performer_templates.h"

namespace fs = std::filesystem;

namespace {

bool write(const fs::path& file, const nlohmann::ordered_json& content) {
  fs::create_directories(file.parent_path());
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out << content.dump(2) << '\n';
  out.close();
  if (!out) std::cerr << "vrinko-performer-assets: cannot write " << file << '\n';
  return static_cast<bool>(out);
}

void removeOld(const fs::path& dir, const std::string& prefix) {
  std::error_code ec;
  if (!fs::is_directory(dir, ec)) return;
  for (const auto& entry : fs::directory_iterator(dir)) {
    const std::string name = entry.path().filename().string();
    if (name.rfind(prefix, 0) == 0 && entry.path().extension() == ".json") fs::remove(entry.path());
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::cerr << "usage: vrinko-performer-assets OUTDIR\n";
    return 2;
  }
  using vrinko::game::PerformerDrawing;
  const fs::path out = argv[1];
  removeOld(out / "templates", "Performer_");
  removeOld(out / "anim/performers", "");
  bool ok = true;
  for (const auto& who : vrinko::game::performerTable()) {
    for (const std::string look : {"cute", "horror"}) {
      const std::string name = vrinko::tools::performerTemplateName(who.name, look);
      ok &= write(out / "templates" / (name + ".json"), vrinko::tools::performerTemplate(who, look));
      if (who.drawing == PerformerDrawing::StateMachine)
        ok &= write(out / vrinko::tools::performerControllerPath(who.name, look),
                    vrinko::tools::performerController(who.name, look));
    }
  }
  return ok ? 0 : 1;
}
