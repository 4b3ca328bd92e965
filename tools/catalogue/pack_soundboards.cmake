# The soundboards of the shipped catalogue, included by pack_catalogue.cmake after its pack()
# function: the "night" board (the cute board under a night sky) and its art, each packed as an
# archive. Sets soundboard_entries: the index entries, each line starting with a comma.
set(board_scene ${SOURCE_DIR}/assets/scenes/soundboard_cute.json)
file(READ ${board_scene} board)

string(JSON board SET "${board}" name "\"soundboard_night\"")
string(JSON count LENGTH "${board}" objects)
math(EXPR last "${count} - 1")
foreach(i RANGE ${last})
  string(JSON name GET "${board}" objects ${i} name)
  if(name STREQUAL "Main Camera")
    string(JSON board SET "${board}" objects ${i} components 0 fields backgroundColor "[0.05, 0.07, 0.25, 1.0]")
  elseif(name STREQUAL "Canvas")
    string(JSON children LENGTH "${board}" objects ${i} children)
    math(EXPR lastChild "${children} - 1")
    foreach(c RANGE ${lastChild})
      string(JSON child GET "${board}" objects ${i} children ${c} name)
      if(child STREQUAL "Backdrop")
        string(JSON board SET "${board}" objects ${i} children ${c} components 0 fields sprite "\"art/night/night_sky.svg\"")
      elseif(child STREQUAL "Title")
        string(JSON board SET "${board}" objects ${i} children ${c} components 0 fields text "\"Night board\"")
      endif()
    endforeach()
  endif()
endforeach()

file(MAKE_DIRECTORY ${WORK_DIR}/soundboard_night/scenes ${WORK_DIR}/night_art/art/night)
file(WRITE ${WORK_DIR}/soundboard_night/scenes/soundboard_night.json "${board}\n")
configure_file(${TOOL_DIR}/night_sky.svg ${WORK_DIR}/night_art/art/night/night_sky.svg COPYONLY)

pack(night_art)
pack(soundboard_night)

set(soundboard_entries
",
    {\"key\": \"night_art\", \"archive\": \"night_art.tar.gz\", \"size\": ${night_art_size},
     \"sha256\": \"${night_art_hash}\", \"dependencies\": []},
    {\"key\": \"soundboard_night\", \"archive\": \"soundboard_night.tar.gz\", \"size\": ${soundboard_night_size},
     \"sha256\": \"${soundboard_night_hash}\", \"scene\": \"scenes/soundboard_night.json\",
     \"dependencies\": [\"night_art\"]}")
