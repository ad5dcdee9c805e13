# Tests of the "Lapide" composer, its items and their painting; they read
# the shipped fonts and import DXF files through the exchange library.
kvd_test(test_templates_tombstone
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/tombstone_composer_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/tombstone_items_test.cpp
  LIBS kvd_templates_core)
if(TARGET KvdDxf)
  add_dependencies(test_templates_tombstone KvdDxf)
endif()
if(TARGET kvd_fonts)
  add_dependencies(test_templates_tombstone kvd_fonts)
endif()
