cmake_minimum_required(VERSION 3.25)
# Fails when a room includes a room it must not. Dependencies run one way only:
#   app -> window rooms -> forms -> report -> data -> db -> formats
# and nothing below forms includes Qt Widgets. The window rooms reach one another only down one
# chain, vaccination -> registry -> reference (reports reaches none of them): a window that opens a
# window of a room it may not include is handed a function to call by app, which builds every
# window and may include every room. The database tool may use the rooms below the windows (the
# report engine runs reports for scheduled jobs), never a window room.
set(ALLOWED_formats formats)
set(ALLOWED_db db formats)
set(ALLOWED_data data db formats)
set(ALLOWED_report report data db formats)
set(ALLOWED_forms forms report data db formats)
set(ALLOWED_reference reference forms report data db formats)
set(ALLOWED_registry registry reference forms report data db formats)
set(ALLOWED_vaccination vaccination registry reference forms report data db formats)
set(ALLOWED_reports reports forms report data db formats)
set(ALLOWED_app app reports vaccination registry reference forms report data db formats)
set(ROOMS formats db data report forms reference registry vaccination reports app)
set(NO_WIDGETS formats db data report)

set(failures "")
foreach(room IN LISTS ROOMS)
  file(GLOB_RECURSE files "${SRC}/${room}/*.h" "${SRC}/${room}/*.cpp")
  foreach(f IN LISTS files)
    file(STRINGS "${f}" lines REGEX "^[ \t]*#[ \t]*include")
    foreach(line IN LISTS lines)
      if(line MATCHES "#[ \t]*include[ \t]*\"([a-z]+)/")
        set(target "${CMAKE_MATCH_1}")
        if(target IN_LIST ROOMS AND NOT target IN_LIST ALLOWED_${room})
          list(APPEND failures "${f}: room '${room}' must not include '${target}': ${line}")
        endif()
      endif()
      if(room IN_LIST NO_WIDGETS AND line MATCHES "<(QtWidgets|QtPrintSupport|QWidget|QApplication|QDialog|QMainWindow|QMessageBox|QPrinter|QAction)[/>]")
        list(APPEND failures "${f}: room '${room}' must not include widgets: ${line}")
      endif()
    endforeach()
  endforeach()
endforeach()

file(GLOB_RECURSE toolfiles "${TOOLS}/*.h" "${TOOLS}/*.cpp")
foreach(f IN LISTS toolfiles)
  file(STRINGS "${f}" lines REGEX "^[ \t]*#[ \t]*include")
  foreach(line IN LISTS lines)
    if(line MATCHES "#[ \t]*include[ \t]*\"(forms|app|registry|vaccination|reference|reports)/")
      list(APPEND failures "${f}: the database tool must not include windows: ${line}")
    endif()
  endforeach()
endforeach()

if(failures)
  list(JOIN failures "\n" msg)
  message(FATAL_ERROR "Layer check failed:\n${msg}")
endif()
