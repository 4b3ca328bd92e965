#pragma once
// Daybo's falsetto lines, one per loop. Kept in a header so the library tests can hold the falling
// "ooh"s to the key they must land in.
#include <vector>

#include "singer.h"

namespace vsynth {

inline const std::vector<Syllable> kDayboCute1{{0, 1.5, 76, "ooh"}, {1.5, .5, 79, "ooh"}, {2, 2, 74, "ooh"},
                                               {4, 1.5, 76, "ooh"}, {5.5, .5, 72, "ooh"}, {6, 1, 72, "ooh"},
                                               {7, .95, 69, "ooh"}};
inline const std::vector<Syllable> kDayboCute2{{0, 2, 79, "ooh"}, {2, 1, 79, "ooh"}, {3, 1, 74, "ooh"},
                                               {4, 2, 72, "ooh"}, {6, 1, 69, "ooh"}, {7, .9, 72, "ooh"}};
// The falling "ooh"s land on notes of the chord under them (or of the key), never between keys.
inline const std::vector<Syllable> kDayboDark1{{0, 2, 76, "ooh", 1.0, -2.0},
                                               {2, 2, 77, "ooh", 1.0, -1.0},
                                               {4, 2, 74, "ooh", 1.0, -2.0},
                                               {6, 1.9, 71, "ooh", 1.0, -3.0}};
inline const std::vector<Syllable> kDayboDark2{{0, 1, 81, "ooh"}, {1, 1, 82, "ooh"}, {2, 2, 81, "ooh", 1.0, -4.0},
                                               {4, 1, 77, "ooh"}, {5, 1, 74, "ooh"}, {6, 1.9, 71, "ooh", 1.0, -3.0}};

}  // namespace vsynth
