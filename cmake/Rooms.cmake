# One library target per room of the house. A room names the rooms it may use; the layer check
# (cmake/CheckLayers.cmake) holds the include lines of every file to the same map.

function(rodmi_room name)
  cmake_parse_arguments(R "" "" "SOURCES;LINKS;INCLUDES" ${ARGN})
  list(FILTER R_SOURCES EXCLUDE REGEX "/main\\.cpp$")
  set(cpp ${R_SOURCES})
  list(FILTER cpp INCLUDE REGEX "\\.cpp$")
  if(cpp)
    add_library(rodmi_${name} STATIC ${R_SOURCES})
    target_include_directories(rodmi_${name} PUBLIC ${PROJECT_SOURCE_DIR}/src ${R_INCLUDES})
    target_link_libraries(rodmi_${name} PUBLIC ${R_LINKS})
  else()
    # A room with nothing built yet still stands in the map, so that its users link to it.
    add_library(rodmi_${name} INTERFACE)
    target_include_directories(rodmi_${name} INTERFACE ${PROJECT_SOURCE_DIR}/src ${R_INCLUDES})
    target_link_libraries(rodmi_${name} INTERFACE ${R_LINKS})
  endif()
endfunction()

# A Qt Test executable under CTest, run without a display. BOTH_ENGINES runs it a second time as
# <name>_pg on the PostgreSQL server that RODMI_TEST_PG names.
function(rodmi_test name)
  cmake_parse_arguments(T "BOTH_ENGINES" "TIMEOUT" "SOURCES;LINKS;LABELS" ${ARGN})
  add_executable(${name} ${T_SOURCES})
  target_link_libraries(${name} PRIVATE ${T_LINKS} rodmi_testsupport Qt6::Test)
  add_test(NAME ${name} COMMAND ${name})
  if(NOT T_TIMEOUT)
    set(T_TIMEOUT 600)
  endif()
  set_tests_properties(${name} PROPERTIES
    ENVIRONMENT "QT_QPA_PLATFORM=offscreen;LC_ALL=C.UTF-8"
    TIMEOUT ${T_TIMEOUT}
    LABELS "${T_LABELS}")
  if(T_BOTH_ENGINES)
    add_test(NAME ${name}_pg COMMAND ${name})
    set_tests_properties(${name}_pg PROPERTIES
      ENVIRONMENT "QT_QPA_PLATFORM=offscreen;LC_ALL=C.UTF-8;RODMI_TEST_ENGINE=postgres"
      TIMEOUT ${T_TIMEOUT}
      LABELS "${T_LABELS};postgres")
  endif()
endfunction()
