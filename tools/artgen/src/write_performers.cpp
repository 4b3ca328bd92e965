/*
 * Writes one SVG file for each combination of performer identity, look and frame key, names it
 * after all three, and returns the number of files.
 */
#include "identities.hpp"
#include "library.hpp"
#include "performer.hpp"

namespace artgen {

int writePerformers(const std::string& artDir) {
  int count = 0;
  for (const Identity& id : identities()) {
    for (Look look : {Look::Cute, Look::Horror}) {
      for (FrameKey key : kFrameKeys) {
        writeFile(artDir + "/performers/" + id.name + "_" + lookName(look) + "_" + frameKeyName(key) + ".svg",
                  performerSvg(id, look, key));
        ++count;
      }
    }
  }
  return count;
}

}  // namespace artgen
