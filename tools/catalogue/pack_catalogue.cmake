# Builds the shipped catalogue: a "dusk" variant of the Original stage and the art it depends on,
# and the downloadable mode stages that tools/stages wrote into STAGES_DIR (one folder per address
# key), each packed as a tar.gz archive, and index.json naming them with their sizes and hashes.
# Run by the build (tools/catalogue/CMakeLists.txt) with SOURCE_DIR, TOOL_DIR, OUT_DIR, WORK_DIR,
# STAGES_DIR.
cmake_minimum_required(VERSION 3.25)

set(stage_scene ${SOURCE_DIR}/assets/scenes/stage_original.json)
file(READ ${stage_scene} scene)

# The dusk stage: the Original stage under an evening sky.
string(JSON scene SET "${scene}" name "\"stage_original_dusk\"")
string(JSON count LENGTH "${scene}" objects)
math(EXPR last "${count} - 1")
foreach(i RANGE ${last})
  string(JSON name GET "${scene}" objects ${i} name)
  if(name STREQUAL "Main Camera")
    string(JSON scene SET "${scene}" objects ${i} components 0 fields backgroundColor "[0.36, 0.27, 0.55, 1.0]")
  elseif(name STREQUAL "Background")
    string(JSON children LENGTH "${scene}" objects ${i} children)
    string(JSON scene SET "${scene}" objects ${i} children ${children}
      [=[{"name": "DuskGlow", "transform": {"position": [0, 1.12], "scale": 1.2},
          "components": [{"type": "SpriteRenderer", "fields": {"sprite": "art/dusk/dusk_glow.svg", "sortingOrder": -99}}]}]=])
  endif()
endforeach()

file(REMOVE_RECURSE ${WORK_DIR})
file(MAKE_DIRECTORY ${WORK_DIR}/stage_original_dusk/scenes ${WORK_DIR}/dusk_art/art/dusk ${OUT_DIR})
file(WRITE ${WORK_DIR}/stage_original_dusk/scenes/stage_original_dusk.json "${scene}\n")
configure_file(${TOOL_DIR}/dusk_glow.svg ${WORK_DIR}/dusk_art/art/dusk/dusk_glow.svg COPYONLY)

function(pack key)
  if(ARGC GREATER 1)
    set(from ${ARGV1})
  else()
    set(from ${WORK_DIR}/${key})
  endif()
  set(archive ${OUT_DIR}/${key}.tar.gz)
  file(REMOVE ${archive})
  file(GLOB_RECURSE files RELATIVE ${from} ${from}/*)
  list(SORT files)
  execute_process(COMMAND ${CMAKE_COMMAND} -E tar czf ${archive} --format=gnutar "--mtime=2026-01-01 00:00:00 UTC" ${files}
                  WORKING_DIRECTORY ${from} RESULT_VARIABLE rc)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "cannot pack ${key}")
  endif()
  file(SHA256 ${archive} hash)
  file(SIZE ${archive} size)
  set(${key}_hash ${hash} PARENT_SCOPE)
  set(${key}_size ${size} PARENT_SCOPE)
endfunction()

pack(dusk_art)
pack(stage_original_dusk)
include(${TOOL_DIR}/pack_soundboards.cmake)

# The mode stages: each archive holds its scene; its pictures and sounds are the game's own.
set(stage_entries "")
file(GLOB stage_keys RELATIVE ${STAGES_DIR} ${STAGES_DIR}/*)
list(SORT stage_keys)
foreach(key ${stage_keys})
  pack(${key} ${STAGES_DIR}/${key})
  string(APPEND stage_entries ",
    {\"key\": \"${key}\", \"archive\": \"${key}.tar.gz\", \"size\": ${${key}_size},
     \"sha256\": \"${${key}_hash}\", \"scene\": \"scenes/${key}.json\", \"dependencies\": []}")
endforeach()

file(WRITE ${OUT_DIR}/index.json
"{
  \"entries\": [
    {\"key\": \"dusk_art\", \"archive\": \"dusk_art.tar.gz\", \"size\": ${dusk_art_size},
     \"sha256\": \"${dusk_art_hash}\", \"dependencies\": []},
    {\"key\": \"stage_original_dusk\", \"archive\": \"stage_original_dusk.tar.gz\", \"size\": ${stage_original_dusk_size},
     \"sha256\": \"${stage_original_dusk_hash}\", \"scene\": \"scenes/stage_original_dusk.json\",
     \"dependencies\": [\"dusk_art\"]}${stage_entries}${soundboard_entries}
  ]
}
")
